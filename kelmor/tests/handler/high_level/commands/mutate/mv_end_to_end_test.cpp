// `jov-kelmor mv` through the built executable: renames inside a space,
// copy then delete of one file, and the two tree-move engines with their
// reports, manifests and partial failures.
#include "kelmor/tests/handler/high_level/commands/mutate/mutate_test_support.hpp"

namespace zib::kelmor::handler {
namespace {

using testing::read_file;
using testing::write_file;

// Each test runs the real executable through mv() and then checks up to three places: the JSON
// envelope, the fake service's files and request log, and the local disk. A handler set with
// service.on answers in place of the model, so the model changes only if the handler itself calls
// it. Runs within one test share the same service and folder, so a later run starts from what the
// earlier ones left behind.
class MvEndToEnd : public testing::MutateCommands {
 protected:
  // The destructive guard wants --force and the source as typed: the
  // first argument that is not an option.
  testkit::CliRun mv(std::vector<std::string> args) {
    std::string source;
    for (const auto& arg : args) {
      if (!arg.starts_with("--")) {
        source = arg;
        break;
      }
    }
    std::vector<std::string> full = {"mv"};
    full.insert(full.end(), args.begin(), args.end());
    full.insert(full.end(), {"--force", "--confirm", source});
    return run(std::move(full));
  }
};

// Five moves run in order against one service, and the order matters: the last case renames
// team/c.txt, which is there only because the case before it copied c.txt from s1 into s2.
TEST_F(MvEndToEnd, SingleItemRoutes) {
  service.model().put_file("i1", "s1", "a.txt", "alpha");
  service.model().put_file("i1", "s1", "album/one.jpg", "1");
  service.model().put_file("i1", "s1", "c.txt", "gamma");
  write_file(dir.path() / "local.txt", "from disk");
  struct Case {
    std::vector<std::string> args;
    nlohmann::json expected;  // keys of `data` that must match
  };
  // A trailing slash on the destination keeps the source's name under it, so a.txt moved to docs/
  // becomes docs/a.txt. For the folder it is --include-parent that adds the name: album/ moved to
  // archive/ becomes archive/album.
  const std::vector<Case> cases = {
      {{"kelmor://i1/s1/a.txt", "kelmor://i1/s1/docs/"},
       {{"operation", "rename_file"}, {"destination", "kelmor://i1/s1/docs/a.txt"}, {"file_path", "docs/a.txt"},
        {"source", "kelmor://i1/s1/a.txt"}, {"status", "succeeded"}}},
      {{"--recursive", "kelmor://i1/s1/album/", "kelmor://i1/s1/archive/", "--include-parent"},
       {{"operation", "rename_folder"}, {"destination", "kelmor://i1/s1/archive/album"},
        {"folder_path", "archive/album"}}},
      {{(dir.path() / "local.txt").string(), "kelmor://i1/s1/up/"},
       {{"operation", "copy_delete"}, {"destination", "kelmor://i1/s1/up/local.txt"}}},
      {{"kelmor://i1/s1/c.txt", "kelmor://i1/s2/"},
       {{"operation", "copy_delete"}, {"destination", "kelmor://i1/s2/c.txt"}, {"source", "kelmor://i1/s1/c.txt"}}},
      // Names become identifiers first; one space then means a rename.
      {{"--by-name", "kelmor://main/team/c.txt", "kelmor://main/team/d.txt"},
       {{"operation", "rename_file"}, {"source", "kelmor://i1/s2/c.txt"}, {"destination", "kelmor://i1/s2/d.txt"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.at(0));
    auto result = mv(c.args);
    // A failed run ends the whole test here, since later cases and the checks below build on the
    // files it should have moved.
    ASSERT_EQ(result.exit_code, 0) << result.stdout_data << result.stderr_data;
    auto data = envelope(result)["data"];
    // Only the listed keys are compared, so the envelope may carry more. A key that is absent
    // reads as null on this non-const JSON value and shows up as an ordinary mismatch.
    for (const auto& [key, value] : c.expected.items()) EXPECT_EQ(data[key], value) << key;
  }
  EXPECT_EQ(service.model().file("i1", "s1", "docs/a.txt")->content, "alpha");
  EXPECT_FALSE(has("s1", "a.txt"));
  EXPECT_TRUE(has("s1", "archive/album/one.jpg"));
  EXPECT_EQ(service.model().file("i1", "s1", "up/local.txt")->content, "from disk");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "local.txt"));
  // c.txt has travelled through two cases by now: copied from s1 to s2, then renamed there to
  // d.txt with its content intact.
  EXPECT_EQ(service.model().file("i1", "s2", "d.txt")->content, "gamma");
  EXPECT_FALSE(has("s1", "c.txt"));
  // --force lets the rename overwrite; the drive source goes only as the version copied.
  for (const auto& request : service.requests()) {
    // The log spans all five runs, so this covers the file renames and the folder rename alike.
    if (request.path.find(":rename") != std::string::npos) {
      EXPECT_EQ(nlohmann::json::parse(request.body)["ForbidOverwrite"], false);
    }
    // Of the two copy_delete cases only c.txt has a drive source; local.txt is removed from disk
    // and sends no such request.
    if (request.method == "DELETE" && request.path.ends_with("/files/c.txt")) {
      EXPECT_TRUE(request.headers.get("if-match").has_value());
    }
  }
}

TEST_F(MvEndToEnd, RefusalsAndAFailedSourceDelete) {
  service.model().put_file("i1", "s1", "a.txt", "alpha");
  service.model().put_file("i1", "s1", "locked.txt", "keep me");
  std::filesystem::create_directories(dir.path() / "album");
  // The handler answers 403 without passing the request to the model, so locked.txt survives there
  // while its download still works normally.
  service.on("DELETE", ".*/files/locked.txt", [](const testkit::RecordedRequest&) {
    return testkit::FakeResponse{403, {{"Content-Type", "application/json"}},
                                 testkit::drive_error_body("AccessDenied", "no", "req-1")};
  });
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    // An empty text is found in any output, so a case that leaves this empty is judged by its exit
    // code and the missing success record.
    std::string message;
  };
  // The first six cases are turned down with exit code 6. The seventh is a valid move that gets as
  // far as deleting its source and ends with 5 because of the 403 above.
  const std::vector<Case> cases = {
      {{"kelmor://i1/s1/a.txt", "kelmor://i1/s1/a.txt"}, 6, "source and destination resolve to the same Kelmor file"},
      {{"kelmor://i1/s1/dir/", "kelmor://i1/s1/old"}, 6, "jov-kelmor mv directory source requires --recursive"},
      {{"--recursive", "kelmor://i1/s1/", "kelmor://i1/s1/x"}, 6, "requires a source directory path, not a space root"},
      {{"kelmor://i1/s1/a.txt", "kelmor://i1/s1/b.txt", "--report-path", "r.csv"}, 6, "only valid for batch mode"},
      {{(dir.path() / "album").string(), "kelmor://i1/s1/"}, 6, "move source must be a file"},
      {{"kelmor://i1/s1/a.txt", "kelmor://i2/s9/"}, 6, "requires source and destination in the same instance"},
      {{"kelmor://i1/s1/locked.txt", (dir.path() / "out").string() + "/"}, 5, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.at(0) + " " + c.args.at(1));
    auto result = mv(c.args);
    EXPECT_EQ(result.exit_code, c.exit_code) << result.stdout_data << result.stderr_data;
    // No case may print a success record, including the last one, where half of the move did take
    // place.
    EXPECT_EQ(result.stdout_data.find("\"succeeded\""), std::string::npos);
    EXPECT_NE(result.stderr_data.find(c.message), std::string::npos) << result.stderr_data;
  }
  EXPECT_EQ(service.model().file("i1", "s1", "a.txt")->content, "alpha");
  // The first case names one file as both source and destination inside one space, which would
  // otherwise take the rename route; the count covers all seven runs.
  EXPECT_EQ(count_requests("POST", ":rename"), 0u);
  // The download happened; the source that could not be deleted stays too.
  EXPECT_EQ(read_file(dir.path() / "out/locked.txt"), "keep me");
  EXPECT_TRUE(has("s1", "locked.txt"));
}

TEST_F(MvEndToEnd, PlannedTreeMoveWritesReportAndManifestThenRemovesTheSource) {
  const auto tree = dir.path() / "photos";
  write_file(tree / "a.jpg", "aa");
  write_file(tree / "sub/b.jpg", "bbb");
  write_file(dir.path() / "elsewhere/keep.txt", "keep");
  // The link leads to a folder outside the tree. Following it would upload keep.txt as
  // family/sub/link/keep.txt and put a file that is not part of the source at risk of deletion.
  std::filesystem::create_directory_symlink(dir.path() / "elsewhere", tree / "sub/link");
  const auto report = dir.path() / "mv-report.csv";
  const auto manifest = dir.path() / "mv-manifest.csv";
  auto result = mv({"--recursive", tree.string(), "kelmor://i1/s1/family/", "--report-path", report.string(),
                    "--manifest-path", manifest.string()});
  ASSERT_EQ(result.exit_code, 0) << result.stdout_data << result.stderr_data;
  auto data = envelope(result)["data"];
  EXPECT_EQ(data["operation"], "recursive-move");
  EXPECT_EQ(data["status"], "succeeded");
  // The link is reported as a skipped entry, not moved.
  EXPECT_EQ(data["summary"], (nlohmann::json{{"failed", 0}, {"skipped", 1}, {"succeeded", 4}, {"total", 5}}));
  EXPECT_EQ(data["report_path"], report.string());
  EXPECT_EQ(data["manifest_path"], manifest.string());
  EXPECT_EQ(service.model().file("i1", "s1", "family/sub/b.jpg")->content, "bbb");
  // What was moved is gone; the link, which was not moved, stays with its folder.
  EXPECT_FALSE(std::filesystem::exists(tree / "a.jpg"));
  EXPECT_FALSE(std::filesystem::exists(tree / "sub/b.jpg"));
  EXPECT_TRUE(std::filesystem::is_symlink(tree / "sub/link"));
  EXPECT_EQ(read_file(dir.path() / "elsewhere/keep.txt"), "keep");
  EXPECT_FALSE(has("s1", "family/sub/link/keep.txt"));

  auto rows = csv_rows(report);
  // One header and five entries: the skipped link, two uploads and two source deletions, matching
  // the total of 5 in the summary.
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"command", "operation", "source", "destination", "status", "error"}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"jov-kelmor mv", "symlink", (tree / "sub/link").string(), "",
                                               "skipped", ""}));
  // Both uploads come before either deletion, so no source file is removed while another is still
  // waiting to be copied. Only the operation is checked, not which of the two files comes first.
  EXPECT_EQ(rows[2][1], "upload");
  EXPECT_EQ(rows[3][1], "upload");
  EXPECT_EQ(rows[4][1], "delete-source");
  EXPECT_EQ(rows[5][1], "delete-source");
  for (std::size_t i = 2; i < rows.size(); ++i) EXPECT_EQ(rows[i][4], "succeeded");
  // The manifest has one row fewer than the report: a header, two uploads and two deletions. The
  // link is not planned work and gets no row.
  auto entries = csv_rows(manifest);
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[1][1], "upload");
  EXPECT_EQ(entries[3][1], "delete-source");
  // Indexing this column is possible because csv_rows keeps empty fields, even one after a
  // trailing comma.
  EXPECT_EQ(entries[3][3], "");  // a deletion has no destination
}

// Two runs use the same local tree. The first has to leave all three files in place, or the second
// would have nothing to filter.
TEST_F(MvEndToEnd, FailedItemOrFilterKeepsTheWholeSource) {
  const auto tree = dir.path() / "photos";
  write_file(tree / "a.jpg", "aa");
  write_file(tree / "b.jpg", "bb");
  write_file(tree / "c.txt", "cc");
  // The pattern names the broken/ destination, so b.jpg fails in the first run only and uploads
  // normally to jpgs/ in the second.
  service.on("POST", ".*/files/broken/b.jpg", [](const testkit::RecordedRequest&) {
    return testkit::FakeResponse{500, {}, testkit::drive_error_body("InternalError", "broken", "x")};
  });
  auto failed = mv({"--recursive", tree.string(), "kelmor://i1/s1/broken/"});
  EXPECT_EQ(failed.exit_code, 1) << failed.stdout_data << failed.stderr_data;
  auto data = envelope(failed)["data"];
  EXPECT_EQ(data["status"], "partial_failure");
  EXPECT_EQ(data["summary"]["failed"], 1);
  // Three files give three uploads and three deletions. One failed upload holds back all three
  // deletions, even those of a.jpg and c.txt, whose uploads went through.
  EXPECT_EQ(data["summary"]["skipped"], 3);  // every delete-source step
  ASSERT_TRUE(data["report_path"].is_string());
  EXPECT_TRUE(std::filesystem::exists(data["report_path"].get<std::string>()));  // in the reports folder

  // A filtered move succeeds with exit code 0 although it removes nothing: the two matching files
  // are copied, and they stay in the source next to c.txt.
  auto filtered = mv({"--recursive", tree.string(), "kelmor://i1/s1/jpgs/", "--include", "*.jpg"});
  ASSERT_EQ(filtered.exit_code, 0) << filtered.stdout_data << filtered.stderr_data;
  EXPECT_EQ(envelope(filtered)["data"]["summary"]["skipped"], 2);
  EXPECT_TRUE(has("s1", "jpgs/b.jpg"));
  EXPECT_FALSE(has("s1", "jpgs/c.txt"));
  for (const char* name : {"a.jpg", "b.jpg", "c.txt"}) EXPECT_TRUE(std::filesystem::exists(tree / name)) << name;
}

TEST_F(MvEndToEnd, TreeMovesBetweenSpacesWithEitherEngine) {
  // Each file holds its own path as content, so archive/deep/b.txt reading "2024/deep/b.txt" shows
  // which source it was copied from.
  for (const char* path : {"2024/a.txt", "2024/deep/b.txt"}) service.model().put_file("i1", "s1", path, path);
  for (const char* path : {"2025/a.txt", "2025/deep/b.txt"}) service.model().put_file("i1", "s1", path, path);

  auto planned = mv({"--recursive", "kelmor://i1/s1/2024/", "kelmor://i1/s2/archive/"});
  ASSERT_EQ(planned.exit_code, 0) << planned.stdout_data << planned.stderr_data;
  EXPECT_EQ(service.model().file("i1", "s2", "archive/deep/b.txt")->content, "2024/deep/b.txt");
  EXPECT_FALSE(has("s1", "2024/a.txt"));
  EXPECT_EQ(count_requests("DELETE", "/folders/2024"), 1u);  // the source goes in one request

  // --no-manifest selects the streaming engine, which reports a null manifest path.
  auto streamed = mv({"--recursive", "kelmor://i1/s1/2025/", "kelmor://i1/s2/later/", "--no-manifest"});
  ASSERT_EQ(streamed.exit_code, 0) << streamed.stdout_data << streamed.stderr_data;
  auto data = envelope(streamed)["data"];
  EXPECT_TRUE(data["manifest_path"].is_null());
  EXPECT_EQ(data["summary"]["succeeded"], 5);  // two rows per file and the source root
  auto rows = csv_rows(data["report_path"].get<std::string>());
  // A header plus five rows. The source root has to be the last one, because its removal must wait
  // until the files under it have been copied.
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows.back()[1], "delete-source-root");
  EXPECT_EQ(rows.back()[2], "kelmor://i1/s1/2025/");
  EXPECT_TRUE(has("s2", "later/deep/b.txt"));
  EXPECT_FALSE(has("s1", "2025/deep/b.txt"));

  // Moving between instances is refused with the tree untouched; later/a.txt is there from the
  // streamed run above.
  auto across = mv({"--recursive", "kelmor://i1/s2/later/", "kelmor://i2/s9/"});
  EXPECT_EQ(across.exit_code, 6);
  EXPECT_TRUE(has("s2", "later/a.txt"));
}

TEST_F(MvEndToEnd, ASourceThatChangesDuringTheMoveStays) {
  for (const char* path : {"live/a.txt", "live/b.txt"}) service.model().put_file("i1", "s1", path, "first");
  // The copy of b.txt answers, then someone writes a new version of it.
  service.on("POST", ".*/files/live/b.txt:copy", [this](const testkit::RecordedRequest& request) {
    // The model answers before the new version is written. In the reverse order the copy would
    // already hold "second" and no change would be left to detect.
    auto answer = service.model().handle(request);
    service.model().put_file("i1", "s1", "live/b.txt", "second");
    return answer;
  });
  auto result = mv({"--recursive", "kelmor://i1/s1/live/", "kelmor://i1/s2/kept/"});
  EXPECT_EQ(result.exit_code, 1) << result.stdout_data << result.stderr_data;
  auto data = envelope(result)["data"];
  // Only b.txt fails. a.txt did not change after its copy, so it is still removed from the source.
  EXPECT_EQ(data["status"], "partial_failure");
  EXPECT_EQ(data["summary"]["failed"], 1);
  EXPECT_EQ(service.model().file("i1", "s1", "live/b.txt")->content, "second");
  EXPECT_FALSE(has("s1", "live/a.txt"));
  // Deleting the folder in one request, as an unchanged tree allows, would take the newer b.txt
  // with it.
  EXPECT_EQ(count_requests("DELETE", "/folders/"), 0u);
}

// A single file moved down: a drive source rewritten after its download
// is not the version that was fetched, so it stays and the move fails.
TEST_F(MvEndToEnd, ASingleDriveFileRewrittenAfterItsDownloadStays) {
  service.model().put_file("i1", "s1", "solo.txt", "first");
  // The answer is built from "first" before the file is rewritten, so the version fetched is
  // already outdated when the source is to be deleted.
  service.on("GET", ".*/files/solo\\.txt", [this](const testkit::RecordedRequest& request) {
    auto answer = service.model().handle(request);
    service.model().put_file("i1", "s1", "solo.txt", "second");
    return answer;
  });
  auto result = mv({"kelmor://i1/s1/solo.txt", (dir.path() / "down").string() + "/"});
  EXPECT_EQ(result.exit_code, 9) << result.stdout_data << result.stderr_data;
  // The failed precondition may be printed on either stream, so both are searched.
  EXPECT_NE((result.stdout_data + result.stderr_data).find("PreconditionFailed"), std::string::npos)
      << result.stdout_data << result.stderr_data;
  EXPECT_EQ(result.stdout_data.find("\"succeeded\""), std::string::npos) << result.stdout_data;
  // The finished download is kept, so both versions exist afterwards: "first" on disk and "second"
  // on the drive.
  EXPECT_EQ(read_file(dir.path() / "down/solo.txt"), "first");
  EXPECT_EQ(service.model().file("i1", "s1", "solo.txt")->content, "second");
}

}  // namespace
}  // namespace zib::kelmor::handler
