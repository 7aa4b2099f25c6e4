/*
 * Builds progress bars and spinners in two stages: option builders describe the template, texts
 * and redraw rate, and a shared starter hands them to the common progress code, aimed at standard
 * error. The caller decides beforehand whether anything is shown and passes that in. The handle it
 * gets back is then advanced, and finished either by clearing the display or by closing it with a
 * message.
 */
#include "kelmor/src/handler/batch/progress_plans.hpp"

namespace zib::kelmor::handler {

namespace hc = handler_common;

namespace {

using namespace std::chrono_literals;

hc::ProgressHandle started(bool shown, hc::ProgressOptions options, const agent::GlobalArgs* args) {
  // Without global arguments the no-color switch is taken as off.
  return hc::start_progress(shown, std::move(options),
                            hc::stderr_progress_target(args ? args->no_color : false));
}

hc::ProgressOptions spinner(std::string template_text, std::string_view prefix,
                            std::string_view message) {
  // No length is set, because a spinner stands for work whose total is not known.
  hc::ProgressOptions options;
  options.style = hc::ProgressStyle{std::move(template_text), "=> "};
  options.prefix = std::string(prefix);
  options.message = std::string(message);
  options.spinner = true;
  options.redraw_interval = 200ms;
  return options;
}

}  // namespace

hc::ProgressOptions transfer_bar_options(std::string_view label, std::uint64_t total,
                                         hc::ProgressGranularity unit) {
  hc::ProgressOptions options;
  // The unit only changes how numbers are printed, so the total and all later increments must
  // already be in that unit.
  options.style = hc::ProgressStyle{
      unit == hc::ProgressGranularity::Byte
          ? "{msg} [{bar:30.cyan/blue}] {bytes}/{total_bytes} ({bytes_per_sec}, ETA {eta})"
          : "{msg} [{bar:30.cyan/blue}] {pos}/{len} ({per_sec}, ETA {eta})",
      "=> "};
  options.length = total;
  options.message = std::string(label);
  options.spinner = false;
  options.redraw_interval = 200ms;
  return options;
}

hc::ProgressOptions upload_bar_options(std::string_view label, std::uint64_t total_bytes,
                                       std::optional<std::uint64_t> files) {
  // The byte unit is named here because the default would print plain counts.
  hc::ProgressOptions options = transfer_bar_options(label, total_bytes, hc::ProgressGranularity::Byte);
  if (files) {
    options.style.template_text += " {prefix} files";
    // The bar's position already counts bytes, so the file count lives in the prefix. For 12 files
    // it starts as "0/12", the form that upload_bar_files_done writes.
    options.prefix = "0/" + std::to_string(*files);
  }
  return options;
}

void upload_bar_files_done(const ProgressHandle& handle, std::uint64_t done, std::uint64_t files) {
  // The whole prefix is replaced, so `done` is the running total and not a step.
  if (handle) handle->set_prefix(std::to_string(done) + "/" + std::to_string(files));
}

namespace {

hc::ProgressOptions scanning_spinner_options(std::string_view prefix, std::string_view message) {
  return spinner("{prefix} {spinner} scanning {msg} ({elapsed})", prefix, message);
}

hc::ProgressOptions traversal_spinner_options(std::string_view prefix, std::string_view message) {
  return spinner("{prefix} {spinner} traversing {msg}", prefix, message);
}

}  // namespace

hc::ProgressOptions item_spinner_options(std::string_view prefix) {
  // The count shown is the handle's own position, so the message stays empty.
  return spinner("{prefix} {spinner} {pos} item(s) processed ({elapsed})", prefix, "");
}

namespace {

hc::ProgressOptions upload_spinner_options(std::string_view prefix) {
  return spinner("{prefix} {spinner} {bytes} uploaded", prefix, "");
}

}  // namespace

bool command_progress_shown(const agent::GlobalArgs& args, const infra::Profile& profile, bool progress,
                            bool no_progress) {
  std::optional<bool> enabled = profile.progress_enabled;
  // The drive setting wins only when it is set: shared on with drive off gives off, while an unset
  // drive value keeps the shared one. If neither is set, progress_shown receives an empty value.
  if (profile.kelmor && profile.kelmor->progress_enabled) enabled = profile.kelmor->progress_enabled;
  return progress_shown(args, enabled, progress, no_progress);
}

ProgressHandle transfer_progress_bar(std::string_view label, std::uint64_t total, bool shown) {
  // No unit is passed, so this bar prints plain counts.
  return started(shown && total > 0, transfer_bar_options(label, total), nullptr);
}

ProgressHandle scanning_spinner(bool shown, std::string_view prefix, std::string_view message) {
  return started(shown, scanning_spinner_options(prefix, message), nullptr);
}

ProgressHandle traversal_spinner(std::string_view prefix, std::string_view message, bool shown) {
  return started(shown, traversal_spinner_options(prefix, message), nullptr);
}

ProgressHandle upload_stdin_spinner(std::string_view prefix, bool shown) {
  return started(shown, upload_spinner_options(prefix), nullptr);
}

void progress_inc_one(const ProgressHandle& handle) { hc::progress_inc(handle, 1); }

void finish_progress(const ProgressHandle& handle) { hc::progress_finish_and_clear(handle); }

void finish_scan_progress(ProgressHandle& handle, std::uint64_t count, std::string_view noun) {
  // The handle is taken out and the caller's copy set to null before finishing, so a later helper
  // call through it finds no bar.
  ProgressHandle taken = std::move(handle);
  handle = nullptr;
  // A count of 12 with the noun "files" reads "12 files discovered"; the noun is not adjusted for
  // a count of 1.
  hc::progress_finish_with_message(taken, std::to_string(count) + " " + std::string(noun) +
                                              " discovered");
}

std::uint64_t part_progress_units(std::uint32_t part_number, std::uint64_t part_size,
                                  std::uint64_t file_size, const hc::TransferSettings& settings) {
  if (settings.progress_granularity == hc::ProgressGranularity::Part) return 1;
  // Part numbers start at 1, so part n begins at (n - 1) times the part size. If that product
  // overflows, the offset becomes the maximum and the part counts as 0, where a wrapped offset
  // could pass for a real position.
  std::uint64_t offset = 0;
  if (part_number > 1 &&
      __builtin_mul_overflow(static_cast<std::uint64_t>(part_number - 1), part_size, &offset)) {
    offset = UINT64_MAX;
  }
  // With a file of 40 bytes and parts of 16, part 3 starts at 32 and counts 8, while part 4 would
  // start at 48, past the end, and counts 0.
  const std::uint64_t rest = file_size > offset ? file_size - offset : 0;
  return std::min(part_size, rest);
}

}  // namespace zib::kelmor::handler
