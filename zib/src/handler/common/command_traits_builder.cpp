/*
 * Turns a parsed command into its HighLevelCommandSpec by letting std::visit pick a spec_of
 * overload. cp, mv and sync build on transfer_spec; stat, du, find, cat, presign, put and restore
 * build on read_spec; the rest call base_spec themselves. Each overload then overrides what
 * differs for its command, such as risk, execution mode or echo switches. The first failed check
 * ends the build and its error is handed back. Overloads only choose risk_level;
 * build_high_level_command_spec derives requires_force from it last, so a new command gets the
 * force rule just by setting its risk.
 */
#include "zib/src/handler/common/command_traits_builder.hpp"

#include <type_traits>

#include "agent/destructive_risk.hpp"

#include "zib/src/handler/common/command_checks.hpp"
#include "zib/src/handler/common/command_label.hpp"
#include "zib/src/handler/common/command_description.hpp"
#include "zib/src/handler/common/listing_requests.hpp"
#include "zib/src/handler/common/parameter_tables.hpp"
#include "zib/src/handler/common/size_values.hpp"
#include "zib/src/handler/common/transfer_plans.hpp"
#include "zib/src/handler/common/write_options.hpp"

namespace zib::jovzib::handler {

namespace {

using agent::CliError;
using agent::RiskLevel;
using platform::Unexpected;
using Result = HandlerResult<HighLevelCommandSpec>;

// Copies label, description, API actions and guards from the command model. A word without an
// entry still yields a spec, with those fields left at their defaults. List echo and progress both
// start switched off, so a command that honours its flags has to overwrite the switches
// afterwards.
HighLevelCommandSpec base_spec(const agent::RunContext& run, std::string_view word) {
  HighLevelCommandSpec spec;
  if (const agent::CommandModelEntry* entry = high_level_entry(word)) {
    spec.label = entry->command;
    spec.description = entry->description;
    spec.low_level_apis.assign(entry->api_actions.begin(), entry->api_actions.end());
    spec.consistency_guards = high_level_consistency_guards(run, *entry);
  }
  spec.parameters = high_level_parameters(word);
  spec.execution_mode = "single";
  spec.no_list_echo = true;
  spec.no_progress = true;
  return spec;
}

std::string review_advice(std::string_view target, std::string_view what = "dry-run plan") {
  return "rerun with --force --confirm " + std::string(target) + " after reviewing " +
         std::string(what);
}

template <typename Args>
void copy_output_switches(HighLevelCommandSpec& spec, const Args& args) {
  // Overwrites the switched-off defaults of base_spec, so it has to run after it. Contradicting
  // flags are copied as they stand and not settled here.
  spec.list_echo = args.list_echo;
  spec.no_list_echo = args.no_list_echo;
  spec.progress = args.progress;
  spec.no_progress = args.no_progress;
}

// du and find do not show progress; their progress flags serve as a fallback for list echo
// instead. An explicit echo flag wins over the fallback. With only args.progress set, list_echo
// becomes true; with none of the four flags set, both echo switches end up false.
template <typename Args>
void listing_echo_switches(HighLevelCommandSpec& spec, const Args& args) {
  spec.progress = false;
  spec.no_progress = true;
  if (args.list_echo) {
    spec.list_echo = true;
    spec.no_list_echo = args.no_list_echo;
  } else if (args.no_list_echo) {
    spec.list_echo = false;
    spec.no_list_echo = true;
  } else {
    spec.list_echo = args.progress;
    spec.no_list_echo = args.no_progress;
  }
}

// Builds one target from the path or the bucket and key, then validates it. allow_bucket_only is
// the caller's decision: rm and restore pass their recursive flag, so a bare bucket is not allowed
// for a single-object run.
template <typename Args>
HandlerResult<std::string> resolved_target(const Args& args, std::string_view label,
                                           bool allow_bucket_only) {
  auto target = resolve_high_level_target(args.path, args.bucket, args.key, label);
  if (!target) return target;
  if (auto valid = validate_zib_target(*target, allow_bucket_only); !valid) {
    return Unexpected(std::move(valid).error());
  }
  return target;
}

// The checks and fields cp, mv and sync share.
template <typename Args>
Result transfer_spec(std::string_view word, const Args& args, bool recursive,
                     const agent::RunContext& run) {
  // The spec comes before the checks because its label is needed for their error texts.
  HighLevelCommandSpec spec = base_spec(run, word);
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
  if (upload_options && !is_remote_text(args.destination)) {
    return Unexpected(CliError::validation(
        current_display_command(run, spec.label) +
        ": --content-type, --storage-class, --acl, and --meta are only valid when the "
        "destination is zib://"));
  }
  if (auto internal = reject_internal_upload_storage_class(
          spec.label, args.source, args.destination, args.storage_class.has_value(), run.set);
      !internal) {
    return Unexpected(std::move(internal).error());
  }
  std::string destination = args.destination;
  // A single transfer records its resolved destination; a recursive one keeps the text as typed,
  // because its items are unknown until discovery.
  if (!recursive) {
    auto single = resolve_single_transfer_destination(args.source, args.destination);
    if (!single) return Unexpected(std::move(single).error());
    destination = std::move(*single);
  }
  // Must be composed before destination is moved into the spec below, since a moved-from string no
  // longer has a dependable value.
  spec.target = args.source + " -> " + destination;
  spec.source = args.source;
  spec.destination = std::move(destination);
  spec.checkpoint_dir = args.checkpoint_dir;
  spec.report_path = args.report_path;
  spec.execution_mode = recursive ? "recursive" : "single";
  spec.unknown_until_discovery = recursive;
  copy_output_switches(spec, args);
  return spec;
}

Result spec_of(const cli::CpArgs& args, const agent::RunContext& run) {
  auto spec = transfer_spec("cp", args, args.recursive, run);
  if (!spec) return spec;
  // Neither level calls for --force, so for cp the flag is recorded in the spec without ever
  // becoming a requirement.
  spec->risk_level = args.force ? RiskLevel::Medium : RiskLevel::Low;
  spec->checkpoint = args.checkpoint;
  spec->force = args.force;
  return spec;
}

Result spec_of(const cli::MvArgs& args, const agent::RunContext& run) {
  auto spec = transfer_spec("mv", args, args.recursive, run);
  if (!spec) return spec;
  // Critical whatever the flags, so every mv ends up with requires_force set. The confirmation
  // advice names the source alone, not the "source -> destination" text held in target.
  spec->risk_level = RiskLevel::Critical;
  spec->force = args.force;
  spec->confirm_command = review_advice(args.source);
  return spec;
}

Result spec_of(const cli::SyncArgs& args, const agent::RunContext& run) {
  auto spec = transfer_spec("sync", args, true, run);
  if (!spec) return spec;
  spec->destination = args.destination;
  spec->target = args.source + " -> " + args.destination;
  // Only the delete option makes sync Critical. Without it the risk is Medium, no confirm_command
  // is set and --force is not required. With it, the advice names the destination, the side the
  // delete plan concerns.
  spec->risk_level = args.delete_extraneous ? RiskLevel::Critical : RiskLevel::Medium;
  spec->force = args.force;
  spec->unknown_until_discovery = true;
  // Set without consulting the arguments, unlike cp, which copies its checkpoint flag.
  spec->checkpoint = true;
  if (args.delete_extraneous) {
    spec->confirm_command = review_advice(args.destination, "delete plan");
  }
  return spec;
}

Result spec_of(const cli::MbArgs& args, const agent::RunContext& run) {
  // The bucket is checked before base_spec runs; risk_level then stays as base_spec leaves it.
  if (auto bucket = require_bucket_only_target(args.bucket); !bucket) {
    return Unexpected(std::move(bucket).error());
  }
  auto spec = base_spec(run, "mb");
  spec.target = args.bucket;
  return spec;
}

Result spec_of(const cli::RbArgs& args, const agent::RunContext& run) {
  if (auto bucket = require_bucket_only_target(args.bucket); !bucket) {
    return Unexpected(std::move(bucket).error());
  }
  auto spec = base_spec(run, "rb");
  spec.target = args.bucket;
  spec.risk_level = RiskLevel::Critical;
  spec.force = args.force;
  spec.confirm_command = review_advice(args.bucket);
  return spec;
}

Result spec_of(const cli::MkdirArgs& args, const agent::RunContext& run) {
  auto target = mkdir_target(args.path, args.bucket, args.key, set_command(run, "mkdir"));
  if (!target) return Unexpected(std::move(target).error());
  auto spec = base_spec(run, "mkdir");
  spec.target = "zib://" + target->bucket + "/" + target->folder_key;
  spec.destination = spec.target;
  spec.risk_level = RiskLevel::Medium;
  spec.execution_mode = args.parents ? "parents" : "single";
  spec.unknown_until_discovery = args.parents;
  return spec;
}

Result spec_of(const cli::RmArgs& args, const agent::RunContext& run) {
  // Passing recursive as allow_bucket_only means a bare bucket can be the target only of a
  // recursive removal.
  auto target = resolved_target(args, set_command(run, "rm"), args.recursive);
  if (!target) return Unexpected(std::move(target).error());
  auto spec = base_spec(run, "rm");
  spec.target = *target;
  spec.source = *target;
  spec.report_path = args.report_path;
  spec.risk_level = RiskLevel::Critical;
  spec.force = args.force;
  spec.execution_mode = args.recursive ? "recursive" : "single";
  spec.unknown_until_discovery = args.recursive;
  spec.confirm_command = review_advice(*target);
  copy_output_switches(spec, args);
  return spec;
}

Result spec_of(const cli::LsArgs& args, const agent::RunContext& run) {
  if (auto checked = check_ls_max_keys(run, args.max_keys); !checked) {
    return Unexpected(std::move(checked).error());
  }
  // Checked separately because the resolution below drops its error: without this step a malformed
  // path would be described as "all buckets" instead of being refused.
  if (args.path) {
    if (auto valid = validate_zib_target(*args.path, true); !valid) {
      return Unexpected(std::move(valid).error());
    }
  }
  auto spec = base_spec(run, "ls");
  auto target = resolve_high_level_target(args.path, args.bucket, args.key, set_command(run, "ls"));
  // A failed resolution is not an error for ls; it stands for the listing of all buckets. source
  // holds only an explicit path, so it stays empty when the target came from bucket and key.
  spec.target = target ? *target : std::string("all buckets");
  spec.source = args.path;
  spec.execution_mode = "listing";
  return spec;
}

template <typename Args>
Result read_spec(const agent::RunContext& run, std::string_view word, const Args& args,
                 bool allow_bucket_only) {
  // Sets source and target to the same URI. Callers that write or print, such as put and cat,
  // adjust source or destination afterwards, and must first test the result for an error.
  auto spec = base_spec(run, word);
  auto target = resolved_target(args, current_display_command(run, spec.label), allow_bucket_only);
  if (!target) return Unexpected(std::move(target).error());
  spec.target = *target;
  spec.source = *target;
  return spec;
}

Result spec_of(const cli::StatArgs& args, const agent::RunContext& run) { return read_spec(run, "stat", args, true); }

Result spec_of(const cli::DuArgs& args, const agent::RunContext& run) {
  auto spec = read_spec(run, "du", args, true);
  if (!spec) return spec;
  spec->execution_mode = "recursive";
  spec->unknown_until_discovery = true;
  listing_echo_switches(*spec, args);
  return spec;
}

Result spec_of(const cli::FindArgs& args, const agent::RunContext& run) {
  auto spec = read_spec(run, "find", args, true);
  if (!spec) return spec;
  // Both filters are parsed only to reject bad text early; the parsed values are dropped and the
  // spec does not carry them.
  if (args.size) {
    if (auto size = parse_size_predicate(*args.size); !size) {
      return Unexpected(std::move(size).error());
    }
  }
  if (args.mtime) {
    if (auto mtime = parse_mtime_filter(*args.mtime, std::chrono::system_clock::now()); !mtime) {
      return Unexpected(std::move(mtime).error());
    }
  }
  spec->execution_mode = "recursive";
  spec->unknown_until_discovery = true;
  listing_echo_switches(*spec, args);
  return spec;
}

Result spec_of(const cli::CatArgs& args, const agent::RunContext& run) {
  auto spec = read_spec(run, "cat", args, false);
  if (spec) spec->destination = "stdout";
  return spec;
}

Result spec_of(const cli::PresignArgs& args, const agent::RunContext& run) {
  auto spec = read_spec(run, "presign", args, false);
  if (spec) spec->risk_level = RiskLevel::Medium;
  return spec;
}

Result spec_of(const cli::PutArgs& args, const agent::RunContext& run) {
  auto spec = read_spec(run, "put", args, false);
  if (!spec) return spec;
  if (auto options = validate_object_write_options(args.content_type, args.storage_class,
                                                   args.acl, args.meta);
      !options) {
    return Unexpected(std::move(options).error());
  }
  // The content comes from stdin, so there is no source path to pass. The target must already be
  // resolved, because it is handed over as the destination.
  if (auto internal = reject_internal_upload_storage_class(
          spec->label, std::nullopt, spec->target, args.storage_class.has_value(), run.set);
      !internal) {
    return Unexpected(std::move(internal).error());
  }
  // read_spec put the target in source; for a write it belongs in destination.
  spec->source = "stdin";
  spec->destination = spec->target;
  spec->risk_level = RiskLevel::Medium;
  spec->list_echo = false;
  spec->no_list_echo = true;
  spec->progress = args.progress;
  spec->no_progress = args.no_progress;
  return spec;
}

Result spec_of(const cli::RestoreArgs& args, const agent::RunContext& run) {
  auto spec = read_spec(run, "restore", args, args.recursive);
  if (!spec) return spec;
  // A manifest or --recursive makes this a batch, which raises the risk to High and so requires
  // --force. If both are given, the mode is "manifest". A manifest alone does not relax the target
  // check above, which looks at recursive only.
  const bool batch = args.recursive || args.manifest.has_value();
  spec->report_path = args.report_path;
  spec->risk_level = batch ? RiskLevel::High : RiskLevel::Medium;
  spec->force = args.force;
  spec->execution_mode = args.manifest ? "manifest" : (args.recursive ? "recursive" : "single");
  spec->unknown_until_discovery = batch;
  if (batch) spec->confirm_command = "rerun with --force after reviewing restore cost impact";
  copy_output_switches(*spec, args);
  return spec;
}

// Has to stay below every spec_of overload. Ordinary name lookup for the call happens here, and
// argument-dependent lookup does not search this unnamed namespace, so an overload added further
// down would be missed and its command reported as unsupported.
template <typename Args>
concept HasSpec = requires(const Args& args, const agent::RunContext& run) { spec_of(args, run); };


}  // namespace

HandlerResult<HighLevelCommandSpec> build_high_level_command_spec(const agent::RunContext& run,
                                                                  const cli::ZibCommand& command) {
  Result spec = std::visit(
      [&](const auto& args) -> Result {
        // args is a const reference, so decay recovers the plain argument type that the concept is
        // asked about.
        if constexpr (HasSpec<std::decay_t<decltype(args)>>) {
          return spec_of(args, run);
        } else {
          return Unexpected(CliError::validation("unsupported high-level command"));
        }
      },
      command);
  if (!spec) return spec;
  // The one rule: an invocation of high or critical risk needs --force.
  spec->requires_force = agent::invocation_requires_force(spec->risk_level);
  return spec;
}

}  // namespace zib::jovzib::handler
