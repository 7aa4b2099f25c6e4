#include "kelmor/src/handler/batch/batch_report.hpp"

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/env/environment.hpp"
#include "kelmor/tests/handler/testing/test_messages.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::kelmor::handler {
namespace {

using testing::failure_of;

TEST(BatchReport, CountersSummaryAndManifest) {
  BatchReport report = new_batch_report("jov-kelmor cp", nullptr);
  for (int i = 0; i < 3; ++i) record_batch_success(report, "a", "b", "upload");
  record_batch_failure(report, "c", std::nullopt, "upload", agent::CliError::transfer_failed("boom"));
  record_batch_skip(report, "d", std::nullopt, "upload");
  record_batch_skip(report, "e", std::nullopt, "upload");
  EXPECT_EQ(batch_summary_value(report).dump(),
            R"({"failed":1,"skipped":2,"succeeded":3,"total":6})");
  EXPECT_EQ(report.items().to_vector()[3].message, "Transfer failed: boom");

  extend_batch_manifest(report, {});
  EXPECT_FALSE(report.manifest);
  extend_batch_manifest(report, {ManifestItem{"list", "a", {}, 5, {}, {}},
                                 ManifestItem{"list", "b", {}, 7, {}, {}}});
  EXPECT_EQ(report.manifest->count, 2u);
  EXPECT_EQ(report.manifest->total_bytes, 12u);
  extend_batch_manifest(report, {ManifestItem{"list", "c", {}, 1, {}, {}}});
  EXPECT_EQ(report.manifest->count, 3u);
  EXPECT_EQ(report.manifest->total_bytes, 13u);
  EXPECT_EQ(batch_manifest_items(report).back().source, "c");
  set_batch_manifest(report, {});
  EXPECT_EQ(report.manifest->count, 0u);
}

TEST(BatchReport, MoveOutcomes) {
  BatchReport report = new_batch_report("jov-kelmor mv", nullptr);
  handler_common::ProgressHandle bar = handler_common::start_progress(
      true, handler_common::ProgressOptions{}, handler_common::ProgressTarget{});
  MoveOutcome failed_copy;
  failed_copy.copy = platform::Unexpected(agent::CliError::transfer_failed("x"));
  failed_copy.delete_source = platform::Expected<void, agent::CliError>{};
  failed_copy.source = "s";
  failed_copy.delete_source_target = "kelmor://i/s/a";
  failed_copy.destination = "d";
  failed_copy.operation = "move";
  record_move_outcome(bar, report, std::move(failed_copy));
  ASSERT_EQ(report.items().size(), 2u);
  EXPECT_EQ(report.items().to_vector()[0].status, "failed");
  EXPECT_EQ(report.items().to_vector()[1],
            handler_common::BatchRow::make("delete-source", "kelmor://i/s/a", std::nullopt, "skipped", nullptr));
  EXPECT_EQ(bar->position(), 2u);

  MoveOutcome failed_delete;
  failed_delete.delete_source = platform::Unexpected(agent::CliError::not_found("gone"));
  failed_delete.delete_source_target = "t";
  record_move_outcome(nullptr, report, std::move(failed_delete));
  EXPECT_EQ(report.items().to_vector()[2].status, "succeeded");
  EXPECT_EQ(report.items().to_vector()[3].status, "failed");
  EXPECT_EQ(report.items().to_vector()[3].operation, "delete-source");
}

TEST(BatchReport, FilesAndTheirNames) {
  testkit::TempDir dir;
  infra::Profile profile;
  profile.batch_report_dir = (dir / "reports").string() + "//";
  auto report_path = resolve_batch_report_path(profile, std::nullopt, "jov-kelmor sync");
  ASSERT_TRUE(report_path) << failure_of(report_path);
  EXPECT_TRUE(report_path->generated);
  const std::string prefix = (dir / "reports" / "sync-").string() + std::to_string(::getpid()) + "-";
  EXPECT_TRUE(report_path->path.starts_with(prefix)) << report_path->path;
  EXPECT_TRUE(report_path->path.ends_with(".csv"));
  auto manifest_path = resolve_manifest_path(profile, std::nullopt, false, "jov-kelmor sync");
  ASSERT_TRUE(manifest_path);
  EXPECT_NE((*manifest_path)->path.find("/sync-manifest-"), std::string::npos);
  EXPECT_EQ(*resolve_manifest_path(profile, std::nullopt, true, "jov-kelmor sync"), std::nullopt);

  BatchReport report = new_batch_report("jov-kelmor sync", nullptr);
  record_batch_success(report, "a,b", std::nullopt, "upload");
  record_batch_failure(report, "q\"", "kelmor://i/s/x", "upload", agent::CliError::conflict("c"));
  ASSERT_TRUE(write_batch_report(*report_path, report, false));
  EXPECT_EQ(testkit::read_file_text(report_path->path),
            "command,operation,source,destination,status,error\n"
            "jov-kelmor sync,upload,\"a,b\",,succeeded,\n"
            "jov-kelmor sync,upload,\"q\"\"\",kelmor://i/s/x,failed,Conflict: c\n");
  // A generated name is a new file: an existing one is never written over.
  EXPECT_FALSE(write_batch_report(*report_path, report, false));

  const ReportFilePath chosen{(dir / "mine.csv").string(), false};
  ASSERT_TRUE(write_batch_report(chosen, new_batch_report("jov-kelmor cp", nullptr), true));
  ASSERT_TRUE(write_batch_report(chosen, report, true));
  EXPECT_EQ(testkit::read_file_text(dir / "mine.csv"),
            "command,operation,source,destination,status,error\n"
            "jov-kelmor sync,upload,\"q\"\"\",kelmor://i/s/x,failed,Conflict: c\n");

  EXPECT_EQ(failure_of(write_manifest_file(chosen, "jov-kelmor ls", std::nullopt)),
            "jov-kelmor ls has no manifest to write");
  ASSERT_TRUE(write_manifest_file(
      chosen, "jov-kelmor ls",
      summarize_manifest_items({ManifestItem{"list", "kelmor://i/s/a", {}, 5, "e", 9}})));
  EXPECT_EQ(testkit::read_file_text(dir / "mine.csv"),
            "command,operation,source,destination,size,etag,crc64\n"
            "jov-kelmor ls,list,kelmor://i/s/a,,5,e,9\n");
  EXPECT_TRUE(write_manifest_file(std::nullopt, "jov-kelmor ls", std::nullopt));
}

TEST(BatchReport, FormatAndExplicitPaths) {
  infra::Profile profile;
  profile.batch_report_format = "CSV";
  EXPECT_EQ(failure_of(resolve_batch_report_path(profile, std::nullopt, "jov-kelmor cp")),
            "unsupported batch_report_format 'CSV': only csv is supported");
  platform::env::EnvGuard home = platform::env::EnvGuard::set("HOME", "/home/u");
  EXPECT_EQ(*resolve_batch_report_path(profile, std::string("~/r.csv"), "jov-kelmor cp"),
            (ReportFilePath{"/home/u/r.csv", false}));
  EXPECT_EQ(**resolve_manifest_path(profile, std::string("~/m.csv"), false, "jov-kelmor cp"),
            (ReportFilePath{"/home/u/m.csv", false}));
}

TEST(BatchReport, ManifestItemsComeBackByteForByteInOrder) {
  const std::string latin1("kelmor://i/s/caf\xe9\xff", 18);  // not UTF-8
  const std::string with_nul("/tree/a\0b", 9);
  const std::vector<ManifestItem> planned = {
      {"upload", with_nul, latin1, 7, std::nullopt, std::nullopt},
      {"download", latin1, "/tree/x", UINT64_MAX, "\"e\"", 0},
      {"list", "", std::nullopt, 0, "", UINT64_MAX},
  };
  BatchReport report = new_batch_report("jov-kelmor cp", nullptr);
  set_batch_manifest(report, planned);
  EXPECT_EQ(batch_manifest_items(report), planned);
  EXPECT_EQ(report.manifest->count, 3u);
  EXPECT_EQ(report.manifest->total_bytes, 7u + UINT64_MAX);  // wraps as the sum always did
}

}  // namespace
}  // namespace zib::kelmor::handler
