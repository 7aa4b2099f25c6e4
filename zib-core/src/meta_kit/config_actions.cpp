/*
 * Carries out the config steps that end in a file and words the matching plan lines. Saving a
 * setting splits on the credential flag: a plain key goes straight to the configuration file, a
 * credential first needs its target. Errors of the lower layers are moved on to the caller
 * unchanged. Key paths are taken as non-empty, since their last element is used as the field name
 * without a check.
 */
#include "meta_kit/config_actions.hpp"

#include <utility>

#include "infra/config/config_save.hpp"

namespace zib::meta_kit {

using agent::CliError;
using platform::Unexpected;

ConfigResult<std::string> init_profile_name(const std::optional<std::string>& init_profile,
                                            const agent::GlobalArgs& args) {
  // Only an absent init profile falls back to the global one; one given as empty stays empty and
  // is refused below.
  std::string name = init_profile.value_or(args.profile);
  if (name.empty()) return Unexpected(CliError::validation("Invalid profile name: profile must not be empty"));
  return name;
}

ConfigResult<bool> write_init_profile(const std::filesystem::path& config_path, const std::string& profile,
                                      const std::function<void(infra::Profile&)>& fill_defaults) {
  bool created = false;
  auto saved = infra::update_config_file(config_path, [&](infra::ConfigFile& config) -> infra::VoidResult {
    // Must come before the insertion on the next line, after which the profile would be found in
    // either case.
    created = !config.profiles.contains(profile);
    fill_defaults(infra::get_or_insert_profile(config, profile));
    return {};
  });
  if (!saved) return Unexpected(std::move(saved.error()));
  return created;
}

ConfigResult<SavedSetting> save_setting(const infra::ConfigPathOptions& paths, const std::vector<std::string>& path,
                                        const handler_common::ConfigSetValue& value, bool credential) {
  if (!credential) {
    auto saved = write_config_setting(infra::config_file_path(paths), path, value);
    if (!saved) return Unexpected(std::move(saved.error()));
    return SavedSetting{config_section_label(path), path.back(), false};
  }
  // The target is settled before the write, so a path without one fails with the credentials file
  // untouched.
  auto target = credential_target(path);
  if (!target) return Unexpected(std::move(target.error()));
  auto saved = write_credential_setting(infra::credentials_file_path(paths), path, *target, value);
  if (!saved) return Unexpected(std::move(saved.error()));
  // The section reported is the target's label, which is also what credential_set_plan_step
  // prints, so plan and result name the same place.
  return SavedSetting{target->label, path.back(), true};
}

std::string config_set_plan_step(const std::vector<std::string>& path, std::string_view shown) {
  return "SET " + config_section_label(path) + "." + path.back() + " = '" + std::string(shown) + "'";
}

std::string credential_set_plan_step(const CredentialTarget& target, std::string_view field,
                                     const std::filesystem::path& credentials_path, std::string_view shown) {
  return "SET " + target.label + "." + std::string(field) + " in '" + credentials_path.string() + "' = '" +
         std::string(shown) + "'";
}

std::string config_file_exists_warning(const std::filesystem::path& config_path) {
  return "Config file already exists at '" + config_path.string() + "'; existing profiles are preserved";
}

ConfigResult<ShowCredentials> read_show_credentials(const infra::ConfigPathOptions& paths) {
  auto path = infra::resolve_credentials_file(paths);
  if (!path) return Unexpected(std::move(path.error()));
  auto file = infra::read_credentials_file(*path);
  if (!file) return Unexpected(std::move(file.error()));
  return ShowCredentials{std::move(*path), std::move(*file)};
}

// Works on its own copy of the configuration and writes no file. A profile already present is kept
// as it is, since get_or_insert_profile only adds a missing one.
infra::ConfigFile with_credential_profiles(infra::ConfigFile config, const infra::CredentialsFile& credentials) {
  for (const std::string& name : infra::credential_profile_names(credentials)) {
    infra::get_or_insert_profile(config, name);
  }
  return config;
}

}  // namespace zib::meta_kit
