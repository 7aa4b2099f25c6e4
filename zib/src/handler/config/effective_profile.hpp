#pragma once

// The object-storage runtime's profile shown setting by setting with where
// each value came from; "config show", "doctor" and error messages share it.

#include <optional>
#include <string>

#include "agent/error.hpp"

#include "agent/effective_config.hpp"
#include "agent/global_args.hpp"
#include "infra/config/effective_layering.hpp"
#include "zib/src/cli/zib_command.hpp"
#include "zib/src/handler/common/runtime.hpp"

namespace zib::jovzib::handler {

// The runtime's profile with the source of each value and the
// authentication mode with its source (jov-zib only). Secrets are plain;
// callers mask them.
agent::EffectiveProfile effective_runtime_profile(const ZibRuntime& runtime,
                                                  const std::string& profile_name);

// The files and the variable prefix ("ZIB" or "QAVR_ZIB") of the surface.
infra::SettingOrigins zib_setting_origins(const agent::GlobalArgs& args, agent::CommandSetKind surface);

// The region a command signs with in place of its profile's: the --region
// of `mb` and of `bucket create`, which build a client of that region.
// Nothing for any other command.
std::optional<std::string> command_signing_region(const cli::ZibCommand& command);

// For a refusal by the service (authentication failed or permission
// denied) of a command signed with keys: " (signed with region 'r' from …;
// access key '****abcd' from …)". A command's own `signing_region` is the
// region named, from its --region. Nothing for other errors, in the unified
// mode, or when the runtime cannot be built.
std::optional<std::string> zib_signing_sources_note(const agent::GlobalArgs& args,
                                                    const agent::CliError& error,
                                                    const std::optional<std::string>& signing_region = std::nullopt);

}  // namespace zib::jovzib::handler
