/*
 * Sizes the progress bar of a batch and moves it as items finish. Both overloads of
 * new_batch_progress fill the same setup and differ in how they add up the totals: one loops over
 * a vector, the other takes the byte total from the compact plan and walks a cursor for the parts.
 * Total and advance both rest on progress_length_for_size, so the same settings and checkpoint
 * value must be given to both, or the bar ends short of its total or beyond it.
 */
#include "zib/src/handler/high_level/batch_bar.hpp"

#include "handler_common/progress.hpp"

namespace zib::jovzib::handler {

namespace {

using platform::Unexpected;

bool byte_mode(const handler_common::TransferSettings& settings) {
  return settings.progress_granularity == handler_common::ProgressGranularity::Byte;
}

}  // namespace

void advance_batch_bar(BatchProgress& progress, const TransferItem& item,
                       const handler_common::TransferSettings& settings, bool checkpoint) {
  // In byte mode the bar is not moved by parts here. Otherwise an item of 3 parts in a batch of 5
  // moves it by 3, leaving 2 for the rest.
  if (!byte_mode(settings)) {
    handler_common::progress_inc(progress.bar(), progress_length_for_size(item.size, settings, checkpoint));
  }
  // Runs in both modes, so the byte count covers each finished item whatever the bar's unit is.
  progress.add_bytes(item.size);
}

namespace {

// The bar's setup without its totals.
BatchProgressSetup batch_setup(agent::CommandSetKind command_set, std::string_view label, std::string_view source,
                               std::string_view destination, const std::optional<std::string>& report_path,
                               const std::optional<std::string>& manifest_path,
                               const handler_common::TransferSettings& settings, bool show) {
  // The item, byte and part totals stay at their defaults here; the callers set them afterwards.
  BatchProgressSetup setup;
  setup.command = std::string(label);
  setup.command_set = command_set;
  setup.source = std::string(source);
  setup.destination = std::string(destination);
  setup.report_path = report_path;
  setup.manifest_path = manifest_path;
  setup.byte_mode = byte_mode(settings);
  setup.show = show;
  return setup;
}

}  // namespace

BatchProgress new_batch_progress(agent::CommandSetKind command_set, std::string_view label, std::string_view source,
                                 std::string_view destination,
                                 const std::optional<std::string>& report_path,
                                 const std::optional<std::string>& manifest_path,
                                 const std::vector<TransferItem>& items,
                                 const handler_common::TransferSettings& settings, bool checkpoint, bool show) {
  BatchProgressSetup setup =
      batch_setup(command_set, label, source, destination, report_path, manifest_path, settings, show);
  setup.items = items.size();
  for (const auto& item : items) {
    setup.total_bytes += item.size;
    // Items of 1, 4 and 2 parts bring the total to 7. The parts are summed in byte mode too.
    setup.total_parts += progress_length_for_size(item.size, settings, checkpoint);
  }
  return BatchProgress(std::move(setup), handler_common::stderr_progress_target(false));
}

BatchProgress new_batch_progress(agent::CommandSetKind command_set, std::string_view label, std::string_view source,
                                 std::string_view destination,
                                 const std::optional<std::string>& report_path,
                                 const std::optional<std::string>& manifest_path, const CompactTransferItems& items,
                                 const handler_common::TransferSettings& settings, bool checkpoint, bool show) {
  BatchProgressSetup setup =
      batch_setup(command_set, label, source, destination, report_path, manifest_path, settings, show);
  setup.items = items.size();
  // The byte total comes ready from the plan, but the parts depend on the settings and the
  // checkpoint, so they need a pass over the items.
  setup.total_bytes = items.total_bytes();
  auto cursor = items.cursor();
  // One item is filled again by each step of the cursor, so nothing may hold on to it across
  // steps. An empty plan adds no parts.
  TransferItem item;
  while (cursor.next(item)) setup.total_parts += progress_length_for_size(item.size, settings, checkpoint);
  return BatchProgress(std::move(setup), handler_common::stderr_progress_target(false));
}

}  // namespace zib::jovzib::handler
