#include "zib/src/handler/checkpoint/planned_manifest.hpp"

#include "zib/src/handler/run_setup/command_label.hpp"

namespace zib::jovzib::handler {

platform::Expected<PlannedManifest, agent::CliError> PlannedManifest::open(
    const std::optional<std::string>& manifest_path, std::string_view label, agent::CommandSetKind command_set) {
  PlannedManifest manifest;
  if (!manifest_path) return manifest;
  handler_common::CsvWriterOptions options;
  options.mode = handler_common::CsvOpenMode::Replace;
  options.remove_stale_parts = true;
  auto writer = handler_common::CsvPartWriter::create(*manifest_path, manifest_columns(), options);
  if (!writer) return platform::Unexpected(std::move(writer).error());
  manifest.writer_.emplace(std::move(*writer));
  manifest.command_ = display_command_label(label, command_set);
  return manifest;
}

platform::Expected<std::uint64_t, agent::CliError> PlannedManifest::add(TransferManifestItem step) {
  step.action_id = item_count_ + 1;
  step.schema_version = kReportSchemaVersion;
  if (writer_) {
    if (auto written = writer_->write_row(step.to_row(command_)); !written) {
      return platform::Unexpected(std::move(written).error());
    }
  }
  actions_.add(handler_common::planned_action_digest(
                   step.operation, step.source,
                   step.destination ? std::optional<std::string_view>(*step.destination) : std::nullopt),
               step.action_id);
  ++item_count_;
  total_bytes_ += step.size;
  return step.action_id;
}

platform::Expected<void, agent::CliError> PlannedManifest::finish() {
  if (!writer_) return {};
  return writer_->commit();
}

}  // namespace zib::jovzib::handler
