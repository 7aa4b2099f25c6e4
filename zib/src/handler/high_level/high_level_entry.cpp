/*
 * Takes a parsed high-level command to its exit code or error. --describe is answered first, from
 * the registry and without traits. Otherwise the traits are built once and feed either the dry-run
 * plan or the guards of a real run. A dry run prints its plan, with a listing for the impact where
 * the command offers one, and returns before the guards and the dispatcher. A real run has to pass
 * the guards before it is dispatched, and a command with an interruptible transfer is dispatched
 * under an interruption handler.
 */
#include "zib/src/handler/high_level/high_level_entry.hpp"

#include <limits>
#include <ostream>
#include <string>
#include <type_traits>
#include <variant>

#include "agent/command_set_kind.hpp"
#include "agent/envelope.hpp"
#include "agent/plan_records.hpp"
#include "handler_common/progress_decision.hpp"
#include "zib/src/domain/object/listing_pagers.hpp"
#include "zib/src/handler/command/command_description.hpp"
#include "zib/src/handler/command/dry_run_notes.hpp"
#include "zib/src/handler/guard/critical_confirmation.hpp"
#include "zib/src/handler/high_level/command_envelope.hpp"
#include "zib/src/handler/high_level/dry_run_estimate.hpp"
#include "zib/src/handler/high_level/high_level_commands.hpp"
#include "zib/src/handler/high_level/high_level_dispatch.hpp"
#include "zib/src/handler/high_level/recursive_listing.hpp"
#include "zib/src/handler/high_level/rm_versions_uploads.hpp"
#include "zib/src/handler/output/output.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"
#include "zib/src/handler/run_setup/runtime.hpp"
#include "zib/src/handler/targets/targets.hpp"
#include "zib/src/registry/capability_rows.hpp"
#include "zib/src/registry/describe_metadata.hpp"

namespace zib::jovzib::handler {

namespace {

using agent::CliError;
using Result = platform::Expected<int, CliError>;

constexpr const char* kScanningFirstWarning =
    "dry-run lists objects to estimate impact; it sends no mutating request and changes no local file";

// The metadata is looked up by the registry label, but the printed description and envelope carry
// the name the command has in the running set. A label the registry does not describe becomes a
// validation error.
Result describe(const agent::GlobalArgs& args, std::string_view label) {
  auto description = registry::describe_command_metadata(
      label, agent::example_prefix(args.run),
      [&run = args.run](std::string_view command) { return registry_command_in_set(run, command); });
  if (!description) return platform::Unexpected(CliError::validation("unsupported high-level command"));
  const std::string shown = current_display_command(args.run, label);
  description->command = shown;
  return print_envelope(args, agent::Envelope::success(shown, agent::to_json(*description)));
}

// The versions and delete markers under the scanned prefix, listed as
// `rm --all-versions` lists them, each as one listed object of its size.
infra::ClientResult<std::vector<domain::ListedObject>> listed_versions(const infra::ZibClient& client,
                                                                     const DryRunScan& scan, bool hierarchical) {
  // A scan carries no concurrency of its own, so the default of the walk options is used, as in
  // the flat listing below.
  auto versions = list_versions_under_prefix(client, scan.bucket, scan.prefix, hierarchical,
                                             domain::WalkOptions{}.list_concurrency);
  if (!versions) return platform::Unexpected(versions.error());
  std::vector<domain::ListedObject> listed;
  listed.reserve(versions->size());
  for (auto& version : *versions) {
    // Only key and size are filled, which is all `scan_impact` reads. The keys are moved out, so
    // `versions` is spent after the loop.
    domain::ListedObject object;
    object.key = std::move(version.key);
    object.size = version.size;
    listed.push_back(std::move(object));
  }
  return listed;
}

// The objects under the scanned prefix, listed as the command would list
// them. A failed level is not written to standard error: the plan says it.
infra::ClientResult<std::vector<domain::ListedObject>> scan_listing(const agent::RunContext& run,
                                                                  const infra::ZibClient& client,
                                                                  const DryRunScan& scan) {
  // Asked before the version branch too, because the version listing also needs to know whether
  // the bucket is hierarchical.
  auto hierarchical = recursive_listing_is_hierarchical(run, client, scan.bucket, scan.list_mode);
  if (!hierarchical) return platform::Unexpected(hierarchical.error());
  if (scan.versions) return listed_versions(client, scan, *hierarchical);
  if (!*hierarchical) {
    return list_objects_under_prefix(client, scan.bucket, scan.prefix, false, domain::WalkOptions{}.list_concurrency);
  }
  domain::WalkOptions options;
  options.report_failed_level = false;
  return domain::list_objects_hierarchical(client, scan.bucket, scan.prefix, options);
}

// The impact of the scan, or why there is none.
platform::Expected<agent::Impact, std::string> scan_impact(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                                           const HighLevelCommandTraits& traits,
                                                           const DryRunScan& scan) {
  // Errors become plain text here, so that the dry run can show a missing client or a failed
  // listing as a warning in the plan instead of failing.
  auto client = runtime.client(args, "zib");
  if (!client) return platform::Unexpected(agent::fmt_cli_error(client.error()));
  agent::Impact impact;
  // The risk of this invocation: what decides whether it needs --force.
  impact.risk_level = std::string(agent::risk_level_name(traits.risk_level));
  std::uint64_t scanned = 0;
  std::uint64_t matched = 0;  // the objects the command acts on, uncapped
  auto listed = scan_listing(args.run, **client, scan);
  if (!listed) return platform::Unexpected(agent::fmt_cli_error(listed.error()));
  for (const auto& object : *listed) {
    ++scanned;
    // An empty `counts` accepts every object; it has to be tested first, since calling an empty
    // std::function throws.
    if (scan.counts && !scan.counts(object.key)) continue;
    ++matched;
    // Past the cap the loop goes on, so the scanned and matched counts stay complete while the
    // affected objects and bytes stop. With 12000 matching objects, `matched` ends at 12000,
    // `affected_objects` at 10000, and the bytes cover the first 10000 matches only.
    if (impact.affected_objects >= kScanCap) continue;
    ++impact.affected_objects;
    // The sum stops at the largest 64-bit value instead of wrapping round: with 10 bytes of room
    // left, an object of 25 bytes adds 10.
    const auto room = std::numeric_limits<std::uint64_t>::max() - impact.affected_bytes;
    impact.affected_bytes += std::min(room, object.size);
  }
  impact.scanned_count = scanned;
  impact.preview_truncated = matched >= kScanCap;
  // Based on the capped count, so it is at most "50.0s" (10000 objects at 5 ms); with no affected
  // object it stays unset.
  if (impact.affected_objects > 0) impact.estimated_duration = estimated_duration(impact.affected_objects);
  return impact;
}

// cp, mv and sync: what a path climbing out through ".." would put at risk,
// from the source and destination as typed.
HandlerResult<std::optional<std::string>> traversal_target_of(const cli::ZibCommand& command,
                                                              const HighLevelCommandTraits& traits) {
  return std::visit(
      [&](const auto& parsed) -> HandlerResult<std::optional<std::string>> {
        // Decided at compile time for each option type, because only those derived from
        // `TransferFields` are sure to have a source and a destination; a plain `if` would have to
        // compile for the others too. They report no traversal target.
        if constexpr (std::is_base_of_v<cli::TransferFields, std::decay_t<decltype(parsed)>>) {
          return command_traversal_target(traits, parsed.source, parsed.destination);
        } else {
          return std::optional<std::string>{};
        }
      },
      command);
}

// `scan`: what the dry run lists to estimate the impact, and which of the
// listed objects it counts, when it lists anything.
Result dry_run(const agent::GlobalArgs& args, const HighLevelCommandTraits& traits,
               const std::optional<std::string>& traversal, const std::optional<DryRunScan>& scan) {
  // The runtime is needed for the profile and the command set even when nothing is listed, so
  // failing to build it ends the dry run. The client is asked for only in `scan_impact`.
  auto runtime = build_runtime(args);
  if (!runtime) return platform::Unexpected(runtime.error());
  const agent::CommandSetKind command_set = runtime->command_set;
  const infra::Profile& profile = runtime->profile;

  agent::HighLevelPlan plan;
  plan.command = display_command_label(traits.label, command_set);
  plan.target = traits.target;
  plan.source = traits.source;
  plan.destination = traits.destination;
  // An empty execution mode counts as single.
  const bool batch = traits.execution_mode != "single" && !traits.execution_mode.empty();
  // The last field is also set for a single run when a report path was given.
  plan.batch = agent::BatchPlan{batch, std::string(traits.execution_mode), batch || traits.report_path.has_value()};
  const bool terminal = handler_common::stderr_is_terminal();
  plan.list_echo = plan_list_echo(args, traits.list_echo, traits.no_list_echo, terminal);
  // A profile that says nothing about progress counts as on; only an explicit false turns it off.
  const bool profile_progress = !(profile.progress_enabled && !*profile.progress_enabled);
  plan.progress = plan_progress(args, profile_progress, traits.progress, traits.no_progress, terminal);
  const std::string checkpoint_default = "~/.zib/checkpoints";
  const std::string report_default = "~/.zib/reports";
  plan.checkpoint.enabled = traits.checkpoint;
  // A directory from the command is shown as given. Otherwise the profile's directory, or the
  // default when it has none, goes through `scope_default_dir` together with the default and the
  // command set. The report directory below is found the same way.
  plan.checkpoint.directory =
      traits.checkpoint_dir ? *traits.checkpoint_dir
                          : scope_default_dir(profile.checkpoint_dir.value_or(checkpoint_default), checkpoint_default,
                                              command_set);
  const std::string report_dir =
      scope_default_dir(profile.batch_report_dir.value_or(report_default), report_default, command_set);
  // Without a report path the name is built from the literal texts "{pid}" and "{millis}", so the
  // plan shows the pattern of the name and not one particular file.
  plan.report.path = traits.report_path ? *traits.report_path
                                        : report_dir + "/" + batch_report_file_name(traits.label, "{pid}", "{millis}");
  plan.summary = plan_summary(traits);
  plan.filters = plan_filters(traits);
  plan.request_plan = plan_request_steps(traits);
  plan.samples = plan_samples(traits, command_set);
  for (auto guard : traits.consistency_guards) plan.consistency_guards.emplace_back(guard);
  for (auto api : traits.low_level_apis) plan.low_level_apis.emplace_back(api);
  agent::ExecuteStep execute;
  if (batch) execute.batch_input = std::string(traits.execution_mode);
  plan.plan = agent::plan_steps(traits.target, execute, traits.checkpoint);
  // Has to be filled before the scan below, which may rewrite its first entry and append others.
  plan.warnings = dry_run_warnings(traits, traversal);
  if (scan) {
    // This dry run lists the bucket, so the usual "no network request" note
    // would not be true.
    if (!plan.warnings.empty() && plan.warnings.front() == kDryRunFirstWarning) {
      // Replaced only when the first entry really is that note; other warnings stay. The check for
      // an empty list comes first because `front()` on an empty vector is undefined.
      plan.warnings.front() = kScanningFirstWarning;
    }
    auto scanned = scan_impact(args, *runtime, traits, *scan);
    if (scanned) {
      plan.impact = std::move(*scanned);
    } else {
      // A failed scan leaves `plan.impact` unset and adds a warning, and the plan is still printed
      // as a success. The truncation check below therefore tests that there is an impact before
      // reading it.
      plan.warnings.push_back("impact not estimated: the listing of " + traits.target + " failed: " + scanned.error());
    }
    if (plan.impact && plan.impact->affected_objects >= kScanCap) {
      plan.warnings.push_back("dry-run preview truncated at " + std::to_string(kScanCap) +
                              " objects; actual scope may be larger");
    }
  }
  if (traits.confirm_command) plan.confirm_command = display_command_label(*traits.confirm_command, command_set);
  return print_envelope(args, agent::Envelope::success(plan.command, agent::to_json(plan)));
}

// A local path climbing out through "..": a typed yes at a terminal, else
// --force with a --confirm naming the path. Then the command's own guard:
// mv, sync --delete, rm and rb destroy what they name, so outside a
// terminal they need --force and a --confirm repeating exactly that
// resource.
Result run_guards(const agent::GlobalArgs& args, const HighLevelCommandTraits& traits,
                  const std::optional<std::string>& traversal) {
  // One console serves both confirmations. The traversal check comes first, and a refusal there
  // ends the run before the command's own guard is asked.
  auto console = handler_common::process_console(args.run);
  if (traversal) {
    if (auto confirmed = confirm_command_traversal_target(args, traits, *traversal, console); !confirmed) {
      return platform::Unexpected(confirmed.error());
    }
  }
  if (auto guarded = guard_high_level_command(args, traits, console); !guarded) {
    return platform::Unexpected(guarded.error());
  }
  return 0;
}

}  // namespace

platform::Expected<int, agent::CliError> handle_zib_high_level_command(const agent::GlobalArgs& args,
                                                                       const cli::ZibCommand& command) {
  const std::string label = cli::zib_command_path(command);
  if (args.describe) return describe(args, label);
  // Built before the dry run and the guards split, since both need them; options the command's
  // plan refuses therefore fail in a dry run too.
  auto traits = build_high_level_command_traits(args.run, command);
  if (!traits) return platform::Unexpected(traits.error());
  auto traversal = traversal_target_of(command, *traits);
  if (!traversal) return platform::Unexpected(traversal.error());
  if (args.dry_run) {
    // Only sync, rb and rm declare a `dry_run_preview`; for the other commands there is no scan,
    // and the dry run lists nothing.
    const auto scan =
        std::visit([&](const auto& options) {
          return handler_common::optional_hook<DryRunScan>(dry_run_preview_hook, options, *traits);
        }, command);
    return dry_run(args, *traits, *traversal, scan);
  }
  // Must stay ahead of both dispatch calls below, because the dispatcher does not ask for
  // confirmation itself.
  if (auto guarded = run_guards(args, *traits, *traversal); !guarded) return guarded;
  // Named as the set that runs it names its commands ("zib cp" on the
  // compatibility set).
  const std::string shown = current_display_command(args.run, label);
  const auto transfer =
      std::visit([&](const auto& options) {
        return handler_common::optional_hook<InterruptibleTransfer>(interruptible_transfer_hook, options, shown);
      }, command);
  // A command that describes no interruptible transfer is dispatched directly, without the
  // interruption handler.
  if (!transfer) return dispatch_zib_high_level_command(args, command);
  // Constructed before the dispatch, which runs as an argument of `conclude`: the handler exists
  // for the whole command, and `conclude` then gets the finished result with the transfer's own
  // description and advice.
  const handler_common::TransferInterruption interruption;
  return interruption.conclude(dispatch_zib_high_level_command(args, command), transfer->what, transfer->advice,
                               agent::error_stream(args.run));
}

}  // namespace zib::jovzib::handler
