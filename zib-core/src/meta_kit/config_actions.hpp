#pragma once

// The steps `config init` and `config set` take in every set: the profile
// init writes, the init write itself, where one setting is saved (the
// configuration file or, for a credential key, the credentials file) and the
// plan lines of a set; and the credentials `config show` reads. A set passes
// its own defaults and decides which keys are credentials.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent/global_args.hpp"
#include "infra/config/config_locations.hpp"
#include "infra/config/config_records.hpp"
#include "infra/credentials/credentials_file.hpp"
#include "meta_kit/config_kit.hpp"

namespace zib::meta_kit {

// The --profile of init, else the global profile; an empty name is refused.
ConfigResult<std::string> init_profile_name(const std::optional<std::string>& init_profile,
                                            const agent::GlobalArgs& args);

// Under the file's update lock, fills the set's defaults into `profile`
// (made when missing). True when the profile was made.
ConfigResult<bool> write_init_profile(const std::filesystem::path& config_path, const std::string& profile,
                                      const std::function<void(infra::Profile&)>& fill_defaults);

// Where `config set` saved a value.
struct SavedSetting {
  std::string section;  // "[p]", "[p.kelmor]"…
  std::string field;
  bool encrypted = false;
};

// A credential key goes encrypted into the credentials file under its
// credential target, anything else into the configuration file.
ConfigResult<SavedSetting> save_setting(const infra::ConfigPathOptions& paths, const std::vector<std::string>& path,
                                        const handler_common::ConfigSetValue& value, bool credential);

// "SET [p].field = 'shown'" or "SET [p.section].field = 'shown'".
std::string config_set_plan_step(const std::vector<std::string>& path, std::string_view shown);

// "SET [p.section].field in 'CREDENTIALS' = 'shown'".
std::string credential_set_plan_step(const CredentialTarget& target, std::string_view field,
                                     const std::filesystem::path& credentials_path, std::string_view shown);

// The warning of an init plan when the configuration file is there.
std::string config_file_exists_warning(const std::filesystem::path& config_path);

// The credentials file `config show` lists from, where it was found.
struct ShowCredentials {
  std::filesystem::path path;
  infra::CredentialsFile file;
};
ConfigResult<ShowCredentials> read_show_credentials(const infra::ConfigPathOptions& paths);

// The configuration with an (empty) profile for every profile that only the
// credentials file names.
infra::ConfigFile with_credential_profiles(infra::ConfigFile config, const infra::CredentialsFile& credentials);

}  // namespace zib::meta_kit
