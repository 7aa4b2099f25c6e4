#include "horvanteel_auth/cli_config.hpp"

#include <vector>

#include "horvanteel_auth/helpers.hpp"
#include "horvanteel_auth/json_tree.hpp"

namespace horvanteel::auth {

namespace {

std::optional<std::string> read_profile(const JsonNode& node, CliProfile& profile) {
  return read_record(node, "CliProfile",
                     {
                         {"mode", read_text_or_null_into(profile.mode)},
                         {"access-key", read_text_or_null_into(profile.access_key)},
                         {"secret-key", read_text_or_null_into(profile.secret_key)},
                         {"session-token", read_text_or_null_into(profile.session_token)},
                         {"sts-expiration", read_int64_into(profile.sts_expiration)},
                         {"sso-session-name", read_text_or_null_into(profile.sso_session_name)},
                         {"account-id", read_text_or_null_into(profile.account_id)},
                         {"role-name", read_text_or_null_into(profile.role_name)},
                         {"login-session", read_text_or_null_into(profile.login_session)},
                         {"oidc-token-file", read_text_or_null_into(profile.oidc_token_file)},
                         {"role-trn", read_text_or_null_into(profile.role_trn)},
                         {"region", read_text_or_null_into(profile.region)},
                         {"disable-ssl", read_bool_into(profile.disable_ssl)},
                     });
}

std::optional<std::string> read_session(const JsonNode& node, SsoSession& session) {
  return read_record(node, "SsoSession",
                     {
                         {"start-url", read_text_or_null_into(session.start_url)},
                         {"region", read_text_or_null_into(session.region)},
                     });
}

// A map of named entries: a name given twice keeps its later entry.
template <typename Entry, typename Reader>
FieldReader read_named_map(std::map<std::string, Entry>& out, bool null_allowed, Reader read_entry) {
  return [&out, null_allowed, read_entry](const JsonNode& value) -> std::optional<std::string> {
    if (value.type == JsonNode::Type::Null && null_allowed) {
      out.clear();
      return std::nullopt;
    }
    if (value.type != JsonNode::Type::Object) return std::string("invalid type: expected a map");
    out.clear();
    for (const auto& [name, entry_node] : value.members) {
      Entry entry;
      if (auto error = read_entry(entry_node, entry)) return error;
      out[name] = std::move(entry);
    }
    return std::nullopt;
  };
}

}  // namespace

std::filesystem::path locate_cli_config(const std::optional<std::filesystem::path>& given) {
  if (given && !given->empty()) return *given;
  if (auto from_env = env_nonempty("HORVANTEEL_CLI_CONFIG_FILE")) return std::filesystem::path(*from_env);
  const std::filesystem::path relative = std::filesystem::path(".horvanteel") / "config.json";
  if (auto home = env_nonempty("HOME")) return std::filesystem::path(*home) / relative;
  return relative;
}

zib::platform::Expected<CliConfig, ParseError> parse_cli_config(std::string_view text) {
  CliConfig config;
  auto decoded = decode_json_record(text, [&](const JsonNode& root) {
    return read_record(root, "CliConfig",
                       {
                           {"current", read_text_or_null_into(config.current)},
                           {"profiles", read_named_map(config.profiles, false, read_profile)},
                           {"sso-session", read_named_map(config.sso_sessions, true, read_session)},
                       });
  });
  if (!decoded) return zib::platform::Unexpected(std::move(decoded).error());
  return config;
}

}  // namespace horvanteel::auth
