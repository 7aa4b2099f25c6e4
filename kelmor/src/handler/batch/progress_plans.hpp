#pragma once

// Whether a drive command shows progress and echoes its listing on
// standard error, the plan of that decision for --describe and --dry-run,
// and the drive's bars and spinners. A bar exists only when progress is
// shown; every helper accepts an absent one.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "agent/global_args.hpp"
#include "handler_common/progress.hpp"
#include "handler_common/progress_decision.hpp"
#include "handler_common/transfer_settings.hpp"
#include "infra/config/config_records.hpp"

namespace zib::kelmor::handler {

using handler_common::ProgressHandle;
using handler_common::progress_inc;
using handler_common::ProgressPlan;
using handler_common::list_echo_visible;
using handler_common::plan_list_echo;
using handler_common::plan_list_echo_flags;
using handler_common::plan_progress;
using handler_common::progress_shown;
using handler_common::progress_visible;
using handler_common::stderr_is_terminal;

// Whether a drive command draws progress: the switches, then the profile's
// drive setting over its shared one, then whether standard error is a
// terminal.
bool command_progress_shown(const agent::GlobalArgs& args, const infra::Profile& profile, bool progress,
                            bool no_progress);

// The drive's displays on standard error; none when not shown (and no
// transfer bar for a total of 0).
ProgressHandle transfer_progress_bar(std::string_view label, std::uint64_t total, bool shown);
ProgressHandle scanning_spinner(bool shown, std::string_view prefix, std::string_view message);
ProgressHandle traversal_spinner(std::string_view prefix, std::string_view message, bool shown);
ProgressHandle upload_stdin_spinner(std::string_view prefix, bool shown);

// The templates of the five displays, for callers that draw elsewhere. A
// transfer bar counting bytes shows sizes and rates in human units.
handler_common::ProgressOptions transfer_bar_options(
    std::string_view label, std::uint64_t total,
    handler_common::ProgressGranularity unit = handler_common::ProgressGranularity::Part);
// The bar of an upload: the bytes sent of the total, in human units, as
// the object sets draw theirs, whatever the progress unit; with `files`,
// also the files done of a folder ("{done}/{files} files", kept in the
// bar's prefix, which upload_bar_files_done updates).
handler_common::ProgressOptions upload_bar_options(std::string_view label, std::uint64_t total_bytes,
                                                   std::optional<std::uint64_t> files = std::nullopt);
void upload_bar_files_done(const ProgressHandle& handle, std::uint64_t done, std::uint64_t files);
handler_common::ProgressOptions item_spinner_options(std::string_view prefix);

void progress_inc_one(const ProgressHandle& handle);
// Finishes and clears a bar from the terminal.
void finish_progress(const ProgressHandle& handle);
// Takes the handle and finishes it with "{count} {noun} discovered".
void finish_scan_progress(ProgressHandle& handle, std::uint64_t count, std::string_view noun);

// The bar amount of one finished part of a resumed multipart upload: 1 in
// part unit; in byte unit the part's length (the last part shorter).
std::uint64_t part_progress_units(std::uint32_t part_number, std::uint64_t part_size,
                                  std::uint64_t file_size,
                                  const handler_common::TransferSettings& settings);

}  // namespace zib::kelmor::handler
