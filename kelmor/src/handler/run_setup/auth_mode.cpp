/*
 * Settles which auth mode a command uses and records where the choice came from. A mode given on
 * the command line wins, then the profile's config section, then the environment variable, then
 * the built-in default. Texts from config and environment go through the same parser, and a text
 * it rejects ends the resolution with an error; the next source is not tried. Resolving from the
 * global arguments adds the profile check and the loading of the config file.
 */
#include "kelmor/src/handler/run_setup/auth_mode.hpp"

#include <string>

#include "infra/config/config_locations.hpp"
#include "platform/env/environment.hpp"
#include "platform/text/whitespace.hpp"
#include "platform/text/ascii_case.hpp"

namespace zib::kelmor::handler {

namespace {

using agent::CliError;

constexpr std::string_view kAuthModeVariable = "KELMOR_AUTH_MODE";

// The pointer refers into `config` and is valid only while that lives. Null means that the
// profile, its kelmor section or the setting is absent, which sends the caller on to the next
// source.
const std::string* profile_section_auth_mode(std::string_view profile,
                                             const infra::ConfigFile& config) {
  const auto entry = config.profiles.find(std::string(profile));
  if (entry == config.profiles.end() || !entry->second.kelmor) return nullptr;
  const auto& auth_mode = entry->second.kelmor->auth_mode;
  return auth_mode ? &*auth_mode : nullptr;
}

// `source_text` is for the error message, `source` for the result; the two must name the same
// origin.
platform::Expected<ResolvedAuthMode, CliError> parsed_from(std::string_view text,
                                                           std::string_view source_text,
                                                           KelmorAuthModeSource source) {
  auto mode = parse_kelmor_auth_mode(text, source_text);
  if (!mode) return platform::Unexpected(std::move(mode.error()));
  return ResolvedAuthMode{*mode, source};
}

}  // namespace

std::string_view auth_mode_source_name(KelmorAuthModeSource source) {
  switch (source) {
    case KelmorAuthModeSource::CommandLine: return "command_line";
    case KelmorAuthModeSource::Environment: return "environment";
    case KelmorAuthModeSource::Config: return "config";
    case KelmorAuthModeSource::CompatibilityDefault: return "compatibility_default";
  }
  // Reached only for a value outside the named ones; it reads as the default.
  return "compatibility_default";
}

platform::Expected<KelmorAuthMode, CliError> parse_kelmor_auth_mode(std::string_view text,
                                                                    std::string_view source) {
  // Surrounding whitespace and ASCII case do not matter, so " OAuth " matches an entry named
  // oauth. The error below quotes the text untrimmed, as it was configured.
  const std::string_view word = platform::trim_unicode_whitespace(text);
  for (const auto& entry : cli::ClosedValues<KelmorAuthMode>::entries) {
    if (platform::ascii_iequals(word, entry.name)) return entry.value;
  }
  return platform::Unexpected(CliError::validation(
      "invalid Kelmor auth mode '" + std::string(text) + "' from " + std::string(source) +
      "; expected aksk, oauth, or unified"));
}

platform::Expected<ResolvedAuthMode, CliError> resolve_kelmor_auth_mode(
    std::string_view profile, std::optional<KelmorAuthMode> requested,
    const infra::ConfigFile& config) {
  if (requested) return ResolvedAuthMode{*requested, KelmorAuthModeSource::CommandLine};
  // Asked before the environment, so the variable counts only for a profile without a mode of its
  // own.
  if (const std::string* configured = profile_section_auth_mode(profile, config)) {
    return parsed_from(*configured, "profile config", KelmorAuthModeSource::Config);
  }
  if (const auto from_environment = platform::env::get(kAuthModeVariable)) {
    return parsed_from(*from_environment, kAuthModeVariable, KelmorAuthModeSource::Environment);
  }
  return ResolvedAuthMode{KelmorAuthMode::Aksk, KelmorAuthModeSource::CompatibilityDefault};
}

platform::Expected<ResolvedAuthMode, CliError> resolve_profile_auth_mode(
    const agent::GlobalArgs& args, std::optional<KelmorAuthMode> requested) {
  // Comes before the shortcut below, so an empty profile name fails even when a mode was
  // requested.
  if (args.profile.empty()) {
    return platform::Unexpected(
        CliError::validation("Invalid profile name: profile must not be empty"));
  }
  // Returns before any file is read, so a missing or broken config file cannot stop a command
  // whose mode was given explicitly.
  if (requested) return ResolvedAuthMode{*requested, KelmorAuthModeSource::CommandLine};

  const infra::ConfigPathOptions paths{args.config_path, args.credentials_path};
  auto config_path = infra::resolve_config_file(paths);
  if (!config_path) return platform::Unexpected(std::move(config_path.error()));
  auto config = infra::load_config_file(*config_path);
  if (!config) return platform::Unexpected(std::move(config.error()));
  // No requested mode is left at this point, so the result comes from config, environment or
  // default. It holds no reference into the local `config`.
  return resolve_kelmor_auth_mode(args.profile, std::nullopt, *config);
}

}  // namespace zib::kelmor::handler
