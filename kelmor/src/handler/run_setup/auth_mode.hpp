#pragma once

// The drive authentication mode of a command and where it came from: the
// --auth-mode option, the profile's [profile.kelmor] auth_mode,
// KELMOR_AUTH_MODE, or the built-in aksk.

#include <optional>
#include <string_view>
#include <utility>

#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "infra/config/config_records.hpp"
#include "kelmor/src/cli/value_types.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::handler {

using cli::KelmorAuthMode;

enum class KelmorAuthModeSource { CommandLine, Environment, Config, CompatibilityDefault };

// "command_line", "environment", "config" or "compatibility_default".
std::string_view auth_mode_source_name(KelmorAuthModeSource source);

struct ResolvedAuthMode {
  KelmorAuthMode mode = KelmorAuthMode::Aksk;
  KelmorAuthModeSource source = KelmorAuthModeSource::CompatibilityDefault;

  bool operator==(const ResolvedAuthMode&) const = default;
};

// The mode named by `text`, trimmed and compared in any letter case; else the
// validation error "invalid Kelmor auth mode '{text}' from {source};
// expected aksk, oauth, or unified".
platform::Expected<KelmorAuthMode, agent::CliError> parse_kelmor_auth_mode(
    std::string_view text, std::string_view source);

// The first of: the requested mode; the drive section's auth_mode of the
// profile in `config`; KELMOR_AUTH_MODE; aksk. A bad text is an error.
platform::Expected<ResolvedAuthMode, agent::CliError> resolve_kelmor_auth_mode(
    std::string_view profile, std::optional<KelmorAuthMode> requested,
    const infra::ConfigFile& config);

// The mode of the command: refuses an empty profile name, returns a
// requested mode without reading any file, else reads the configuration
// file (its errors are returned) and resolves the profile's mode.
platform::Expected<ResolvedAuthMode, agent::CliError> resolve_profile_auth_mode(
    const agent::GlobalArgs& args, std::optional<KelmorAuthMode> requested);

// The outcome of a command whose run resolved `mode`: a failure carries the
// mode to the error exit, which picks the fix by it.
template <typename T>
platform::Expected<T, agent::CliError> with_resolved_mode(platform::Expected<T, agent::CliError> outcome,
                                                          KelmorAuthMode mode) {
  if (outcome) return outcome;
  return platform::Unexpected(std::move(outcome.error()).with_auth_mode(mode));
}

}  // namespace zib::kelmor::handler
