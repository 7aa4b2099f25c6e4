// rb: deletes one bucket.

#include "zib/src/domain/bucket/bucket_operations.hpp"
#include "zib/src/handler/command/command_traits_builder.hpp"
#include "zib/src/handler/command/dry_run_notes.hpp"
#include "zib/src/handler/high_level/command_envelope.hpp"
#include "zib/src/handler/high_level/high_level_commands.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"
#include "zib/src/handler/targets/targets.hpp"

namespace zib::jovzib::handler {

// Runs the deletion in three steps, and the first failure ends the run with its error, so an
// unreadable bucket name never causes a delete request. On success the envelope is relabeled with
// the command name before it is printed.
CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime&, const infra::ZibClient& client,
                                     const cli::RbArgs& rb) {
  auto bucket = parse_bucket_target(rb.bucket);
  if (!bucket) return platform::Unexpected(bucket.error());
  auto deleted = domain::delete_bucket(client, *bucket);
  if (!deleted) return platform::Unexpected(deleted.error());
  return print_envelope(args, relabeled(*deleted, set_command(args.run, "rb")));
}

HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run, const cli::RbArgs& rb) {
  // A target that fails this check ends planning before any traits exist.
  if (auto bucket = require_bucket_only_target(rb.bucket); !bucket) {
    return platform::Unexpected(std::move(bucket).error());
  }
  auto traits = base_traits(run, "rb");
  traits.target = rb.bucket;
  traits.risk_level = agent::RiskLevel::Critical;
  traits.force = rb.force;
  // The plan itself only carries the force flag, the risk level and the advice text; it makes no
  // request here.
  traits.confirm_command = review_advice(rb.bucket);
  return traits;
}

// Reads the target from the traits, where planning stored the bucket argument, so the arguments go
// unused. A target that does not parse gives no preview rather than an error. Passing a URI
// without a key makes the scan cover the whole bucket.
std::optional<DryRunScan> dry_run_preview(const cli::RbArgs&, const HighLevelCommandTraits& traits) {
  auto bucket = parse_bucket_target(traits.target);
  if (!bucket) return std::nullopt;
  return whole_listing_scan(ZibUri{*bucket, std::nullopt});
}

}  // namespace zib::jovzib::handler
