// The high-level commands through the built executable against the loopback
// fake object service: one table of commands and the envelopes they print,
// the dry runs, and the guards without a terminal.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/binary_runner/terminal_runner.hpp"
#include "testkit/fake_object_service/object_action_routes.hpp"
#include "platform/process/process.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::jovzib::handler::high_level_e2e {
namespace {

using testkit::CliRun;
using testkit::Executable;

// Each test builds its own instance, so objects, buckets and the request log start fresh. The
// three objects hold 11 + 3 + 3 = 17 bytes; the du and dry-run tests expect exactly that total, so
// a change to a body here has to be carried over to them.
struct HighLevelService {
  HighLevelService() {
    // The same pair is handed to the executable by service_env(); the two places have to change
    // together.
    fake.add_access_key("AKHL", "secret-hl");
    // The state returned with the routes is kept in a member, so it lives as long as the fake
    // does.
    actions = testkit::add_object_action_routes(fake);
    fake.put_object("bkt", "a.txt", "hello world");
    fake.put_object("bkt", "dir/b.txt", "bee");
    fake.put_object("bkt", "dir/sub/c.txt", "sea");
    fake.create_bucket("empty");
  }

  // Names paired with nullopt carry no value, and the remaining pairs point the executable at the
  // fake. It is kept apart from run() because the terminal helper and the listing-mode test fill
  // options of their own from it.
  std::vector<std::pair<std::string, std::optional<std::string>>> service_env() const {
    return {{"ZIB_CONFIG_PATH", std::nullopt},
                   {"ZIB_CREDENTIALS_PATH", std::nullopt},
                   {"ZIB_PROFILE", std::nullopt},
                   {"ZIB_AUTH_MODE", std::nullopt},
                   {"JOV_STORAGE_UNI_ZIB_CONFIG_BINARY", std::nullopt},
                   {"ZIB_ENDPOINT", fake.endpoint()},
                   {"ZIB_REGION", fake.region()},
                   {"ZIB_ACCESS_KEY", "AKHL"},
                   {"ZIB_SECRET_KEY", "secret-hl"},
                   {"ZIB_MAX_RETRY_COUNT", "1"}};
  }

  CliRun run(std::vector<std::string> args) {
    testkit::CliRunOptions options;
    options.home = home.path();
    options.env = service_env();
    if (std::find(args.begin(), args.end(), "--output") == args.end()) args.insert(args.begin(), {"--output", "json"});
    return testkit::run_cli(Executable::JovZibCli, std::move(args), std::move(options));
  }

  // For commands that must succeed. A non-zero exit is recorded without stopping the test, and the
  // parse runs with exceptions off, so output that is not JSON comes back as a discarded value
  // instead of throwing here. Tests that expect a failing exit call run() instead.
  nlohmann::json envelope(std::vector<std::string> args) {
    const CliRun result = run(std::move(args));
    EXPECT_EQ(result.exit_code, 0) << result.stderr_data;
    return nlohmann::json::parse(result.stdout_data, nullptr, false);
  }

  // The executable's home folder, also used by tests as the place for manifests and reports they
  // ask for.
  testkit::TempDir home;
  testkit::FakeObjectService fake;
  std::shared_ptr<testkit::ObjectActionState> actions;
};

// The cases share one service, which works because each of them only reads; a command that changes
// the bucket would alter what later rows see.
TEST(HighLevelE2e, CommandTablePrintsTheExpectedEnvelopes) {
  struct Case {
    std::vector<std::string> args;
    std::string command;
    std::string pointer;  // a JSON pointer into data
    nlohmann::json expected;
  };
  // In the find row, "--size -5" drops the 11-byte a.txt and keeps the two 3-byte objects, so
  // index 1 is dir/sub/c.txt after dir/b.txt. The name "c" without a wildcard still matches c.txt.
  // A stat of a bare bucket answers under the command name of bucket head.
  const std::vector<Case> cases = {
      {{"ls", "zib://bkt"}, "jov-zib ls", "/common_prefixes", nlohmann::json::array({"dir/"})},
      {{"ls", "zib://bkt"}, "jov-zib ls", "/objects/0/key", "a.txt"},
      {{"ls", "zib://bkt/dir/"}, "jov-zib ls", "/objects/0/size", 3},
      {{"ls"}, "jov-zib ls", "/client_side_truncated", false},
      {{"stat", "zib://bkt/a.txt"}, "jov-zib stat", "/status_code", 200},
      {{"presign", "zib://bkt/a.txt", "--method", "get", "--expires", "60"}, "jov-zib presign", "/method", "GET"},
      {{"presign", "zib://bkt/a.txt", "--expires", "60"}, "jov-zib presign", "/expires", 60},
      {{"find", "zib://bkt", "--name", "*.txt", "--size", "-5"}, "jov-zib find", "/matches/1/key", "dir/sub/c.txt"},
      {{"find", "zib://bkt/dir/", "--name", "c"}, "jov-zib find", "/matches/0/key", "dir/sub/c.txt"},
      {{"stat", "zib://bkt"}, "jov-zib bucket head", "/bucket", "bkt"},
  };
  HighLevelService service;
  for (const auto& c : cases) {
    const auto printed = service.envelope(c.args);
    // Fatal, because indexing a discarded value in the next lines would throw instead of naming
    // the failing case.
    ASSERT_TRUE(printed.is_object()) << c.args[0];
    EXPECT_EQ(printed["command"], c.command) << c.args[0];
    // at() with a JSON pointer throws when the path is absent, so a missing field fails the test
    // rather than comparing as null.
    EXPECT_EQ(printed["data"].at(nlohmann::json::json_pointer(c.pointer)), c.expected) << c.args[0] << c.pointer;
  }
}

TEST(HighLevelE2e, DuCountsEveryObjectBelowTheTarget) {
  HighLevelService service;
  // With one entry to a page the three objects cannot arrive in a single listing answer, so the
  // total is right only if du follows the continuation to the end.
  service.fake.set_page_limit(1);
  const auto printed = service.envelope({"du", "zib://bkt"});
  // 17 is the sum 11 + 3 + 3. It is looked for as text anywhere in data, so this test does not fix
  // the name of the field that carries it.
  EXPECT_NE(printed["data"].dump().find("17"), std::string::npos) << printed.dump();
  EXPECT_EQ(printed["command"], "jov-zib du");
}

// The folder markers are empty objects whose keys end in a slash, so the tree has three keys to
// delete: two markers and one leaf.
TEST(HighLevelE2e, HierarchicalBucketsAreWalkedAndDeletedChildrenFirst) {
  HighLevelService service;
  service.fake.put_object("tree", "top/", "");
  service.fake.put_object("tree", "top/mid/", "");
  service.fake.put_object("tree", "top/mid/leaf.txt", "leaf");
  // Replaces the bucket's HEAD answer so that it announces a hierarchical bucket. The pattern
  // takes the path with or without the closing slash.
  service.fake.on("HEAD", "/tree/?", [](const testkit::ObjectRequest&) {
    return testkit::ObjectReply{200, {{"x-bucket-type", "Hns"}}, ""};
  });
  const auto usage = service.envelope({"--verbose", "du", "zib://tree"});
  // The header says "Hns" while the envelope prints "hns", so the comparison also covers the
  // change of case.
  EXPECT_NE(usage["data"].dump().find(R"("bucket_mode":"hns")"), std::string::npos) << usage.dump();

  // Drops the requests of the du run, so the log read below belongs to the removal alone.
  service.fake.clear_log();
  const auto removed = service.envelope({"rm", "zib://tree/top/", "--recursive", "--force", "--confirm", "zib://tree/top/"});
  // Both markers count as removed objects next to the leaf: 1 + 2 = 3.
  EXPECT_EQ(removed["data"]["summary"]["succeeded"], 3);
  std::vector<std::string> deleted;
  for (const auto& request : service.fake.requests()) {
    if (request.received.method == "DELETE") deleted.push_back(request.key);
  }
  // The log keeps the order of arrival, so this fixes the sequence as well as the set: the leaf
  // first, then its folder, then the folder above. Deletes sent side by side could break the
  // order.
  EXPECT_EQ(deleted, (std::vector<std::string>{"top/mid/leaf.txt", "top/mid/", "top/"}));
}

// The three listing commands run over the same prefix, each with a manifest file of its own name
// in the home folder.
TEST(HighLevelE2e, ListingsWriteTheirManifestWhenAsked) {
  HighLevelService service;
  for (const std::string command : {"ls", "find", "du"}) {
    const auto path = service.home / (command + ".jsonl");
    const CliRun run = service.run({command, "zib://bkt/dir/", "--manifest-path", path.string()});
    ASSERT_EQ(run.exit_code, 0) << command << run.stderr_data;
    std::ifstream in(path);
    // Reads the whole file, newlines included. The extra parentheses around the first iterator
    // keep the line from being parsed as a function declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("zib://bkt/dir/b.txt"), std::string::npos) << command << text;
  }
}

// JSON output keeps prefixes and objects in two lists, while the CSV has one table. Passing
// "--output" here keeps run() from adding its JSON default.
TEST(HighLevelE2e, LsAsCsvShowsTheMergedEntriesSorted) {
  HighLevelService service;
  const CliRun run = service.run({"--output", "csv", "ls", "zib://bkt", "--sort", "size", "--columns", "key,size"});
  ASSERT_EQ(run.exit_code, 0) << run.stderr_data;
  const auto dir = run.stdout_data.find("dir/");
  const auto file = run.stdout_data.find("a.txt");
  ASSERT_NE(dir, std::string::npos) << run.stdout_data;
  ASSERT_NE(file, std::string::npos) << run.stdout_data;
  // Offsets in the text stand for row order. By key a.txt would precede dir/, so finding dir/
  // first shows the size order, with the prefix ahead of the 11-byte object.
  EXPECT_LT(dir, file) << run.stdout_data;
}

// cat writes the object's bytes as they are, with no envelope, even though run() asks for JSON.
TEST(HighLevelE2e, CatStreamsTheObjectOrARange) {
  HighLevelService service;
  const CliRun whole = service.run({"cat", "zib://bkt/a.txt"});
  ASSERT_EQ(whole.exit_code, 0) << whole.stderr_data;
  EXPECT_EQ(whole.stdout_data, "hello world");
  // Both ends of the range count, so 0-4 yields five bytes.
  const CliRun range = service.run({"cat", "zib://bkt/a.txt", "--range", "0-4"});
  ASSERT_EQ(range.exit_code, 0) << range.stderr_data;
  EXPECT_EQ(range.stdout_data, "hello");
  // The earlier cat runs already sent requests, so the check compares with this count instead of
  // zero. A range whose start lies past its end has to be refused before anything is sent.
  const std::size_t before = service.fake.request_count();
  const CliRun refused = service.run({"cat", "zib://bkt/a.txt", "--range", "10-5"});
  EXPECT_EQ(refused.exit_code, 6);
  EXPECT_EQ(service.fake.request_count(), before);
  // A missing key has its own exit code, 4, apart from the 6 of a refused argument. Standard
  // output must stay empty, or a pipe would take an error text for content.
  const CliRun missing = service.run({"cat", "zib://bkt/none"});
  EXPECT_EQ(missing.exit_code, 4);
  EXPECT_EQ(missing.stdout_data, "");
}

// Neither a method nor an expiry is given, so this goes through the command's defaults. It checks
// that the address starts at the fake's endpoint and carries a signature.
TEST(HighLevelE2e, PresignedUrlIsAcceptedByTheService) {
  HighLevelService service;
  const auto printed = service.envelope({"presign", "zib://bkt/a.txt"});
  // The conversion to a string throws when the field is absent or of another type, which also ends
  // the test as failed.
  const std::string url = printed["data"]["url"];
  EXPECT_TRUE(url.starts_with(service.fake.endpoint())) << url;
  EXPECT_NE(url.find("Signature"), std::string::npos) << url;
}

// run() gives the executable no terminal to ask on, so without --force the command has to stop by
// itself.
TEST(HighLevelE2e, RmWithoutForceOutsideATerminalIsRefusedBeforeAnyRequest) {
  HighLevelService service;
  const CliRun refused = service.run({"rm", "zib://bkt/a.txt"});
  EXPECT_EQ(refused.exit_code, 6) << refused.stderr_data;
  // The service is new and this was the first command, so zero means that not even a lookup was
  // sent before the refusal.
  EXPECT_EQ(service.fake.request_count(), 0u);
  EXPECT_TRUE(service.fake.object("bkt", "a.txt").has_value());
  // The same target goes through once --force is given and --confirm repeats the address, which
  // shows that the refusal came from the guard.
  const CliRun removed = service.run({"rm", "zib://bkt/a.txt", "--force", "--confirm", "zib://bkt/a.txt"});
  ASSERT_EQ(removed.exit_code, 0) << removed.stderr_data;
  EXPECT_FALSE(service.fake.object("bkt", "a.txt").has_value());
}

// Runs the executable on a terminal of its own with the given keyboard
// input; standard output and error both come back in stdout_data.
platform::ProcessResult run_on_terminal(const HighLevelService& service, const std::string& command_line,
                                        const std::string& typed) {
  testkit::TerminalRunOptions options;
  options.env = service.service_env();
  // The options used by run() have a field for the home folder; here it is passed as the HOME
  // variable.
  options.env.emplace_back("HOME", service.home.path().string());
  options.keyboard = typed;
  // The command line comes as one string, and "--output json" is placed ahead of its words, as
  // run() does for its lists.
  return testkit::drawn_as_output(testkit::run_on_terminal(
      testkit::executable_path(Executable::JovZibCli), testkit::command_words({"--output", "json"}, command_line),
      options));
}

// Two answers to the same question: "n" must leave the object for the second run, which then
// deletes it with "yes". The typed text includes the newline that ends the answer.
TEST(HighLevelE2e, AtATerminalRmAsksAndOnlyYesDeletes) {
  HighLevelService service;
  const auto refused = run_on_terminal(service, "rm zib://bkt/a.txt", "n\n");
  EXPECT_EQ(refused.exit_code, 6) << refused.stdout_data;
  EXPECT_NE(refused.stdout_data.find("Type 'yes' to proceed"), std::string::npos) << refused.stdout_data;
  // Has to be checked before the second run, which sends requests. Zero shows that the question
  // comes before any traffic.
  EXPECT_EQ(service.fake.request_count(), 0u);
  const auto accepted = run_on_terminal(service, "rm zib://bkt/a.txt", "yes\n");
  EXPECT_EQ(accepted.exit_code, 0) << accepted.stdout_data;
  EXPECT_FALSE(service.fake.object("bkt", "a.txt").has_value());
}

// The prefix covers dir/b.txt and dir/sub/c.txt, hence two successes; a.txt lies beside it and has
// to survive.
TEST(HighLevelE2e, RecursiveRmDeletesThePrefixAndReportsRows) {
  HighLevelService service;
  const auto report = service.home / "rm.csv";
  const auto printed =
      service.envelope({"rm", "zib://bkt/dir/", "--recursive", "--force", "--confirm", "zib://bkt/dir/", "--report-path", report.string()});
  EXPECT_EQ(printed["data"]["summary"]["succeeded"], 2);
  std::ifstream in(report);
  const std::string rows((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(rows.find("zib://bkt/dir/sub/c.txt"), std::string::npos) << rows;
  EXPECT_NE(rows.find("succeeded"), std::string::npos) << rows;
  EXPECT_EQ(printed["data"]["summary"]["failed"], 0);
  EXPECT_FALSE(service.fake.object("bkt", "dir/b.txt").has_value());
  EXPECT_FALSE(service.fake.object("bkt", "dir/sub/c.txt").has_value());
  EXPECT_TRUE(service.fake.object("bkt", "a.txt").has_value());
}

// Two removals in one service, over the separate prefixes vers and dir/, so the first leaves the
// objects counted by the second in place.
TEST(HighLevelE2e, RmRemovesEveryVersionAndIncompleteUploads) {
  HighLevelService service;
  service.fake.put_object_version("bkt", "vers/v.txt", "v1", "one");
  service.fake.put_object_version("bkt", "vers/v.txt", "v2", "two");
  const auto versions = service.envelope({"rm", "zib://bkt/vers", "--recursive", "--all-versions", "--force", "--confirm", "zib://bkt/vers"});
  EXPECT_EQ(versions["command"], "jov-zib rm all-versions");
  // Two versions of one key count as two removed items.
  EXPECT_EQ(versions["data"]["summary"]["succeeded"], 2);

  // The returned upload id is what the report is searched for, since an unfinished upload has no
  // object of its own.
  const std::string upload = service.fake.create_upload("bkt", "dir/big.bin");
  const auto report = service.home / "uploads.csv";
  const auto removed = service.envelope(
      {"rm", "zib://bkt/dir/", "--recursive", "--include-uploads", "--force", "--confirm", "zib://bkt/dir/", "--report-path", report.string()});
  // Two stored objects under dir/ and one unfinished upload make three.
  EXPECT_EQ(removed["data"]["summary"]["succeeded"], 3) << removed.dump();
  std::ifstream in(report);
  const std::string rows((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(rows.find(upload), std::string::npos) << rows;
}

TEST(HighLevelE2e, ATruncatedUploadListingWithoutMarkerFailsTheRemoval) {
  HighLevelService service;
  // Object listings and upload listings share this path, so the handler has to tell them apart by
  // the query.
  service.fake.on("GET", "/bkt/?", [](const testkit::ObjectRequest& request) {
    bool uploads = false;
    for (const auto& [name, value] : request.query) uploads = uploads || name == "uploads";
    // Other listings go on to the normal store, so the removal still finds the real objects below
    // dir/.
    if (!uploads) return testkit::ObjectReply{testkit::kPassToStore, {}, ""};
    // The answer claims that more follows but names no place to continue from. Asking again
    // without a marker would bring the same page, so the command has to give up with an error
    // instead of looping or taking the list as complete.
    return testkit::ObjectReply{200,
                                {{"content-type", "application/xml"}},
                                "<ListMultipartUploadsResult><Bucket>bkt</Bucket><IsTruncated>true</IsTruncated>"
                                "<Upload><Key>dir/x</Key><UploadId>u1</UploadId></Upload>"
                                "</ListMultipartUploadsResult>"};
  });
  const CliRun run = service.run({"rm", "zib://bkt/dir/", "--recursive", "--include-uploads", "--force", "--confirm", "zib://bkt/dir/"});
  EXPECT_NE(run.exit_code, 0) << run.stdout_data;
  EXPECT_NE(run.stderr_data.find("next key marker"), std::string::npos) << run.stderr_data;
}

TEST(HighLevelE2e, RmDryRunScansTheBucketAndSaysSoInItsFirstWarning) {
  HighLevelService service;
  // One object to a page makes the scan follow three pages before its totals can be right.
  service.fake.set_page_limit(1);
  const auto printed = service.envelope({"--dry-run", "rm", "zib://bkt/", "--recursive"});
  const auto& data = printed["data"];
  EXPECT_EQ(data["impact"]["affected_objects"], 3);
  EXPECT_EQ(data["impact"]["affected_bytes"], 17);
  // Three objects at 5 ms each. The capped preview test below agrees with the same rate: 10000
  // objects give 50 seconds.
  EXPECT_EQ(data["impact"]["estimated_duration"], "15ms");
  EXPECT_EQ(data["execution_status"], "planned_not_executed");
  // This dry run lists the bucket, so its first warning must not say that nothing goes over the
  // network.
  const std::string first = data["warnings"][0];
  EXPECT_EQ(first.find("does not send network requests"), std::string::npos) << first;
  EXPECT_TRUE(service.fake.object("bkt", "a.txt").has_value());
}

// 12000 objects against a preview limit of 10000: the affected count stops at the limit while the
// scanned count goes on to 12000.
TEST(HighLevelE2e, RmDryRunCapsItsPreviewAndWarnsLast) {
  HighLevelService service;
  for (int i = 0; i < 12000; ++i) service.fake.put_object("big", "p/" + std::to_string(i), "");
  const auto printed = service.envelope({"--dry-run", "rm", "zib://big/p/", "--recursive"});
  const auto& impact = printed["data"]["impact"];
  EXPECT_EQ(impact["affected_objects"], 10000);
  EXPECT_EQ(impact["scanned_count"], 12000);
  EXPECT_EQ(impact["preview_truncated"], true);
  // 10000 x 5 ms = 50 s. The estimate follows the capped count; the full 12000 would give 60 s.
  EXPECT_EQ(impact["estimated_duration"], "50.0s");
  // Read from the back, because the truncation notice is added after the other warnings.
  EXPECT_EQ(printed["data"]["warnings"].back(),
            "dry-run preview truncated at 10000 objects; actual scope may be larger");
}

// One bucket goes through creation, a planned removal and a real one. The middle step needs
// neither --force nor --confirm, and the bucket must still be there for the last.
TEST(HighLevelE2e, MakeAndRemoveABucket) {
  HighLevelService service;
  const CliRun made = service.run({"mb", "zib://fresh"});
  ASSERT_EQ(made.exit_code, 0) << made.stderr_data;
  EXPECT_TRUE(service.fake.has_bucket("fresh"));
  const CliRun planned = service.run({"--dry-run", "rb", "zib://fresh"});
  ASSERT_EQ(planned.exit_code, 0) << planned.stderr_data;
  EXPECT_TRUE(service.fake.has_bucket("fresh"));
  const CliRun removed = service.run({"rb", "zib://fresh", "--force", "--confirm", "zib://fresh"});
  ASSERT_EQ(removed.exit_code, 0) << removed.stderr_data;
  EXPECT_FALSE(service.fake.has_bucket("fresh"));
}

// Neither x/ nor x/y/ exists before, so both markers must come from this one command.
TEST(HighLevelE2e, MkdirWithParentsMakesEveryFolderMarker) {
  HighLevelService service;
  const CliRun made = service.run({"mkdir", "zib://bkt/x/y/", "--parents"});
  ASSERT_EQ(made.exit_code, 0) << made.stderr_data;
  // The lookup gives an optional, so equality with the empty string demands that the marker exists
  // and also that it has no content.
  EXPECT_EQ(service.fake.object("bkt", "x/"), "");
  EXPECT_EQ(service.fake.object("bkt", "x/y/"), "");
}

// With both switches given, the absent execution_status shows that no dry-run plan was made, and
// the zero request count that describing the command needs no service.
TEST(HighLevelE2e, DescribeAnswersWithoutTheNetworkAndWinsOverDryRun) {
  HighLevelService service;
  const auto printed = service.envelope({"--describe", "--dry-run", "rm", "zib://bkt/a.txt"});
  EXPECT_EQ(printed["command"], "jov-zib rm");
  EXPECT_FALSE(printed["data"].contains("execution_status"));
  EXPECT_EQ(service.fake.request_count(), 0u);
}

TEST(HighLevelE2e, RestoreBatchRecordsAFailedItemAndEndsWithExitOne) {
  HighLevelService service;
  // Only the restore of dir/b.txt is denied; dir/sub/c.txt is left to the normal routes. The
  // pattern is a regular expression, hence the escaped dot.
  service.fake.on("POST", "/bkt/dir/b\\.txt", [](const testkit::ObjectRequest&) {
    return testkit::ObjectReply{403, {}, R"({"Code":"AccessDenied","Message":"denied"})"};
  });
  // Uses run() and parses by hand, since envelope() would count the expected exit code 1 as a
  // failure.
  const CliRun run = service.run({"restore", "zib://bkt/dir/", "--recursive", "--days", "2", "--force"});
  EXPECT_EQ(run.exit_code, 1) << run.stderr_data;
  const auto printed = nlohmann::json::parse(run.stdout_data, nullptr, false);
  ASSERT_TRUE(printed.is_object()) << run.stdout_data;
  // One item fails and one succeeds, so the batch carries on after the denied object and still
  // prints a full envelope.
  EXPECT_EQ(printed["data"]["summary"]["succeeded"], 1);
  EXPECT_EQ(printed["data"]["summary"]["failed"], 1);
  EXPECT_NE(run.stderr_data.find("warn: restore failed for zib://bkt/dir/b.txt"), std::string::npos);
}

// A version id belongs to one object, so it is refused together with --recursive before any
// request. The same option is then accepted for a single key.
TEST(HighLevelE2e, RestoreRefusesOneVersionIdForABatch) {
  HighLevelService service;
  const CliRun run = service.run({"restore", "zib://bkt/dir/", "--recursive", "--version-id", "v1"});
  EXPECT_EQ(run.exit_code, 6) << run.stderr_data;
  EXPECT_EQ(service.fake.request_count(), 0u);
  const auto single = service.envelope({"restore", "zib://bkt/a.txt", "--version-id", "v1"});
  EXPECT_EQ(single["command"], "jov-zib restore");
}

// Picks object listings out of the request log: a bucket-level GET, which has no key, with the
// list-type query of the second listing protocol. Upload listings lack that parameter and stay
// out.
bool is_object_listing(const testkit::ObjectRequest& request) {
  return request.received.method == "GET" && request.key.empty() &&
         std::any_of(request.query.begin(), request.query.end(),
                     [](const auto& pair) { return pair.first == "list-type"; });
}

// With "/" as delimiter a listing returns one level and names the folders below it; without one it
// returns the keys of the whole subtree.
bool listing_has_slash_delimiter(const testkit::ObjectRequest& request) {
  return std::any_of(request.query.begin(), request.query.end(),
                     [](const auto& pair) { return pair.first == "delimiter" && pair.second == "/"; });
}

TEST(HighLevelE2e, RecursiveListingsWalkFlatOrLevelByLevelAsTheModeSays) {
  struct Case {
    std::vector<std::string> args;
    // The value for the variable that forces level-by-level listing. In the table "1" switches it
    // on, while "yes", "0" and no value leave the walk flat.
    std::optional<std::string> force_variable;
    bool level_by_level;
  };
  const std::vector<Case> cases = {
      {{"find", "zib://bkt/dir/"}, std::nullopt, false},
      {{"find", "zib://bkt/dir/"}, "1", true},
      {{"find", "zib://bkt/dir/"}, "yes", false},
      {{"rm", "zib://bkt/dir/", "--recursive", "--force", "--confirm", "zib://bkt/dir/", "--recursive-list-mode", "hierarchical"}, std::nullopt, true},
      {{"rm", "zib://bkt/dir/", "--recursive", "--force", "--confirm", "zib://bkt/dir/", "--recursive-list-mode", "flat"}, "0", false},
  };
  for (const auto& c : cases) {
    // A new service for each case, because the rm rows delete the objects and the log must hold
    // one command's listings.
    HighLevelService service;
    // Built by hand since run() offers no way to add a variable to the environment.
    testkit::CliRunOptions options;
    options.home = service.home.path();
    options.env = service.service_env();
    options.env.emplace_back("JOV_STORAGE_UNI_ZIB_FORCE_HIERARCHICAL_LISTING", c.force_variable);
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), {"--output", "json"});
    const CliRun run = testkit::run_cli(Executable::JovZibCli, args, std::move(options));
    ASSERT_EQ(run.exit_code, 0) << c.args[0] << ": " << run.stdout_data << run.stderr_data;
    if (c.args[0] == "find") {
      EXPECT_NE(run.stdout_data.find("dir/sub/c.txt"), std::string::npos) << run.stdout_data;
    } else {
      EXPECT_FALSE(service.fake.object("bkt", "dir/sub/c.txt").has_value());
      EXPECT_FALSE(service.fake.object("bkt", "dir/b.txt").has_value());
      EXPECT_TRUE(service.fake.object("bkt", "a.txt").has_value());
    }
    std::vector<testkit::ObjectRequest> listings;
    for (const auto& request : service.fake.requests()) {
      if (is_object_listing(request)) listings.push_back(request);
    }
    // Without this the loop below would pass on an empty list and prove nothing.
    ASSERT_FALSE(listings.empty());
    for (const auto& listing : listings) {
      EXPECT_EQ(listing_has_slash_delimiter(listing), c.level_by_level) << c.args[0];
    }
    // The walk lists "dir/" and then "dir/sub/"; a flat pass lists once.
    EXPECT_EQ(listings.size(), c.level_by_level ? 2u : 1u) << c.args[0];
  }
}

// No option or variable asks for the walk here; the bucket's own type, set when mb creates it,
// decides.
TEST(HighLevelE2e, RecursiveListingOfAHierarchicalBucketGoesLevelByLevel) {
  HighLevelService service;
  const CliRun made = service.run({"mb", "zib://tree-hns", "--bucket-type", "hns"});
  ASSERT_EQ(made.exit_code, 0) << made.stdout_data << made.stderr_data;
  service.fake.put_object("tree-hns", "top/x.txt", "x");
  service.fake.put_object("tree-hns", "top/deep/y.txt", "y");
  const auto found = service.envelope({"find", "zib://tree-hns/top/"});
  EXPECT_EQ(found["data"]["matches"].size(), 2u);
  // The log also holds the requests of mb, so the listings are filtered and counted: one for top/
  // and one for top/deep/.
  std::size_t listings = 0;
  for (const auto& request : service.fake.requests()) {
    if (!is_object_listing(request)) continue;
    ++listings;
    EXPECT_TRUE(listing_has_slash_delimiter(request));
  }
  EXPECT_EQ(listings, 2u);
}

}  // namespace
}  // namespace zib::jovzib::handler::high_level_e2e
