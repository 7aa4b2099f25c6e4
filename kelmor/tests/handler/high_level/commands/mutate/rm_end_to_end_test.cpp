// `jov-kelmor rm` through the built executable: its four routes, filters
// and failures that keep folders, unfinished uploads, refusals, and the
// envelope in every output format.
#include "kelmor/tests/handler/high_level/commands/mutate/mutate_test_support.hpp"

#include "kelmor/src/domain/operations/file_operations.hpp"
#include "kelmor/src/handler/high_level/file_upload.hpp"

namespace zib::kelmor::handler {
namespace {

// Tests fill the fake space through the model, delete through rm(), and compare the envelope, the
// CSV report or manifest, the request log and what is left in the model. The request log and the
// handlers set with service.on last for the whole test, so a count taken after several runs covers
// all of them.
class RmEndToEnd : public testing::MutateCommands {
 protected:
  // The guard wants --force and the target as a kelmor:// URI.
  testkit::CliRun rm(const std::string& target, std::vector<std::string> options = {},
                     const std::string& format = "json") {
    // The target is passed twice in the same spelling, once as the argument and once as the
    // confirmation, so a test that drops the trailing slash drops it in both places.
    std::vector<std::string> args = {"rm", target};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"--force", "--confirm", target});
    return run(std::move(args), format);
  }

  // Creates explicit folders in i1/s1 through the real client. Files put into the model imply
  // their parent folders without creating them, and the tests rely on that difference. A failed
  // assertion here leaves only this helper, and the test itself runs on.
  void folders(std::initializer_list<const char*> paths) {
    for (const char* path : paths) {
      ASSERT_TRUE(domain::create_folder(client(), domain::CreateFolderRequest{"i1", "s1", path}).has_value());
    }
  }
};

TEST_F(RmEndToEnd, SingleRequestRoutes) {
  service.model().put_file("i1", "s1", "f.txt", "x");
  service.model().put_file("i1", "s1", "dir/g.txt", "x");
  service.model().put_file("i1", "s1", "direct/h.txt", "x");
  folders({"dir", "direct"});
  // The version has to be read before the delete, since the model has no such file afterwards.
  const std::string version = service.model().file("i1", "s1", "f.txt")->version_id;

  auto file = rm("kelmor://i1/s1/f.txt");
  ASSERT_EQ(file.exit_code, 0) << file.stdout_data << file.stderr_data;
  auto data = envelope(file)["data"];
  EXPECT_EQ(data["target"], "kelmor://i1/s1/f.txt");
  EXPECT_EQ(data["delete_marker"], false);
  EXPECT_EQ(data["version_id"], version);
  EXPECT_EQ(data["status"], "succeeded");
  EXPECT_FALSE(data.contains("uploads_summary"));

  auto folder = rm("kelmor://i1/s1/dir/");
  ASSERT_EQ(folder.exit_code, 0) << folder.stdout_data << folder.stderr_data;
  // A folder target without --recursive still goes together with the g.txt inside it, and no
  // recursive mode is recorded for it.
  EXPECT_TRUE(envelope(folder)["data"]["recursive_delete_mode"].is_null());
  EXPECT_FALSE(service.model().has_folder("i1", "s1", "dir"));

  const auto report = dir.path() / "direct.csv";
  auto direct = rm("kelmor://i1/s1/direct", {"--recursive", "--recursive-delete-mode", "direct", "--report-path",
                                              report.string()});
  ASSERT_EQ(direct.exit_code, 0) << direct.stdout_data << direct.stderr_data;
  auto record = envelope(direct)["data"];
  EXPECT_EQ(record["recursive_delete_mode"], "direct");
  EXPECT_EQ(record["operation"], "recursive-delete");
  EXPECT_TRUE(record["manifest_path"].is_null());
  auto rows = csv_rows(report);
  // Direct mode hands the whole tree to the service in one request, so the report has a header and
  // a single row, and h.txt gets no row of its own.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1][1], "delete_folder");
  EXPECT_EQ(rows[1][2], "kelmor://i1/s1/direct");
  EXPECT_FALSE(has("s1", "direct/h.txt"));
  EXPECT_EQ(count_requests("DELETE", "/folders/direct"), 1u);
}

// First a filter and then a refused delete leave a file behind, and in both runs the folder
// holding that file has to survive.
TEST_F(RmEndToEnd, BottomUpKeepsWhatAFilterOrAFailureLeaves) {
  for (const char* path : {"tree/a.txt", "tree/keep.log", "tree/sub/b.txt", "tree/sub/c.txt", "other/d.txt"}) {
    service.model().put_file("i1", "s1", path, "x");
  }
  folders({"tree", "tree/sub"});
  const auto manifest = dir.path() / "rm-manifest.csv";
  auto filtered = rm("kelmor://i1/s1/tree/", {"--recursive", "--exclude", "*.log", "--manifest-path",
                                              manifest.string()});
  ASSERT_EQ(filtered.exit_code, 0) << filtered.stdout_data << filtered.stderr_data;
  auto data = envelope(filtered)["data"];
  EXPECT_EQ(data["recursive_delete_mode"], "bottom-up");
  EXPECT_EQ(data["status"], "succeeded");
  // The four successes are a.txt, b.txt, c.txt and the folder tree/sub. The two skips are
  // keep.log, which the filter excludes, and tree, which still holds it.
  EXPECT_EQ(data["summary"], (nlohmann::json{{"failed", 0}, {"skipped", 2}, {"succeeded", 4}, {"total", 6}}));
  EXPECT_TRUE(has("s1", "tree/keep.log"));
  EXPECT_TRUE(service.model().has_folder("i1", "s1", "tree"));
  EXPECT_FALSE(service.model().has_folder("i1", "s1", "tree/sub"));
  EXPECT_FALSE(has("s1", "tree/a.txt"));
  // The sibling tree other/ lies outside the target and must not be touched.
  EXPECT_TRUE(has("s1", "other/d.txt"));
  auto entries = csv_rows(manifest);
  // The header and five planned deletes. The folder tree is planned although it ends up skipped,
  // while the excluded keep.log is not planned at all.
  ASSERT_EQ(entries.size(), 6u);  // a.txt, b.txt, c.txt, sub and the folder itself
  EXPECT_EQ(entries[1][1], "delete_file");

  // Puts back what the first run deleted, so that tree/sub again holds two files and exists as a
  // folder.
  service.model().put_file("i1", "s1", "tree/sub/b.txt", "x");
  service.model().put_file("i1", "s1", "tree/sub/c.txt", "x");
  folders({"tree/sub"});
  service.on("DELETE", ".*/files/tree/sub/b.txt", [](const testkit::RecordedRequest&) {
    return testkit::FakeResponse{403, {}, testkit::drive_error_body("AccessDenied", "no", "x")};
  });
  auto failed = rm("kelmor://i1/s1/tree/sub/", {"--recursive"});
  EXPECT_EQ(failed.exit_code, 1) << failed.stdout_data << failed.stderr_data;
  auto partial = envelope(failed)["data"];
  EXPECT_EQ(partial["status"], "partial_failure");
  EXPECT_EQ(partial["summary"]["failed"], 1);
  EXPECT_TRUE(has("s1", "tree/sub/b.txt"));
  // One refused delete does not stop the others: c.txt is gone, while b.txt and the folder around
  // it stay.
  EXPECT_FALSE(has("s1", "tree/sub/c.txt"));
  EXPECT_TRUE(service.model().has_folder("i1", "s1", "tree/sub"));
}

// A folder that still holds an excluded file is never deleted: its delete
// is not even sent, and its report row says skipped.
TEST_F(RmEndToEnd, BottomUpKeepsFoldersThatHoldExcludedItems) {
  // keep.log sits directly in dir, so it holds back dir alone; dir/sub and dir/other contain
  // nothing that is excluded.
  for (const char* path : {"dir/a.txt", "dir/keep.log", "dir/sub/b.txt", "dir/other/c.txt"}) {
    service.model().put_file("i1", "s1", path, "x");
  }
  folders({"dir", "dir/sub", "dir/other"});
  const auto report = dir.path() / "kept-report.csv";
  auto run = rm("kelmor://i1/s1/dir/", {"--recursive", "--exclude", "*.log", "--report-path", report.string()});
  ASSERT_EQ(run.exit_code, 0) << run.stdout_data << run.stderr_data;
  EXPECT_TRUE(has("s1", "dir/keep.log"));
  EXPECT_FALSE(has("s1", "dir/a.txt"));
  EXPECT_FALSE(has("s1", "dir/sub/b.txt"));
  EXPECT_EQ(envelope(run)["data"]["summary"]["failed"], 0);
  for (const auto& request : service.requests()) {
    if (request.method == "DELETE") {
      // Matching the end of the path leaves deletes of /folders/dir/sub and /folders/dir/other out
      // of this check; those are allowed.
      EXPECT_FALSE(request.path.ends_with("/folders/dir")) << "the folder holding the kept file was deleted";
    }
  }
  bool kept_row = false;
  for (const auto& row : csv_rows(report)) {
    // Column 2 is the source and column 4 the status. The row spells the folder without the
    // trailing slash that the target was typed with.
    kept_row |= row.size() > 4 && row[2] == "kelmor://i1/s1/dir" && row[4] == "skipped";
  }
  EXPECT_TRUE(kept_row);
}

// A file whose delete failed keeps every folder above it: no folder delete
// is sent.
TEST_F(RmEndToEnd, BottomUpKeepsFoldersAboveAFailedDelete) {
  service.model().put_file("i1", "s1", "top/inner/f.txt", "x");
  // g.txt lies beside the failing branch, so top is held back only by what is left deeper down in
  // top/inner.
  service.model().put_file("i1", "s1", "top/g.txt", "x");
  folders({"top", "top/inner"});
  service.on("DELETE", ".*/files/top/inner/f.txt", [](const testkit::RecordedRequest&) {
    return testkit::FakeResponse{403, {}, testkit::drive_error_body("AccessDenied", "no", "x")};
  });
  auto run = rm("kelmor://i1/s1/top", {"--recursive"});
  EXPECT_EQ(run.exit_code, 1) << run.stdout_data << run.stderr_data;
  // Only f.txt counts as failed; the folders kept because of it do not add to the number.
  EXPECT_EQ(envelope(run)["data"]["summary"]["failed"], 1);
  EXPECT_TRUE(has("s1", "top/inner/f.txt"));
  // Counts delete requests for top and top/inner alike, so an attempt that the service refused
  // would show up as well.
  EXPECT_EQ(count_requests("DELETE", "/folders/"), 0u);
}

// The manifest lists the deletes deepest first (more segments, then the
// longer path, then a file before a folder), and the report and the
// manifest of one run spell every source alike, so they join on it.
TEST_F(RmEndToEnd, ManifestFollowsTheDeleteOrderAndJoinsTheReportOnSource) {
  service.model().put_file("i1", "s1", "t/a.txt", "x");
  service.model().put_file("i1", "s1", "t/x/y/deep.txt", "x");
  folders({"t", "t/x", "t/x/y"});
  const auto manifest = dir.path() / "order-manifest.csv";
  const auto report = dir.path() / "order-report.csv";
  auto run = rm("kelmor://i1/s1/t", {"--recursive", "--manifest-path", manifest.string(), "--report-path",
                                     report.string()});
  ASSERT_EQ(run.exit_code, 0) << run.stdout_data << run.stderr_data;

  auto planned = csv_rows(manifest);
  std::vector<std::string> order;
  // Starts at 1 to pass over the header; column 2 is the source.
  for (std::size_t i = 1; i < planned.size(); ++i) order.push_back(planned[i][2]);
  const std::vector<std::string> expected = {"kelmor://i1/s1/t/x/y/deep.txt", "kelmor://i1/s1/t/x/y",
                                             "kelmor://i1/s1/t/a.txt", "kelmor://i1/s1/t/x", "kelmor://i1/s1/t"};
  EXPECT_EQ(order, expected);

  auto rows = csv_rows(report);
  std::vector<std::string> reported;
  for (std::size_t i = 1; i < rows.size(); ++i) reported.push_back(rows[i][2]);
  // This run does not limit its concurrency, so the report rows have no fixed order and both lists
  // are sorted before they are compared.
  std::sort(reported.begin(), reported.end());
  std::vector<std::string> sources = expected;
  std::sort(sources.begin(), sources.end());
  EXPECT_EQ(reported, sources);
}

// With --exclude the manifest lists only the planned deletes, still deepest
// first; "t/y" (a file) comes before "t/x" (a folder) of the same length.
// One delete at a time, so the deletes run in a fixed order: the files in
// manifest order, then the folders level by level, deepest first; a folder
// above a kept file is skipped. A skipped row is written when the walk of
// its level reaches it, while deletes of that level may still run; here
// every skip of a level sorts before that level's deletes, so the whole
// report has one order.
TEST_F(RmEndToEnd, WithAnExcludeTheReportFollowsTheDeleteOrderUnsorted) {
  // archive.log is the excluded file and lies deepest, so it holds back t/x/y, t/x and t one after
  // another.
  for (const char* path : {"t/a.txt", "t/y", "t/x/y/archive.log", "t/x/y/deep.txt"}) {
    service.model().put_file("i1", "s1", path, "x");
  }
  // t/x/z is empty and has no kept file below it, which makes it the one folder this run can
  // delete.
  folders({"t", "t/x", "t/x/y", "t/x/z"});
  const auto manifest = dir.path() / "exclude-manifest.csv";
  const auto report = dir.path() / "exclude-report.csv";
  auto run = rm("kelmor://i1/s1/t", {"--recursive", "--exclude", "*.log", "--batch-concurrency", "1",
                                     "--manifest-path", manifest.string(), "--report-path", report.string()});
  ASSERT_EQ(run.exit_code, 0) << run.stdout_data << run.stderr_data;

  const std::string root = "kelmor://i1/s1/";
  std::vector<std::string> planned;
  const auto manifest_rows = csv_rows(manifest);
  for (std::size_t i = 1; i < manifest_rows.size(); ++i) planned.push_back(manifest_rows[i][2]);
  // The plan is made from the filter alone: archive.log is missing, yet t/x/y, t/x and t are
  // listed although the run later skips them.
  EXPECT_EQ(planned, (std::vector<std::string>{root + "t/x/y/deep.txt", root + "t/x/y", root + "t/x/z",
                                               root + "t/a.txt", root + "t/y", root + "t/x", root + "t"}));

  std::vector<std::string> reported;
  for (const auto& row : csv_rows(report)) {
    // The header drops out here because its source column does not start with the root URI.
    if (row.size() > 4 && row[2].starts_with(root)) reported.push_back(row[1] + " " + row[2] + " " + row[4]);
  }
  // Eight rows: the seven planned deletes and the excluded archive.log. Among the folders, t/x/y
  // is skipped for the kept file, t/x because t/x/y stays, and t because t/x stays.
  EXPECT_EQ(reported, (std::vector<std::string>{
                          "delete_file " + root + "t/x/y/archive.log skipped",
                          "delete_file " + root + "t/x/y/deep.txt succeeded",
                          "delete_file " + root + "t/a.txt succeeded",
                          "delete_file " + root + "t/y succeeded",
                          "delete_folder " + root + "t/x/y skipped",
                          "delete_folder " + root + "t/x/z succeeded",
                          "delete_folder " + root + "t/x skipped",
                          "delete_folder " + root + "t skipped",
                      }));

  std::vector<std::string> deleted;
  for (const auto& request : service.requests()) {
    if (request.method != "DELETE") continue;
    const auto at = request.path.find("/spaces/s1/");
    // "/spaces/s1/" is 11 characters long, so a path ending in /spaces/s1/files/t/y is cut down to
    // files/t/y.
    if (at != std::string::npos) deleted.push_back(request.path.substr(at + 11));
  }
  // Four requests for seven planned deletes: the three skipped folders send none.
  EXPECT_EQ(deleted, (std::vector<std::string>{"files/t/x/y/deep.txt", "files/t/a.txt", "files/t/y",
                                               "folders/t/x/z"}));
  EXPECT_TRUE(has("s1", "t/x/y/archive.log"));
  EXPECT_TRUE(service.model().has_folder("i1", "s1", "t/x/y"));
  EXPECT_FALSE(service.model().has_folder("i1", "s1", "t/x/z"));
}

// A folder delete the service refuses with "not found" is a failed row
// unless this run emptied the folder: a folder that only existed through
// its files goes with the last of them, but one that held nothing was
// never there to delete.
TEST_F(RmEndToEnd, BottomUpReportsAFolderThatIsNotThereAsFailed) {
  const auto report = dir.path() / "missing-report.csv";
  auto missing = rm("kelmor://i1/s1/nothing-here/", {"--recursive", "--report-path", report.string()});
  EXPECT_EQ(missing.exit_code, 1) << missing.stdout_data << missing.stderr_data;
  auto data = envelope(missing)["data"];
  EXPECT_EQ(data["status"], "partial_failure");
  // The target folder itself is the only item, so the total is 1 and nothing is skipped.
  EXPECT_EQ(data["summary"], (nlohmann::json{{"failed", 1}, {"skipped", 0}, {"succeeded", 0}, {"total", 1}}));
  auto rows = csv_rows(report);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1][2], "kelmor://i1/s1/nothing-here");
  EXPECT_EQ(rows[1][4], "failed");

  // No folders() call here, so implicit and implicit/deeper exist only through their files. Once
  // b.txt is deleted, implicit/deeper is gone before its own delete is due, and that must not
  // count as a failure.
  for (const char* path : {"implicit/a.txt", "implicit/deeper/b.txt"}) service.model().put_file("i1", "s1", path, "x");
  auto emptied = rm("kelmor://i1/s1/implicit/", {"--recursive"});
  ASSERT_EQ(emptied.exit_code, 0) << emptied.stdout_data << emptied.stderr_data;
  auto record = envelope(emptied)["data"];
  EXPECT_EQ(record["status"], "succeeded");
  EXPECT_EQ(record["summary"]["failed"], 0);
  EXPECT_FALSE(has("s1", "implicit/a.txt"));
  EXPECT_FALSE(has("s1", "implicit/deeper/b.txt"));
}

TEST_F(RmEndToEnd, IncludeUploadsAbortsTheTargetsUnfinishedUploads) {
  const auto checkpoints = dir.path() / "ckpt";
  // Any PUT now fails, so the upload below is opened but cannot finish.
  service.on("PUT", ".*", [](const testkit::RecordedRequest&) {
    return testkit::FakeResponse{500, {}, testkit::drive_error_body("InternalError", "interrupted", "x")};
  });
  testing::write_file(dir.path() / "big.bin", std::string(1000, 'u'));
  UploadOptions options;
  // With the threshold at 0 even this 1000-byte file gets a checkpoint.
  options.settings.checkpoint_threshold = 0;
  options.checkpoint = true;
  options.checkpoint_path = checkpoints / "big.json";
  // The failure is wanted: it leaves an open upload in the service and its big.json on disk, the
  // two things rm has to clean up.
  ASSERT_FALSE(kelmor_upload_file_with_crc64(client(), dir.path() / "big.bin", {"i1", "s1", "big.bin"}, options)
                   .has_value());
  // rm needs a file to delete, as a missing one ends with exit code 4. Writing it straight into
  // the model avoids the failing PUT handler.
  service.model().put_file("i1", "s1", "big.bin", "an older version");
  ASSERT_EQ(service.model().open_upload_count(), 1u);

  // The run is given the folder of the checkpoint, not the file, and has to find the big.json that
  // belongs to this upload.
  auto result = rm("kelmor://i1/s1/big.bin", {"--include-uploads", "--checkpoint-dir", checkpoints.string()});
  ASSERT_EQ(result.exit_code, 0) << result.stdout_data << result.stderr_data;
  auto data = envelope(result)["data"];
  EXPECT_EQ(data["uploads_summary"]["succeeded"], 1);
  // The open upload, its local checkpoint and the older finished version must all be gone after
  // one run.
  EXPECT_EQ(service.model().open_upload_count(), 0u);
  EXPECT_FALSE(std::filesystem::exists(checkpoints / "big.json"));
  EXPECT_FALSE(has("s1", "big.bin"));
}

TEST_F(RmEndToEnd, RefusalsSendNoDelete) {
  service.model().put_file("i1", "s1", "dir/a.txt", "x");
  struct Case {
    std::string target;
    std::vector<std::string> options;
    int exit_code;
    std::string message;
  };
  // The first five cases are refused with exit code 6 for their target or options. The last one is
  // well formed but names a file that does not exist, which gives 4; its empty message matches any
  // output.
  const std::vector<Case> cases = {
      {"kelmor://i1", {}, 6, "use jov-kelmor del for instances"},
      {"kelmor://i1/s1", {}, 6, "add --recursive to clear a space"},
      {"kelmor://i1/s1", {"--recursive", "--recursive-delete-mode", "direct"}, 6, "cannot target a space root"},
      {"kelmor://i1/s1/dir/", {"--recursive", "--recursive-delete-mode", "direct", "--include", "*.txt"}, 6,
       "does not support --include/--exclude"},
      {"kelmor://i1/s1/dir/a.txt", {"--report-path", "r.csv"}, 6, "only valid for batch mode"},
      {"kelmor://i1/s1/missing.txt", {}, 4, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    auto result = rm(c.target, c.options);
    EXPECT_EQ(result.exit_code, c.exit_code) << result.stdout_data << result.stderr_data;
    EXPECT_NE(result.stderr_data.find(c.message), std::string::npos) << result.stderr_data;
  }
  // Only folder deletes are counted here; that dir/a.txt is still present covers the file targets.
  EXPECT_EQ(count_requests("DELETE", "/folders/"), 0u);
  EXPECT_TRUE(has("s1", "dir/a.txt"));
}

TEST_F(RmEndToEnd, EveryOutputFormatCarriesTheRecord) {
  for (const char* format : {"json", "yaml", "xml", "table", "csv", "markdown"}) {
    SCOPED_TRACE(format);
    // A successful run deletes its file, so each format gets one of its own, such as f-json.txt.
    const std::string path = std::string("f-") + format + ".txt";
    service.model().put_file("i1", "s1", path, "x");
    auto result = rm("kelmor://i1/s1/" + path, {}, format);
    ASSERT_EQ(result.exit_code, 0) << result.stdout_data << result.stderr_data;
    // The formats differ in layout, so the output is searched as plain text for the target URI and
    // the status.
    EXPECT_NE(result.stdout_data.find("kelmor://i1/s1/" + path), std::string::npos) << result.stdout_data;
    EXPECT_NE(result.stdout_data.find("succeeded"), std::string::npos) << result.stdout_data;
    EXPECT_FALSE(has("s1", path));
  }
}

}  // namespace
}  // namespace zib::kelmor::handler
