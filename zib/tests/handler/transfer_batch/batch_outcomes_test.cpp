#include "zib/src/handler/transfer_batch/batch_outcomes.hpp"

#include <sstream>

#include <gtest/gtest.h>

#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"
#include "zib/tests/handler/testing/handler_test_helpers.hpp"

namespace zib::jovzib::handler {
namespace {

using test_helpers::count;

using platform::Unexpected;

TransferResult failure() {
  return Unexpected(agent::CliError::validation("boom"));
}

TEST(BatchOutcomes, TransferAndMoveRecorders) {
  auto report = BatchReport::collecting(4);
  std::ostringstream warnings;
  record_transfer_outcome(report, nullptr, "zib://b/k", "out/k", failure(), warnings);
  record_transfer_outcome(report, nullptr, "a", "zib://b/a", TransferOutcome::skipped_item(),
                          warnings);
  record_transfer_outcome(report, nullptr, "a", "b", TransferOutcome{}, warnings);
  EXPECT_EQ(report.failed(), 1u);
  EXPECT_EQ(report.skipped(), 1u);
  EXPECT_EQ(report.succeeded(), 1u);
  EXPECT_EQ(warnings.str().rfind("warn: copy failed source=zib://b/k destination=out/k error=", 0),
            0u)
      << warnings.str();

  TransferItem item;
  item.source = "zib://b/k";
  item.destination = "zib://c/k";
  EXPECT_TRUE(record_move_copy_outcome(report, nullptr, item, TransferOutcome::skipped_item(),
                                       warnings));
  EXPECT_FALSE(record_move_copy_outcome(report, nullptr, item, failure(), warnings));
  EXPECT_NE(warnings.str().find("warn: mv copy failed source=zib://b/k"), std::string::npos);

  record_delete_source_outcome(report, nullptr, item, DeleteSkipped{}, warnings);
  record_delete_source_step(report, nullptr, "zib://b/x", agent::CliError::validation("no"),
                            warnings);
  EXPECT_NE(warnings.str().find("warn: failed to delete source zib://b/x: "), std::string::npos);
  EXPECT_EQ(report.failed(), 3u);
  EXPECT_EQ(report.skipped(), 3u);
}

TEST(BatchOutcomes, RowsWrittenByTheRecorderItself) {
  testkit::TempDir dir;
  const std::optional<std::string> path = (dir / "rows.csv").string();
  auto report = BatchReport::collecting(3);
  ASSERT_TRUE(record_delete_extra_outcome(report, nullptr, path, true, "zib://b/a", {}));
  EXPECT_FALSE(std::filesystem::exists(*path));  // failures only: no success row
  ASSERT_TRUE(record_delete_extra_outcome(report, nullptr, path, true, "zib://b/c",
                                          Unexpected(agent::CliError::validation("x"))));
  ASSERT_TRUE(record_restore_skipped(report, nullptr, path, false, "zib://b/r"));
  const std::string rows = testkit::read_file_text(*path);
  EXPECT_EQ(count(rows, ",delete,zib://b/c,"), 1u) << rows;
  EXPECT_EQ(count(rows, ",restore,zib://b/r,,skipped,"), 1u) << rows;
  EXPECT_EQ(report.succeeded(), 1u);
  EXPECT_EQ(report.failed(), 1u);
  EXPECT_EQ(report.skipped(), 1u);

  auto unwritable = BatchReport::collecting(1);
  std::filesystem::create_directories(dir / "a-folder");
  const std::optional<std::string> bad = (dir / "a-folder").string();  // cannot hold rows
  EXPECT_FALSE(record_restore_outcome(unwritable, nullptr, bad, false, "zib://b/r", {}));
  EXPECT_EQ(unwritable.succeeded(), 0u);
}

TEST(BatchOutcomes, SkippedPlanStepsAndSingleTransferEnvelope) {
  std::vector<TransferManifestItem> steps(3);
  steps[0].operation = "copy";
  steps[1].operation = "delete-source";
  steps[2].operation = "delete-source";
  auto report = BatchReport::collecting(3);
  skip_planned_operation(report, steps, "delete-source");
  EXPECT_EQ(report.skipped(), 2u);

  agent::GlobalArgs args;
  std::ostringstream out;
  TransferOutcome outcome = TransferOutcome::skipped_item();
  outcome.request_id = "req-1";
  ASSERT_TRUE(output_single_transfer(args, "jov-zib mv", "copy-delete", "a", "zib://b/a", outcome,
                                     OutputTarget{out, {"jov-zib"}}));
  EXPECT_NE(out.str().find("\"status\": \"skipped\""), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("req-1"), std::string::npos);
  EXPECT_EQ(out.str().find("\"response\""), std::string::npos);
}

TEST(BatchOutcomes, ActionKeysTellAbsentFromEmptyDestinations) {
  EXPECT_NE(report_action_key("copy", "a", std::nullopt), report_action_key("copy", "a", ""));
  EXPECT_EQ(report_action_key("copy", "a", "b"), report_action_key("copy", "a", "b"));
}

}  // namespace
}  // namespace zib::jovzib::handler
