/*
 * Exercises how the results of a batch command turn into CSV rows, warning lines and a JSON
 * summary, under a drive layout and an object layout. Rows are made by small helpers, recorded
 * into a stream object, and then follow one of three paths: merely counted, held in memory and
 * written on request, or streamed to disk while the command runs. Holding or streaming has to be
 * switched on before the first row is recorded. When a plan is given, each streamed row is matched
 * to a planned action by a digest of what it does, and finishing the stream reports planned
 * actions that got no result.
 */
#include "handler_common/batch_report_stream.hpp"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "handler_common/batch_report_layouts.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::handler_common {
namespace {

using agent::CliError;

// Six columns, with a failure folded into one error text. The object layout has eleven and splits
// the failure into kind, exit code, message and a retryable flag, so most expectations below come
// in pairs.
const BatchReportLayout& kDriveShape = drive_report_layout();
const BatchReportLayout& kObjectShape = object_report_layout();

// The column order here fixes the indexes used on report_row below: error_code is field 6,
// retryable field 8 and action_id field 10.
const std::string kObjectHeader =
    "command,operation,source,destination,status,error_kind,error_code,message,retryable,"
    "schema_version,action_id\n";

CliError http_status(int status) {
  return CliError::http({platform::HttpErrorKind::Status, status, "status " + std::to_string(status),
                         platform::HttpFailureStage::Transfer});
}

// A null error gives a row without failure details. With an error, its kind and retryable flag are
// worked out from the error itself, so callers pass only the status text.
BatchRow row(std::string operation, std::string source, std::optional<std::string> destination, std::string status,
             const CliError* error = nullptr) {
  return BatchRow::make(std::move(operation), std::move(source), std::move(destination), std::move(status), error);
}

// The digest takes in operation, source and destination but not status or error. That is why a
// plan built from rows marked succeeded still matches results that come back failed or skipped.
ActionDigest digest_of(const BatchRow& planned) {
  return planned_action_digest(planned.operation, planned.source,
                               planned.destination ? std::optional<std::string_view>(*planned.destination)
                                                   : std::nullopt);
}

// Retrying is offered for rate limits, broken transfers, HTTP 429 and 503, and connections that
// never gave a status; 400, 404, missing resources and disk errors would fail the same way again.
TEST(ReportRows, KindsCodesAndRetryableOnlyForTransientFailures) {
  struct Case {
    CliError error;
    std::string kind;
    bool retryable;
  };
  const std::vector<Case> cases = {
      {CliError::rate_limited("slow"), "rate_limited", true},
      {CliError::transfer_failed("a, b"), "transfer_failed", true},
      {http_status(429), "http_error", true},
      {http_status(503), "http_error", true},
      {http_status(404), "http_error", false},
      {http_status(400), "http_error", false},
      // No status at all: the connection failed, which a retry may mend.
      {CliError::http({platform::HttpErrorKind::Connect, std::nullopt, "refused"}), "http_error", true},
      {CliError::not_found("gone"), "resource_not_found", false},
      {CliError::io({platform::IoErrorKind::Other, "disk"}), "io_error", false},
  };
  for (const auto& c : cases) {
    const BatchRow failed = row("upload", "a", std::nullopt, "failed", &c.error);
    EXPECT_EQ(failed.error_kind, c.kind);
    EXPECT_EQ(failed.retryable, c.retryable) << c.kind;
    const auto fields = report_row(kObjectShape, "jov-zib cp", failed, 7);
    ASSERT_EQ(fields.size(), 11u);
    // The code column carries the exit code the command line would give for the same error, so the
    // expectation asks that function instead of repeating a number.
    EXPECT_EQ(fields[6], std::to_string(agent::cli_error_exit_code(c.error)));
    EXPECT_EQ(fields[7], agent::fmt_cli_error(c.error));
    EXPECT_EQ(fields[8], c.retryable ? "true" : "false");
    EXPECT_EQ(fields[9], "2");
    EXPECT_EQ(fields[10], "7");
    // The same failed row and id go through the drive layout, which has no place for the id 7 or
    // the retryable flag and keeps only the formatted error.
    EXPECT_EQ(report_row(kDriveShape, "jov-kelmor cp", failed, 7),
              (std::vector<std::string>{"jov-kelmor cp", "upload", "a", "", "failed", agent::fmt_cli_error(c.error)}));
  }
  // Without an error the kind, code and message are empty, but retryable still reads false and the
  // schema version is still written. An absent action id becomes an empty last field, not 0.
  const BatchRow ok = row("copy", "s", "d", "succeeded");
  EXPECT_EQ(report_row(kObjectShape, "c", ok, std::nullopt),
            (std::vector<std::string>{"c", "copy", "s", "d", "succeeded", "", "", "", "false", "2", ""}));
  EXPECT_EQ(report_row(kDriveShape, "c", ok, std::nullopt),
            (std::vector<std::string>{"c", "copy", "s", "d", "succeeded", ""}));
}

// An absent destination drops the whole destination= part, so the line never shows an empty value
// for it.
TEST(ReportRows, FailureWarningsNameTheDestinationOnlyWhenThereIsOne) {
  EXPECT_EQ(failure_warning("mv copy", "/s/a", "zib://b/a", "Transfer failed: x"),
            "warn: mv copy failed source=/s/a destination=zib://b/a error=Transfer failed: x");
  EXPECT_EQ(failure_warning("delete-source", "kelmor://i/s/a", std::nullopt, "Not found"),
            "warn: delete-source failed source=kelmor://i/s/a error=Not found");
}

TEST(BatchReportStream, CountersAndSummaryPerSet) {
  struct Case {
    const BatchReportLayout* layout;
    std::string summary;
  };
  // Three succeeded, one failed and two skipped rows make six. The drive summary gives that sum as
  // total, while the object summary gives the planned 9 passed to the constructor, even though
  // only six rows came.
  const std::vector<Case> cases = {
      {&kDriveShape, R"({"failed":1,"skipped":2,"succeeded":3,"total":6})"},
      {&kObjectShape, R"({"failed":1,"planned":9,"skipped":2,"succeeded":3})"},
  };
  const CliError boom = CliError::transfer_failed("boom");
  for (const auto& c : cases) {
    BatchReportStream report(*c.layout, 9);
    for (int i = 0; i < 3; ++i) report.record(row("upload", "a", "b", "succeeded"));
    report.record(row("upload", "c", std::nullopt, "failed", &boom));
    report.record(row("upload", "d", std::nullopt, "skipped"));
    report.record(row("upload", "e", std::nullopt, "skipped"));
    EXPECT_EQ(report.summary_value().dump(), c.summary);
    EXPECT_EQ(report.total(), 6u);
    // Only counted: nothing held, nothing to finish.
    EXPECT_TRUE(report.held().empty());
    EXPECT_FALSE(report.holding());
    EXPECT_TRUE(report.finish_stream());
  }
}

TEST(BatchReportStream, HeldRowsAreWrittenAtTheEndInEachSetsOrder) {
  struct Case {
    const BatchReportLayout* layout;
    bool failures_only;
    std::string text;
  };
  // Rows are recorded as failed, succeeded, skipped. The drive text shows them in that order,
  // while the object text puts the failure last. The source a,b is quoted because it holds the
  // separator, and the object rows end in an empty action id since held rows have no plan here.
  const CliError conflict = CliError::conflict("c");
  const std::string conflict_code = std::to_string(agent::cli_error_exit_code(conflict));
  const std::vector<Case> cases = {
      {&kDriveShape, false,
       "command,operation,source,destination,status,error\n"
       "x cp,upload,/f,,failed,Conflict: c\n"
       "x cp,upload,\"a,b\",,succeeded,\n"
       "x cp,symlink,/l,,skipped,\n"},
      {&kDriveShape, true,
       "command,operation,source,destination,status,error\n"
       "x cp,upload,/f,,failed,Conflict: c\n"},
      {&kObjectShape, false,
       kObjectHeader + "x cp,upload,\"a,b\",,succeeded,,,,false,2,\n" + "x cp,symlink,/l,,skipped,,,,false,2,\n" +
           "x cp,upload,/f,,failed,conflict," + conflict_code + ",Conflict: c,false,2,\n"},
      {&kObjectShape, true, kObjectHeader + "x cp,upload,/f,,failed,conflict," + conflict_code + ",Conflict: c,false,2,\n"},
  };
  for (const auto& c : cases) {
    testkit::TempDir dir;
    BatchReportStream report(*c.layout);
    // Must come before the first record call, since a row recorded without holding is only counted
    // and could not be written later.
    report.hold_rows();
    EXPECT_TRUE(report.holding());
    report.record(row("upload", "/f", std::nullopt, "failed", &conflict));
    report.record(row("upload", "a,b", std::nullopt, "succeeded"));
    report.record(row("symlink", "/l", std::nullopt, "skipped"));
    // Recording held rows touches no file; the report appears only with write_held.
    EXPECT_FALSE(std::filesystem::exists(dir / "r.csv"));
    ASSERT_TRUE(report.write_held(dir / "r.csv", {}, "x cp", c.failures_only));
    EXPECT_EQ(testkit::read_file_text(dir / "r.csv"), c.text);
    // A file that must be new is never written over.
    EXPECT_FALSE(report.write_held(dir / "r.csv", {CsvOpenMode::CreateNew}, "x cp", c.failures_only));
  }
}

TEST(BatchReportStream, HeldRowsComeBackByteForByteInOrder) {
  // The length is given by hand: 16 plain characters and two bytes that do not form valid UTF-8,
  // 18 in all.
  const std::string latin1("kelmor://i/s/caf\xe9\xff", 18);  // not UTF-8
  // Without the explicit length the string would end at the NUL and hold 7 bytes instead of 9.
  const std::string with_nul("/tree/a\0b", 9);
  const CliError boom = CliError::transfer_failed("boom");
  // The destination is present but empty here, unlike the absent one in the row before it.
  // Comparing whole rows after the round trip catches a store that merges the two.
  BatchRow empty_texts = row("symlink", "", "", "skipped");
  empty_texts.message = "";  // empty texts stay empty, not absent
  empty_texts.error_kind = "";
  const std::vector<BatchRow> rows = {
      row("upload", with_nul, latin1, "succeeded"),
      row("upload", "/tree/a", std::nullopt, "failed", &boom),
      empty_texts,
  };
  BatchReportStream report(kDriveShape);
  report.hold_rows();
  for (const auto& each : rows) report.record(each);
  EXPECT_EQ(report.held().to_vector(), rows);
}

TEST(BatchReportStream, RowsGoToDiskWithTheirPlannedActionIds) {
  testkit::TempDir dir;
  const BatchRow a = row("upload", "/s/a", "zib://b/a", "succeeded");
  const BatchRow c = row("upload", "/s/c", "zib://b/c", "succeeded");
  // Builds a fresh index for each stream, so ids used up by one block cannot affect the next. The
  // action of row a is planned twice, as 1 and 2, so equal actions must hand out their ids one
  // after the other.
  const auto planned = [&] {
    PlannedActionIndex actions;
    actions.add(digest_of(a), 1);
    actions.add(digest_of(a), 2);
    actions.add(digest_of(c), 3);
    return actions;
  };
  const CliError failure = CliError::transfer_failed("boom, twice");
  // Results arrive in another order than planned: c comes first and gets id 3, then the first
  // result for a gets id 1. The message is quoted because of its comma.
  const std::string rows = kObjectHeader + "zib cp,upload,/s/c,zib://b/c,succeeded,,,,false,2,3\n" +
                           "zib cp,upload,/s/a,zib://b/a,failed,transfer_failed," +
                           std::to_string(agent::cli_error_exit_code(failure)) +
                           ",\"Transfer failed: boom, twice\",true,2,1\n";
  {
    const auto path = dir / "r.csv";
    BatchReportStream report(kObjectShape, 3);
    ASSERT_TRUE(report.stream_to({path, {}, "zib cp", false, planned()}));
    report.record(c);
    report.record(row("upload", "/s/a", "zib://b/a", "failed", &failure));
    // Rows go to disk as they come, beside the report until it is finished.
    EXPECT_FALSE(std::filesystem::exists(path));
    // The single entry is the unfinished file, which lies in the same folder under another name
    // until finish_stream puts it in place.
    EXPECT_EQ(dir.entries().size(), 1u);
    // Second result for the same action, so it takes the remaining id 2.
    report.record(row("upload", "/s/a", "zib://b/a", "skipped"));
    EXPECT_TRUE(report.finish_stream());
    EXPECT_EQ(testkit::read_file_text(path), rows + "zib cp,upload,/s/a,zib://b/a,skipped,,,,false,2,2\n");
    EXPECT_EQ(report.summary_value().dump(), R"({"failed":1,"planned":3,"skipped":1,"succeeded":1})");
  }
  {
    // A planned action without a result: the rows that came are the report.
    const auto path = dir / "missing.csv";
    BatchReportStream report(kObjectShape, 3);
    ASSERT_TRUE(report.stream_to({path, {}, "zib cp", false, planned()}));
    report.record(c);
    report.record(row("upload", "/s/a", "zib://b/a", "failed", &failure));
    // Three actions were planned and two results came, so one is missing. Finishing returns an
    // error, yet the report with the two rows is still put in place.
    const auto missing = report.finish_stream();
    ASSERT_FALSE(missing);
    EXPECT_EQ(*missing.error().text(), "transfer report is missing 1 manifest action result(s)");
    EXPECT_EQ(testkit::read_file_text(path), rows);
  }
  {
    BatchReportStream report(kObjectShape, 3);
    ASSERT_TRUE(report.stream_to({dir / "unplanned.csv", {}, "zib cp", false, planned()}));
    // No planned action has this digest. The record call returns nothing to check, so the failure
    // is kept in stream_error and comes back, with a prefix, from finish_stream.
    report.record(row("upload", "/s/x", "zib://b/x", "succeeded"));
    EXPECT_EQ(report.stream_error(),
              "report action is missing from manifest: operation=upload source=/s/x destination=zib://b/x");
    const auto unplanned = report.finish_stream();
    ASSERT_FALSE(unplanned);
    EXPECT_NE(
        agent::fmt_cli_error(unplanned.error()).find("failed to stream transfer report: report action is missing"),
        std::string::npos);
  }
}

TEST(BatchReportStream, WithoutAPlanRowsAreNumberedAndFailuresOnlyStillUsesUpIds) {
  testkit::TempDir dir;
  const auto path = dir / "f.csv";
  BatchReportStream report(kObjectShape, 3);
  // The fourth value asks for failures only, and the missing plan means ids are counted from 1 in
  // recording order.
  ASSERT_TRUE(report.stream_to({path, {}, "jov-zib rm", true, std::nullopt}));
  const CliError gone = CliError::not_found("no");
  report.record(row("delete", "zib://b/k", std::nullopt, "succeeded"));
  report.record(row("delete", "zib://b/z", std::nullopt, "failed", &gone));
  EXPECT_TRUE(report.finish_stream());
  // The succeeded row is left out but has used id 1, so the only row written carries id 2.
  EXPECT_EQ(testkit::read_file_text(path), kObjectHeader + "jov-zib rm,delete,zib://b/z,,failed,resource_not_found," +
                                               std::to_string(agent::cli_error_exit_code(gone)) + "," +
                                               csv_field(agent::fmt_cli_error(gone)) + ",false,2,2\n");
}

}  // namespace
}  // namespace zib::handler_common
