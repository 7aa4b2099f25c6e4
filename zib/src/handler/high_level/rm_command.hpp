#pragma once

// `jov-zib rm`: one object, or with --recursive every object under a prefix
// (planned from a manifest, streamed with --no-manifest, bottom-up or by one
// direct request on HNS buckets), every version with --all-versions, and
// the incomplete uploads with --include-uploads.

#include "agent/global_args.hpp"
#include "infra/client/zib_client.hpp"
#include "platform/base/expected.hpp"
#include "zib/src/handler/high_level/dry_run_estimate.hpp"
#include "zib/src/cli/zib_command.hpp"
#include "zib/src/handler/command/command_traits.hpp"
#include "zib/src/handler/run_setup/runtime.hpp"
#include "zib/src/handler/targets/targets.hpp"

namespace zib::jovzib::handler {

// The exit code (1 when a recursive run recorded a failed item) after the
// envelope was printed, or the error that ended the command.
platform::Expected<int, agent::CliError> run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                                        const infra::ZibClient& client, const cli::RmArgs& rm);
// Its traits, checked before anything is sent.
HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run, const cli::RmArgs& rm);
// What its dry run lists to estimate its impact: the objects it would delete.
std::optional<DryRunScan> dry_run_preview(const cli::RmArgs& rm, const HighLevelCommandTraits& traits);

}  // namespace zib::jovzib::handler
