/*
 * Feeds finished, skipped and failed steps of batch transfers and moves into one report, then
 * checks its counters and the warnings written along the way. Report and warning stream are shared
 * by all calls of the first test, so its later expectations include the earlier outcomes. The
 * second test checks the output printed for a single transfer.
 */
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
  // rfind with position 0 matches only at the start of the text, so this failure must have written
  // the first warning.
  EXPECT_EQ(warnings.str().rfind("warn: copy failed source=zib://b/k destination=out/k error=", 0),
            0u)
      << warnings.str();

  TransferItem item;
  item.source = "zib://b/k";
  item.destination = "zib://c/k";
  // The result tells a skipped copy, true, from a failed one, false; both are still entered in the
  // report.
  EXPECT_TRUE(record_move_copy_outcome(report, nullptr, item, TransferOutcome::skipped_item(),
                                       warnings));
  EXPECT_FALSE(record_move_copy_outcome(report, nullptr, item, failure(), warnings));
  EXPECT_NE(warnings.str().find("warn: mv copy failed source=zib://b/k"), std::string::npos);

  record_delete_source_outcome(report, nullptr, item, DeleteSkipped{}, warnings);
  record_delete_source_step(report, nullptr, "zib://b/x", agent::CliError::validation("no"),
                            warnings);
  EXPECT_NE(warnings.str().find("warn: failed to delete source zib://b/x: "), std::string::npos);
  // The totals run over the whole test: one failed transfer, one failed move copy and one failed
  // source delete make 3. The skipped transfer, move copy and delete make 3 as well.
  EXPECT_EQ(report.failed(), 3u);
  EXPECT_EQ(report.skipped(), 3u);
}

TEST(BatchOutcomes, SingleTransferEnvelope) {
  agent::GlobalArgs args;
  std::ostringstream out;
  TransferOutcome outcome = TransferOutcome::skipped_item();
  outcome.request_id = "req-1";
  ASSERT_TRUE(output_single_transfer(args, "jov-zib mv", "copy-delete", "a", "zib://b/a", outcome,
                                     OutputTarget{out, {"jov-zib"}}));
  EXPECT_NE(out.str().find("\"status\": \"skipped\""), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("req-1"), std::string::npos);
  // This outcome holds no response, so the key must be left out altogether.
  EXPECT_EQ(out.str().find("\"response\""), std::string::npos);
}

}  // namespace
}  // namespace zib::jovzib::handler
