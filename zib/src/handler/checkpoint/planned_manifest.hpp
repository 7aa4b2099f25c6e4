#pragma once

// A batch plan written as it is built: each step is numbered, written as a
// manifest row (when the batch keeps a manifest) and then remembered only
// by its action digest, so a plan of any length costs the few bytes of its
// action index. The report takes that index to find each result's id.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "agent/error.hpp"
#include "handler_common/csv_part_writer.hpp"
#include "handler_common/planned_action_index.hpp"
#include "platform/base/expected.hpp"
#include "zib/src/handler/batch/batch_report.hpp"
#include "agent/command_set_kind.hpp"

namespace zib::jovzib::handler {

class PlannedManifest {
 public:
  // Without a path the steps are numbered and indexed, and nothing is written.
  static platform::Expected<PlannedManifest, agent::CliError> open(const std::optional<std::string>& manifest_path,
                                                                  std::string_view label,
                                                                  agent::CommandSetKind command_set);

  // Gives the step the next id, writes its row and indexes it; the id.
  platform::Expected<std::uint64_t, agent::CliError> add(TransferManifestItem step);
  // Gives the manifest, written under a temporary name, its own once the
  // plan is whole. A plan dropped before leaves no manifest.
  platform::Expected<void, agent::CliError> finish();

  std::uint64_t item_count() const { return item_count_; }
  std::uint64_t total_bytes() const { return total_bytes_; }
  // The report's index of the plan's actions; the manifest stays as written.
  handler_common::PlannedActionIndex take_actions() { return std::move(actions_); }

 private:
  PlannedManifest() = default;

  std::optional<handler_common::CsvPartWriter> writer_;
  std::string command_;
  handler_common::PlannedActionIndex actions_;
  std::uint64_t item_count_ = 0;
  std::uint64_t total_bytes_ = 0;
};

}  // namespace zib::jovzib::handler
