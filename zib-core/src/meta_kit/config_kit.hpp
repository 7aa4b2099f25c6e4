#pragma once

// The config command of every set, written once: the group's describe
// record, where one key path is written (configuration file or credentials
// file), and the rows and table of `config show`. A set passes what is its
// own: its command word, its risk and the fields its show lists.

#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/effective_config.hpp"
#include "agent/error.hpp"
#include "handler_common/config_value_input.hpp"
#include "infra/credentials/credential_records.hpp"
#include "infra/credentials/unreadable_secret.hpp"
#include "platform/base/expected.hpp"

namespace zib::meta_kit {

template <typename T>
using ConfigResult = platform::Expected<T, agent::CliError>;

// The settings `config init` writes into a set's own section, in plan order.
inline constexpr std::array<std::string_view, 8> kInitSettingKeys = {
    "checkpoint_dir",   "batch_report_dir", "batch_report_format", "progress_enabled",
    "max_retry_count",  "requesttimeout",   "connecttimeout",      "maxconnections"};

// `<set> config --describe`: the group and its init, show and set
// subcommands, each at `risk`.
nlohmann::json describe_config_group(std::string_view command, std::string_view risk);

// "[p]" for a (profile, field) path, "[p.section]" for (profile, section, field).
std::string config_section_label(const std::vector<std::string>& path);

// Where a credential key of a path is stored.
struct CredentialTarget {
  infra::CredentialSection section = infra::CredentialSection::ProfileLevel;
  std::string label;  // "[p]", "[p.zib]", "[p.jov-zib]" or "[p.kelmor]"
};

// (profile, field) is the profile's own level; (profile, section, field)
// names zib, jov-zib or kelmor. Anything else is a validation error.
ConfigResult<CredentialTarget> credential_target(const std::vector<std::string>& path);

// One setting written under the file's update lock, so concurrent writers
// never drop each other's settings. An error never shows a value read from
// standard input.
ConfigResult<void> write_config_setting(const std::filesystem::path& config_path,
                                        const std::vector<std::string>& path,
                                        const handler_common::ConfigSetValue& value);
// The credential is stored encrypted under `target`.
ConfigResult<void> write_credential_setting(const std::filesystem::path& credentials_path,
                                            const std::vector<std::string>& path,
                                            const CredentialTarget& target,
                                            const handler_common::ConfigSetValue& value);

// `config show` of a profile whose stored secrets cannot all be decrypted:
// each field that such a secret would have set shows kUnreadableSecret from
// the credentials file. `readable` holds the keys that could be read (a
// readable section key hides an unreadable one of the profile level).
void mark_unreadable_secrets(agent::EffectiveProfile& profile, const infra::StoredCredentials& readable,
                             std::span<const infra::UnreadableSecret> unreadable);

// The PROFILE, FIELD, VALUE, SOURCE rows of one profile, one per field in
// `fields` order; an optional field the profile lacks has no row.
std::vector<std::vector<std::string>> config_show_rows(const agent::EffectiveProfile& profile,
                                                       std::span<const std::string_view> fields);

// The table form of `config show`: both file paths, then every profile's rows.
std::string render_config_show_table(std::string_view config_path, std::string_view credentials_path,
                                     std::span<const agent::EffectiveProfile> profiles,
                                     std::span<const std::string_view> fields);

// The structured form of `config show`.
nlohmann::json config_show_data(std::string_view config_path, std::string_view credentials_path,
                                std::span<const agent::EffectiveProfile> profiles);

}  // namespace zib::meta_kit
