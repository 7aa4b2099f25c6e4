/*
 * Turns a built runtime into a profile whose values carry their sources, and derives from it the
 * note telling a user which region and key signed a refused request. The profile starts from the
 * one the runtime resolved or, without that, from a blank one; the layers are then traced over it,
 * and the object-storage set gets its authentication mode last. The signing note builds a runtime
 * again from the global arguments, lays the command's own region over the traced one, and passes
 * the result on with the file paths and variable prefix of the set.
 */
#include "zib/src/handler/config/effective_profile.hpp"

#include "infra/config/config_locations.hpp"
#include "infra/config/profile_resolution.hpp"

namespace zib::jovzib::handler {

namespace {

using agent::ValueSource;

ValueSource auth_mode_value_source(AuthModeSource source) {
  switch (source) {
    case AuthModeSource::CommandLine: return ValueSource::Option;
    case AuthModeSource::ProfileConfig: return ValueSource::BinaryOverride;
    case AuthModeSource::Environment: return ValueSource::Environment;
    case AuthModeSource::Default: return ValueSource::Default;
  }
  // Reached only by a value outside the four enumerators, which is then shown as a default.
  return ValueSource::Default;
}

// A profile that gave its runtime no profile layer, as resolution alone
// shows it: no values but the fields of the surface.
agent::EffectiveProfile unresolved_profile(const std::string& name, agent::CommandSetKind surface) {
  // The config holds just this one empty profile, so resolution finds no file values to mix in.
  infra::ConfigFile only_this;
  only_this.profiles[name] = infra::Profile{};
  auto blank = infra::resolve_profile(only_this, name, infra::config_section_for(surface), ".");
  if (blank) return std::move(*blank);
  // If even the blank profile does not resolve, the profile name and section name are still filled
  // in, so callers get a profile to show and no error.
  agent::EffectiveProfile fallback;
  fallback.profile_name = name;
  fallback.binary = std::string(infra::config_section_name(infra::config_section_for(surface)));
  return fallback;
}

}  // namespace

agent::EffectiveProfile effective_runtime_profile(const ZibRuntime& runtime,
                                                  const std::string& profile_name) {
  agent::EffectiveProfile shown =
      runtime.resolved ? *runtime.resolved : unresolved_profile(profile_name, runtime.surface);
  shown = infra::trace_effective_profile(std::move(shown), runtime.layers, runtime.profile);
  // Set after the trace, so it replaces any mode the trace left; the other set keeps what the
  // trace gave.
  if (runtime.surface == agent::CommandSetKind::ObjectStorage) {
    shown.auth_mode = agent::SourcedText{
        runtime.auth_mode == ZibAuthMode::Unified ? "unified" : "aksk",
        auth_mode_value_source(runtime.auth_mode_source)};
  }
  return shown;
}

infra::SettingOrigins zib_setting_origins(const agent::GlobalArgs& args, agent::CommandSetKind surface) {
  const infra::ConfigPathOptions paths{args.config_path, args.credentials_path};
  return infra::SettingOrigins{infra::config_file_path(paths).string(),
                               infra::credentials_file_path(paths).string(),
                               surface == agent::CommandSetKind::Compatibility ? "QAVR_ZIB" : "ZIB"};
}

std::optional<std::string> command_signing_region(const cli::ZibCommand& command) {
  if (const auto* mb = std::get_if<cli::MbArgs>(&command)) return mb->region;
  const auto* low_level = std::get_if<cli::LowLevelCommand>(&command);
  // Order matters: the arguments pointer is tested before it is read, and has_field comes before
  // text, so an action without a region field yields nothing.
  if (low_level == nullptr || low_level->group != "bucket" || low_level->action != "create" ||
      !low_level->args || !low_level->args->has_field("region")) {
    return std::nullopt;
  }
  return low_level->args->text("region");
}

std::optional<std::string> zib_signing_sources_note(const agent::GlobalArgs& args,
                                                    const agent::CliError& error,
                                                    const std::optional<std::string>& signing_region) {
  const agent::CliErrorVariant variant = error.variant();
  // The test on the error comes first, so the runtime is built just for the two refusals that the
  // signing key or region can explain.
  if (variant != agent::CliErrorVariant::AuthFailed &&
      variant != agent::CliErrorVariant::PermissionDenied) {
    return std::nullopt;
  }
  auto runtime = build_runtime(args);
  // A failed build gives no note instead of a second error, as the note only adds to the error
  // already at hand.
  if (!runtime || runtime->auth_mode == ZibAuthMode::Unified) return std::nullopt;
  agent::EffectiveProfile signed_with = effective_runtime_profile(*runtime, args.profile);
  if (signing_region) signed_with.region = agent::SourcedText{*signing_region, agent::ValueSource::Option};
  return infra::signing_sources_note(signed_with, zib_setting_origins(args, runtime->surface));
}

}  // namespace zib::jovzib::handler
