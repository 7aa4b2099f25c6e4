/*
 * Builds the command tree of the umbrella command line and turns a run list into a `Cli` record. A
 * run goes through parse_run_list: it builds a root for the list, parses the list against it, then
 * reads the global options and the set's command out of the matches. The tree may hold one set or
 * all three; the readers work from the matches alone and need not know which was built. Failures
 * travel back as `Expected` errors, and the first one met ends the run.
 */
#include "lib/umbrella_cli.hpp"

#include <optional>
#include <string_view>
#include <utility>

#include "lib/arg_scanners.hpp"
#include "lib/command_set.hpp"
#include "lib/entry.hpp"
#include "platform/cli/parser.hpp"
#include "platform/version/version.hpp"
#include "zib/src/registry/command_groups.hpp"

namespace zib::uni {
namespace {

using platform::Expected;
using platform::Unexpected;
using platform::cli::CommandDef;
using platform::cli::Matches;
using platform::cli::ParseError;
using platform::cli::ParseErrorKind;

std::string umbrella_long_about() {
  const std::pair<std::string_view, std::string_view> rows[] = {
      {"jov-storage-uni-cli zib <command>", "Morvane ZIB Object Storage"},
      {"jov-storage-uni-cli jov-zib <command>", "ZIB Object Storage"},
      {"jov-storage-uni-cli jov-kelmor <command>", "Kelmor"},
  };
  // The rows are walked twice because the widest command must be known before the first row can be
  // padded. Here that is the `jov-kelmor` row with 40 characters.
  std::size_t widest = 0;
  for (const auto& row : rows) widest = std::max(widest, row.first.size());
  std::string text =
      "Horvanteel Storage Unified CLI — agent-native command-line interface for storage tools.\n"
      "\n"
      "Usage:\n";
  for (const auto& [command, description] : rows) {
    text += "  ";
    text += command;
    // `widest` is at least `command.size()`, so this unsigned subtraction cannot wrap. The `zib`
    // row has 33 characters and gets 40 - 33 + 4 = 11 blanks, the widest row gets 4, and the
    // descriptions line up in one column.
    text.append(widest - command.size() + 4, ' ');
    text += description;
    text += '\n';
  }
  text +=
      "\n"
      "Tip: use the dedicated zib-cli, jov-zib-cli, and jov-kelmor-cli binaries for direct "
      "invocation.";
  return text;
}

// With `first_word`, only the commands a parse starting with it reaches.
CommandDef compatibility_set_command(std::optional<std::string_view> first_word = std::nullopt) {
  CommandDef command{std::string(kCompatibilityWord)};
  command.about("Morvane ZIB commands (high-level + utilities)")
      .subcommand_required()
      .arg_required_else_help();
  zibcli::cli::augment_zib_cli_subcommands_reached_by(command, first_word);
  return command;
}

// With `first_word`, only the commands a parse starting with it reaches.
CommandDef object_storage_set_command(std::optional<std::string_view> first_word = std::nullopt) {
  CommandDef command{std::string(kObjectStorageWord)};
  // Unlike the other two sets, this one does not require a subcommand: object_storage_from_matches
  // accepts a run without one and leaves the command empty.
  command.about("ZIB Object Storage commands (high-level + low-level + utilities)");
  // The auth options belong to the set's own command, not to the root, because
  // object_storage_from_matches reads them from the matches of that command.
  jovzib::cli::jov_zib_auth_args_augment(command);
  jovzib::cli::augment_zib_commands_reached_by(command, first_word);
  return command;
}

// With `first_word`, only the commands a parse starting with it reaches.
CommandDef drive_set_command(std::optional<std::string_view> first_word = std::nullopt) {
  CommandDef command{std::string(kDriveWord)};
  command.about("Kelmor commands (high-level + utilities)")
      .subcommand_required()
      .arg_required_else_help();
  kelmor::cli::augment_kelmor_auth_args(command);
  kelmor::cli::augment_kelmor_subcommands_reached_by(command, first_word);
  return command;
}

// The auth options are read before the command, so if both are bad the auth error is the one
// returned.
Expected<SetCommand, ParseError> object_storage_from_matches(const Matches& matches) {
  auto auth = jovzib::cli::jov_zib_auth_args_from_matches(matches);
  if (!auth) return Unexpected(std::move(auth.error()));
  JovZibSetCommand set{*auth, std::nullopt};
  std::optional<std::string> name = matches.subcommand_name();
  // A name the registry does not know is treated like no name at all: `set.command` stays empty
  // and no error is raised here.
  if (name && jovzib::registry::is_zib_command_name(*name)) {
    auto command = jovzib::cli::zib_command_from_matches(matches);
    if (!command) return Unexpected(std::move(command.error()));
    set.command = std::move(*command);
  }
  return SetCommand{std::move(set)};
}

// Both parts must read well for a result, with auth errors coming first. There is no check for a
// missing command as in the object-storage reader, since drive_set_command marks a subcommand as
// required.
Expected<SetCommand, ParseError> drive_from_matches(const Matches& matches) {
  auto auth = kelmor::cli::kelmor_auth_args_from_matches(matches);
  if (!auth) return Unexpected(std::move(auth.error()));
  auto command = kelmor::cli::kelmor_command_from_matches(matches);
  if (!command) return Unexpected(std::move(command.error()));
  return SetCommand{KelmorSetCommand{std::move(*auth), std::move(*command)}};
}

Expected<SetCommand, ParseError> set_command_from_matches(const Matches& matches) {
  std::optional<std::string> word = matches.subcommand_name();
  const Matches* sub = matches.subcommand_matches();
  // Later lines dereference both values, so a missing name or missing matches must end here.
  if (!word || sub == nullptr) {
    return Unexpected(platform::cli::make_parse_error(
        ParseErrorKind::MissingSubcommand, "a subcommand is required but one was not provided"));
  }
  if (*word == kCompatibilityWord) {
    auto command = zibcli::cli::zib_cli_command_from_matches(*sub);
    if (!command) return Unexpected(std::move(command.error()));
    return SetCommand{ZibCliSetCommand{std::move(*command)}};
  }
  if (*word == kObjectStorageWord) return object_storage_from_matches(*sub);
  if (*word == kDriveWord) return drive_from_matches(*sub);
  // Reached when the name is none of the three set words. A new set needs a branch above as well
  // as a builder, or its runs end in this error.
  return Unexpected(platform::cli::make_parse_error(
      ParseErrorKind::InvalidSubcommand, "the subcommand '" + *word + "' wasn't recognized"));
}

// Shared by the full root and the one-set root, so that both show the same texts and take the same
// global options. `variables` goes to those options alone.
CommandDef umbrella_root(const agent::GlobalArgVariables& variables = {}) {
  CommandDef root{std::string(kUmbrellaName)};
  agent::global_args_augment(root, variables);
  root.version(std::string(platform::product_version()))
      .about("Agent-Native CLI for Horvanteel storage services")
      .long_about(umbrella_long_about())
      .after_help(
          "Language:\n  --language <en|zh>      Help output language, e.g. --help --language zh")
      .subcommand_required()
      .arg_required_else_help();
  return root;
}

// The set's command as a parse of `list` reaches it.
CommandDef set_command(CommandSetKind set, const std::vector<std::string>& list) {
  std::optional<std::string_view> first_word;
  // Element 0 is the program and element 1 the set's word, so {"jov-storage-uni-cli", "zib", "ls"}
  // gives "ls". A list of two elements leaves `first_word` empty. The view borrows from `list`.
  if (list.size() > 2) first_word = list[2];
  switch (set) {
    case CommandSetKind::Compatibility:
      return compatibility_set_command(first_word);
    case CommandSetKind::ObjectStorage:
      return object_storage_set_command(first_word);
    case CommandSetKind::Drive:
    case CommandSetKind::Umbrella:
      break;
  }
  // Serves the drive set. The umbrella value would land here too, but build_umbrella_command_for
  // returns the full tree before calling with it.
  return drive_set_command(first_word);
}

}  // namespace

CommandDef build_umbrella_command() {
  CommandDef root = umbrella_root();
  root.subcommand(compatibility_set_command())
      .subcommand(object_storage_set_command())
      .subcommand(drive_set_command());
  return root;
}

CommandDef build_umbrella_command_for(const std::vector<std::string>& list) {
  const std::optional<CommandSetKind> named = set_at_position(list);
  // With no set named, the whole tree is needed, for instance to list all the sets in the root
  // help.
  if (!named || *named == CommandSetKind::Umbrella) return build_umbrella_command();
  // The named set chooses the variables for the global options, which the full tree leaves at
  // their defaults.
  CommandDef root = umbrella_root(global_arg_variables(*named));
  root.subcommand(set_command(*named, list));
  return root;
}

// Global options are read first, so their error hides one in the set's command.
Expected<Cli, ParseError> cli_from_matches(const Matches& matches) {
  auto global = agent::global_args_from_matches(matches);
  if (!global) return Unexpected(std::move(global.error()));
  auto command = set_command_from_matches(matches);
  if (!command) return Unexpected(std::move(command.error()));
  return Cli{std::move(*global), std::move(*command)};
}

Expected<Cli, ParseError> parse_run_list(const std::vector<std::string>& list) {
  // Kept for the whole function: the parse and both error paths use this same root, so messages
  // are formatted against the tree that was parsed.
  CommandDef root = build_umbrella_command_for(list);
  auto matches = platform::cli::parse(root, list);
  if (!matches) return Unexpected(platform::cli::format_parse_error(std::move(matches.error()), root));
  auto cli = cli_from_matches(*matches);
  if (!cli) return Unexpected(platform::cli::format_parse_error(std::move(cli.error()), root));
  return cli;
}

}  // namespace zib::uni
