/*
 * Decides whether the listing spinner is visible and creates it for the stderr progress target.
 */
#include "zib/src/handler/high_level/listing_spinner.hpp"

#include "handler_common/progress_decision.hpp"
#include "zib/src/handler/batch/batch_progress.hpp"

namespace zib::jovzib::handler {

// A hidden spinner still yields a handle, so callers finish or clear it the same way. The label is
// moved into it.
handler_common::ProgressHandle traversal_spinner(const agent::GlobalArgs& args, std::string label,
                                                 std::string_view target, const agent::OutputSwitchFields& echo) {
  const bool shown = handler_common::list_echo_visible(args, echo.list_echo, echo.no_list_echo, echo.progress,
                                                       echo.no_progress);
  return new_traversal_spinner(args.run, shown, std::move(label), target,
                               handler_common::stderr_progress_target(args.no_color));
}

}  // namespace zib::jovzib::handler
