/*
 * Covers the CSV files a batch leaves behind, from planned manifests and listings to per-item
 * reports, along with the choice of report path and the order of planned deletes.
 * number_transfer_plan gives each planned item an action id; a report created over that plan
 * matches each outcome to an id and writes a row. finish then closes the account: it puts the
 * report at its path and fails if results are missing or unplanned. Most checks compare whole file
 * texts, so column order and quoting are part of what is fixed here.
 */
#include "zib/src/handler/batch/batch_report.hpp"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/env/environment.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"
#include "zib/src/handler/batch/batch_progress.hpp"

namespace zib::jovzib::handler {
namespace {

using agent::CliError;

// Shared by the batch, failures-only and single-row reports; a changed column has to be changed
// here and in the expected rows.
const std::string kReportHeader =
    "command,operation,source,destination,status,error_kind,error_code,message,retryable,"
    "schema_version,action_id\n";

// Leaves size, etag and the other details unset; tests that need them fill them in afterwards.
TransferManifestItem planned(std::string operation, std::string relative, std::string source,
                             std::optional<std::string> destination) {
  TransferManifestItem item;
  item.operation = std::move(operation);
  item.relative_key = std::move(relative);
  item.source = std::move(source);
  item.destination = std::move(destination);
  return item;
}

// Given an empty target, so outcomes can be tallied without anything to draw on.
BatchProgress quiet_progress() {
  BatchProgressSetup setup;
  setup.command = "jov-zib cp";
  setup.items = 3;
  return BatchProgress(setup, {});
}

TEST(BatchReportStream, RowsGoToDiskWithManifestActionIds) {
  testkit::TempDir dir;
  // The first two items are identical on purpose: only their ids, 1 and 2, tell them apart, and c
  // gets 3.
  auto plan = number_transfer_plan({planned("upload", "a", "/s/a", "zib://b/a"),
                                    planned("upload", "a", "/s/a", "zib://b/a"),
                                    planned("upload", "c", "/s/c", "zib://b/c")});
  // The comma in the message forces the CSV field into quotes.
  const auto failure = CliError::transfer_failed("boom, twice");
  // Rows stand in the order of completion, not of the plan, so c with id 3 comes first. The
  // Compatibility kind also prints the command as zib cp although jov-zib cp was passed in.
  const std::string rows = kReportHeader +
                           "zib cp,upload,/s/c,zib://b/c,succeeded,,,,false,2,3\n"
                           "zib cp,upload,/s/a,zib://b/a,failed,transfer_failed," +
                           std::to_string(agent::cli_error_exit_code(failure)) +
                           ",\"Transfer failed: boom, twice\",true,2,1\n";
  {
    const auto report_path = (dir / "r.csv").string();
    auto report = BatchReport::create(3, report_path, "jov-zib cp", false, &plan,
                                      agent::CommandSetKind::Compatibility);
    ASSERT_TRUE(report);
    auto progress = quiet_progress();
    // One call both writes the report row and updates the progress tally. A null error with false
    // means succeeded, an error means failed, and true means skipped.
    report->record_item_outcome(progress, "upload", "/s/c", "zib://b/c", 1, nullptr, false);
    report->record_item_outcome(progress, "upload", "/s/a", "zib://b/a", 1, &failure, false);
    // Rows go to disk as they come, beside the report until it is finished.
    EXPECT_FALSE(std::filesystem::exists(report_path));
    // The second outcome for the same source and destination takes the next unused id, 2, so
    // duplicates are each accounted for.
    report->record_item_outcome(progress, "upload", "/s/a", "zib://b/a", 1, nullptr, true);
    EXPECT_TRUE(report->finish(report_path, "jov-zib cp", false, agent::CommandSetKind::Compatibility));
    EXPECT_EQ(testkit::read_file_text(report_path), rows + "zib cp,upload,/s/a,zib://b/a,skipped,,,,false,2,2\n");
    EXPECT_EQ(report->summary_value().dump(),
              R"({"failed":1,"planned":3,"skipped":1,"succeeded":1})");
    // All three outcomes count as processed, whatever their result.
    EXPECT_EQ(progress.processed(), 3u);
  }
  {
    const auto report_path = (dir / "missing.csv").string();
    auto report = BatchReport::create(3, report_path, "jov-zib cp", false, &plan,
                                      agent::CommandSetKind::Compatibility);
    ASSERT_TRUE(report);
    auto progress = quiet_progress();
    report->record_item_outcome(progress, "upload", "/s/c", "zib://b/c", 1, nullptr, false);
    report->record_item_outcome(progress, "upload", "/s/a", "zib://b/a", 1, &failure, false);
    // Three actions were planned and two reported, so finish fails with a count of one missing.
    const auto missing = report->finish(report_path, "jov-zib cp", false, agent::CommandSetKind::Compatibility);
    ASSERT_FALSE(missing);
    EXPECT_EQ(*missing.error().text(), "transfer report is missing 1 manifest action result(s)");
    // The report is still put in place despite the error, so the finished rows are not lost.
    EXPECT_EQ(testkit::read_file_text(report_path), rows);
  }
  {
    const auto report_path = (dir / "unplanned.csv").string();
    auto report = BatchReport::create(3, report_path, "jov-zib cp", false, &plan,
                                      agent::CommandSetKind::Compatibility);
    ASSERT_TRUE(report);
    // Recording returns nothing to check here; the mismatch with the plan is kept and surfaces as
    // the error from finish.
    report->record_succeeded("upload", "/s/x", "zib://b/x");
    const auto unplanned = report->finish(report_path, "jov-zib cp", false, agent::CommandSetKind::Compatibility);
    ASSERT_FALSE(unplanned);
    EXPECT_EQ(agent::fmt_cli_error(unplanned.error()).find(
                  "failed to stream transfer report: report action is missing from manifest: "
                  "operation=upload source=/s/x destination=zib://b/x") != std::string::npos,
              true);
  }
}

TEST(BatchReportStream, FailuresOnlyStillUsesUpIdsAndCollectingReportsWriteAtTheEnd) {
  testkit::TempDir dir;
  const auto path = (dir / "f.csv").string();
  auto plan = number_transfer_plan({planned("delete", "k", "zib://b/k", std::nullopt)});
  auto report = BatchReport::create(1, path, "jov-zib rm", true, &plan, agent::CommandSetKind::ObjectStorage);
  ASSERT_TRUE(report);
  // A success writes no row in failures-only mode, but it must still consume its action id, or
  // finish would report it missing.
  report->record_succeeded("delete", "zib://b/k", std::nullopt);
  EXPECT_TRUE(report->finish(path, "jov-zib rm", true, agent::CommandSetKind::ObjectStorage));
  EXPECT_EQ(testkit::read_file_text(path), kReportHeader);

  const auto single = (dir / "single.csv").string();
  auto collecting = BatchReport::collecting(1);
  // A collecting report has no plan and holds its rows in memory, so no file exists until finish
  // is called.
  collecting.record_failed("delete", "zib://b/z", std::nullopt, CliError::not_found("no"));
  collecting.record_succeeded("delete", "zib://b/k", std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(single));
  ASSERT_TRUE(collecting.finish(single, "jov-zib rm", false, agent::CommandSetKind::ObjectStorage));
  const std::string text = testkit::read_file_text(single);
  EXPECT_NE(text.find("jov-zib rm,delete,zib://b/k,,succeeded"), std::string::npos);
  // The failure was recorded first but its row comes last, so collected rows are not written in
  // recording order.
  EXPECT_LT(text.find("succeeded"), text.find("failed"));
}

TEST(Manifests, PlannedTransfersAndListings) {
  testkit::TempDir dir;
  const auto path = (dir / "m.csv").string();
  TransferManifestItem item = planned("download", "a/b", "zib://b/a/b", "/out/a/b");
  item.size = 12;
  // The quotes belong to the etag itself. CSV doubles them and wraps the field, which is why the
  // file shows three on each side.
  item.etag = "\"e\"";
  item.crc64 = 99;
  item.last_modified = "t";
  // The same item twice is kept as two actions with ids 1 and 2, and the total is 12 + 12 = 24
  // bytes.
  const auto plan = number_transfer_plan({item, item});
  EXPECT_EQ(plan.item_count, 2u);
  EXPECT_EQ(plan.total_bytes, 24u);
  ASSERT_TRUE(write_planned_transfer_manifest(path, "jov-zib cp", plan, agent::CommandSetKind::ObjectStorage));
  EXPECT_EQ(testkit::read_file_text(path),
            "command,operation,relative_key,source,destination,size,etag,crc64,last_modified,"
            "schema_version,action_id,depends_on_action_id\n"
            "jov-zib cp,download,a/b,zib://b/a/b,/out/a/b,12,\"\"\"e\"\"\",99,t,2,1,\n"
            "jov-zib cp,download,a/b,zib://b/a/b,/out/a/b,12,\"\"\"e\"\"\",99,t,2,2,\n");
  // Without a path there is nothing to write, and that counts as success, so callers need no check
  // of their own.
  EXPECT_TRUE(write_planned_transfer_manifest(std::nullopt, "x", plan, agent::CommandSetKind::Compatibility));

  const auto listing = (dir / "l.csv").string();
  const ListedObject object{"dir/sub/x.txt", 5, "t1", std::nullopt, "STANDARD"};
  // The relative key is what follows the listed prefix. The leading slash of /dir does not stop it
  // from matching dir/sub/x.txt, which leaves sub/x.txt.
  auto manifest = count_listing_item_types(
      {listing_manifest_item_for_object("b", std::string("/dir"), object)});
  EXPECT_EQ(manifest.items[0].relative_key, "sub/x.txt");
  ASSERT_TRUE(write_listing_manifest(listing, "jov-zib ls", manifest, agent::CommandSetKind::Compatibility));
  // The absent etag and version id become empty fields, keeping the columns aligned.
  EXPECT_EQ(testkit::read_file_text(listing),
            "command,item_type,source,relative_key,size,etag,last_modified,storage_class,"
            "version_id\nzib ls,object,zib://b/dir/sub/x.txt,sub/x.txt,5,,t1,STANDARD,\n");
}

TEST(SingleRowWriters, AppendWithHeaderOnce) {
  testkit::TempDir dir;
  // The nested folder does not exist yet, so the first write has to create it.
  const auto path = (dir / "nested/one.csv").string();
  ASSERT_TRUE(write_success_report_row(path, "local-copy", "a", std::string("b"), "skipped"));
  ASSERT_TRUE(write_success_report_row(path, "upload", "c", std::nullopt, "succeeded"));
  EXPECT_TRUE(write_success_report_row(std::nullopt, "x", "y", std::nullopt, "succeeded"));
  const std::string text = testkit::read_file_text(path);
  // These rows carry no command and no action id; the line starts with an empty field and ends
  // with one.
  EXPECT_EQ(text.rfind(kReportHeader + ",local-copy,a,b,skipped,,,,false,2,\n", 0), 0u);
  EXPECT_NE(text.find(",upload,c,,succeeded,"), std::string::npos);
  // Searching from position 1 skips the header at the start, so any hit would be a second one
  // written by the later append.
  EXPECT_EQ(text.find(kReportHeader, 1), std::string::npos);  // the header once
}

TEST(ReportPaths, DefaultFolderFormatAndNames) {
  testkit::TempDir home;
  // Pointing HOME at the temporary folder makes the tilde expand there and keeps the test out of
  // the real home.
  auto guard = platform::env::EnvGuard::set("HOME", home.path().string());
  infra::Profile profile;
  profile.batch_report_dir = "~/.zib/reports/";
  const auto path = resolve_batch_report_path(profile, std::nullopt, "jov-zib mv copy",
                                              agent::CommandSetKind::ObjectStorage);
  ASSERT_TRUE(path) << agent::fmt_cli_error(path.error());
  const std::filesystem::path file(*path);
  // The first word of the command becomes a subfolder of the configured directory.
  EXPECT_EQ(file.parent_path(), home.path() / ".zib/reports/jov-zib");
  // The remaining words are joined with hyphens, giving mv-copy, followed by the process id. What
  // comes after that is left unchecked.
  EXPECT_EQ(file.filename().string().rfind("mv-copy-" + std::to_string(::getpid()) + "-", 0), 0u);
  // An explicit path is used as the file itself, with no subfolder or generated name, but its
  // tilde is still expanded.
  EXPECT_EQ(*resolve_batch_report_path(profile, std::string("~/r.csv"), "jov-zib cp",
                                       agent::CommandSetKind::Compatibility),
            (home.path() / "r.csv").string());
  // The format is matched by exact case, so CSV in capitals is refused.
  profile.batch_report_format = "CSV";
  EXPECT_EQ(*resolve_batch_report_path(profile, std::nullopt, "jov-zib cp", agent::CommandSetKind::Compatibility)
                 .error()
                 .text(),
            "unsupported batch_report_format 'CSV': only csv is supported");
}

TEST(BatchDecisions, OperationNamesAndDeleteOrder) {
  EXPECT_EQ(transfer_operation_name("zib://b/k", "./dir"), "download");
  EXPECT_EQ(transfer_operation_name("ZIB://b/k", "./dir"), "local-copy");
  EXPECT_EQ(transfer_operation_name("zib://b/k", "zib://c/k"), "copy");
  EXPECT_EQ(transfer_operation_name("/a", "zib://c/k"), "upload");
  std::vector<std::string> keys{"a/b", "a/bb", "a/b/c", "a/b/"};
  sort_planned_items(keys);
  // Keys below a/b come before a/b itself, so children are deleted ahead of their parent. Plain
  // reverse byte order would not do, as it would put a/bb first, b being greater than the slash.
  EXPECT_EQ(keys, (std::vector<std::string>{"a/b/c", "a/b/", "a/bb", "a/b"}));
  std::vector<std::string> twice{"x", "x"};
  sort_planned_items(twice);
  // Duplicates are dropped, so a key listed twice is planned once.
  EXPECT_EQ(twice, std::vector<std::string>{"x"});
}

}  // namespace
}  // namespace zib::jovzib::handler
