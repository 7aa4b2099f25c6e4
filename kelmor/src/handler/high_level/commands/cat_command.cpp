/*
 * Streams one drive file to the output, with an optional byte range. The range is normalized
 * first, then names and target are resolved, and stream_file_to does the download. The plan and
 * the interrupt advice for the same command sit beside it.
 */
#include "kelmor/src/handler/high_level/commands/high_level_commands.hpp"

#include "kelmor/src/handler/targets/target_checks.hpp"
#include "kelmor/src/handler/targets/targets.hpp"
#include "kelmor/src/handler/high_level/commands/cat_stream.hpp"
#include "kelmor/src/handler/high_level/commands/ls_records.hpp"

namespace zib::kelmor::handler {

CommandOutcome run_high_level_command(const agent::GlobalArgs&, CommandContext& context, const cli::CatArgs& cat,
                                      std::ostream& out) {
  // Checked before any name lookup, so a range it cannot send sends nothing.
  std::optional<std::string> range;
  if (cat.range) {
    auto checked = normalize_byte_range(*cat.range);
    if (!checked) return platform::Unexpected(checked.error());
    range = std::move(*checked);
  }
  auto resolved_target = by_name_resolved(context.client, cat.target, false);
  if (!resolved_target) return platform::Unexpected(resolved_target.error());
  const cli::DriveTargetArgs& target = *resolved_target;
  auto file = resolve_file_target(target);
  if (!file) return platform::Unexpected(file.error());
  // The last two fields start empty; the normalized range, if one was given, is moved in next.
  domain::GetFileInput input{file->instance, file->space, file->path, std::nullopt, std::nullopt};
  input.range = std::move(range);
  // The returned metadata is dropped and no envelope is printed, so the output holds nothing but
  // the file's bytes.
  auto streamed = stream_file_to(context.client, input, out);
  if (!streamed) return platform::Unexpected(streamed.error());
  return 0;
}

std::optional<InterruptibleTransfer> interruptible_transfer(const cli::CatArgs& cat) {
  // Streamed to standard output: nothing to remove or resume.
  return named_transfer("cat", cat.target.path.value_or(""), handler_common::ResumeAdvice::NothingLeft);
}

// The plan is fixed and looks at no arguments, so a bad range is not noticed here.
PlanShapeResult plan_high_level_command(const PlanInputs&, const cli::CatArgs&) {
  return read_only_shape("jov-kelmor cat", "Read file content", "get_file");
}

}  // namespace zib::kelmor::handler
