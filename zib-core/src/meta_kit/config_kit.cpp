/*
 * Builds the config command's describe record, writes one setting into the configuration or
 * credentials file, and turns effective profiles into table rows or JSON. For a credential,
 * credential_target first maps the key path to a section, and write_credential_setting then takes
 * that target together with the same path. For the table, a constant list of field names and
 * reader functions yields a text and a source per field. mark_unreadable_secrets changes the
 * profile itself, so it has to run before rows or JSON are made from that profile. No state is
 * kept between calls.
 */
#include "meta_kit/config_kit.hpp"

#include <optional>
#include <type_traits>
#include <utility>

#include "agent/table.hpp"
#include "infra/config/config_save.hpp"
#include "infra/config/config_section.hpp"
#include "infra/config/config_set.hpp"
#include "infra/config/secret_masking.hpp"
#include "infra/credentials/credential_store.hpp"
#include "infra/credentials/credentials_file.hpp"

namespace zib::meta_kit {
namespace {

using agent::CliError;
using agent::EffectiveProfile;
using platform::Unexpected;

// A shown value and where it came from.
using ShowCell = std::optional<std::pair<std::string, agent::ValueSource>>;

// The branch is chosen at compile time by T. Without the bool branch true would print as 1, and a
// string would not compile in std::to_string. An absent value becomes "-", so a plain SourcedValue
// field keeps its row even when nothing sets it.
template <typename T>
std::string shown_value_text(const agent::SourcedValue<T>& value) {
  // Tests presence and not content: a held false or 0 is still printed.
  if (!value.value) return "-";
  if constexpr (std::is_same_v<T, bool>) {
    return *value.value ? "true" : "false";
  } else if constexpr (std::is_same_v<T, std::string>) {
    return *value.value;
  } else {
    return std::to_string(*value.value);
  }
}

template <typename T>
ShowCell show_cell(const agent::SourcedValue<T>& value) {
  return std::pair{shown_value_text(value), value.source};
}

// A field kept in std::optional is shown only when it holds a value.
ShowCell show_cell(const std::optional<agent::SourcedText>& value) {
  // Two layers can be empty here, the field and the value inside it. Testing both keeps the "-"
  // placeholder of the other overload out of optional fields.
  if (!value || !value->value) return std::nullopt;
  return show_cell(*value);
}

// A reader is a plain function pointer, so the lambdas in the table must capture nothing; this
// also lets the table be constexpr.
struct ShowField {
  std::string_view name;
  ShowCell (*cell)(const EffectiveProfile&);
};

// Links the names a set may list to profile members. The member's type picks the show_cell
// overload, and with it whether an unset field shows "-" or has no row. A new field needs an entry
// here before a set can show it in the table.
constexpr ShowField kShowFields[] = {
    {"auth_mode", [](const EffectiveProfile& p) { return show_cell(p.auth_mode); }},
    {"auth_endpoint", [](const EffectiveProfile& p) { return show_cell(p.auth_endpoint); }},
    {"region", [](const EffectiveProfile& p) { return show_cell(p.region); }},
    {"endpoint", [](const EffectiveProfile& p) { return show_cell(p.endpoint); }},
    {"psm", [](const EffectiveProfile& p) { return show_cell(p.psm); }},
    {"idc", [](const EffectiveProfile& p) { return show_cell(p.idc); }},
    {"cluster", [](const EffectiveProfile& p) { return show_cell(p.cluster); }},
    {"addr_family", [](const EffectiveProfile& p) { return show_cell(p.addr_family); }},
    {"control_endpoint", [](const EffectiveProfile& p) { return show_cell(p.control_endpoint); }},
    {"checkpoint_dir", [](const EffectiveProfile& p) { return show_cell(p.checkpoint_dir); }},
    {"batch_report_dir", [](const EffectiveProfile& p) { return show_cell(p.batch_report_dir); }},
    {"batch_report_format", [](const EffectiveProfile& p) { return show_cell(p.batch_report_format); }},
    {"progress_enabled", [](const EffectiveProfile& p) { return show_cell(p.progress_enabled); }},
    {"max_retry_count", [](const EffectiveProfile& p) { return show_cell(p.max_retry_count); }},
    {"requesttimeout", [](const EffectiveProfile& p) { return show_cell(p.requesttimeout); }},
    {"connecttimeout", [](const EffectiveProfile& p) { return show_cell(p.connecttimeout); }},
    {"maxconnections", [](const EffectiveProfile& p) { return show_cell(p.maxconnections); }},
    {"access_key_id", [](const EffectiveProfile& p) { return show_cell(p.access_key_id); }},
    {"secret_access_key", [](const EffectiveProfile& p) { return show_cell(p.secret_access_key); }},
    {"security_token", [](const EffectiveProfile& p) { return show_cell(p.security_token); }},
    {"access_token", [](const EffectiveProfile& p) { return show_cell(p.access_token); }},
    {"refresh_token", [](const EffectiveProfile& p) { return show_cell(p.refresh_token); }},
    {"account_id", [](const EffectiveProfile& p) { return show_cell(p.account_id); }},
    {"default_instance", [](const EffectiveProfile& p) { return show_cell(p.default_instance); }},
    {"default_space", [](const EffectiveProfile& p) { return show_cell(p.default_space); }},
};

// Matches the exact name. An empty result means either an unknown name or an optional field
// without a value; config_show_rows skips both alike, so a misspelt field name shows up as a
// missing row and not as an error.
ShowCell show_cell_of(const EffectiveProfile& profile, std::string_view field) {
  for (const ShowField& known : kShowFields) {
    if (known.name == field) return known.cell(profile);
  }
  return std::nullopt;
}

}  // namespace

// The one `risk` is stamped on all three subcommands, show included; the group record itself
// carries no risk_level.
nlohmann::json describe_config_group(std::string_view command, std::string_view risk) {
  const auto subcommand = [&](std::string_view name, std::string_view description) {
    return nlohmann::json{{"name", name}, {"risk_level", risk}, {"description", description}};
  };
  return {{"command", command},
          {"kind", "command_group"},
          {"layer", "meta"},
          {"description", "Configuration management"},
          {"supports_help", true},
          {"supports_describe", true},
          {"subcommands", nlohmann::json::array({subcommand("init", "Initialize configuration"),
                                                 subcommand("show", "Show effective configuration"),
                                                 subcommand("set", "Set configuration value")})}};
}

// The last element of a path is the field and is left out of the label: {"dev", "region"} gives
// "[dev]" and {"dev", "zib", "region"} gives "[dev.zib]". An empty path gives "[]", since path[0]
// must not be read then.
std::string config_section_label(const std::vector<std::string>& path) {
  if (path.size() <= 2) return "[" + (path.empty() ? std::string() : path[0]) + "]";
  return "[" + path[0] + "." + path[1] + "]";
}

// Decides by length first and by section name second. {"dev", "access_key_id"} gives ProfileLevel
// with the label "[dev]"; {"dev", "zib", "access_key_id"} gives Zib with "[dev.zib]". The field
// name at the end is not examined here.
ConfigResult<CredentialTarget> credential_target(const std::vector<std::string>& path) {
  if (path.empty()) return Unexpected(CliError::validation("missing credential profile"));
  if (path.size() == 2) return CredentialTarget{infra::CredentialSection::ProfileLevel, "[" + path[0] + "]"};
  if (path.size() != 3) return Unexpected(CliError::validation("invalid credential key path"));
  // An empty optional equals none of the enum values, so an unknown word fails the three tests
  // below and reaches the final error, as would any section other than these three.
  const std::optional<infra::ConfigSection> section = infra::parse_config_section_name(path[1]);
  const std::string prefix = "[" + path[0] + ".";
  // The label is built from a fixed spelling and not from path[1], so it does not depend on how
  // the section was written in the key path.
  if (section == infra::ConfigSection::Zib) return CredentialTarget{infra::CredentialSection::Zib, prefix + "zib]"};
  if (section == infra::ConfigSection::JovZib) {
    return CredentialTarget{infra::CredentialSection::JovZib, prefix + "jov-zib]"};
  }
  if (section == infra::ConfigSection::Kelmor) {
    return CredentialTarget{infra::CredentialSection::Kelmor, prefix + "kelmor]"};
  }
  return Unexpected(CliError::validation("unsupported credential namespace '" + path[1] + "'"));
}

// The value is set inside the callback, so the change applies to the contents that
// update_config_file hands over and not to a copy read earlier, which another writer could have
// changed since.
ConfigResult<void> write_config_setting(const std::filesystem::path& config_path,
                                        const std::vector<std::string>& path,
                                        const handler_common::ConfigSetValue& value) {
  auto saved = infra::update_config_file(config_path, [&](infra::ConfigFile& config) {
    return infra::set_config_value(config, path, value.value);
  });
  // The error text may quote the value, so it passes through hide_in before it leaves this
  // function.
  if (!saved) return Unexpected(value.hide_in(std::move(saved.error())));
  return {};
}

// The profile comes from the front of the path, the field from its back and the section from
// `target`; the middle element of a three-part path is not read again. `target` must therefore
// come from this same path. The path must not be empty, because front and back are undefined on an
// empty vector; credential_target has already refused such a path.
ConfigResult<void> write_credential_setting(const std::filesystem::path& credentials_path,
                                            const std::vector<std::string>& path,
                                            const CredentialTarget& target,
                                            const handler_common::ConfigSetValue& value) {
  auto saved = infra::update_credentials_file(credentials_path, [&](infra::CredentialsFile& file) {
    return infra::set_credentials_profile_value(file, path.front(), target.section, path.back(), value.value);
  });
  if (!saved) return Unexpected(value.hide_in(std::move(saved.error())));
  return {};
}

// Each key is judged on its own. If the profile level has an unreadable access_key_id but the
// section has a readable one, `readable.access_key_id` is set and the profile keeps its value; an
// unreadable secret_access_key beside it is still marked.
void mark_unreadable_secrets(EffectiveProfile& profile, const infra::StoredCredentials& readable,
                             std::span<const infra::UnreadableSecret> unreadable) {
  // Text and source are replaced together, so the SOURCE column points to the credentials file
  // whatever the field held before.
  const agent::SourcedText shown{std::string(infra::kUnreadableSecret), agent::ValueSource::CredentialsFile};
  for (const infra::UnreadableSecret& secret : unreadable) {
    // In this table each field name other than access_token lands on refresh_token, so a further
    // secret column there would need its own branch. `readable` is not consulted for tokens.
    if (secret.table == infra::kOAuthTokensTable) {
      (secret.field == "access_token" ? profile.access_token : profile.refresh_token) = shown;
    } else if (secret.field == "access_key_id" && !readable.access_key_id) {
      profile.access_key_id = shown;
    } else if (secret.field == "secret_access_key" && !readable.secret_access_key) {
      profile.secret_access_key = shown;
    } else if (secret.field == "security_token" && !readable.security_token) {
      profile.security_token = shown;
    }
  }
}

std::vector<std::vector<std::string>> config_show_rows(const EffectiveProfile& profile,
                                                       std::span<const std::string_view> fields) {
  std::vector<std::vector<std::string>> rows;
  for (std::string_view field : fields) {
    ShowCell cell = show_cell_of(profile, field);
    if (!cell) continue;
    // Moves just the text out of the cell; the source is a separate member and is still read for
    // the last column.
    rows.push_back({profile.profile_name, std::string(field), std::move(cell->first),
                    infra::describe_value_source(cell->second, profile.profile_name, profile.binary)});
  }
  return rows;
}

// The rows of all profiles share one table and one header. With no profiles the two path lines are
// still written, followed by a table without rows.
std::string render_config_show_table(std::string_view config_path, std::string_view credentials_path,
                                     std::span<const EffectiveProfile> profiles,
                                     std::span<const std::string_view> fields) {
  std::vector<std::vector<std::string>> rows;
  for (const EffectiveProfile& profile : profiles) {
    // The returned vector lives until the loop ends, so its rows can be moved out instead of
    // copied.
    for (auto& row : config_show_rows(profile, fields)) rows.push_back(std::move(row));
  }
  return "Config file: " + std::string(config_path) + "\nCredentials file: " + std::string(credentials_path) +
         "\n\n" + agent::render_table({"PROFILE", "FIELD", "VALUE", "SOURCE"}, rows) + "\n";
}

// Takes no field list: each profile is serialised whole by agent::to_json, so a change to
// kShowFields affects the table and not this form.
nlohmann::json config_show_data(std::string_view config_path, std::string_view credentials_path,
                                std::span<const EffectiveProfile> profiles) {
  // Made as an array from the start, so that no profiles gives [] and not null.
  nlohmann::json listed = nlohmann::json::array();
  for (const EffectiveProfile& profile : profiles) listed.push_back(agent::to_json(profile));
  return {{"config_path", config_path}, {"credentials_path", credentials_path}, {"profiles", std::move(listed)}};
}

}  // namespace zib::meta_kit
