// What cp and mv tell about the transfers they ran, through the built
// executable against the loopback fake object service: the progress line
// of every finished part, the envelope of one transfer, the counts of a
// move, a batch toward a bucket name no bucket can have, a streaming move
// whose listing fails part-way, and an interrupted resumable upload that a
// plain rerun leaves behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/fake_object_service/transfer_routes.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::jovzib::handler {
namespace transfer_outcomes_e2e {

namespace fs = std::filesystem;
using testkit::CliRun;
using testkit::Executable;

// The parent folders are made first because an ofstream does not create them. The stream is a
// temporary that closes at the end of its statement, so the bytes are on disk before a test starts
// the executable. An existing file is overwritten.
void write_file(const fs::path& path, const std::string& data) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << data;
}

// Takes the bytes as they are, with no newline translation. A file that cannot be opened reads as
// an empty string, not as an error.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // The search goes on after the whole match, so matches do not overlap: "aa" is counted twice in
  // "aaaa". The part must not be empty, since the position would then never advance.
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// Gives the first value under the name. A parameter that is present with an empty value still
// gives a filled optional, so callers can test for mere presence, as multipart_steps does with
// "uploads".
std::optional<std::string> query_value(const testkit::ObjectRequest& request, const std::string& name) {
  for (const auto& [key, value] : request.query) {
    if (key == name) return value;
  }
  return std::nullopt;
}

// One fake service with its own home and work folders. Runs made through the same Service share
// the home folder, so a profile or a checkpoint left by one run is there for the next. A test that
// needs a clean start builds a new Service.
struct Service {
  Service() {
    fake.add_access_key("AKTO", "secret-to");
    // The returned state is kept because tests steer it between runs: fail_parts names the part
    // numbers that are to fail, and an empty list ends the failures.
    transfers = testkit::add_transfer_routes(fake);
    // These 11 bytes are the source of the remote copies and downloads below, and one test checks
    // the byte count.
    fake.put_object("bkt", "a.txt", "hello world");
    fake.create_bucket("dst");
  }

  CliRun run(std::vector<std::string> args) const { return run_set(Executable::JovZibCli, std::move(args)); }

  // The compatibility set reads its service from its own profile.
  CliRun run_set(Executable set, std::vector<std::string> args) const {
    if (set == Executable::ZibCli && !compat_configured) {
      // Set before the loop, because the loop calls run_set again for the same set. With the flag
      // still false, each of those calls would start the loop anew and the recursion would not
      // end.
      compat_configured = true;
      for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
               {"endpoint", fake.endpoint()},
               {"region", fake.region()},
               {"access_key_id", "AKTO"},
               {"secret_access_key", "secret-to"}}) {
        // A failed setting is reported with its name but does not stop the loop, so one broken run
        // can show more than one failed setting.
        EXPECT_EQ(run_set(Executable::ZibCli, {"config", "set", name, value}).exit_code, 0) << name;
      }
    }
    testkit::CliRunOptions options;
    options.home = home.path();
    options.env = {{"ZIB_CONFIG_PATH", std::nullopt},
                   {"ZIB_CREDENTIALS_PATH", std::nullopt},
                   {"ZIB_PROFILE", std::nullopt},
                   {"ZIB_AUTH_MODE", std::nullopt},
                   {"JOV_STORAGE_UNI_ZIB_CONFIG_BINARY", "jov-zib"},
                   {"ZIB_ENDPOINT", fake.endpoint()},
                   {"ZIB_REGION", fake.region()},
                   {"ZIB_ACCESS_KEY", "AKTO"},
                   {"ZIB_SECRET_KEY", "secret-to"},
                   {"ZIB_MAX_RETRY_COUNT", "1"}};
    // The output option goes in front of the command word. The config commands run without it. The
    // front() call needs at least one argument, so args must not be empty.
    if (args.front() != "config") args.insert(args.begin(), {"--output", "json"});
    return testkit::run_cli(set, std::move(args), std::move(options));
  }

  static nlohmann::json envelope(const CliRun& result) {
    // With exceptions turned off, text that is not JSON gives a discarded value instead of
    // throwing here, so the caller can still print its own failure message.
    return nlohmann::json::parse(result.stdout_data, nullptr, false);
  }

  std::size_t requests(const std::string& method) const {
    std::size_t count = 0;
    for (const auto& request : fake.requests()) count += request.received.method == method ? 1 : 0;
    return count;
  }

  // The checkpoint files below the home folder.
  std::vector<fs::path> checkpoints() const {
    // Walks the whole home folder, so the helper does not depend on where the checkpoints are
    // kept. Prefix and extension must both fit. The order of a directory walk is unspecified,
    // which is why callers check that there is exactly one entry before they take the first.
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(home.path())) {
      if (entry.path().extension() == ".json" && entry.path().filename().string().starts_with("cp-upload-")) {
        found.push_back(entry.path());
      }
    }
    return found;
  }

  void make_hierarchical(const std::string& bucket) {
    // Answers the bucket's HEAD with the type Hns in place of the usual reply. Call it before the
    // run that is to see the bucket as hierarchical.
    fake.on("HEAD", "/" + bucket + "/?", [](const testkit::ObjectRequest&) {
      return testkit::ObjectReply{200, {{"x-bucket-type", "Hns"}}, ""};
    });
  }

  // Kept apart from the work folder, so the search for checkpoints does not walk through the files
  // a test uploads.
  testkit::TempDir home;
  testkit::TempDir work;
  testkit::FakeObjectService fake;
  std::shared_ptr<testkit::TransferRouteState> transfers;
  // Mutable because run_set is const and still has to remember that the profile was written.
  mutable bool compat_configured = false;
};

// Takes the arguments by value, so the caller's vector stays as it was. The target is the source
// of the move, spelled as on the command line, because that is what the callers confirm.
std::vector<std::string> forced(std::vector<std::string> args, const std::string& target) {
  args.insert(args.end(), {"--force", "--confirm", target});
  return args;
}

constexpr std::size_t kPart = 20 * 1024 * 1024;  // the part size of files up to 5 GiB

TEST(TransferOutcomesE2e, EveryFinishedPartPrintsItsProgressLineWhenProgressIsOn) {
  Service service;
  const fs::path big = service.work / "big.bin";
  // One byte over the part size makes two parts: the first has 20,971,520 bytes and the second has
  // 1.
  write_file(big, std::string(kPart + 1, 'b'));
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> lines;  // expected on standard error
  };
  // Ends at the "#" so that each case can add its part number. The space after the number keeps
  // part 1 from matching a part 10.
  const std::string upload_line = "progress operation=upload-part target=zib://dst/big.bin#";
  // A threshold of 1 sends even the 11-byte object through the multipart path, as a copy of one
  // part. The last case runs the same two-part upload with progress off and expects no line.
  const std::vector<Case> cases = {
      {{"cp", big.string(), "zib://dst/big.bin", "--checkpoint", "--checkpoint-threshold", "1", "--progress"},
       {upload_line + "1 status=done\n", upload_line + "2 status=done\n"}},
      {{"cp", "zib://bkt/a.txt", "zib://dst/c.txt", "--checkpoint", "--checkpoint-threshold", "1", "--progress"},
       {"progress operation=copy-part target=zib://dst/c.txt#1 status=done\n"}},
      {{"cp", big.string(), "zib://dst/quiet.bin", "--checkpoint", "--checkpoint-threshold", "1", "--no-progress"},
       {}},
  };
  for (const auto& c : cases) {
    const CliRun run = service.run(c.args);
    ASSERT_EQ(run.exit_code, 0) << c.args[2] << run.stdout_data << run.stderr_data;
    for (const auto& line : c.lines) EXPECT_EQ(count_of(run.stderr_data, line), 1u) << line << run.stderr_data;
    // The total must equal the number of expected lines. This catches a line for an unexpected
    // part, and for the case with an empty list it demands that none was printed.
    EXPECT_EQ(count_of(run.stderr_data, "progress operation="), c.lines.size()) << run.stderr_data;
  }
  EXPECT_EQ(service.fake.object("dst", "big.bin")->size(), kPart + 1);
  EXPECT_EQ(service.fake.object("dst", "c.txt"), "hello world");
}

TEST(TransferOutcomesE2e, ASingleTransferEnvelopeCarriesTheStatusOfItsLastResponse) {
  Service service;
  write_file(service.work / "up.txt", "uploaded bytes");
  const std::string local = (service.work / "down.txt").string();
  struct Case {
    Executable set;
    std::vector<std::string> args;
  };
  // The first two cases send the same small file, once whole and once in parts, so the status
  // comes from a different kind of last request. Both sets then cover a download and an upload.
  const std::vector<Case> cases = {
      {Executable::JovZibCli, {"cp", (service.work / "up.txt").string(), "zib://dst/up.txt"}},
      {Executable::JovZibCli,
       {"cp", (service.work / "up.txt").string(), "zib://dst/parts.txt", "--checkpoint", "--checkpoint-threshold",
        "1"}},
      {Executable::JovZibCli, {"cp", "zib://bkt/a.txt", local}},
      {Executable::JovZibCli, {"cp", "zib://bkt/a.txt", "zib://dst/copied.txt"}},
      {Executable::ZibCli, {"cp", "zib://bkt/a.txt", local}},
      {Executable::ZibCli, {"cp", (service.work / "up.txt").string(), "zib://dst/compat.txt"}},
  };
  for (const auto& [set, args] : cases) {
    const CliRun run = service.run_set(set, args);
    ASSERT_EQ(run.exit_code, 0) << args[2] << run.stdout_data << run.stderr_data;
    // This value must stay non-const. Indexing a non-const JSON object with a missing key gives
    // null, so the comparison fails and prints the envelope; on a const object a missing key is
    // undefined behaviour.
    auto printed = Service::envelope(run);
    EXPECT_EQ(printed["status_code"], 200) << args[2] << " " << printed.dump();
    EXPECT_EQ(printed["data"]["response"]["status_code"], 200) << args[2] << " " << printed.dump();
  }
  // A download's response is what it wrote and the GET's answer.
  auto printed = Service::envelope(service.run({"cp", "zib://bkt/a.txt", local}));
  // A reference into printed, which therefore has to outlive the checks below.
  auto& response = printed["data"]["response"];
  EXPECT_EQ(response["bytes_written"], 11) << printed.dump();
  EXPECT_EQ(response["source"], "zib://bkt/a.txt");
  EXPECT_EQ(response["destination"], local);
  EXPECT_TRUE(response["headers"].is_object()) << printed.dump();
  // The expected tag is computed from the stored text, so it shows that the headers belong to the
  // GET of this very object.
  EXPECT_EQ(response["headers"]["etag"], testkit::object_etag("hello world")) << printed.dump();
}

TEST(TransferOutcomesE2e, AMoveCountsMovedItemsNotTheirSteps) {
  struct Case {
    std::string name;
    std::vector<std::string> extra;
    // Makes the copy of one of the five objects fail with a 403 while the other copies are
    // answered as usual.
    bool fail_one_copy;
    int succeeded;
    int failed;
    int skipped;
  };
  // Five objects; a failed copy keeps every source of a planned move and
  // only its own in a streamed one.
  const std::vector<Case> cases = {
      {"planned", {}, false, 5, 0, 0},
      {"streamed", {"--no-manifest"}, false, 5, 0, 0},
      {"planned, one copy failed", {}, true, 0, 1, 4},
      {"streamed, one copy failed", {"--no-manifest"}, true, 4, 1, 0},
  };
  for (const auto& c : cases) {
    // Each case needs a new service, since a successful move empties the source prefix.
    Service service;
    for (int i = 0; i < 5; ++i) service.fake.put_object("bkt", "many/o" + std::to_string(i), "data");
    if (c.fail_one_copy) {
      service.fake.on("PUT", "/dst/moved/o3", [](const testkit::ObjectRequest&) {
        return testkit::ObjectReply{403, {}, testkit::service_error_body("AccessDenied", "denied")};
      });
    }
    std::vector<std::string> args = {"mv", "zib://bkt/many/", "zib://dst/moved/", "--recursive",
                                     "--batch-concurrency", "2"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const CliRun run = service.run(forced(args, "zib://bkt/many/"));
    // One failed item is enough for exit code 1, even when the other four were moved.
    EXPECT_EQ(run.exit_code, c.failed > 0 ? 1 : 0) << c.name << run.stderr_data;
    auto printed = Service::envelope(run);
    EXPECT_EQ(printed["data"]["succeeded"], c.succeeded) << c.name << " " << printed.dump();
    EXPECT_EQ(printed["data"]["failed"], c.failed) << c.name << " " << printed.dump();
    EXPECT_EQ(printed["data"]["skipped"], c.skipped) << c.name << " " << printed.dump();
  }
}

TEST(TransferOutcomesE2e, ABatchTowardAnImpossibleBucketNameFailsOnceBeforeAnyItem) {
  struct Case {
    Executable set;
    std::string verb;
  };
  for (const auto& [set, verb] : {Case{Executable::JovZibCli, "cp"}, Case{Executable::JovZibCli, "mv"},
                                  Case{Executable::ZibCli, "cp"}}) {
    Service service;
    // Three files, so an error raised per item would appear three times and break the checks for
    // exactly one message.
    for (int i = 0; i < 3; ++i) write_file(service.work / "src" / ("f" + std::to_string(i)), "data");
    const std::string source = (service.work / "src").string();
    // The bucket name "ab" has two characters, one below the lower limit of three.
    std::vector<std::string> args = {verb, source, "zib://ab/out/", "--recursive"};
    if (verb == "mv") args = forced(args, source);
    // The first run on this set also writes the profile. Doing it here keeps those setup runs
    // ahead of the log being cleared.
    if (set == Executable::ZibCli) service.run_set(set, {"config", "set", "region", service.fake.region()});
    // From here the log holds only what the batch itself sends, which must be nothing.
    service.fake.clear_log();
    const CliRun run = service.run_set(set, args);
    EXPECT_EQ(run.exit_code, 6) << verb << run.stdout_data << run.stderr_data;
    EXPECT_EQ(run.stdout_data, "") << verb;
    EXPECT_EQ(count_of(run.stderr_data, "invalid bucket name, the length must be [3, 63]"), 1u)
        << verb << run.stderr_data;
    EXPECT_EQ(count_of(run.stderr_data, "\"kind\": \"validation_error\""), 1u) << verb << run.stderr_data;
    EXPECT_EQ(count_of(run.stderr_data, "warn:"), 0u) << verb << run.stderr_data;
    EXPECT_EQ(service.fake.request_count(), 0u) << verb;
    // Matters most for the move, which must not remove a source file when no transfer took place.
    EXPECT_TRUE(fs::exists(service.work / "src" / "f0")) << verb;
  }
}

TEST(TransferOutcomesE2e, AStreamingMoveKeepsTheLevelsMovedBeforeASubLevelListingFailed) {
  Service service;
  service.make_hierarchical("tree");
  service.fake.put_object("tree", "top/a.txt", "a");
  service.fake.put_object("tree", "top/b.txt", "b");
  service.fake.put_object("tree", "top/sub/c.txt", "c");
  service.fake.on("GET", "/tree/?", [](const testkit::ObjectRequest& request) {
    // Only the listing of the lower level is refused. Any other prefix is handed on to the store,
    // so the upper level is listed normally and its two objects can be moved first.
    if (query_value(request, "prefix") != "top/sub/") return testkit::ObjectReply{testkit::kPassToStore, {}, ""};
    return testkit::ObjectReply{403, {}, testkit::service_error_body("AccessDenied", "no listing below top/")};
  });
  const CliRun run =
      service.run(forced({"mv", "zib://tree/top/", "zib://dst/moved/", "--recursive", "--no-manifest"},
                         "zib://tree/top/"));
  // The failed listing decides the exit code: 5 here, unlike the 1 that a failed copy gives in the
  // move counts test.
  EXPECT_EQ(run.exit_code, 5) << run.stdout_data << run.stderr_data;
  EXPECT_NE(run.stderr_data.find("no listing below top/"), std::string::npos) << run.stderr_data;
  // The upper level is moved; the level that could not be listed stays.
  EXPECT_EQ(service.fake.object("dst", "moved/a.txt"), "a");
  EXPECT_EQ(service.fake.object("dst", "moved/b.txt"), "b");
  EXPECT_FALSE(service.fake.object("tree", "top/a.txt"));
  EXPECT_FALSE(service.fake.object("tree", "top/b.txt"));
  EXPECT_EQ(service.fake.object("tree", "top/sub/c.txt"), "c");
  EXPECT_FALSE(service.fake.object("dst", "moved/sub/c.txt"));
}

TEST(TransferOutcomesE2e, APlainRerunTellsOfTheUploadAndCheckpointAnInterruptedResumableRunLeft) {
  Service service;
  const fs::path file = service.work / "big.bin";
  write_file(file, std::string(kPart + 1, 'r'));
  // Part 1 succeeds and part 2 fails. With a concurrency of 1 the parts go one at a time, so the
  // run stops with an upload begun on the service and a checkpoint in the home folder.
  service.transfers->fail_parts({2});
  const CliRun interrupted = service.run({"cp", file.string(), "zib://dst/big.bin", "--checkpoint",
                                          "--checkpoint-threshold", "1", "--multipart-concurrency", "1"});
  ASSERT_NE(interrupted.exit_code, 0) << interrupted.stdout_data << interrupted.stderr_data;
  const auto left = service.checkpoints();
  // Fatal, because left[0] is used from here to the end of the test.
  ASSERT_EQ(left.size(), 1u);
  const auto checkpoint = nlohmann::json::parse(read_file(left[0]));
  const std::string upload_id = checkpoint.at("upload_id").get<std::string>();

  // Lifts the failure, so what the next run prints comes from the leftovers and not from a new
  // error.
  service.transfers->fail_parts({});
  // No checkpoint option this time: the file is sent anew and the old upload is not resumed.
  const CliRun plain = service.run({"cp", file.string(), "zib://dst/big.bin"});
  ASSERT_EQ(plain.exit_code, 0) << plain.stdout_data << plain.stderr_data;
  EXPECT_EQ(service.fake.object("dst", "big.bin")->size(), kPart + 1);
  // Told once, with the upload id, the checkpoint file and the commands
  // that remove them.
  EXPECT_EQ(count_of(plain.stderr_data, "warn: an interrupted resumable upload to zib://dst/big.bin"), 1u)
      << plain.stderr_data;
  EXPECT_NE(plain.stderr_data.find(left[0].string()), std::string::npos) << plain.stderr_data;
  // The whole command is compared, upload id included, so a user could paste it as printed. The
  // same arguments are run further down.
  const std::string abort = "jov-zib multipart abort --bucket dst --key big.bin --upload-id " + upload_id + " --force";
  EXPECT_NE(plain.stderr_data.find(abort), std::string::npos) << plain.stderr_data;
  // The plain run only tells of the checkpoint and must not delete it.
  EXPECT_TRUE(fs::exists(left[0]));

  // The named command removes the upload; once the checkpoint is gone too,
  // a plain run says nothing more.
  const CliRun aborted = service.run({"multipart", "abort", "--bucket", "dst", "--key", "big.bin", "--upload-id",
                                      upload_id, "--force"});
  EXPECT_EQ(aborted.exit_code, 0) << aborted.stdout_data << aborted.stderr_data;
  // The abort is only known to act on the service side, so the test removes the local checkpoint
  // itself before it expects silence.
  fs::remove(left[0]);
  const CliRun again = service.run({"cp", file.string(), "zib://dst/big.bin"});
  ASSERT_EQ(again.exit_code, 0) << again.stderr_data;
  EXPECT_EQ(count_of(again.stderr_data, "warn:"), 0u) << again.stderr_data;
}

// Where the steps of a multipart transfer stand in the request log: the
// create, the first ListParts (the upload id is "uploadId" on the public
// set, "uploadID" on the compatibility one) and the first part.
struct MultipartSteps {
  // A position in the log, counted from 0. Empty means that the step was not seen, which is how a
  // resumed run shows that it created nothing.
  std::optional<std::size_t> create;
  std::optional<std::size_t> list;
  std::optional<std::size_t> first_part;
};

MultipartSteps multipart_steps(const std::vector<testkit::ObjectRequest>& log) {
  MultipartSteps steps;
  // Each step keeps its first position only. A log of POST with uploads, GET with uploadId, PUT
  // with partNumber 1 and PUT with partNumber 2 gives 0, 1 and 2; the second PUT changes nothing.
  for (std::size_t at = 0; at < log.size(); ++at) {
    const auto& request = log[at];
    const std::string& method = request.received.method;
    if (method == "POST" && query_value(request, "uploads") && !steps.create) steps.create = at;
    const bool names_upload = query_value(request, "uploadId") || query_value(request, "uploadID");
    if (method == "GET" && names_upload && !steps.list) steps.list = at;
    // Uploaded parts and remotely copied parts are both matched here, since the copy case also
    // needs a first part.
    if (method == "PUT" && query_value(request, "partNumber") && !steps.first_part) steps.first_part = at;
  }
  return steps;
}

// A resumable multipart transfer asks the service which parts it holds
// before it sends any part: right after a fresh create, on both sets and
// for a remote copy, and on a rerun whose checkpoint holds an upload id
// and no part yet.
TEST(TransferOutcomesE2e, AMultipartTransferListsTheHeldPartsBeforeItsFirstPart) {
  Service service;
  const fs::path big = service.work / "big.bin";
  write_file(big, std::string(kPart + 1, 'l'));
  struct Case {
    Executable set;
    std::vector<std::string> args;
    std::string key;
  };
  const std::vector<Case> cases = {
      {Executable::JovZibCli,
       {"cp", big.string(), "zib://dst/fresh.bin", "--checkpoint", "--checkpoint-threshold", "1"},
       "fresh.bin"},
      {Executable::JovZibCli,
       {"cp", "zib://bkt/a.txt", "zib://dst/copy.txt", "--checkpoint", "--checkpoint-threshold", "1"},
       "copy.txt"},
      {Executable::ZibCli,
       {"cp", big.string(), "zib://dst/compat.bin", "--checkpoint", "--checkpoint-threshold", "1"},
       "compat.bin"},
  };
  for (const auto& c : cases) {
    // Without this the first positions found would be those of the case before.
    service.fake.clear_log();
    const CliRun run = service.run_set(c.set, c.args);
    ASSERT_EQ(run.exit_code, 0) << c.key << run.stdout_data << run.stderr_data;
    const MultipartSteps steps = multipart_steps(service.fake.requests());
    // All three must be present before the optionals are dereferenced below.
    ASSERT_TRUE(steps.create && steps.list && steps.first_part) << c.key;
    EXPECT_LT(*steps.create, *steps.list) << c.key;
    EXPECT_LT(*steps.list, *steps.first_part) << c.key;
    EXPECT_TRUE(service.fake.object("dst", c.key).has_value()) << c.key;
  }

  // A first run whose first part failed leaves an upload id and no part.
  service.transfers->fail_parts({1});
  const std::vector<std::string> resumable = {"cp", big.string(), "zib://dst/resumed.bin", "--checkpoint",
                                              "--checkpoint-threshold", "1", "--multipart-concurrency", "1"};
  const CliRun failed = service.run(resumable);
  ASSERT_NE(failed.exit_code, 0) << failed.stdout_data << failed.stderr_data;
  // Exactly one also shows that the three successful transfers above left no checkpoint behind.
  ASSERT_EQ(service.checkpoints().size(), 1u);
  const auto left = nlohmann::json::parse(read_file(service.checkpoints()[0]));
  ASSERT_TRUE(left.contains("upload_id")) << left.dump();
  // A checkpoint without the completed_parts field counts as having no parts, the same as an empty
  // list.
  ASSERT_TRUE(left.value("completed_parts", nlohmann::json::array()).empty()) << left.dump();
  service.transfers->fail_parts({});
  // Drops the create request of the failed run, so a create found afterwards could only come from
  // the rerun.
  service.fake.clear_log();
  const CliRun resumed = service.run(resumable);
  ASSERT_EQ(resumed.exit_code, 0) << resumed.stdout_data << resumed.stderr_data;
  const MultipartSteps steps = multipart_steps(service.fake.requests());
  // The rerun uses the upload id from the checkpoint and so opens no new upload.
  EXPECT_FALSE(steps.create);
  ASSERT_TRUE(steps.list && steps.first_part);
  EXPECT_LT(*steps.list, *steps.first_part);
  EXPECT_EQ(service.fake.object("dst", "resumed.bin")->size(), kPart + 1);
}

// Names are compared exactly, letter case included, so the caller has to spell the header as the
// log holds it.
std::optional<std::string> header_value(const testkit::ObjectRequest& request, const std::string& name) {
  for (const auto& [key, value] : request.received.headers) {
    if (key == name) return value;
  }
  return std::nullopt;
}

// A key with a tab copies on the compatibility set, whose copy source is
// encoded twice (the tab first becomes %09); the object-storage set sends
// the key as it is in the header and keeps refusing control characters.
TEST(TransferOutcomesE2e, ATabInAKeyCopiesOnlyWhereTheCopySourceIsEncoded) {
  Service service;
  service.fake.put_object("bkt", "a\tb", "tabbed");
  struct Case {
    Executable set;
    std::string key;
    bool copies;
  };
  for (const auto& c : {Case{Executable::ZibCli, "zib-copy", true}, Case{Executable::JovZibCli, "jov-copy", false}}) {
    service.fake.clear_log();
    const CliRun run = service.run_set(c.set, {"cp", "zib://bkt/a\tb", "zib://dst/" + c.key});
    std::optional<std::string> sent;
    for (const auto& request : service.fake.requests()) {
      // Stays empty when no request carried the header, which the refusing case relies on.
      if (auto source = header_value(request, "x-zib-copy-source")) sent = source;
    }
    if (c.copies) {
      ASSERT_EQ(run.exit_code, 0) << run.stdout_data << run.stderr_data;
      // The tab becomes %09 in the first pass. The second pass turns each slash into %2F and the
      // percent sign into %25, so "/bkt/a%09b" ends as "%2Fbkt%2Fa%2509b".
      EXPECT_EQ(sent, std::optional<std::string>("%2Fbkt%2Fa%2509b"));
      EXPECT_EQ(service.fake.object("dst", c.key), std::optional<std::string>("tabbed"));
    } else {
      EXPECT_EQ(run.exit_code, 6) << run.stdout_data << run.stderr_data;
      EXPECT_NE(run.stderr_data.find("copy source must not contain control characters"), std::string::npos)
          << run.stdout_data << run.stderr_data;
      // The refusal comes before any copy request goes out, so the service never saw a copy
      // source.
      EXPECT_FALSE(sent);
      EXPECT_FALSE(service.fake.object("dst", c.key));
    }
  }
}

}  // namespace transfer_outcomes_e2e
}  // namespace zib::jovzib::handler
