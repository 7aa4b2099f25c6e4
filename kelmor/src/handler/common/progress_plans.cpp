/*
 * Decides whether progress output appears on stderr and builds the bars and spinners that show it.
 * The plan functions weigh command-line flags, the configured preference and the terminal test,
 * and return an enabled flag with a reason string when the answer is no. The handle builders pass
 * such a flag, an options record and the stderr target through one local starter, and the
 * finishing functions close the handle that comes back. part_progress_units gives the amount that
 * one part adds to a transfer bar.
 */
#include "kelmor/src/handler/common/progress_plans.hpp"

#include <unistd.h>

namespace zib::kelmor::handler {

namespace hc = handler_common;

namespace {

using namespace std::chrono_literals;

ProgressPlan enabled_plan() { return ProgressPlan{true, std::nullopt}; }
ProgressPlan disabled_plan(std::string reason) { return ProgressPlan{false, std::move(reason)}; }

// `args` may be null, which counts as no_color being false; the pointer is read only when it is
// set.
hc::ProgressHandle started(bool shown, hc::ProgressOptions options, const agent::GlobalArgs* args) {
  return hc::start_progress(shown, std::move(options),
                            hc::stderr_progress_target(args ? args->no_color : false));
}

hc::ProgressOptions spinner(std::string template_text, std::string_view prefix,
                            std::string_view message) {
  hc::ProgressOptions options;
  options.style = hc::ProgressStyle{std::move(template_text), "=> "};
  options.prefix = std::string(prefix);
  options.message = std::string(message);
  options.spinner = true;
  options.redraw_interval = 200ms;
  return options;
}

}  // namespace

// isatty returns 0 on an error too, so a closed stderr counts as no terminal.
bool stderr_is_terminal() { return ::isatty(STDERR_FILENO) == 1; }

// The silencing flags are tested first, so `progress` together with `quiet` gives false. The
// terminal decides only when no flag was given.
bool progress_visible(const agent::GlobalArgs& args, bool progress, bool no_progress,
                      bool stderr_tty) {
  if (no_progress || args.quiet) return false;
  if (progress) return true;
  return stderr_tty;
}

bool progress_shown(const agent::GlobalArgs& args, std::optional<bool> progress_enabled,
                    bool progress, bool no_progress, bool stderr_tty) {
  return plan_progress(args, progress_enabled, progress, no_progress, stderr_tty).enabled;
}

// The first matching rule wins, so the order of the tests is the precedence. With `progress` set,
// a configured false and no terminal, the plan is still enabled, because the flag is tested before
// both.
ProgressPlan plan_progress(const agent::GlobalArgs& args, std::optional<bool> progress_enabled,
                           bool progress, bool no_progress, bool stderr_tty) {
  if (args.quiet) return disabled_plan("quiet");
  if (no_progress) return disabled_plan("no_progress");
  if (progress) return enabled_plan();
  // Only a configured false matches here, as an empty optional is not equal to false. An unset
  // value and a configured true both go on to the terminal test, so the configuration can't force
  // progress onto a non-terminal.
  if (progress_enabled == false) return disabled_plan("config");
  if (!stderr_tty) return disabled_plan("non_tty");
  return enabled_plan();
}

// The echo flags outrank the progress flags because the first block returns before the second is
// reached: `list_echo` with `no_progress` is enabled. `quiet` beats both groups.
ProgressPlan plan_list_echo_flags(const agent::GlobalArgs& args, bool list_echo, bool no_list_echo,
                                  bool progress, bool no_progress, bool stderr_tty) {
  if (list_echo || no_list_echo) {
    if (args.quiet) return disabled_plan("quiet");
    if (no_list_echo) return disabled_plan("no_list_echo");
    return enabled_plan();
  }
  if (progress || no_progress || args.quiet) {
    if (args.quiet) return disabled_plan("quiet");
    if (no_progress) return disabled_plan("no_list_echo");
    return enabled_plan();
  }
  if (!stderr_tty) return disabled_plan("non_tty");
  return enabled_plan();
}

bool list_echo_visible(const agent::GlobalArgs& args, bool list_echo, bool no_list_echo,
                       bool progress, bool no_progress, bool stderr_tty) {
  return plan_list_echo_flags(args, list_echo, no_list_echo, progress, no_progress, stderr_tty)
      .enabled;
}

// With both progress flags false, the second block of plan_list_echo_flags is entered only for
// `quiet`.
ProgressPlan plan_list_echo(const agent::GlobalArgs& args, bool list_echo, bool no_list_echo,
                            bool stderr_tty) {
  return plan_list_echo_flags(args, list_echo, no_list_echo, false, false, stderr_tty);
}

hc::ProgressOptions transfer_bar_options(std::string_view label, std::uint64_t total) {
  hc::ProgressOptions options;
  options.style = hc::ProgressStyle{
      "{msg} [{bar:30.cyan/blue}] {pos}/{len} ({per_sec}, ETA {eta})", "=> "};
  options.length = total;
  options.message = std::string(label);
  options.spinner = false;
  options.redraw_interval = 200ms;
  return options;
}

hc::ProgressOptions scanning_spinner_options(std::string_view prefix, std::string_view message) {
  return spinner("{prefix} {spinner} scanning {msg} ({elapsed})", prefix, message);
}

hc::ProgressOptions traversal_spinner_options(std::string_view prefix, std::string_view message) {
  return spinner("{prefix} {spinner} traversing {msg}", prefix, message);
}

hc::ProgressOptions item_spinner_options(std::string_view prefix) {
  return spinner("{prefix} {spinner} {pos} item(s) processed ({elapsed})", prefix, "");
}

hc::ProgressOptions upload_spinner_options(std::string_view prefix) {
  return spinner("{prefix} {spinner} {bytes} uploaded", prefix, "");
}

// A total of 0 starts the handle as not shown, whatever `shown` says.
ProgressHandle transfer_progress_bar(std::string_view label, std::uint64_t total, bool shown) {
  return started(shown && total > 0, transfer_bar_options(label, total), nullptr);
}

ProgressHandle scanning_spinner(bool shown, std::string_view prefix, std::string_view message) {
  return started(shown, scanning_spinner_options(prefix, message), nullptr);
}

ProgressHandle traversal_spinner(std::string_view prefix, std::string_view message, bool shown) {
  return started(shown, traversal_spinner_options(prefix, message), nullptr);
}

ProgressHandle item_progress_spinner(bool shown, std::string_view prefix) {
  return started(shown, item_spinner_options(prefix), nullptr);
}

ProgressHandle upload_stdin_spinner(std::string_view prefix, bool shown) {
  return started(shown, upload_spinner_options(prefix), nullptr);
}

void progress_inc_one(const ProgressHandle& handle) { hc::progress_inc(handle, 1); }

void finish_progress(const ProgressHandle& handle) { hc::progress_finish_and_clear(handle); }

// The handle is moved out and the caller's copy set to null before the final message, so the
// caller can't go on using a finished spinner. A count of 12 with the noun "files" ends as "12
// files discovered".
void finish_scan_progress(ProgressHandle& handle, std::uint64_t count, std::string_view noun) {
  ProgressHandle taken = std::move(handle);
  handle = nullptr;
  hc::progress_finish_with_message(taken, std::to_string(count) + " " + std::string(noun) +
                                              " discovered");
}

void finish_item_progress(const ProgressHandle& handle, std::uint64_t count) {
  hc::progress_finish_with_message(handle, std::to_string(count) + " item(s) processed");
}

// Part numbers start at 1. With parts of 8 bytes and a file of 20, part 3 starts at 16 and yields
// 4 units, and part 4 starts at 24 and yields 0.
std::uint64_t part_progress_units(std::uint32_t part_number, std::uint64_t part_size,
                                  std::uint64_t file_size, const hc::TransferSettings& settings) {
  // A part counts as one unit here whatever its size, so the bar's total has to be counted in
  // parts as well.
  if (settings.progress_granularity == hc::ProgressGranularity::Part) return 1;
  std::uint64_t offset = 0;
  // Testing for more than 1 also keeps part number 0 from wrapping in the subtraction; it is
  // treated like part 1.
  if (part_number > 1 &&
      __builtin_mul_overflow(static_cast<std::uint64_t>(part_number - 1), part_size, &offset)) {
    // A product too large for 64 bits becomes the largest offset, which leaves a rest of 0; a
    // wrapped product could look like a valid early offset.
    offset = UINT64_MAX;
  }
  const std::uint64_t rest = file_size > offset ? file_size - offset : 0;
  return std::min(part_size, rest);
}

}  // namespace zib::kelmor::handler
