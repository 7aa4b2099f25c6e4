/*
 * Builds the messages and commands that tell a user how to replace a secret that cannot be
 * decrypted. unreadable_secret_error wraps the text of unreadable_secret_message and attaches the
 * command of store_again_command, which the message also quotes. Whether the secret is an OAuth
 * token decides the command, and whether the key or the value failed decides the advice.
 */
#include "infra/credentials/unreadable_secret.hpp"

#include <vector>

#include "infra/secrets/master_key.hpp"
#include "infra/secrets/private_files.hpp"
#include "platform/env/environment.hpp"
#include "platform/text/shell_words.hpp"

namespace zib::infra {
namespace {

using agent::CliErrorVariant;

// The program of the set that reads `reader`.
std::string program_of(CredentialSection reader) {
  // There is no default label, so a compiler can warn when a new section is not handled here.
  switch (reader) {
    case CredentialSection::Zib: return "zib-cli";
    case CredentialSection::Kelmor: return "jov-kelmor-cli";
    case CredentialSection::JovZib:
    case CredentialSection::ProfileLevel: break;
  }
  return "jov-zib-cli";
}

// Whether `path` is the credentials file every set uses when none is named.
bool is_usual_credentials_file(const std::filesystem::path& path) {
  const std::optional<std::string> home = platform::env::get("HOME");
  // Without HOME no file counts as the usual one, and the command then names its path.
  if (!home || home->empty()) return false;
  // Compares the paths as written, without resolving links or relative parts. A different spelling
  // of the same file only adds a redundant --credentials-path.
  return path == std::filesystem::path(*home) / ".zib" / "credentials.toml";
}

std::string cause_text(const agent::CliError& cause) {
  const std::string* text = cause.text();
  // Causes without a text of their own are shown in their full formatted form.
  return text != nullptr ? *text : agent::fmt_cli_error(cause);
}

bool is_oauth_token(const UnreadableSecret& secret) { return secret.table == kOAuthTokensTable; }

}  // namespace

std::string secret_table_label(const UnreadableSecret& secret) {
  if (secret.table.empty()) return "[" + secret.profile + "]";
  return "[" + secret.profile + "." + secret.table + "]";
}

std::string store_again_command(const UnreadableSecret& secret, CredentialSection reader,
                                const std::optional<std::filesystem::path>& credentials_path) {
  // OAuth tokens come from a login, so their command always uses the Kelmor program, whichever set
  // is reading.
  std::vector<std::string> words{is_oauth_token(secret) ? program_of(CredentialSection::Kelmor)
                                                        : program_of(reader)};
  if (credentials_path && !is_usual_credentials_file(*credentials_path)) {
    words.push_back("--credentials-path");
    words.push_back(credentials_path->string());
  }
  if (is_oauth_token(secret)) {
    words.insert(words.end(), {"--profile", secret.profile, "auth", "login"});
  } else {
    // Table "zib" of profile "p" gives "p.zib.secret_access_key"; an empty table adds no extra dot
    // and gives "p.secret_access_key".
    const std::string key = secret.profile + "." + (secret.table.empty() ? "" : secret.table + ".") + secret.field;
    words.insert(words.end(), {"config", "set", key, "-"});
  }
  // Quoting keeps a profile name or path with spaces a single word when the command is pasted into
  // a shell.
  return platform::shell_quote_words(words);
}

std::string unreadable_secret_message(const UnreadableSecret& secret, CredentialSection reader,
                                      const std::filesystem::path& credentials_path) {
  const std::string cause = cause_text(secret.cause);
  const std::string command = "`" + store_again_command(secret, reader, credentials_path) + "`";
  // Starts in lower case because two of the three endings below put it in mid-sentence.
  std::string again = is_oauth_token(secret) ? "sign in again with " + command
                                                   : "store it again with " + command +
                                                         " (it reads the value from standard input)";
  std::string message = "Cannot decrypt " + secret.field + " of " + secret_table_label(secret) +
                        " in credentials file " + credentials_path.string() + ": " + cause + ". ";
  const std::filesystem::path key = master_key_path(parent_directory_or_current(credentials_path));
  // Storing one value again does not help while the key itself is unusable, so the advice begins
  // with the key.
  if (secret.key_unusable && secret.cause.variant() == CliErrorVariant::ValidationError) {
    return message + "Restore the master key " + key.string() +
           " from a backup, or move it away and store every secret of the file again; for this one, " +
           again + ".";
  }
  // Depends on the wording of the cause; other texts get the plain advice below. AES-GCM fails in
  // the same way for a wrong key and for altered data, so the message names both.
  if (!secret.key_unusable && cause.starts_with("AES-GCM decrypt failed")) {
    message += "The value or the master key " + key.string() + " was changed after the value was stored; ";
    return message + again + ".";
  }
  // Both forms of the text begin with an ASCII "s", which this turns into "S" now that it opens a
  // sentence.
  again[0] = static_cast<char>(again[0] - 'a' + 'A');
  return message + again + ".";
}

agent::CliError unreadable_secret_error(const UnreadableSecret& secret, CredentialSection reader,
                                        const std::filesystem::path& credentials_path) {
  std::string message = unreadable_secret_message(secret, reader, credentials_path);
  std::string again = store_again_command(secret, reader, credentials_path);
  // Only these two kinds are rebuilt with the new message and command; for any other kind the
  // message built above is dropped and the cause is returned unchanged.
  switch (secret.cause.variant()) {
    case CliErrorVariant::ValidationError:
      return agent::CliError::validation(std::move(message)).with_fix_command(std::move(again));
    case CliErrorVariant::ConfigMissing:
      return agent::CliError::config_missing(std::move(message)).with_fix_command(std::move(again));
    default: return secret.cause;
  }
}

}  // namespace zib::infra
