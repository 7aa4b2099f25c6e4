/*
 * Runs cp, mv and sync between local folders. Each command collects and filters the source items,
 * passes the traversal guard, writes the manifest, opens the report, and then copies through
 * run_local_items. The delete phases of mv and sync come after the copies, and their deletes are
 * recorded as skipped when a copy failed. A failed copy or delete becomes a report row and makes
 * the result 1, while a failure in the setup or the closing steps ends the command with an error.
 */
#include "zib/src/handler/transfer_batch/local_batch.hpp"

#include <filesystem>
#include <functional>
#include <system_error>
#include <utility>

#include "handler_common/batch_engine.hpp"
#include "handler_common/home_path.hpp"
#include "handler_common/sent_files.hpp"
#include "handler_common/transfer_settings.hpp"
#include "platform/io/io_error.hpp"
#include "zib/src/handler/transfer_batch/batch_outcomes.hpp"
#include "zib/src/handler/local/local_files.hpp"
#include "zib/src/handler/local/local_paths.hpp"
#include "zib/src/handler/checkpoint/manifest_paths.hpp"
#include "zib/src/handler/local/moved_file_removal.hpp"
#include "zib/src/handler/targets/targets.hpp"
#include "zib/src/handler/transfer_batch/transfer_plans.hpp"
#include "zib/src/handler/targets/transfer_setting_inputs.hpp"
#include "zib/src/handler/transfer_batch/traversal_guard.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"

namespace zib::jovzib::handler {

namespace {

namespace fs = std::filesystem;
using agent::CliError;
using platform::Unexpected;

constexpr RegistryCommandLabel kCpLabel{"cp"};
constexpr RegistryCommandLabel kSyncLabel{"sync"};

CliError io_failure(const std::error_code& ec, std::string_view what, const fs::path& path) {
  return CliError::io(platform::io_error_from_errno(
      ec.value(), std::string(what) + " " + handler_common::path_to_text(path)));
}

// Every file below the source folder as a planned transfer into the
// destination folder, and the links passed over; the source must be a
// folder.
PlanResult<SourceItems> collect_local_batch_items(std::string_view source, std::string_view destination,
                                                  bool include_parent) {
  // The error code only keeps is_directory from throwing. A path that cannot be examined gives
  // false and ends in the same validation error as a plain file.
  std::error_code ec;
  if (!fs::is_directory(fs::path(std::string(source)), ec)) {
    return Unexpected(CliError::validation("recursive source '" + std::string(source) +
                                           "' must be a local directory or zib:// prefix"));
  }
  return plan_local_source_items(std::string(source), destination, include_parent);
}

// What both cp and mv settle before they touch a file.
struct LocalBatchStart {
  // The running steps and LocalItemDone point into this vector, so it must not be changed or moved
  // until run_local_items returns.
  std::vector<TransferItem> items;
  // Never copied; they appear in the plan and get their report rows after the copies.
  std::vector<SkippedLink> links;
  handler_common::OverwriteStrategy overwrite = handler_common::OverwriteStrategy::Force;
};

// Gathers the checks that can refuse the whole command. The callers open the manifest and the
// report only after this succeeds, so a refusal leaves neither behind.
PlanResult<LocalBatchStart> start_local_batch(const agent::GlobalArgs& args,
                                              const ZibRuntime& runtime, std::string_view label,
                                              std::string_view verb, std::string_view source,
                                              std::string_view destination, bool include_parent,
                                              handler_common::TransferSettingOptions settings_in,
                                              const std::optional<std::string>& include,
                                              const std::optional<std::string>& exclude,
                                              bool force, bool destructive, LocalBatchIo& io) {
  auto items = collect_local_batch_items(source, destination, include_parent);
  if (!items) return Unexpected(std::move(items).error());
  auto settings = handler_common::resolve_transfer_settings(
      settings_in, handler_common::transfer_profile_values(runtime.profile));
  if (!settings) return Unexpected(std::move(settings).error());
  // Compares the two trees as given, before the filters apply, so an include or exclude pattern
  // cannot make overlapping folders acceptable.
  if (auto overlap = check_local_tree_overlap(source, destination, include_parent, verb);
      !overlap) {
    return Unexpected(std::move(overlap).error());
  }
  SourceItems kept = kept_by_filters(std::move(*items), include, exclude);
  LocalBatchStart start{std::move(kept.items), std::move(kept.links), settings->overwrite_strategy};
  // A move takes files away from the source, so the guard is given that folder; a copy changes
  // only the destination.
  const std::string_view target = destructive ? source : destination;
  // A console supplied by the caller is kept, and the process console is only the fallback. It
  // must be set before the guard dereferences it.
  if (!io.console) io.console = handler_common::process_console(args.run);
  if (auto guard = confirm_traversal_risk(args, label, force, destructive, target, start.items,
                                          *io.console);
      !guard) {
    return Unexpected(std::move(guard).error());
  }
  return start;
}

PlanResult<BatchReport> open_batch(const ZibRuntime& runtime, std::string_view label,
                                   const TransferPlan& plan,
                                   const std::optional<std::string>& report_path,
                                   const std::optional<std::string>& manifest_path,
                                   bool failures_only) {
  // The manifest is written before the report is created and before the first item runs. If it
  // cannot be written, the command ends with no file copied.
  if (auto written = write_planned_transfer_manifest(manifest_path, label, plan, runtime.command_set);
      !written) {
    return Unexpected(std::move(written).error());
  }
  return BatchReport::create(plan.item_count, report_path, label, failures_only, &plan,
                             runtime.command_set);
}

// Records one local copy; true when it copied the file.
bool record_local_copy(BatchReport& report, std::string_view operation, const TransferItem& item,
                       const PlanResult<TransferOutcome>& outcome) {
  if (!outcome) {
    report.record_failed(std::string(operation), item.source, item.destination, outcome.error());
    return false;
  }
  // A skipped copy gives false just like a failed one, which is what makes mv keep its source
  // file.
  if (outcome->skipped) {
    report.record_skipped(std::string(operation), item.source, item.destination);
    return false;
  }
  report.record_succeeded(std::string(operation), item.source, item.destination);
  return true;
}

// Fills in the options common to a batch copy. `within` receives the destination root of the whole
// batch, not the item's own folder, and `read_beneath` is set only by mv.
PlanResult<TransferOutcome> copy_item(const agent::GlobalArgs& args, const TransferItem& item,
                                      handler_common::OverwriteStrategy overwrite,
                                      std::string_view destination_root,
                                      const std::optional<fs::path>& read_beneath) {
  LocalCopyOptions copy;
  copy.overwrite = overwrite;
  copy.no_output = true;
  copy.within = fs::path(std::string(destination_root));
  copy.read_beneath = read_beneath;
  return copy_local_file(args, item.source, item.destination, copy, run_output_target(args.run));
}

PlanResult<int> close_batch(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                            std::string_view label, std::string_view source,
                            std::string_view destination, BatchReport& report,
                            const std::optional<std::string>& report_path,
                            const std::optional<std::string>& manifest_path, bool failures_only,
                            const OutputTarget& output) {
  // The report is finished before the summary is printed, so a report that cannot be completed
  // ends in an error and not in a summary that claims a result.
  if (auto finished = report.finish(report_path, label, failures_only, runtime.command_set);
      !finished) {
    return Unexpected(std::move(finished).error());
  }
  if (auto printed = output_batch_summary(args, label, source, destination, report_path,
                                          manifest_path, report, output);
      !printed) {
    return Unexpected(std::move(printed).error());
  }
  // Skipped items do not affect the result: 5 succeeded, 2 skipped and 0 failed gives 0, while a
  // single failure gives 1.
  return report.failed() > 0 ? 1 : 0;
}

// mv and sync ask this before each delete, so that they stop removing files once the report has a
// stream error.
bool stream_failed(const BatchReport& report) { return report.stream_error().has_value(); }

// One item of a local batch and how its copy ended.
struct LocalItemDone {
  // Borrowed from the caller's item vector, never owned.
  const TransferItem* item = nullptr;
  PlanResult<TransferOutcome> outcome;
};
using LocalStep = handler_common::BatchStep<LocalItemDone, CliError>;

// Runs the items on the batch engine one after another (each prepared once
// the one before it is recorded, so the rows keep the plan's order); after
// Ctrl-C no further item starts.
PlanResult<void> run_local_items(const std::vector<TransferItem>& items,
                                 const std::function<LocalStep(const TransferItem&)>& prepare,
                                 const std::function<void(LocalItemDone)>& record) {
  handler_common::BatchRun<LocalItemDone> run(1, record, 1);
  // The error returned here is one that ends the run, such as that of a fatal step. A failed copy
  // is not one of these: it travels inside LocalItemDone to `record` as an ordinary result.
  return handler_common::run_batch<LocalItemDone, CliError>(run, items, prepare);
}

// Copies one item of cp or mv on a worker; a move reads its source below
// the moved folder (`read_beneath`).
LocalStep copy_step(const agent::GlobalArgs& args, const TransferItem& item,
                    handler_common::OverwriteStrategy overwrite, std::string_view destination_root,
                    std::optional<fs::path> read_beneath = std::nullopt) {
  // `args` and `item` are captured by reference and `destination_root` is a view, so what they
  // refer to must outlive the run. Only `read_beneath` is owned by the step.
  return LocalStep::run([&args, &item, overwrite, destination_root, read_beneath = std::move(read_beneath)] {
    return LocalItemDone{&item, copy_item(args, item, overwrite, destination_root, read_beneath)};
  });
}

// Up to date: a file of the same length and, when asked, the same
// modification time. Metadata that vanished after the first look ends the
// command.
PlanResult<bool> sync_up_to_date(const TransferItem& item, bool exact_timestamps) {
  std::error_code ec;
  const fs::path destination{item.destination};
  // A destination that is missing, or whose status cannot be read at this first look, simply means
  // that the file has to be copied.
  if (!fs::exists(fs::status(destination, ec)) || ec) return false;
  const fs::path source{item.source};
  const auto source_status = fs::status(source, ec);
  if (ec) return Unexpected(io_failure(ec, "read metadata of", source));
  const auto destination_status = fs::status(destination, ec);
  if (ec) return Unexpected(io_failure(ec, "read metadata of", destination));
  // Something other than a file where the copy goes is never up to date.
  if (!fs::is_regular_file(destination_status) || !fs::is_regular_file(source_status)) {
    return false;
  }
  const auto source_size = fs::file_size(source, ec);
  if (ec) return Unexpected(io_failure(ec, "read metadata of", source));
  const auto destination_size = fs::file_size(destination, ec);
  if (ec) return Unexpected(io_failure(ec, "read metadata of", destination));
  // Different lengths settle the matter without a look at the times: 10 bytes against 12 is out of
  // date.
  if (source_size != destination_size) return false;
  // Without exact timestamps the length alone decides; the contents are not compared in either
  // mode.
  if (!exact_timestamps) return true;
  const auto source_time = fs::last_write_time(source, ec);
  if (ec) return Unexpected(io_failure(ec, "read modification time of", source));
  const auto destination_time = fs::last_write_time(destination, ec);
  if (ec) return Unexpected(io_failure(ec, "read modification time of", destination));
  // Tests for equality, not for order, so a destination newer than its source is also copied
  // again.
  return source_time == destination_time;
}

PlanResult<void> sync_copy(const TransferItem& item, const fs::path& destination_root) {
  std::error_code ec;
  const fs::path destination{item.destination};
  // Catches one file reached by two names, such as a hard link, before anything is written. The
  // exists test comes first, so a destination that is not there yet never reaches equivalent.
  if (fs::exists(destination, ec) && fs::equivalent(item.source, destination, ec) && !ec) {
    return Unexpected(CliError::validation("source and destination are the same file: " +
                                           item.source));
  }
  // copy_file does not create missing folders, so the parents have to exist before it runs.
  if (auto made = create_parent_folders(destination, destination_root); !made) {
    return Unexpected(std::move(made).error());
  }
  // Without overwrite_existing, copy_file would report an error for a destination that exists, and
  // outdated files are among those that get here.
  fs::copy_file(item.source, destination, fs::copy_options::overwrite_existing, ec);
  if (ec) return Unexpected(io_failure(ec, "copy", item.source));
  return {};
}

}  // namespace

// Takes the three counts out of the report and leaves the JSON to the overload below, which
// callers without a BatchReport can use directly.
OutputStatus output_batch_summary(const agent::GlobalArgs& args, std::string_view label,
                                  std::string_view source, std::string_view destination,
                                  const std::optional<std::string>& report_path,
                                  const std::optional<std::string>& manifest_path,
                                  const BatchReport& report, const OutputTarget& target) {
  return output_batch_summary(args, label, source, destination, report_path, manifest_path,
                              BatchCounts{report.succeeded(), report.failed(), report.skipped()}, target);
}

OutputStatus output_batch_summary(const agent::GlobalArgs& args, std::string_view label,
                                  std::string_view source, std::string_view destination,
                                  const std::optional<std::string>& report_path,
                                  const std::optional<std::string>& manifest_path,
                                  const BatchCounts& counts, const OutputTarget& target) {
  // Paths that were not set appear as null, so the keys are the same for every batch. Any failure
  // gives "partial_failure", even when no item succeeded, and the envelope itself is a success
  // envelope in both cases.
  const nlohmann::json value = {
      {"source", source},
      {"destination", destination},
      {"succeeded", counts.succeeded},
      {"failed", counts.failed},
      {"skipped", counts.skipped},
      {"report_path", optional_text_json(report_path)},
      {"manifest_path", optional_text_json(manifest_path)},
      {"status", counts.failed > 0 ? "partial_failure" : "succeeded"}};
  return output_result(args, agent::Envelope::success(std::string(label), value), target);
}

PlanResult<int> run_local_copy_batch(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                     const cli::CpArgs& options,
                                     const std::optional<std::string>& report_path,
                                     const std::optional<std::string>& manifest_path,
                                     LocalBatchIo io) {
  const auto settings = cp_setting_options(options);
  // The `false` marks cp as not destructive, so the guard is given the destination. `io` goes in
  // by reference because the console may be filled in there.
  auto start = start_local_batch(args, runtime, kCpLabel, "cp", options.source,
                                 options.destination, options.include_parent, settings,
                                 options.include, options.exclude, options.force, false, io);
  if (!start) return Unexpected(std::move(start).error());
  // The plan lists the skipped links beside the copies, and record_skipped_links gives them their
  // rows after the run, so that the report covers what the plan announced.
  const TransferPlan plan =
      with_skipped_links(number_transfer_plan(plan_transfer_steps(start->items)), start->links);
  auto report = open_batch(runtime, kCpLabel, plan, report_path, manifest_path,
                           options.report_failures_only);
  if (!report) return Unexpected(std::move(report).error());
  // The flag returned by record_local_copy is ignored here, since cp has no second phase that
  // depends on it.
  auto ran = run_local_items(
      start->items,
      [&](const TransferItem& item) { return copy_step(args, item, start->overwrite, options.destination); },
      [&](LocalItemDone done) { record_local_copy(*report, "local-copy", *done.item, done.outcome); });
  if (!ran) return Unexpected(std::move(ran).error());
  record_skipped_links(*report, start->links);
  return close_batch(args, runtime, kCpLabel, options.source, options.destination, *report,
                     report_path, manifest_path, options.report_failures_only, io.output);
}

// Works in two phases: every copy is tried first, and sources are removed only if none of them
// failed. No source is deleted while copies are still running, so a failure halfway leaves the
// source files in place.
PlanResult<int> run_local_move_batch(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                     const cli::MvArgs& options,
                                     const std::optional<std::string>& report_path,
                                     const std::optional<std::string>& manifest_path,
                                     LocalBatchIo io) {
  const auto settings = mv_setting_options(options);
  auto start = start_local_batch(args, runtime, kMvLabel, "mv", options.source,
                                 options.destination, options.include_parent, settings,
                                 options.include, options.exclude, options.force, true, io);
  if (!start) return Unexpected(std::move(start).error());
  const TransferPlan plan = with_skipped_links(plan_move_steps(start->items), start->links);
  auto report = open_batch(runtime, kMvLabel, plan, report_path, manifest_path,
                           options.report_failures_only);
  if (!report) return Unexpected(std::move(report).error());

  // Holds one flag per item in plan order, so the delete phase can look it up by index. Appending
  // is enough only because the items run and are recorded one after another; parallel copies would
  // need to write by index.
  std::vector<bool> copied;
  copied.reserve(start->items.size());
  // Keeps what each copy reported about the file it read, by source path. The delete phase hands
  // this to remove_moved_local_file together with the path.
  handler_common::SentFiles sent;
  const fs::path moved_root(options.source);
  auto ran = run_local_items(
      start->items,
      [&](const TransferItem& item) {
        return copy_step(args, item, start->overwrite, options.destination, moved_root);
      },
      [&](LocalItemDone done) {
        if (done.outcome && done.outcome->sent_file) sent.remember(done.item->source, *done.outcome->sent_file);
        copied.push_back(record_local_copy(*report, "copy", *done.item, done.outcome));
      });
  if (!ran) return Unexpected(std::move(ran).error());
  // Items Ctrl-C kept from starting were not copied.
  copied.resize(start->items.size(), false);
  bool delete_phase_finished = false;
  // One failed copy keeps all the sources, including those that were copied well: with 10 items
  // and 1 failure, all 10 get a skipped "delete-source" row.
  if (report->failed() > 0 || stream_failed(*report)) {
    for (const auto& item : start->items) report->record_skipped("delete-source", item.source, {});
  } else {
    delete_phase_finished = true;
    for (std::size_t i = 0; i < start->items.size(); ++i) {
      const auto& item = start->items[i];
      // Asked again for every item, because the stream can fail while the rows of this loop are
      // written. With 5 items and a failure noticed at i = 2, items 2, 3 and 4 are recorded as
      // skipped, and the phase does not count as finished.
      if (stream_failed(*report)) {
        for (std::size_t j = i; j < start->items.size(); ++j) {
          report->record_skipped("delete-source", start->items[j].source, {});
        }
        delete_phase_finished = false;
        break;
      }
      // False for a copy that was skipped as well as for one that never started, so in both cases
      // the source stays.
      if (!copied[i]) {
        report->record_skipped("delete-source", item.source, {});
        continue;
      }
      // A removal that fails is recorded and the loop goes on with the next item; the phase still
      // counts as finished.
      if (auto removed = remove_moved_local_file(moved_root, item.source, sent.of(item.source)); !removed) {
        report->record_failed("delete-source", item.source, {}, removed.error());
      } else {
        report->record_succeeded("delete-source", item.source, {});
      }
    }
  }
  record_skipped_links(*report, start->links);
  // Folders are pruned only after the loop has gone through all items, since earlier the tree may
  // still hold sources that were kept on purpose.
  if (delete_phase_finished) {
    if (auto pruned = prune_empty_local_dirs(options.source); !pruned) {
      return Unexpected(std::move(pruned).error());
    }
  }
  return close_batch(args, runtime, kMvLabel, options.source, options.destination, *report,
                     report_path, manifest_path, options.report_failures_only, io.output);
}

// Unlike cp and mv, this resolves no transfer settings: sync_up_to_date, not an overwrite
// strategy, decides which files are written. The deletes of extra files wait until the copies are
// done.
PlanResult<int> run_local_sync_batch(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                     const cli::SyncArgs& options,
                                     const std::optional<std::string>& report_path,
                                     const std::optional<std::string>& manifest_path,
                                     LocalBatchIo io) {
  auto collected =
      collect_local_batch_items(options.source, options.destination, options.include_parent);
  if (!collected) return Unexpected(std::move(collected).error());
  const SourceItems kept = kept_by_filters(std::move(*collected), options.include, options.exclude);
  const std::vector<TransferItem>& items = kept.items;
  const bool with_delete = options.delete_extraneous;
  if (!io.console) io.console = handler_common::process_console(args.run);
  // The guard is told about deletes only when extras are to be removed. The folder at risk is the
  // destination, because sync leaves the source files alone.
  if (auto guard = confirm_traversal_risk(args, kSyncLabel, options.force, with_delete,
                                          options.destination, items, *io.console);
      !guard) {
    return Unexpected(std::move(guard).error());
  }
  const fs::path destination_root{options.destination};
  std::vector<LocalDeleteAction> extras;
  // The extras are searched for before the first copy, so that they can be listed in the plan and
  // manifest ahead of their removal. The search gets the same filters as the copies.
  if (with_delete) {
    auto found = plan_local_delete_extra(options.source, destination_root, options.source,
                                         options.include_parent, options.include,
                                         options.exclude);
    if (!found) return Unexpected(std::move(found).error());
    extras = std::move(*found);
  }
  // Copies, deletes and links are joined into one list and numbered once, so the numbers run
  // through all three kinds. The rows below are recorded by kind as well, but with the links
  // before the deletes.
  std::vector<TransferManifestItem> steps = plan_sync_copy_steps(items).items;
  for (auto& step : delete_extra_steps(extras)) steps.push_back(std::move(step));
  for (auto& step : skipped_link_steps(kept.links)) steps.push_back(std::move(step));
  const TransferPlan plan = number_transfer_plan(std::move(steps));
  auto report = open_batch(runtime, kSyncLabel, plan, report_path, manifest_path,
                           options.report_failures_only);
  if (!report) return Unexpected(std::move(report).error());

  // Counted apart from the report, whose totals put copies and deletes together, while the summary
  // of sync names them separately.
  std::uint64_t copied = 0;
  std::uint64_t skipped = 0;
  std::uint64_t deleted = 0;
  auto ran = run_local_items(
      items,
      [&](const TransferItem& item) {
        // The check runs when the item's turn comes, not while planning, and has three ways out:
        // unreadable metadata ends the run, a current file is settled without a copy, and anything
        // else becomes a copy step.
        auto current = sync_up_to_date(item, options.exact_timestamps);
        if (!current) return LocalStep::fatal(std::move(current).error());
        if (*current) return LocalStep::settled(LocalItemDone{&item, TransferOutcome::skipped_item()});
        return LocalStep::run([&item, &destination_root] {
          // The error of a failed copy is wrapped into the item's outcome, so it ends up as a
          // failed row and does not end the command as a fatal step does.
          auto done = sync_copy(item, destination_root);
          return LocalItemDone{&item, done ? PlanResult<TransferOutcome>(TransferOutcome{})
                                           : PlanResult<TransferOutcome>(Unexpected(std::move(done).error()))};
        });
      },
      [&](LocalItemDone done) {
        if (done.outcome && done.outcome->skipped) {
          ++skipped;
        } else if (done.outcome) {
          ++copied;
        }
        record_local_copy(*report, "sync-copy", *done.item, done.outcome);
      });
  if (!ran) return Unexpected(std::move(ran).error());
  record_skipped_links(*report, kept.links);
  // Links passed over count as skipped too: 2 files up to date and 1 link give 3.
  skipped += kept.links.size();
  // Read once, before the deletes begin. Failed deletes also raise report->failed(), so asking
  // again inside the loop would let one of them stop all the rest.
  const bool copies_failed = report->failed() > 0;
  for (std::size_t i = 0; i < extras.size(); ++i) {
    const std::string source = handler_common::path_to_text(extras[i].path);
    if (copies_failed || stream_failed(*report)) {
      report->record_skipped("delete-extra", source, {});
      continue;
    }
    // Looked at just before the delete and not while planning, because the tree may have changed
    // while the copies ran. A refusal counts as a failure of this one item, and the loop goes on.
    if (!reached_through_real_folders(destination_root, extras[i].path)) {
      report->record_failed("delete-extra", source, {},
                            CliError::validation("refusing to delete outside the destination "
                                                 "folder or through a link: " + source));
      continue;
    }
    if (auto removed = remove_file_if_exists(extras[i].path); !removed) {
      report->record_failed("delete-extra", source, {}, removed.error());
    } else {
      report->record_succeeded("delete-extra", source, {});
      ++deleted;
    }
  }
  // Ends the batch itself instead of through close_batch, because the summary has its own fields
  // for copied and deleted files. The order is the same: finish the report first, then print.
  if (auto finished = report->finish(report_path, kSyncLabel, options.report_failures_only,
                                     runtime.command_set);
      !finished) {
    return Unexpected(std::move(finished).error());
  }
  const nlohmann::json value = {
      {"source", options.source},
      {"destination", options.destination},
      {"copied", copied},
      {"skipped", skipped},
      {"deleted", deleted},
      {"failed", report->failed()},
      {"report_path", optional_text_json(report_path)},
      {"manifest_path", optional_text_json(manifest_path)},
      {"status", report->failed() > 0 ? "partial_failure" : "succeeded"}};
  if (auto printed = output_result(
          args, agent::Envelope::success(std::string(kSyncLabel), value), io.output);
      !printed) {
    return Unexpected(std::move(printed).error());
  }
  return report->failed() > 0 ? 1 : 0;
}

// Works out the report and manifest paths from the options and the profile, then runs the overload
// above. A path that cannot be resolved ends the command before the source folder is even looked
// at.
PlanResult<int> run_local_sync_batch(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                     const cli::SyncArgs& options, LocalBatchIo io) {
  auto report_path =
      resolve_batch_report_path(runtime.profile, options.report_path, kSyncLabel, runtime.command_set);
  if (!report_path) return Unexpected(std::move(report_path).error());
  auto manifest_path = resolve_manifest_path(runtime.profile, options.manifest_path,
                                             options.no_manifest, kSyncLabel, runtime.command_set);
  if (!manifest_path) return Unexpected(std::move(manifest_path).error());
  return run_local_sync_batch(args, runtime, options, *report_path, *manifest_path, std::move(io));
}

}  // namespace zib::jovzib::handler
