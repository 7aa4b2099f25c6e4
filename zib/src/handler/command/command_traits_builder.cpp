/*
 * Turns parsed command arguments into the traits record of a high-level command, checking the
 * arguments on the way. base_traits lays down the registry facts and quiet defaults;
 * transfer_traits and read_traits start from it and add the target, the source and, for transfers,
 * the destination and output switches. Checks run one after another and the first failure is
 * returned, so a caller gets either a record or one error. No state is kept between calls.
 */
#include "zib/src/handler/command/command_traits_builder.hpp"

#include "zib/src/handler/run_setup/command_label.hpp"
#include "zib/src/handler/command/command_description.hpp"
#include "zib/src/handler/transfer_batch/transfer_plans.hpp"
#include "zib/src/handler/targets/write_options.hpp"

namespace zib::jovzib::handler {

namespace {

using agent::CliError;
using platform::Unexpected;

}  // namespace

// A word with no registry entry is not an error here: label, APIs and guards stay empty while the
// defaults below are still set.
HighLevelCommandTraits base_traits(const agent::RunContext& run, std::string_view word) {
  HighLevelCommandTraits traits;
  if (const agent::CommandModelEntry* entry = high_level_entry(word)) {
    traits.label = entry->command;
    traits.low_level_apis.assign(entry->api_actions.begin(), entry->api_actions.end());
    traits.consistency_guards = high_level_consistency_guards(run, *entry);
  }
  traits.option_names = high_level_option_names(word);
  traits.execution_mode = "single";
  // Both negative switches start on, so a command that does not copy its own switches is planned
  // without echo or progress.
  traits.no_list_echo = true;
  traits.no_progress = true;
  return traits;
}

std::string review_advice(std::string_view target, std::string_view what) {
  return "rerun with --force --confirm " + std::string(target) + " after reviewing " +
         std::string(what);
}

void copy_output_switches(HighLevelCommandTraits& traits, const cli::OutputSwitchFields& args) {
  traits.list_echo = args.list_echo;
  traits.no_list_echo = args.no_list_echo;
  traits.progress = args.progress;
  traits.no_progress = args.no_progress;
}

// With --progress alone list_echo becomes true, and with --no-progress alone no_list_echo does.
// Once either list echo switch is given, the progress pair is ignored.
void listing_echo_switches(HighLevelCommandTraits& traits, const cli::OutputSwitchFields& args) {
  traits.progress = false;
  traits.no_progress = true;
  // If both list echo switches are given, both fields end up true; plan_list_echo gives the
  // negative one precedence.
  if (args.list_echo) {
    traits.list_echo = true;
    traits.no_list_echo = args.no_list_echo;
  } else if (args.no_list_echo) {
    traits.list_echo = false;
    traits.no_list_echo = true;
  } else {
    traits.list_echo = args.progress;
    traits.no_list_echo = args.no_progress;
  }
}

HandlerResult<std::string> resolved_target(const cli::TargetFields& args, std::string_view label,
                                           bool allow_bucket_only) {
  auto target = resolve_high_level_target(args.path, args.bucket, args.key, label);
  if (!target) return target;
  // The parse serves only as a check: its result is dropped and the target text is returned as it
  // was resolved.
  if (auto valid = parse_zib_uri(*target, allow_bucket_only); !valid) {
    return Unexpected(std::move(valid).error());
  }
  return target;
}

HandlerResult<HighLevelCommandTraits> transfer_traits(std::string_view word, const cli::TransferFields& args,
                                                      bool recursive, const agent::RunContext& run) {
  HighLevelCommandTraits traits = base_traits(run, word);
  if (auto pair = validate_transfer_pair(args.source, args.destination, recursive); !pair) {
    return Unexpected(std::move(pair).error());
  }
  if (auto options = validate_object_write_options(args.content_type, args.storage_class,
                                                   args.acl, args.meta);
      !options) {
    return Unexpected(std::move(options).error());
  }
  const bool upload_options =
      args.content_type || args.storage_class || args.acl || args.meta;
  // These options describe an object being written remotely, so a local destination with, say,
  // --acl is refused instead of the option being ignored.
  if (upload_options && !is_remote_text(args.destination)) {
    return Unexpected(CliError::validation(
        current_display_command(run, traits.label) +
        ": --content-type, --storage-class, --acl, and --meta are only valid when the "
        "destination is zib://"));
  }
  if (auto internal = reject_internal_upload_storage_class(
          traits.label, args.source, args.destination, args.storage_class.has_value(), run.set);
      !internal) {
    return Unexpected(std::move(internal).error());
  }
  std::string destination = args.destination;
  // A recursive run keeps the destination as typed; a single transfer has it resolved against the
  // source, which can fail.
  if (!recursive) {
    auto single = resolve_single_transfer_destination(args.source, args.destination);
    if (!single) return Unexpected(std::move(single).error());
    destination = std::move(*single);
  }
  // Must come before destination is moved from below.
  traits.target = args.source + " -> " + destination;
  traits.source = args.source;
  traits.destination = std::move(destination);
  traits.checkpoint_dir = args.checkpoint_dir;
  traits.report_path = args.report_path;
  traits.execution_mode = recursive ? "recursive" : "single";
  traits.unknown_until_discovery = recursive;
  copy_output_switches(traits, args);
  return traits;
}

// Source repeats the target, and the output switches keep their base defaults, so a command that
// has such switches must copy them after this call.
HandlerResult<HighLevelCommandTraits> read_traits(const agent::RunContext& run, std::string_view word,
                                                  const cli::TargetFields& args, bool allow_bucket_only) {
  auto traits = base_traits(run, word);
  auto target = resolved_target(args, current_display_command(run, traits.label), allow_bucket_only);
  if (!target) return Unexpected(std::move(target).error());
  traits.target = *target;
  traits.source = *target;
  return traits;
}

}  // namespace zib::jovzib::handler
