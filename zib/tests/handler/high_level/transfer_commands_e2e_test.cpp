// cp, put, mv and sync through the built executable against the loopback
// fake object service (signatures checked): one table of commands and the
// envelopes they print, batches with failures, guards of the deleting
// commands, flat and hierarchical buckets.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/checksum/crc64.hpp"
#include "platform/process/process.hpp"
#include "platform/text/display_width.hpp"
#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/binary_runner/terminal_lines.hpp"
#include "testkit/binary_runner/terminal_runner.hpp"
#include "testkit/fake_object_service/transfer_routes.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::jovzib::handler {
namespace transfer_e2e {

namespace fs = std::filesystem;
using testkit::CliRun;
using testkit::Executable;

// Gives the bytes unchanged, because the stream is opened in binary mode. A file that cannot be
// opened reads as an empty string, so a test that expects content fails on the comparison and
// needs no separate check that the file exists.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The parent folders are made first, since an output stream creates the file but not its folder.
// An existing file is replaced, which the download test uses to put its old local file back
// between runs.
void write_file(const fs::path& path, const std::string& data) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << data;
}

// The world of one test: a fake service, a home folder for the executable and a work folder for
// local files. Many expected numbers rest on the objects seeded here. The bucket bkt holds three
// objects, two of them below dir/ with 3 bytes each, and dst starts empty. Adding or resizing a
// seed changes the counts in several tests.
struct TransferService {
  TransferService() {
    // The same key pair is given to the executable in service_env. Both places must change
    // together, or the signatures made by the one side no longer match the other.
    fake.add_access_key("AKTC", "secret-tc");
    // Tests steer faults through this shared state while the service runs, such as a failing part,
    // a false checksum or a source replaced in the middle of a move.
    transfers = testkit::add_transfer_routes(fake);
    fake.put_object("bkt", "a.txt", "hello world");
    fake.put_object("bkt", "dir/b.txt", "bee");
    fake.put_object("bkt", "dir/sub/c.txt", "sea");
    fake.create_bucket("dst");
  }

  // The endpoint, region and keys go in as variables, and the variables that would name a config
  // file, credentials file, profile or mode are passed without a value. The progress tests take
  // this same list and add HOME to it themselves.
  std::vector<std::pair<std::string, std::optional<std::string>>> service_env() const {
    return {{"ZIB_CONFIG_PATH", std::nullopt},
            {"ZIB_CREDENTIALS_PATH", std::nullopt},
            {"ZIB_PROFILE", std::nullopt},
            {"ZIB_AUTH_MODE", std::nullopt},
            {"JOV_STORAGE_UNI_ZIB_CONFIG_BINARY", "jov-zib"},
            {"ZIB_ENDPOINT", fake.endpoint()},
            {"ZIB_REGION", fake.region()},
            {"ZIB_ACCESS_KEY", "AKTC"},
            {"ZIB_SECRET_KEY", "secret-tc"},
            {"ZIB_MAX_RETRY_COUNT", "1"}};
  }

  // Standard input is optional here, and an empty string is not the same as none: the put test
  // passes an empty string and expects an object of zero bytes.
  CliRun run(std::vector<std::string> args, std::optional<std::string> stdin_data = std::nullopt) {
    testkit::CliRunOptions options;
    options.home = home.path();
    options.env = service_env();
    options.stdin_data = std::move(stdin_data);
    // JSON output is what envelope parses, so it is added unless the caller chose a format. It
    // goes before the command name. The search looks for the exact word, so a caller has to pass
    // --output and its value as two arguments.
    if (std::find(args.begin(), args.end(), "--output") == args.end()) args.insert(args.begin(), {"--output", "json"});
    return testkit::run_cli(Executable::JovZibCli, std::move(args), std::move(options));
  }

  // Exceptions are off, so output that is not JSON gives a discarded value here. Reading a field
  // of that value throws later, which is why tests check the exit code first and print the raw
  // output with it.
  nlohmann::json envelope(const CliRun& result) {
    return nlohmann::json::parse(result.stdout_data, nullptr, false);
  }

  // Gives the keys in the order of the service's log, which the tests of walk order and delete
  // order compare directly. The bucket is not part of a key, so a test that touches the same key
  // in two buckets cannot tell them apart here.
  std::vector<std::string> requests(const std::string& method) const {
    std::vector<std::string> keys;
    for (const auto& request : fake.requests()) {
      if (request.received.method == method) keys.push_back(request.key);
    }
    return keys;
  }

  // A bucket counts as hierarchical by the header that answers a HEAD on its root. The pattern
  // takes the path with or without the final slash. It has to be set up before the command runs,
  // as the executable asks during the run.
  void make_hierarchical(const std::string& bucket) {
    fake.on("HEAD", "/" + bucket + "/?", [](const testkit::ObjectRequest&) {
      return testkit::ObjectReply{200, {{"x-bucket-type", "Hns"}}, ""};
    });
  }

  testkit::TempDir home;
  testkit::TempDir work;
  testkit::FakeObjectService fake;
  std::shared_ptr<testkit::TransferRouteState> transfers;
};

// The rows share one service and one work folder and run from top to bottom. The last row uploads
// the tree that the fifth row downloaded, so the order of the table matters.
TEST(TransferCommandsE2e, CpTablePrintsTheExpectedEnvelopes) {
  TransferService service;
  write_file(service.work / "up.txt", "uploaded bytes");
  struct Case {
    std::vector<std::string> args;
    std::string pointer;  // into data
    nlohmann::json expected;
  };
  const std::string local = (service.work / "down.txt").string();
  // The numbers come from the seeds: dir/ holds "bee" and "sea", which is two objects and six
  // bytes. A destination with a final slash takes over the name of the source file, so folder/
  // becomes folder/up.txt. An empty prefix is a success with zero items, not an error.
  const std::vector<Case> cases = {
      {{"cp", (service.work / "up.txt").string(), "zib://dst/in/up.txt"}, "/operation", "upload"},
      {{"cp", (service.work / "up.txt").string(), "zib://dst/folder/"}, "/destination", "zib://dst/folder/up.txt"},
      {{"cp", "zib://bkt/a.txt", local}, "/operation", "download"},
      {{"cp", "zib://bkt/a.txt", "zib://dst/copied.txt"}, "/operation", "copy"},
      {{"cp", "zib://bkt/dir/", (service.work / "tree").string(), "--recursive"}, "/succeeded", 2},
      {{"cp", "zib://bkt/dir/", (service.work / "tree2").string(), "--recursive"}, "/total_bytes", 6},
      {{"cp", "zib://dst/nothing/", (service.work / "none").string(), "--recursive"}, "/succeeded", 0},
      {{"cp", "zib://bkt/dir/", "zib://dst/remote-tree/", "--recursive", "--no-manifest"}, "/manifest_path", nullptr},
      {{"cp", (service.work / "tree").string(), "zib://dst/uploaded", "--recursive"}, "/status", "succeeded"},
  };
  for (const auto& c : cases) {
    const CliRun run = service.run(c.args);
    ASSERT_EQ(run.exit_code, 0) << c.args[1] << " " << c.args[2] << "\n" << run.stderr_data << run.stdout_data;
    const auto printed = service.envelope(run);
    // The pointer lookup throws when the field is absent, so the row that expects a null
    // manifest_path also demands that the field is printed.
    EXPECT_EQ(printed["command"], "jov-zib cp");
    EXPECT_EQ(printed["data"].at(nlohmann::json::json_pointer(c.pointer)), c.expected)
        << c.args[1] << " " << c.args[2] << " " << printed.dump();
  }
  // The envelope only tells what the command claims. From here on the stored objects and local
  // files are compared with the source bytes.
  EXPECT_EQ(service.fake.object("dst", "in/up.txt"), "uploaded bytes");
  EXPECT_EQ(service.fake.object("dst", "folder/up.txt"), "uploaded bytes");
  EXPECT_EQ(read_file(local), "hello world");
  EXPECT_EQ(service.fake.object("dst", "copied.txt"), "hello world");
  EXPECT_EQ(read_file(service.work / "tree" / "sub" / "c.txt"), "sea");
  EXPECT_EQ(service.fake.object("dst", "remote-tree/sub/c.txt"), "sea");
  // Neither the source nor the destination of this upload ended in a slash, and the source
  // folder's own name is not in the key: it is uploaded/sub/c.txt, not uploaded/tree/sub/c.txt.
  EXPECT_EQ(service.fake.object("dst", "uploaded/sub/c.txt"), "sea");
}

TEST(TransferCommandsE2e, CpSendsMetadataValuesAsGiven) {
  // "%41" is no encoding of the value: the service sees and verifies it as typed.
  TransferService service;
  write_file(service.work / "up.txt", "uploaded bytes");
  const CliRun run = service.run({"cp", (service.work / "up.txt").string(), "zib://dst/m.txt", "--meta", "note=50%41off"});
  ASSERT_EQ(run.exit_code, 0) << run.stderr_data << run.stdout_data;
  EXPECT_EQ(service.fake.object("dst", "m.txt"), "uploaded bytes");
  // The upload is taken to be the last request of the run. If cp came to send another request
  // after it, this would look at the wrong one.
  const auto sent = service.fake.requests().back();
  ASSERT_TRUE(sent.signature) << sent.signature_error;
  bool found = false;
  for (const auto& [name, value] : sent.received.headers) {
    // The header name is compared by the rules for header names, the value byte by byte. A decoded
    // value would arrive as 50Aoff and one encoded again as 50%2541off, and both leave found at
    // false.
    if (platform::header_name_equals(name, "x-zib-meta-note")) found = value == "50%41off";
  }
  EXPECT_TRUE(found);
}

TEST(TransferCommandsE2e, CpRefusesBadOperandsBeforeAnyTransfer) {
  TransferService service;
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The three refusals have different grounds: source and destination are the same object, a batch
  // option is used without --recursive, and a recursive source is neither an existing folder nor a
  // prefix.
  const std::vector<Case> cases = {
      {{"cp", "zib://bkt/a.txt", "zib://bkt/a.txt"}, "must be different"},
      {{"cp", "zib://bkt/a.txt", "zib://dst/x", "--manifest-path", "m.csv"}, "only valid for batch mode"},
      {{"cp", (service.work / "missing").string(), "zib://dst/x/", "--recursive"},
       "must be a local directory or zib:// prefix"},
  };
  for (const auto& c : cases) {
    // The log is emptied per case, so the check for PUT requests below speaks about this command
    // alone.
    service.fake.clear_log();
    const CliRun run = service.run(c.args);
    EXPECT_EQ(run.exit_code, 6) << c.args[1];
    // The message may be printed on either stream, so both are searched as one text.
    EXPECT_NE((run.stdout_data + run.stderr_data).find(c.message), std::string::npos)
        << run.stdout_data << run.stderr_data;
    EXPECT_TRUE(service.requests("PUT").empty());
  }
}

TEST(TransferCommandsE2e, PlannedCpBatchRecordsAFailedItemAndExitsOne) {
  TransferService service;
  // Five files, f0 to f4, of which the service refuses f3, give the 4 succeeded and 1 failed
  // below. Refusing one from the middle shows that the batch goes on after a failure, as f4 still
  // arrives.
  for (int i = 0; i < 5; ++i) write_file(service.work / "src" / ("f" + std::to_string(i) + ".txt"), "data");
  service.fake.on("PUT", "/dst/out/f3.txt", [](const testkit::ObjectRequest&) {
    return testkit::ObjectReply{403, {{"Content-Type", "application/xml"}},
                                "<Error><Code>AccessDenied</Code><Message>denied</Message></Error>"};
  });
  const auto report = service.work / "report.csv";
  const auto manifest = service.work / "manifest.csv";
  const CliRun run = service.run({"cp", (service.work / "src").string(), "zib://dst/out", "--recursive",
                                  "--report-path", report.string(), "--manifest-path", manifest.string(),
                                  "--batch-concurrency", "2"});
  // Exit code 1 stands for a batch that ran and had a failed item. A command refused before it
  // starts gives 6 in the tests above.
  EXPECT_EQ(run.exit_code, 1) << run.stderr_data;
  const auto printed = service.envelope(run);
  EXPECT_EQ(printed["data"]["succeeded"], 4) << printed.dump();
  EXPECT_EQ(printed["data"]["failed"], 1);
  EXPECT_EQ(printed["data"]["status"], "partial_failure");
  // A failure shows in four places that have to agree: the exit code, the envelope's counts, a
  // warning on standard error and a row in the report. The manifest lists planned items, so it is
  // searched for a file that went well.
  EXPECT_NE(run.stderr_data.find("warn: copy failed source="), std::string::npos) << run.stderr_data;
  EXPECT_NE(read_file(report).find("failed"), std::string::npos);
  EXPECT_NE(read_file(manifest).find("f4.txt"), std::string::npos);
  EXPECT_FALSE(service.fake.object("dst", "out/f3.txt"));
  EXPECT_EQ(service.fake.object("dst", "out/f4.txt"), "data");
}

// A connection the service drops without a status is a transient failure:
// its report row says retryable, as a refused status 403 does not.
TEST(TransferCommandsE2e, AReportMarksADroppedConnectionRetryableAndARefusalNot) {
  TransferService service;
  // The third file succeeds, so the report also holds a row that is not a failure, which the
  // search below has to pass over.
  for (const char* name : {"dropped.txt", "refused.txt", "ok.txt"}) write_file(service.work / "src" / name, "data");
  service.fake.on("PUT", "/dst/up/dropped.txt", [](const testkit::ObjectRequest&) {
    testkit::ObjectReply reply;
    reply.reset_before_head = true;
    return reply;
  });
  service.fake.on("PUT", "/dst/up/refused.txt", [](const testkit::ObjectRequest&) {
    return testkit::ObjectReply{403, {{"Content-Type", "application/xml"}},
                                "<Error><Code>AccessDenied</Code><Message>denied</Message></Error>"};
  });
  const auto report = service.work / "retry-report.csv";
  const CliRun run = service.run({"cp", (service.work / "src").string(), "zib://dst/up/", "--recursive",
                                  "--report-path", report.string()});
  EXPECT_EQ(run.exit_code, 1) << run.stderr_data;
  const std::string rows = read_file(report);
  // Finds the failed row of a file by plain text search and reads its true or false field. It
  // matches a whole field between commas in whatever column it stands, so another column that
  // holds a bare true or false would mislead it.
  const auto retryable_of = [&](const std::string& name) {
    for (std::size_t start = 0; start < rows.size();) {
      // The last row may lack a newline. The search then gives npos, the smaller value is the
      // length of the text, and the next start lies past the end, which stops the loop.
      const std::size_t end = std::min(rows.find('\n', start), rows.size());
      const std::string line = rows.substr(start, end - start);
      start = end + 1;
      if (line.find(name) == std::string::npos || line.find(",failed,") == std::string::npos) continue;
      if (line.find(",true,") != std::string::npos) return std::string("true");
      if (line.find(",false,") != std::string::npos) return std::string("false");
    }
    // A text of its own instead of "false", so that a missing row cannot pass for a failure that
    // is not retryable.
    return std::string("no failed row");
  };
  EXPECT_EQ(retryable_of("dropped.txt"), "true") << rows;
  EXPECT_EQ(retryable_of("refused.txt"), "false") << rows;
}

// Only the name in the request is turned to lower case, so the caller has to pass a lower-case
// name. The value must match exactly. The lambda takes an unsigned char because tolower is
// undefined for negative values other than EOF.
bool has_header(const testkit::ObjectRequest& request, const std::string& name, const std::string& value) {
  for (const auto& [key, text] : request.received.headers) {
    std::string lower = key;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower == name && text == value) return true;
  }
  return false;
}

TEST(TransferCommandsE2e, CpWithoutManifestRunsEachListingPageAndCountsFailures) {
  TransferService service;
  // With one entry to a page, the three objects of bkt cannot come in one listing answer. The
  // copies behind the first page show that a failure on it does not end the listing.
  service.fake.set_page_limit(1);
  service.fake.on("PUT", "/dst/all/a.txt", [](const testkit::ObjectRequest&) {
    return testkit::ObjectReply{403, {{"Content-Type", "application/xml"}},
                                "<Error><Code>AccessDenied</Code><Message>denied</Message></Error>"};
  });
  const CliRun run = service.run({"cp", "zib://bkt", "zib://dst/all", "--recursive", "--no-manifest"});
  EXPECT_EQ(run.exit_code, 1) << run.stdout_data << run.stderr_data;
  const auto printed = service.envelope(run);
  // The seeds give three copies, of which a.txt is refused: 2 succeeded and 1 failed. Without a
  // manifest the field is still printed, as null.
  EXPECT_EQ(printed["data"]["succeeded"], 2) << printed.dump();
  EXPECT_EQ(printed["data"]["failed"], 1);
  EXPECT_EQ(printed["data"]["manifest_path"], nullptr);
  EXPECT_NE(run.stderr_data.find("warn: copy failed source=zib://bkt/a.txt"), std::string::npos) << run.stderr_data;
  EXPECT_EQ(service.fake.object("dst", "all/dir/sub/c.txt"), "sea");
}

TEST(TransferCommandsE2e, CpWithoutManifestRunsEachLevelOfAHierarchicalBucketOnce) {
  TransferService service;
  service.make_hierarchical("tree");
  // Three folder markers, empty and ending in a slash, and three files at different depths. A
  // file's content is its own key, so the checks below can tell which source a copy came from.
  for (const std::string key : {"top/", "top/a.txt", "top/mid/", "top/mid/leaf.txt", "top/mid/deep/", "top/mid/deep/z"}) {
    service.fake.put_object("tree", key, key.ends_with('/') ? "" : key);
  }
  // A streamed copy writes what a planned one writes, every key once.
  struct Case {
    std::string folder;
    std::vector<std::string> extra;
  };
  // Both ways of copying run against the same service and write to folders of their own, so the
  // second cannot lean on objects the first left behind.
  for (const Case& c : {Case{"planned", {}}, Case{"streamed", {"--no-manifest"}}}) {
    service.fake.clear_log();
    std::vector<std::string> args = {"cp", "zib://tree/top/", "zib://dst/" + c.folder + "/", "--recursive",
                                     "--batch-concurrency", "2"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const CliRun run = service.run(args);
    ASSERT_EQ(run.exit_code, 0) << c.folder << run.stdout_data << run.stderr_data;
    std::vector<std::string> written = service.requests("PUT");
    // Sorting puts equal keys side by side, so adjacent_find finds a key that was written twice,
    // as happens when a subtree is walked once for its parent and again for itself.
    std::sort(written.begin(), written.end());
    EXPECT_EQ(std::adjacent_find(written.begin(), written.end()), written.end()) << c.folder;
    // The count the command prints is held to the number of PUT requests the service saw, so a
    // copy that is skipped but counted shows up.
    EXPECT_EQ(service.envelope(run)["data"]["succeeded"], written.size()) << c.folder << run.stdout_data;
    EXPECT_EQ(service.fake.object("dst", c.folder + "/mid/deep/z"), "top/mid/deep/z") << c.folder;
    EXPECT_EQ(service.fake.object("dst", c.folder + "/a.txt"), "top/a.txt") << c.folder;
  }
}

TEST(TransferCommandsE2e, CpWithoutManifestUploadsALocalTreeGroupByGroup) {
  TransferService service;
  // More files than one group holds, an excluded one in the second group,
  // and a link that is never followed.
  const fs::path tree = service.work / "many";
  // The files are spread over d0, d1 and d2 by the remainder of i by 3. File f1000 lands in d1,
  // since 1000 is 3 times 333 plus 1, which is the key looked up below.
  for (int i = 0; i < 1001; ++i) write_file(tree / ("d" + std::to_string(i % 3)) / ("f" + std::to_string(i)), "x");
  write_file(tree / "zz" / "last.skip", "no");
  // The folder zz exists because last.skip was written first. The link points at a real file, so
  // following it would store a 1002nd object.
  fs::create_symlink(tree / "d0" / "f0", tree / "zz" / "link");
  const CliRun run = service.run({"cp", tree.string(), "zib://dst/many", "--recursive", "--no-manifest", "--exclude",
                                  "*.skip", "--batch-concurrency", "8"});
  ASSERT_EQ(run.exit_code, 0) << run.stdout_data << run.stderr_data;
  const auto printed = service.envelope(run);
  EXPECT_EQ(printed["data"]["succeeded"], 1001) << printed.dump();
  // The one skipped item is last.skip. The link is counted neither as succeeded nor as skipped.
  EXPECT_EQ(printed["data"]["skipped"], 1) << printed.dump();
  std::vector<std::string> written = service.requests("PUT");
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written.size(), 1001u);
  EXPECT_EQ(std::adjacent_find(written.begin(), written.end()), written.end());
  EXPECT_EQ(service.fake.object("dst", "many/d1/f1000"), "x");
  EXPECT_FALSE(service.fake.object("dst", "many/zz/last.skip"));
  EXPECT_FALSE(service.fake.object("dst", "many/zz/link"));
}

// One item at a time, in the walk's order: a folder's files by name, then
// its subfolders by name, each one completely before the next.
TEST(TransferCommandsE2e, CpWithoutManifestStartsAFoldersFilesBeforeItsSubfolders) {
  TransferService service;
  const fs::path tree = service.work / "ord";
  // The files are written in an order that differs from the expected one, and a folder named a
  // sits next to files named m and z, so neither creation order nor plain key order gives the
  // right answer by chance.
  for (const char* file : {"z", "m", "b/1", "a/2", "a/z", "a/c/3"}) write_file(tree / file, file);
  const CliRun run = service.run({"cp", tree.string(), "zib://dst/ord/", "--recursive", "--no-manifest",
                                  "--batch-concurrency", "1"});
  ASSERT_EQ(run.exit_code, 0) << run.stdout_data << run.stderr_data;
  // Plain key order would begin with ord/a/2 and put ord/a/c/3 before ord/a/z. With a concurrency
  // of 1 the service's log shows the order in which items were started; with more, the requests
  // could overtake one another.
  EXPECT_EQ(service.requests("PUT"),
            (std::vector<std::string>{"ord/m", "ord/z", "ord/a/2", "ord/a/z", "ord/a/c/3", "ord/b/1"}));
  EXPECT_EQ(service.fake.object("dst", "ord/a/c/3"), "a/c/3");
}

TEST(TransferCommandsE2e, PutStoresStandardInputInOneRequestOrInParts) {
  struct Case {
    std::string input;
    std::vector<std::string> extra;
    std::string operation;
    std::optional<int> parts;
  };
  const std::string ten(10, 'x');
  // The threshold itself already belongs to the multipart side: 9 bytes at a threshold of 10 go in
  // one request, 10 bytes go as an upload of one part. The 25 bytes of the last row make three
  // parts, which fits pieces of 10, 10 and 5. Empty input still stores an object.
  const std::vector<Case> cases = {
      {"", {}, "stdin-upload", std::nullopt},
      {"short", {"--multipart-threshold", "64k"}, "stdin-upload", std::nullopt},
      {std::string(9, 'a'), {"--multipart-threshold", "10"}, "stdin-upload", std::nullopt},
      {ten, {"--multipart-threshold", "10"}, "stdin-multipart-upload", 1},
      {ten + ten + "12345", {"--multipart-threshold", "10B"}, "stdin-multipart-upload", 3},
  };
  // The cases write to the same key one after another, so a later case also shows that put without
  // --no-clobber replaces what is there.
  TransferService service;
  for (const auto& c : cases) {
    std::vector<std::string> args = {"put", "zib://dst/piped.bin"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const CliRun run = service.run(args, c.input);
    ASSERT_EQ(run.exit_code, 0) << c.input.size() << run.stderr_data << run.stdout_data;
    const auto printed = service.envelope(run);
    EXPECT_EQ(printed["command"], "jov-zib put");
    EXPECT_EQ(printed["data"]["operation"], c.operation) << c.input.size();
    EXPECT_EQ(printed["data"]["bytes"], c.input.size());
    // A single-request upload has no expected part count, so the field is compared just for the
    // multipart rows.
    if (c.parts) {
      EXPECT_EQ(printed["data"]["parts"], *c.parts) << printed.dump();
    }
    EXPECT_EQ(service.fake.object("dst", "piped.bin"), c.input) << c.input.size();
  }
}

TEST(TransferCommandsE2e, PutNoClobberAndAFailedPartAbortTheUpload) {
  TransferService service;
  CliRun run = service.run({"put", "zib://bkt/a.txt", "--no-clobber"}, "new");
  EXPECT_NE(run.exit_code, 0);
  EXPECT_EQ(service.fake.object("bkt", "a.txt"), "hello world");
  // The guard has to travel in the upload itself, as If-None-Match with a star, so that the
  // service decides at the moment of writing. A look beforehand would leave a gap in which another
  // writer could create the object. If no PUT was sent, this stays false and the test fails.
  bool guarded = false;
  for (const auto& request : service.fake.requests()) {
    if (request.received.method == "PUT") guarded = has_header(request, "if-none-match", "*");
  }
  EXPECT_TRUE(guarded);

  service.fake.clear_log();
  // At a threshold of 4 the ten bytes divide into aaaa, bbbb and cc, so the failing part comes
  // after one that can be stored and before the last.
  service.transfers->fail_parts({2});
  run = service.run({"put", "zib://dst/big.bin", "--multipart-threshold", "4"}, "aaaabbbbcc");
  EXPECT_NE(run.exit_code, 0) << run.stdout_data;
  // An abort is a DELETE that carries an uploadId; a DELETE without one would remove an object.
  // Exactly one is expected: none would leave stored parts behind, and a second would show that
  // the clean-up ran twice.
  std::size_t aborts = 0;
  for (const auto& request : service.fake.requests()) {
    if (request.received.method == "DELETE" && request.received.raw_query.find("uploadId=") != std::string::npos) {
      ++aborts;
    }
  }
  EXPECT_EQ(aborts, 1u);
  EXPECT_FALSE(service.fake.object("dst", "big.bin"));
}

TEST(TransferCommandsE2e, MvGuardRefusesWithoutForceInAScript) {
  TransferService service;
  CliRun run = service.run({"mv", "zib://bkt/a.txt", "zib://dst/a.txt"});
  EXPECT_NE(run.exit_code, 0);
  EXPECT_NE((run.stdout_data + run.stderr_data).find("--force"), std::string::npos) << run.stdout_data;
  EXPECT_TRUE(service.requests("PUT").empty());
  EXPECT_TRUE(service.fake.object("bkt", "a.txt"));
  // Two ways to get the confirmation wrong: leaving out --confirm, and naming the destination
  // where mv wants the source. The empty string stands for the first.
  for (const std::string confirm : {"", "zib://dst/a.txt"}) {
    std::vector<std::string> args = {"mv", "zib://bkt/a.txt", "zib://dst/a.txt", "--force"};
    if (!confirm.empty()) args.insert(args.end(), {"--confirm", confirm});
    run = service.run(args);
    EXPECT_EQ(run.exit_code, 6) << confirm;
    EXPECT_NE(run.stderr_data.find("--confirm"), std::string::npos) << run.stderr_data;
    EXPECT_TRUE(service.fake.object("bkt", "a.txt"));
  }
  // The log has not been cleared since the start, so this covers the three refused runs together.
  // It must stay before the accepted run, which does write.
  EXPECT_TRUE(service.requests("PUT").empty());
  run = service.run({"mv", "zib://bkt/a.txt", "zib://dst/a.txt", "--force", "--confirm", "zib://bkt/a.txt"});
  EXPECT_EQ(run.exit_code, 0) << run.stdout_data << run.stderr_data;
}

// The target is the side that loses data and has to be repeated as it was typed: the source for
// mv, the destination for sync --delete. Passing the other side makes the command refuse.
std::vector<std::string> forced(std::vector<std::string> args, const std::string& target) {
  args.insert(args.end(), {"--force", "--confirm", target});
  return args;
}

TEST(TransferCommandsE2e, MvMovesOneObjectOrFileAndDeletesItsSource) {
  TransferService service;
  write_file(service.work / "local.txt", "local");
  struct Case {
    std::string source;
    std::string destination;
  };
  const std::string downloaded = (service.work / "down.txt").string();
  // The rows cover the directions of a move: between buckets, from a local file to the service,
  // and from the service to a local file. They use different sources, as a source is gone once its
  // row has run.
  const std::vector<Case> cases = {
      {"zib://bkt/a.txt", "zib://dst/moved.txt"},
      {(service.work / "local.txt").string(), "zib://dst/up/"},
      {"zib://bkt/dir/b.txt", downloaded},
  };
  for (const auto& c : cases) {
    const CliRun run = service.run(forced({"mv", c.source, c.destination}, c.source));
    ASSERT_EQ(run.exit_code, 0) << c.source << run.stdout_data << run.stderr_data;
    const auto printed = service.envelope(run);
    EXPECT_EQ(printed["command"], "jov-zib mv");
    // A single move reports the same operation in the three directions, because it consists of a
    // transfer followed by the removal of its source.
    EXPECT_EQ(printed["data"]["operation"], "copy-delete") << printed.dump();
  }
  EXPECT_FALSE(service.fake.object("bkt", "a.txt"));
  EXPECT_EQ(service.fake.object("dst", "moved.txt"), "hello world");
  EXPECT_FALSE(fs::exists(service.work / "local.txt"));
  EXPECT_EQ(service.fake.object("dst", "up/local.txt"), "local");
  EXPECT_FALSE(service.fake.object("bkt", "dir/b.txt"));
  EXPECT_EQ(read_file(downloaded), "bee");
}

TEST(TransferCommandsE2e, MvKeepsASourceThatChangedBeforeItsDelete) {
  TransferService service;
  // The source is swapped for other content in the middle of the move, after a HEAD. A delete that
  // went by the key alone would now destroy content that was not copied.
  service.transfers->replace_after_head("changed");
  const CliRun run = service.run(forced({"mv", "zib://bkt/a.txt", "zib://dst/a.txt"}, "zib://bkt/a.txt"));
  EXPECT_EQ(run.exit_code, 9) << run.stdout_data << run.stderr_data;
  // The new content survives under the source key and the finished copy stays at the destination.
  // The move is not rolled back, and exit code 9 tells this apart from a failed copy.
  EXPECT_EQ(service.fake.object("bkt", "a.txt"), "changed");
  EXPECT_TRUE(service.fake.object("dst", "a.txt"));
}

TEST(TransferCommandsE2e, RecursiveMvDeletesSourcesOnlyAfterEveryCopySucceeded) {
  for (const bool streamed : {false, true}) {
    // Each mode gets a fresh service, since the moves empty the prefixes they work on and the
    // refusal set below would otherwise stay in force.
    TransferService service;
    std::vector<std::string> args = {"mv", "zib://bkt/dir/", "zib://dst/moved/", "--recursive"};
    if (streamed) args.push_back("--no-manifest");
    CliRun run = service.run(forced(args, "zib://bkt/dir/"));
    ASSERT_EQ(run.exit_code, 0) << run.stdout_data << run.stderr_data;
    auto printed = service.envelope(run);
    EXPECT_EQ(printed["data"]["succeeded"], 2) << printed.dump();  // two objects moved
    EXPECT_FALSE(service.fake.object("bkt", "dir/sub/c.txt"));
    EXPECT_EQ(service.fake.object("dst", "moved/sub/c.txt"), "sea");

    // A failed copy keeps every source of a planned move, and its own source
    // in a streamed one.
    service.fake.put_object("bkt", "two/x.txt", "x");
    service.fake.put_object("bkt", "two/y.txt", "y");
    service.fake.on("PUT", "/dst/again/y.txt", [](const testkit::ObjectRequest&) {
      return testkit::ObjectReply{403, {{"Content-Type", "application/xml"}},
                                  "<Error><Code>AccessDenied</Code><Message>denied</Message></Error>"};
    });
    // A concurrency of 1 makes x.txt go first and succeed before y.txt is refused. The last check
    // depends on that order.
    args = {"mv", "zib://bkt/two/", "zib://dst/again/", "--recursive", "--batch-concurrency", "1"};
    if (streamed) args.push_back("--no-manifest");
    run = service.run(forced(args, "zib://bkt/two/"));
    EXPECT_EQ(run.exit_code, 1) << run.stdout_data << run.stderr_data;
    printed = service.envelope(run);
    EXPECT_EQ(printed["data"]["status"], "partial_failure");
    EXPECT_TRUE(service.fake.object("bkt", "two/y.txt"));
    // At the point of failure x.txt has already been copied. A planned move holds back its deletes
    // until the copies are through, so x.txt is still there. A streamed move has deleted it by
    // then. The source y.txt stays in both modes.
    EXPECT_EQ(service.fake.object("bkt", "two/x.txt").has_value(), !streamed) << streamed;
  }
}

TEST(TransferCommandsE2e, RecursiveMvOfALocalTreeRemovesTheEmptiedFolders) {
  TransferService service;
  write_file(service.work / "tree" / "a.txt", "a");
  write_file(service.work / "tree" / "deep" / "b.txt", "b");
  const std::string source = (service.work / "tree").string();
  const CliRun run = service.run(forced({"mv", source, "zib://dst/tree", "--recursive"}, source));
  ASSERT_EQ(run.exit_code, 0) << run.stdout_data << run.stderr_data;
  EXPECT_EQ(service.fake.object("dst", "tree/deep/b.txt"), "b");
  // The root folder itself must be gone too, not just the files in it. That needs deep to be
  // removed before its parent, as a folder that still has an entry is not empty.
  EXPECT_FALSE(fs::exists(service.work / "tree"));
}

TEST(TransferCommandsE2e, RecursiveMvInAHierarchicalBucket) {
  TransferService service;
  service.make_hierarchical("tree");
  service.fake.put_object("tree", "top/", "");
  service.fake.put_object("tree", "top/mid/", "");
  service.fake.put_object("tree", "top/mid/leaf.txt", "leaf");
  std::vector<std::string> renames;
  // This reply records the query and moves nothing, so the objects below top/ are still in the
  // fake after the first move. The second move relies on finding them there. The list is captured
  // by reference and grows if a further rename is sent.
  service.fake.on("PUT", "/tree/top/", [&renames](const testkit::ObjectRequest& request) {
    renames.push_back(request.received.raw_query);
    return testkit::ObjectReply{200, {}, ""};
  });
  // Inside one bucket the move is one rename request.
  CliRun run = service.run(forced({"mv", "zib://tree/top", "zib://tree/renamed", "--recursive"}, "zib://tree/top"));
  ASSERT_EQ(run.exit_code, 0) << run.stdout_data << run.stderr_data;
  ASSERT_EQ(renames.size(), 1u);
  // The destination was typed without a final slash, and the request names the folder with one,
  // encoded as %2F.
  EXPECT_NE(renames[0].find("name=renamed%2F"), std::string::npos) << renames[0];
  EXPECT_NE(renames[0].find("recursive=true"), std::string::npos) << renames[0];

  // Into another bucket it is never a rename: each object is copied, then
  // deleted children first, folder markers last.
  service.fake.clear_log();
  run = service.run(forced({"mv", "zib://tree/top", "zib://dst/moved", "--recursive"}, "zib://tree/top"));
  // The recording reply is still in place, so a count that stays at one shows that the move to
  // another bucket sent no rename.
  EXPECT_EQ(renames.size(), 1u);
  ASSERT_EQ(run.exit_code, 0) << run.stdout_data << run.stderr_data;
  std::vector<std::string> deleted = service.requests("DELETE");
  // The deepest entry goes first and top/ last, so a folder is empty by the time its marker is
  // deleted. Clearing the log before the run keeps earlier requests out of this list.
  EXPECT_EQ(deleted, (std::vector<std::string>{"top/mid/leaf.txt", "top/mid/", "top/"}));
  EXPECT_EQ(service.fake.object("dst", "moved/mid/leaf.txt"), "leaf");

  // Moving a prefix into itself is refused before anything is written.
  service.fake.put_object("tree", "mid/leaf.txt", "leaf");
  run = service.run(forced({"mv", "zib://tree/mid", "zib://tree/mid/x", "--recursive"}, "zib://tree/mid"));
  EXPECT_EQ(run.exit_code, 6);
  EXPECT_NE(run.stderr_data.find("must not be inside the source prefix"), std::string::npos) << run.stderr_data;
}

// The rows of a small report or manifest file, by column name (no value
// here holds a comma).
std::vector<std::map<std::string, std::string>> csv_rows(const fs::path& path) {
  // The first line gives the column names and each later line becomes a map from name to value.
  // Tests read the maps with at, which throws for a column that is not there, so a renamed column
  // shows up as a failure and not as an empty value.
  std::vector<std::vector<std::string>> lines;
  std::istringstream text(read_file(path));
  for (std::string line; std::getline(text, line);) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
    // getline yields no field after a final comma: "a,b," gives two fields, though it has three
    // columns. The empty last one is added here, or the last column would be missing from the row.
    if (line.ends_with(',')) fields.emplace_back();
    lines.push_back(std::move(fields));
  }
  std::vector<std::map<std::string, std::string>> rows;
  // Starts at 1 to pass over the header. An empty file has no lines, so the loop does not run and
  // lines[0] is not touched.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::map<std::string, std::string> row;
    for (std::size_t column = 0; column < lines[0].size() && column < lines[i].size(); ++column) {
      row[lines[0][column]] = lines[i][column];
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

TEST(TransferCommandsE2e, RecursiveMvPlansACopyAndItsDeletePerItemAndReportsByPlannedId) {
  TransferService service;
  service.make_hierarchical("tree");
  service.fake.put_object("tree", "top/mid/", "");
  service.fake.put_object("tree", "top/mid/leaf.txt", "leaf");
  service.fake.put_object("tree", "top/a.txt", "a");
  service.fake.put_object("bkt", "two/x.txt", "x");
  service.fake.put_object("bkt", "two/y.txt", "y");
  service.fake.on("PUT", "/dst/again/y.txt", [](const testkit::ObjectRequest&) {
    return testkit::ObjectReply{403, {{"Content-Type", "application/xml"}},
                                "<Error><Code>AccessDenied</Code><Message>denied</Message></Error>"};
  });
  struct Case {
    std::string source;
    std::string destination;
    // The size of the manifest follows from these two fields: two rows for each copy and one more
    // for the marker. The first case gives 2 * 3 + 1 = 7 rows, the second 2 * 2 = 4.
    std::size_t copies;
    bool marker_step;  // the source prefix's own marker, listed by no item
    std::string delete_status;
  };
  const std::vector<Case> cases = {
      {"zib://tree/top/", "zib://dst/moved/", 3, true, "succeeded"},
      {"zib://bkt/two/", "zib://dst/again/", 2, false, "skipped"},  // a copy failed
  };
  for (const auto& c : cases) {
    const fs::path manifest = service.work / "manifest.csv";
    const fs::path report = service.work / "report.csv";
    // A concurrency of 1 keeps the copies in order. The files are written anew by the second case
    // under the same names, so they are read inside the loop, right after the run.
    const CliRun run = service.run(forced({"mv", c.source, c.destination, "--recursive", "--batch-concurrency", "1",
                                           "--manifest-path", manifest.string(), "--report-path", report.string()},
                                          c.source));
    ASSERT_EQ(run.exit_code, c.delete_status == "succeeded" ? 0 : 1) << run.stdout_data << run.stderr_data;
    const auto planned = csv_rows(manifest);
    ASSERT_EQ(planned.size(), 2 * c.copies + (c.marker_step ? 1 : 0)) << read_file(manifest);
    // A step is known by its operation and source together, since a copy and the delete that
    // follows it share the same source.
    std::map<std::pair<std::string, std::string>, std::string> planned_ids;
    for (std::size_t i = 0; i < planned.size(); ++i) {
      const auto& row = planned[i];
      // The ids count from 1 in the order of the rows, so row 0 has id 1 and a delete in row 1
      // depends on id 1.
      EXPECT_EQ(row.at("action_id"), std::to_string(i + 1)) << read_file(manifest);
      planned_ids[{row.at("operation"), row.at("source")}] = row.at("action_id");
      if (i < 2 * c.copies) {
        // Each copy is followed by the delete of its source, which waits for it.
        EXPECT_EQ(row.at("operation"), i % 2 == 0 ? "copy" : "delete-source") << read_file(manifest);
        if (i % 2 == 1) {
          EXPECT_EQ(row.at("source"), planned[i - 1].at("source"));
          EXPECT_EQ(row.at("depends_on_action_id"), planned[i - 1].at("action_id"));
        }
      } else {
        EXPECT_EQ(row.at("operation"), "delete-source");
        EXPECT_EQ(row.at("source"), c.source);
      }
    }
    const auto reported = csv_rows(report);
    // Steps that did not run are reported as well: in the second case the deletes appear as
    // skipped and are not left out.
    ASSERT_EQ(reported.size(), planned.size()) << read_file(report);
    for (const auto& row : reported) {
      const std::pair<std::string, std::string> step{row.at("operation"), row.at("source")};
      // A reported step that was not planned makes the map create an empty id here, which then
      // differs from the id in the row. So this check also catches steps the plan does not know.
      EXPECT_EQ(row.at("action_id"), planned_ids[step]) << read_file(report);
      if (row.at("operation") == "delete-source") { EXPECT_EQ(row.at("status"), c.delete_status) << read_file(report); }
    }
  }
  EXPECT_FALSE(service.fake.object("tree", "top/mid/leaf.txt"));
  EXPECT_EQ(service.fake.object("dst", "moved/mid/leaf.txt"), "leaf");
  // The copy of x.txt succeeded, but its delete was skipped because y.txt failed, so the source is
  // still in the bucket.
  EXPECT_TRUE(service.fake.object("bkt", "two/x.txt"));
}

TEST(TransferCommandsE2e, SyncUploadsWhatDiffersAndDeletesOnlyUnfilteredExtras) {
  TransferService service;
  write_file(service.work / "up" / "a.txt", "alpha");
  write_file(service.work / "up" / "sub" / "b.txt", "beta");
  const std::string source = (service.work / "up").string();
  // The destination prefix is empty, so both files differ from it and are uploaded. This also sets
  // up the unchanged files the second run has to skip.
  CliRun run = service.run({"sync", source, "zib://dst/mirror"});
  ASSERT_EQ(run.exit_code, 0) << run.stdout_data << run.stderr_data;
  auto printed = service.envelope(run);
  EXPECT_EQ(printed["data"]["uploaded"], 2) << printed.dump();
  EXPECT_EQ(service.fake.object("dst", "mirror/sub/b.txt"), "beta");

  // Two objects that have no local counterpart. One matches the exclude pattern and one does not,
  // so the delete has to tell them apart.
  service.fake.put_object("dst", "mirror/old.txt", "old");
  service.fake.put_object("dst", "mirror/keep.log", "log");
  run = service.run(forced({"sync", source, "zib://dst/mirror", "--delete", "--exclude", "*.log"}, "zib://dst/mirror"));
  ASSERT_EQ(run.exit_code, 0) << run.stdout_data << run.stderr_data;
  printed = service.envelope(run);
  // The two skipped items are the files uploaded a moment ago. The excluded keep.log is in neither
  // count: a filter takes an object out of the comparison, so it is not treated as an extra
  // either.
  EXPECT_EQ(printed["data"]["skipped"], 2) << printed.dump();
  EXPECT_EQ(printed["data"]["deleted"], 1);
  EXPECT_FALSE(service.fake.object("dst", "mirror/old.txt"));
  EXPECT_TRUE(service.fake.object("dst", "mirror/keep.log"));
}

TEST(TransferCommandsE2e, SyncIncludeParentFiltersBothSidesOnTheSameRelativeKey) {
  TransferService service;
  write_file(service.work / "site" / "a.txt", "alpha");
  write_file(service.work / "site" / "b.log", "local log");
  service.fake.put_object("dst", "pub/site/old.txt", "old");
  service.fake.put_object("dst", "pub/site/keep.log", "remote log");
  const std::string source = (service.work / "site").string();
  // The pattern starts with the folder name, so it matches only if both sides are compared by a
  // key that includes it: site/b.log locally and site/keep.log below pub. Were the name missing on
  // the local side, b.log would be uploaded; missing on the remote side, keep.log would be
  // deleted.
  const CliRun run = service.run(forced(
      {"sync", source, "zib://dst/pub", "--include-parent", "--exclude", "site/*.log", "--delete"}, "zib://dst/pub"));
  ASSERT_EQ(run.exit_code, 0) << run.stdout_data << run.stderr_data;
  EXPECT_EQ(service.fake.object("dst", "pub/site/a.txt"), "alpha");
  EXPECT_FALSE(service.fake.object("dst", "pub/site/b.log"));
  EXPECT_EQ(service.fake.object("dst", "pub/site/keep.log"), "remote log");
  EXPECT_FALSE(service.fake.object("dst", "pub/site/old.txt"));
}

TEST(TransferCommandsE2e, SyncDownDeletesLocalExtrasAndAFailedCopyBlocksEveryDelete) {
  TransferService service;
  const fs::path local = service.work / "down";
  write_file(local / "extra.txt", "extra");
  write_file(local / "b.txt", "bee");  // same size: up to date
  CliRun run = service.run(forced({"sync", "zib://bkt/dir/", local.string(), "--delete"}, local.string()));
  ASSERT_EQ(run.exit_code, 0) << run.stdout_data << run.stderr_data;
  auto printed = service.envelope(run);
  // The prefix holds two objects. sub/c.txt is missing locally and is copied, b.txt has the same
  // three bytes and is skipped, and extra.txt has no counterpart and is deleted.
  EXPECT_EQ(printed["data"]["copied"], 1) << printed.dump();
  EXPECT_EQ(printed["data"]["skipped"], 1);
  EXPECT_EQ(printed["data"]["deleted"], 1);
  EXPECT_FALSE(fs::exists(local / "extra.txt"));
  EXPECT_EQ(read_file(local / "sub" / "c.txt"), "sea");

  // The second run has one thing to copy and one to delete. The files from the first run match by
  // size, so new.txt is the download that meets the false checksum.
  write_file(local / "extra2.txt", "extra");
  service.fake.put_object("bkt", "dir/new.txt", "new");
  service.transfers->advertise_crc64(1);  // every download fails its check
  run = service.run(forced({"sync", "zib://bkt/dir/", local.string(), "--delete"}, local.string()));
  EXPECT_EQ(run.exit_code, 1) << run.stdout_data << run.stderr_data;
  printed = service.envelope(run);
  EXPECT_EQ(printed["data"]["status"], "partial_failure");
  // Zero deletes although extra2.txt is an extra: with a copy missing, the destination is not yet
  // a mirror, so removing files could leave it with less than either side had.
  EXPECT_EQ(printed["data"]["deleted"], 0);
  EXPECT_NE(run.stderr_data.find("warn: sync failed source=zib://bkt/dir/new.txt"), std::string::npos);
  EXPECT_TRUE(fs::exists(local / "extra2.txt"));
}

TEST(TransferCommandsE2e, SyncBetweenPrefixesDeletesFolderMarkersLast) {
  TransferService service;
  service.make_hierarchical("tree");
  service.fake.put_object("tree", "copy/x/", "");
  service.fake.put_object("tree", "copy/x/z/", "");
  service.fake.put_object("tree", "copy/x/y.txt", "y");
  // This has the same size as dir/b.txt in the source and is therefore skipped. It leaves
  // sub/c.txt as the one copy.
  service.fake.put_object("tree", "copy/b.txt", "bee");
  CliRun run = service.run(forced({"sync", "zib://bkt/dir/", "zib://tree/copy", "--delete"}, "zib://tree/copy"));
  ASSERT_EQ(run.exit_code, 0) << run.stdout_data << run.stderr_data;
  const auto printed = service.envelope(run);
  EXPECT_EQ(printed["data"]["copied"], 1) << printed.dump();
  EXPECT_EQ(printed["data"]["skipped"], 1);
  // Plain key order would start with copy/x/, while it still has entries. The file goes first,
  // then the inner marker, then the outer one, so no marker is deleted before what lies below it.
  EXPECT_EQ(service.requests("DELETE"), (std::vector<std::string>{"copy/x/y.txt", "copy/x/z/", "copy/x/"}));
  EXPECT_EQ(service.fake.object("tree", "copy/sub/c.txt"), "sea");
}

TEST(TransferCommandsE2e, SyncDeleteNeedsForceAndConfirmInAScript) {
  TransferService service;
  service.fake.put_object("dst", "m/extra.txt", "x");
  // The guard needs the option pair complete and right: the rows lack both options, lack
  // --confirm, or confirm a different prefix. For sync the prefix to repeat is the destination, as
  // that is where objects are deleted.
  const std::vector<std::vector<std::string>> refused = {
      {"sync", "zib://bkt/dir/", "zib://dst/m", "--delete"},
      {"sync", "zib://bkt/dir/", "zib://dst/m", "--delete", "--force"},
      {"sync", "zib://bkt/dir/", "zib://dst/m", "--delete", "--force", "--confirm", "zib://dst/other"},
  };
  for (const auto& args : refused) {
    const CliRun run = service.run(args);
    EXPECT_NE(run.exit_code, 0) << args.size();
    EXPECT_TRUE(service.fake.object("dst", "m/extra.txt"));
  }
  // The refusals come before the copying too. A sync that copied first and stopped at the deletes
  // would have left PUT requests here.
  EXPECT_TRUE(service.requests("PUT").empty());
  const CliRun run = service.run(forced({"sync", "zib://bkt/dir/", "zib://dst/m", "--delete"}, "zib://dst/m"));
  EXPECT_EQ(run.exit_code, 0) << run.stdout_data << run.stderr_data;
  EXPECT_FALSE(service.fake.object("dst", "m/extra.txt"));
}

TEST(TransferCommandsE2e, SyncDescribeAndHelpSayWhatTheComparisonDoes) {
  TransferService service;
  // The test creates no ./a: a description has to succeed without the source being there. What it
  // prints about the comparison is held to the same promise as the help text below.
  const CliRun described = service.run({"sync", "./a", "zib://dst/b", "--describe"});
  ASSERT_EQ(described.exit_code, 0) << described.stderr_data;
  const auto printed = service.envelope(described);
  const std::string matrix = printed["data"]["scenario_routing"]["sync_matrix"];
  EXPECT_NE(matrix.find("only with --exact-timestamps"), std::string::npos) << matrix;
  EXPECT_NE(matrix.find("--size-only changes nothing"), std::string::npos) << matrix;
  // Help is searched as plain text, not parsed as an envelope.
  const CliRun help = service.run({"sync", "--help"});
  EXPECT_NE(help.stdout_data.find("Accepted, changes nothing"), std::string::npos) << help.stdout_data;
}

TEST(TransferCommandsE2e, LocalOnlyTransfersNeedNoServiceSettings) {
  testkit::TempDir home;
  testkit::TempDir work;
  write_file(work / "src" / "a.txt", "alpha");
  write_file(work / "src" / "sub" / "b.txt", "beta");
  // This does not use TransferService, whose environment would supply an endpoint and keys. Here
  // those variables are passed without a value, so a command that asks for service settings before
  // it looks at its operands fails.
  const auto run = [&](std::vector<std::string> args) {
    testkit::CliRunOptions options;
    options.home = home.path();
    options.env = {{"ZIB_ENDPOINT", std::nullopt}, {"ZIB_ACCESS_KEY", std::nullopt}, {"ZIB_SECRET_KEY", std::nullopt},
                   {"ZIB_CONFIG_PATH", std::nullopt}, {"ZIB_CREDENTIALS_PATH", std::nullopt}};
    args.insert(args.begin(), {"--output", "json"});
    return testkit::run_cli(Executable::JovZibCli, std::move(args), std::move(options));
  };
  const std::string src = (work / "src").string();
  // The commands build on one another: the mv at the end moves one.txt, which the first cp
  // created. A local move needs the same --force and repeated source as a move in a bucket.
  const std::vector<std::vector<std::string>> commands = {
      {"cp", (work / "src" / "a.txt").string(), (work / "one.txt").string()},
      {"cp", src, (work / "copy").string(), "--recursive"},
      {"sync", src, (work / "mirror").string()},
      {"mv", (work / "one.txt").string(), (work / "two.txt").string(), "--force", "--confirm",
       (work / "one.txt").string()},
  };
  for (const auto& args : commands) {
    const CliRun result = run(args);
    EXPECT_EQ(result.exit_code, 0) << args[0] << result.stdout_data << result.stderr_data;
  }
  EXPECT_EQ(read_file(work / "copy" / "sub" / "b.txt"), "beta");
  EXPECT_EQ(read_file(work / "mirror" / "sub" / "b.txt"), "beta");
  EXPECT_EQ(read_file(work / "two.txt"), "alpha");
  EXPECT_FALSE(fs::exists(work / "one.txt"));
}

TEST(TransferCommandsE2e, CompatibilitySetTransfersOnTheInternalSurface) {
  TransferService service;
  write_file(service.work / "c.txt", "compat");
  testkit::CliRunOptions options;
  options.home = service.home.path();
  options.env = service.service_env();
  // The options are captured by reference and passed as a copy, so the calls share one home. That
  // is how the settings stored by the config calls reach the transfers that follow.
  const auto zib = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"--output", "json"});
    return testkit::run_cli(Executable::ZibCli, std::move(args), options);
  };
  // The compatibility set reads its service from its own profile.
  for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
           {"endpoint", service.fake.endpoint()},
           {"region", service.fake.region()},
           {"access_key_id", "AKTC"},
           {"secret_access_key", "secret-tc"}}) {
    ASSERT_EQ(zib({"config", "set", name, value}).exit_code, 0) << name;
  }
  // This set's cp replaces what it writes: a high-risk invocation confirmed with --force.
  CliRun run = zib({"cp", (service.work / "c.txt").string(), "zib://dst/compat.txt", "--force"});
  ASSERT_EQ(run.exit_code, 0) << run.stdout_data << run.stderr_data;
  // The envelope names the set's own command, zib and not jov-zib, although the same kind of
  // transfer runs.
  EXPECT_EQ(service.envelope(run)["command"], "zib cp");
  EXPECT_EQ(service.fake.object("dst", "compat.txt"), "compat");
  // A sync without --delete goes through without --force. The two objects below dir/ make the
  // copied count.
  run = zib({"sync", "zib://bkt/dir/", (service.work / "synced").string()});
  ASSERT_EQ(run.exit_code, 0) << run.stdout_data << run.stderr_data;
  EXPECT_EQ(service.envelope(run)["data"]["copied"], 2);
  EXPECT_EQ(read_file(service.work / "synced" / "sub" / "c.txt"), "sea");
}

TEST(TransferCommandsE2e, CatOfAWholeObjectFailsWhenItsBytesAreNotTheObject) {
  TransferService service;
  testkit::CliRunOptions options;
  options.home = service.home.path();
  options.env = service.service_env();
  // The settings go into the home that both executables use in the loop below. The environment
  // already carries them for the other set.
  for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
           {"endpoint", service.fake.endpoint()},
           {"region", service.fake.region()},
           {"access_key_id", "AKTC"},
           {"secret_access_key", "secret-tc"}}) {
    ASSERT_EQ(testkit::run_cli(Executable::ZibCli, {"config", "set", name, value}, options).exit_code, 0) << name;
  }
  for (const Executable set : {Executable::JovZibCli, Executable::ZibCli}) {
    SCOPED_TRACE(set == Executable::ZibCli ? "zib-cli" : "jov-zib-cli");
    const auto cat = [&](std::vector<std::string> args) { return testkit::run_cli(set, std::move(args), options); };
    CliRun run = cat({"cat", "zib://bkt/a.txt"});
    ASSERT_EQ(run.exit_code, 0) << run.stderr_data;
    EXPECT_EQ(run.stdout_data, "hello world");

    // Damages one answer and then stops, so the ranged read at the end gets true bytes again.
    service.transfers->flip_byte_of_next_get();
    run = cat({"cat", "zib://bkt/a.txt"});
    EXPECT_EQ(run.exit_code, 8) << run.stderr_data;
    // The full 11 bytes are out before the mismatch is known, because the checksum can be judged
    // only at the end of the body. Output cannot be taken back, so the exit code and the message
    // are what a script has to go by.
    EXPECT_EQ(run.stdout_data.size(), 11u);
    EXPECT_NE(run.stdout_data, "hello world");
    EXPECT_NE(run.stderr_data.find("CRC64 mismatch for 'zib://bkt/a.txt'"), std::string::npos) << run.stderr_data;
    EXPECT_NE(run.stderr_data.find("the bytes already written to standard output are not the object"),
              std::string::npos) << run.stderr_data;

    // A range has no whole-object checksum to hold it to.
    run = cat({"cat", "zib://bkt/a.txt", "--range", "0-4"});
    EXPECT_EQ(run.exit_code, 0) << run.stderr_data;
    EXPECT_EQ(run.stdout_data, "hello");
    EXPECT_EQ(run.stderr_data, "");
  }
}

// A body comes in pieces of whatever sizes the connection gives: many of a
// few bytes, then one of megabytes. The file holds exactly the object's
// bytes, their CRC-64 is still held to the service's, and a mismatch leaves
// the old file and no companion behind.
TEST(TransferCommandsE2e, ADownloadKeepsTheExactBytesWhateverChunksTheBodyComesIn) {
  TransferService service;
  std::string data(3 * 1024 * 1024 + 5, '\0');
  // The bytes vary over the whole length, so a piece that is lost, repeated or written at the
  // wrong place changes the content. A body of one repeated byte would hide a swap.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 2654435761u) >> 13);
  service.fake.put_object("bkt", "big.bin", data);
  std::vector<std::size_t> chunks;
  // The sizes run from 1 to 37 and start again. The 400 pieces add up to 7,495 bytes, which leaves
  // more than 3 MiB of the object for the rest.
  for (std::size_t i = 0; i < 400; ++i) chunks.push_back(1 + i % 37);
  service.transfers->send_whole_gets_in_chunks(chunks);
  testkit::CliRunOptions options;
  options.home = service.home.path();
  options.env = service.service_env();
  for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
           {"endpoint", service.fake.endpoint()},
           {"region", service.fake.region()},
           {"access_key_id", "AKTC"},
           {"secret_access_key", "secret-tc"}}) {
    ASSERT_EQ(testkit::run_cli(Executable::ZibCli, {"config", "set", name, value}, options).exit_code, 0) << name;
  }
  for (const Executable set : {Executable::JovZibCli, Executable::ZibCli}) {
    SCOPED_TRACE(set == Executable::ZibCli ? "zib-cli" : "jov-zib-cli");
    // Each executable gets a folder of its own, which holds nothing but the target file. The
    // counts of directory entries below depend on that.
    const fs::path folder = service.work.path() / (set == Executable::ZibCli ? "compat" : "object");
    const fs::path local = folder / "big.bin";
    write_file(local, "old local file");
    const auto cp = [&] {
      return testkit::run_cli(set, {"cp", "zib://bkt/big.bin", local.string()}, options);
    };
    // Has to be set in every pass, as the previous one ended with a false checksum still in force.
    service.transfers->advertise_crc64(std::nullopt);
    CliRun run = cp();
    ASSERT_EQ(run.exit_code, 0) << run.stderr_data;
    // Compared as a plain truth value, so that a failure does not print megabytes of both strings.
    EXPECT_TRUE(read_file(local) == data);
    // One entry means that a successful download leaves no second file next to the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

    write_file(local, "old local file");
    // Flipping one bit of the true checksum gives a value that is certain to differ from it.
    service.transfers->advertise_crc64(platform::crc64(data) ^ 1);
    run = cp();
    EXPECT_EQ(run.exit_code, 8) << run.stderr_data;
    EXPECT_NE(run.stderr_data.find("CRC64 mismatch"), std::string::npos) << run.stderr_data;
    EXPECT_EQ(read_file(local), "old local file");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  }
}

TEST(TransferCommandsE2e, BandwidthLimitIsCheckedAndHoldsForEveryTransfer) {
  TransferService service;
  write_file(service.work / "local.txt", "local");
  // Both operands are local, so no request would be slowed by the limit. The value is checked all
  // the same, and before the copy is made.
  CliRun run = service.run({"cp", (service.work / "local.txt").string(), (service.work / "copy.txt").string(),
                            "--bandwidth-limit", "garbage"});
  EXPECT_EQ(run.exit_code, 6) << run.stdout_data;
  EXPECT_NE(run.stderr_data.find("invalid bandwidth limit 'garbage': expected <number>[B|KB|MB|GB|TB]"),
            std::string::npos) << run.stderr_data;
  EXPECT_FALSE(fs::exists(service.work / "copy.txt"));

  // 200 KiB at 100 KiB per second take two seconds each way, a batch too;
  // only the lower bound is checked.
  const std::string content(100 * 1024, 'z');
  write_file(service.work / "up" / "one.bin", content);
  write_file(service.work / "up" / "two.bin", content);
  // The time includes the start of the process, which can only lengthen it and so does no harm to
  // a lower bound. The steady clock is not moved by changes to the system time.
  const auto timed = [&service](std::vector<std::string> args) {
    const auto started = std::chrono::steady_clock::now();
    const CliRun done = service.run(std::move(args));
    EXPECT_EQ(done.exit_code, 0) << done.stdout_data << done.stderr_data;
    return std::chrono::steady_clock::now() - started;
  };
  // Two files of 100 KiB share the limit. If each transfer had its own, they could run side by
  // side and finish in about one second. The bound of 1800 ms leaves a tenth of the two seconds as
  // slack.
  EXPECT_GE(timed({"cp", (service.work / "up").string(), "zib://dst/up", "--recursive", "--bandwidth-limit", "100KB"}),
            std::chrono::milliseconds(1800));
  EXPECT_EQ(service.fake.object("dst", "up/two.bin"), content);
  // Downloads the objects that the upload above stored into a folder that does not exist yet, so
  // both files have to be transferred.
  EXPECT_GE(timed({"sync", "zib://dst/up", (service.work / "down").string(), "--bandwidth-limit", "100KB"}),
            std::chrono::milliseconds(1800));
  EXPECT_EQ(read_file(service.work / "down" / "one.bin"), content);
}

// Runs jov-zib-cli with its standard error on an 80-column terminal of its
// own; gives the lines the terminal was drawn with.
std::vector<std::string> drawn_on_terminal(const TransferService& service, const std::vector<std::string>& args) {
  testkit::TerminalRunOptions options;
  options.env = service.service_env();
  // This runner is given the home as an ordinary variable, added to the list that service_env
  // returns.
  options.env.emplace_back("HOME", service.home.path().string());
  options.env.emplace_back("NO_COLOR", "1");
  // Standard output stays off the terminal, so the JSON envelope does not mix with the drawn
  // progress lines.
  options.stdout_on_terminal = false;
  options.columns = 80;
  options.keyboard = "";
  std::vector<std::string> full = {"--output", "json"};
  full.insert(full.end(), args.begin(), args.end());
  const auto run = testkit::run_on_terminal(testkit::executable_path(Executable::JovZibCli), full, options);
  EXPECT_EQ(run.exit_code, 0) << run.terminal;
  return testkit::terminal_lines(run.terminal);
}

TEST(TransferCommandsE2e, ProgressAtATerminalCountsBytesAndFilesAndFitsTheWidth) {
  TransferService service;
  const std::string content(200 * 1024, 'p');
  write_file(service.work / "big.bin", content);
  write_file(service.work / "tree" / "a.txt", "a");
  write_file(service.work / "tree" / "b.txt", "b");
  // The limit keeps the upload on the screen long enough to be drawn.
  const auto single = drawn_on_terminal(service, {"cp", (service.work / "big.bin").string(), "zib://dst/big.bin",
                                               "--progress", "--bandwidth-limit", "100KB"});
  const auto batch = drawn_on_terminal(service, {"cp", (service.work / "tree").string(), "zib://dst/tree", "--recursive",
                                              "--progress"});
  // The loops below check just the lines that hold a bar, so a run that drew none would pass them
  // untested. These two flags turn that into a failure.
  bool saw_single = false;
  bool saw_batch = false;
  for (const auto& line : single) {
    if (line.find("jov-zib cp [") == std::string::npos) continue;
    saw_single = true;
    EXPECT_NE(line.find("/200.00 KiB ("), std::string::npos) << line;
    EXPECT_NE(line.find("ETA"), std::string::npos) << line;
    // One column less than the 80 of the terminal: a line that filled the last column could wrap,
    // and redrawing it in place would then leave remains behind.
    EXPECT_LE(platform::display_width(line), 79u) << line;
  }
  for (const auto& line : batch) {
    if (line.find("jov-zib cp [") == std::string::npos) continue;
    saw_batch = true;
    // A batch counts files against a total of 2, where a single transfer counts bytes against
    // 200.00 KiB.
    EXPECT_NE(line.find("/2 files ("), std::string::npos) << line;
    EXPECT_EQ(line.find("parts"), std::string::npos) << line;
    EXPECT_LE(platform::display_width(line), 79u) << line;
  }
  EXPECT_TRUE(saw_single) << testing::PrintToString(single);
  EXPECT_TRUE(saw_batch) << testing::PrintToString(batch);
  EXPECT_EQ(service.fake.object("dst", "big.bin"), content);
}

// A lone upload or download moves its bar as the bytes go, not only at the
// end: the upload is paced by the limit, the download's body stops half-way
// for a while.
TEST(TransferCommandsE2e, ASingleTransferBarMovesAsTheBytesGo) {
  TransferService service;
  const std::string content(200 * 1024, 'm');
  write_file(service.work / "up.bin", content);
  service.fake.put_object("bkt", "stalled.bin", content);
  // The content is captured by value, because the reply is made later, while the command runs. The
  // dot is escaped since the path is a pattern.
  service.fake.on("GET", "/bkt/stalled\\.bin", [content](const testkit::ObjectRequest&) {
    testkit::ObjectReply reply{200, {{"etag", "\"any\""}}, content};
    // The pause falls inside the body, so the download stays part-way for three seconds, long
    // enough for the bar to be drawn there.
    reply.body_stall = std::chrono::seconds(3);
    return reply;
  });
  const std::vector<std::vector<std::string>> runs = {
      {"cp", (service.work / "up.bin").string(), "zib://dst/up.bin", "--progress", "--bandwidth-limit", "100KB"},
      {"cp", "zib://bkt/stalled.bin", (service.work / "down.bin").string(), "--progress"},
  };
  for (const auto& args : runs) {
    SCOPED_TRACE(args[1]);
    const auto lines = drawn_on_terminal(service, args);
    bool part_way = false;
    for (const auto& line : lines) {
      if (line.find("jov-zib cp [") == std::string::npos) continue;
      // One line with part of the 200 KiB is enough. The test does not ask for a certain amount,
      // as that depends on when the bar is redrawn.
      if (testkit::bar_shows_part_of(line, "200.00 KiB")) part_way = true;
    }
    EXPECT_TRUE(part_way) << testing::PrintToString(lines);
  }
  // Pacing and pausing must not cost bytes, so both results are compared with the full content at
  // the end.
  EXPECT_EQ(service.fake.object("dst", "up.bin"), content);
  EXPECT_EQ(read_file(service.work / "down.bin"), content);
}

}  // namespace transfer_e2e
}  // namespace zib::jovzib::handler
