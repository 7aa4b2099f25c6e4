// rm --recursive and restore batches through the built executable against
// the loopback fake object service: flat and hierarchical buckets, planned
// and streaming runs, concurrency within the batch limit, versions and
// uploads, manifests, reports and partial failures.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/process/process.hpp"
#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/binary_runner/terminal_runner.hpp"
#include "testkit/fake_object_service/fake_object_service.hpp"
#include "testkit/fake_object_service/object_action_routes.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"
#include "zib/tests/handler/high_level/concurrency_gate.hpp"

namespace zib::jovzib::handler {
namespace rm_restore_e2e {

using testkit::CliRun;
using testkit::Executable;
using testkit::ObjectReply;
using testkit::ObjectRequest;
using object_cli_test::ConcurrencyGate;

// Runs the command-line program as a child process against an in-process fake service and checks
// what it leaves behind. A test builds a Service, seeds buckets, installs page limits, canned
// replies or a gate, and then runs one command. It compares the JSON envelope, the logged
// requests, the surviving objects and the CSV files with expected values. The request log is
// shared by everything that talks to the fake, including set-up commands such as mb, so tests that
// count requests after such set-up, or reuse a Service, clear the log first. Replies and observers
// have to be in place before the command starts.
struct Service {
  Service() {
    // The pair has to match ZIB_ACCESS_KEY and ZIB_SECRET_KEY in env(), and the QAVR_ZIB_ pair in
    // the compatibility set's test.
    fake.add_access_key("AKRR", "secret-rr");
    actions = testkit::add_object_action_routes(fake);
  }

  // Names paired with nullopt carry no value, which is different from an empty string; they are
  // listed so that settings of the calling shell do not steer the child. The tests compare exact
  // request counts, so raising the retry count here could change what they see after a failing
  // reply.
  std::vector<std::pair<std::string, std::optional<std::string>>> env() const {
    return {{"ZIB_CONFIG_PATH", std::nullopt},
            {"ZIB_CREDENTIALS_PATH", std::nullopt},
            {"ZIB_PROFILE", std::nullopt},
            {"ZIB_AUTH_MODE", std::nullopt},
            {"JOV_STORAGE_UNI_ZIB_CONFIG_BINARY", std::nullopt},
            {"JOV_STORAGE_UNI_ZIB_FORCE_HIERARCHICAL_LISTING", std::nullopt},
            {"JOV_STORAGE_UNI_ZIB_FORCE_FNS_DELETE", std::nullopt},
            {"ZIB_ENDPOINT", fake.endpoint()},
            {"ZIB_REGION", fake.region()},
            {"ZIB_ACCESS_KEY", "AKRR"},
            {"ZIB_SECRET_KEY", "secret-rr"},
            {"ZIB_MAX_RETRY_COUNT", "1"}};
  }

  // Leaves the exit code unchecked, so tests that expect a failure call this directly and those
  // that expect a certain code can go through envelope(). The temporary home keeps per-user files
  // of the child out of the real home folder.
  CliRun run(std::vector<std::string> args) {
    testkit::CliRunOptions options;
    options.home = home.path();
    options.env = env();
    args.insert(args.begin(), {"--output", "json"});
    return testkit::run_cli(Executable::JovZibCli, std::move(args), std::move(options));
  }

  // Uses EXPECT because ASSERT cannot be used in a function that returns a value; a wrong exit
  // code is recorded and the test goes on. Parsing runs with exceptions off, so output that is not
  // JSON gives a discarded value. Looking up a key in that value throws, which is why callers can
  // check is_object() first to get a readable failure.
  nlohmann::json envelope(std::vector<std::string> args, int expected_exit = 0) {
    const CliRun result = run(std::move(args));
    EXPECT_EQ(result.exit_code, expected_exit) << result.stdout_data << result.stderr_data;
    return nlohmann::json::parse(result.stdout_data, nullptr, false);
  }

  // Creates the bucket through the program itself, so the mb request lands in the fake's log;
  // callers that look at requests clear the log afterwards. A failed ASSERT leaves this helper
  // only, and the calling test carries on.
  void make_hns_bucket(const std::string& bucket) {
    const CliRun made = run({"mb", "zib://" + bucket, "--bucket-type", "hns"});
    ASSERT_EQ(made.exit_code, 0) << made.stdout_data << made.stderr_data;
  }

  // Holds the requests of `method` whose path starts with `path_prefix`.
  std::shared_ptr<ConcurrencyGate> gate(const std::string& method, const std::string& path_prefix,
                                        std::size_t opens_at) {
    // Shared between the observer and the test: the lambda keeps the gate alive inside the fake
    // while the test reads the peak from its own pointer after the run.
    auto gate = std::make_shared<ConcurrencyGate>(opens_at);
    // Has to be installed before the command runs, or early requests go by uncounted. Requests of
    // other methods or paths do not touch the gate, so listings neither wait nor add to the peak.
    fake.observe_requests([gate, method, path_prefix](const ObjectRequest& request) {
      // The path is rebuilt from bucket and key: bucket flat with key p/o0 gives /flat/p/o0, which
      // matches the prefix /flat/p/, while keep.txt gives /flat/keep.txt and does not.
      if (request.received.method == method && ("/" + request.bucket + "/" + request.key).starts_with(path_prefix)) {
        gate->pass();
      }
    });
    return gate;
  }

  // Returns copies in the order of fake.requests(), which the tests on delete order depend on.
  // Selection is by method alone, so aborted uploads appear among the DELETE requests next to
  // object deletes.
  std::vector<ObjectRequest> requests_of(const std::string& method) const {
    std::vector<ObjectRequest> found;
    for (auto& request : fake.requests()) {
      if (request.received.method == method) found.push_back(request);
    }
    return found;
  }

  // Drops the query, so two requests for different versions of one key look the same here; tests
  // that care about versions or uploads read requests_of() instead. Repeated keys are kept.
  std::vector<std::string> keys_of(const std::string& method) const {
    std::vector<std::string> keys;
    for (const auto& request : requests_of(method)) keys.push_back(request.key);
    return keys;
  }

  // Runs on a terminal of its own, 200 columns wide: standard output and
  // standard error both end up in the result's stdout_data.
  platform::ProcessResult run_on_terminal(const std::string& command_line) const {
    testkit::TerminalRunOptions options;
    options.env = env();
    // The terminal options get the home folder as a plain variable, whereas run() passes it
    // through its home option. env() builds a new list on each call, so these additions stay with
    // this one run.
    options.env.emplace_back("HOME", home.path().string());
    // Kept equal to options.columns below, so that the variable and the terminal agree on the
    // width. A narrow terminal could wrap or cut the progress texts the tests search for.
    options.env.emplace_back("COLUMNS", "200");
    options.columns = 200;
    options.keyboard = "";
    return testkit::drawn_as_output(testkit::run_on_terminal(
        testkit::executable_path(Executable::JovZibCli), testkit::command_words({"--output", "json"}, command_line),
        options));
  }

  // Only builds the path and creates nothing, so a test can pass it on and later check that a run
  // without a manifest left no file there.
  std::string home_file(const std::string& name) const { return (home / name).string(); }

  // Declared first and therefore destroyed last, after the fake and the action state.
  testkit::TempDir home;
  testkit::FakeObjectService fake;
  std::shared_ptr<testkit::ObjectActionState> actions;
};

// Gives the first value under the name. nullopt means the parameter is absent, which differs from
// a parameter that is present with an empty value.
std::optional<std::string> query_value(const ObjectRequest& request, const std::string& name) {
  for (const auto& [key, value] : request.query) {
    if (key == name) return value;
  }
  return std::nullopt;
}

// Matches may overlap, because the search resumes one character after the last hit: "aa" is found
// twice in "aaa". The needles used here are long enough to identify one CSV row per hit.
std::size_t count_of(const std::string& text, const std::string& needle) {
  std::size_t count = 0;
  for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
  return count;
}

// Creates p/o0 up to p/o(objects-1) plus keep.txt outside the prefix, which shows whether a
// command strayed. Keep the count at ten or less where order matters: as text, p/o10 sorts before
// p/o2.
void put_flat_tree(Service& service, int objects) {
  for (int i = 0; i < objects; ++i) service.fake.put_object("flat", "p/o" + std::to_string(i), "data");
  service.fake.put_object("flat", "keep.txt", "keep");
}

// The target is given without a trailing slash, yet the nine keys below p/ are what gets deleted
// and keep.txt stays.
TEST(RmRecursiveE2e, FlatPrefixIsDeletedConcurrentlyPlannedOrStreaming) {
  struct Case {
    std::vector<std::string> extra;
    bool manifest;
  };
  const std::vector<Case> cases = {{{}, true}, {{"--no-manifest"}, false}};
  for (const auto& c : cases) {
    Service service;
    put_flat_tree(service, 9);
    // The gate's 3 and the --batch-concurrency of 3 below belong together; change both or the peak
    // check loses its meaning.
    const auto gate = service.gate("DELETE", "/flat/p/", 3);
    const std::string manifest = service.home_file("rm-manifest.csv");
    const std::string report = service.home_file("rm-report.csv");
    std::vector<std::string> args{"rm", "zib://flat/p",  "--recursive", "--force", "--confirm", "zib://flat/p", "--batch-concurrency",
                                  "3",  "--report-path", report};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    if (c.manifest) args.insert(args.end(), {"--manifest-path", manifest});
    const auto printed = service.envelope(args);
    ASSERT_TRUE(printed.is_object());
    const auto& data = printed["data"];
    EXPECT_EQ(printed["command"], "jov-zib rm recursive");
    EXPECT_EQ(data["path"], "zib://flat/p");
    EXPECT_EQ(data["status"], "succeeded");
    EXPECT_EQ(data["summary"], (nlohmann::json{{"planned", 9}, {"succeeded", 9}, {"failed", 0}, {"skipped", 0}}));
    EXPECT_EQ(data["report_path"], report);
    // Equality tests both sides: a lower peak would mean the deletes did not overlap as far as
    // allowed, a higher one that the limit was exceeded.
    EXPECT_EQ(gate->most_in_flight(), 3u) << "deletes run three at a time, never more";
    EXPECT_EQ(service.requests_of("DELETE").size(), 9u);
    EXPECT_TRUE(service.fake.object("flat", "keep.txt").has_value());
    EXPECT_FALSE(service.fake.object("flat", "p/o0").has_value());
    const std::string rows = testkit::read_file_text(report);
    EXPECT_EQ(count_of(rows, ",delete,zib://flat/p/o"), 9u) << rows;
    if (c.manifest) {
      EXPECT_EQ(data["manifest_path"], manifest);
      EXPECT_EQ(count_of(testkit::read_file_text(manifest), "zib://flat/p/o"), 9u);
    } else {
      // The envelope is const here, and a const lookup does not add missing keys, so manifest_path
      // has to be present as an explicit null. Direct mode differs: there the key is left out.
      EXPECT_TRUE(data["manifest_path"].is_null());
      EXPECT_FALSE(std::filesystem::exists(manifest));
    }
  }
}

// One slot makes the request log follow the order in which deletes are issued. With four objects
// and a page limit of 2 the listing takes two pages, so the order also has to hold across the page
// boundary.
TEST(RmRecursiveE2e, WithOneSlotDeletesGoInListingOrder) {
  Service service;
  put_flat_tree(service, 4);
  service.fake.set_page_limit(2);
  const auto printed =
      service.envelope({"rm", "zib://flat/p/", "--recursive", "--force", "--confirm", "zib://flat/p/", "--batch-concurrency", "1", "--no-manifest"});
  EXPECT_EQ(printed["data"]["summary"]["succeeded"], 4);
  EXPECT_EQ(service.keys_of("DELETE"), (std::vector<std::string>{"p/o0", "p/o1", "p/o2", "p/o3"}));
}

// Four keys lie under p/: o0 and o2 are deleted, o1 is refused and skip.log is filtered out. That
// gives planned 4, succeeded 2, failed 1, skipped 1, so a skipped key still counts as planned for
// rm.
TEST(RmRecursiveE2e, FiltersSkipKeysAndAFailedDeleteIsARowAndExitOne) {
  Service service;
  put_flat_tree(service, 3);
  service.fake.put_object("flat", "p/skip.log", "log");
  // The canned 403 answers in place of the store, so o1 survives both rounds. Its row carries
  // permission_denied and 5, while the process itself exits with 1 because other items succeeded.
  service.fake.on("DELETE", "/flat/p/o1", [](const ObjectRequest&) {
    return ObjectReply{403, {}, testkit::service_error_body("AccessDenied", "denied")};
  });
  // "planned" is a label for the default run and is not passed to the program; it also keeps the
  // two report names apart.
  for (const std::string mode : {"planned", "--no-manifest"}) {
    const std::string report = service.home_file("rm" + mode + ".csv");
    // Both rounds share one Service, so the objects deleted in the first round are put back for
    // the second.
    service.fake.put_object("flat", "p/o0", "again");
    service.fake.put_object("flat", "p/o2", "again");
    std::vector<std::string> args{"rm",        "zib://flat/p/", "--recursive",   "--force", "--confirm", "zib://flat/p/",
                                  "--exclude", "*.log",         "--report-path", report};
    if (mode != "planned") args.push_back(mode);
    const CliRun run = service.run(args);
    EXPECT_EQ(run.exit_code, 1) << mode << run.stderr_data;
    const auto printed = nlohmann::json::parse(run.stdout_data, nullptr, false);
    ASSERT_TRUE(printed.is_object()) << mode << run.stdout_data;
    EXPECT_EQ(printed["data"]["status"], "partial_failure");
    EXPECT_EQ(printed["data"]["summary"],
              (nlohmann::json{{"planned", 4}, {"succeeded", 2}, {"failed", 1}, {"skipped", 1}}))
        << mode;
    EXPECT_NE(run.stderr_data.find("warn: delete failed for zib://flat/p/o1"), std::string::npos) << run.stderr_data;
    const std::string rows = testkit::read_file_text(report);
    EXPECT_EQ(count_of(rows, ",delete,zib://flat/p/o1,,failed,permission_denied,5,"), 1u) << rows;
    EXPECT_EQ(count_of(rows, ",delete,zib://flat/p/skip.log,,skipped,"), 1u) << rows;
    EXPECT_TRUE(service.fake.object("flat", "p/skip.log").has_value());
    EXPECT_TRUE(service.fake.object("flat", "p/o1").has_value());
    EXPECT_FALSE(service.fake.object("flat", "p/o2").has_value());
  }
}

// Runs without a manifest, so deletes begin before the listing is complete. The first page yields
// o0 and o1, which are deleted and reported; the second page fails, and o3 is still there at the
// end.
TEST(RmRecursiveE2e, AListingThatFailsMidwayKeepsWhatWasDeletedInTheReport) {
  Service service;
  put_flat_tree(service, 4);
  service.fake.set_page_limit(2);
  service.fake.on("GET", "/flat/?", [](const ObjectRequest& request) {
    // The first page request has no continuation token and is handed to the store for a real
    // answer; a request that carries one gets the 403.
    if (!query_value(request, "continuation-token")) return ObjectReply{testkit::kPassToStore, {}, ""};
    return ObjectReply{403, {}, testkit::service_error_body("AccessDenied", "no second page")};
  });
  const std::string report = service.home_file("cut.csv");
  const CliRun run =
      service.run({"rm", "zib://flat/p/", "--recursive", "--force", "--confirm", "zib://flat/p/", "--no-manifest", "--report-path", report});
  // The listing's own failure decides the exit code here, 5, instead of the 1 used for failed
  // items, and standard output stays empty. The report file is thus the record of what was already
  // deleted.
  EXPECT_EQ(run.exit_code, 5) << run.stderr_data;
  EXPECT_EQ(run.stdout_data, "");
  const std::string rows = testkit::read_file_text(report);
  EXPECT_EQ(count_of(rows, ",succeeded,"), 2u) << rows;
  EXPECT_FALSE(service.fake.object("flat", "p/o0").has_value());
  EXPECT_TRUE(service.fake.object("flat", "p/o3").has_value());
}

// Five keys belong to d: the markers d/, d/a/ and d/c/ and the plain objects d/a/x and d/b. d/c/
// has no children, and other.txt lies outside the target. Creating the bucket leaves requests in
// the log, so callers clear it afterwards.
void put_hns_tree(Service& service) {
  service.make_hns_bucket("tree");
  for (const std::string key : {"d/", "d/a/", "d/a/x", "d/b", "d/c/", "other.txt"}) {
    service.fake.put_object("tree", key, "");
  }
}

TEST(RmRecursiveE2e, HierarchicalBucketsDeleteChildrenBeforeTheirDirectories) {
  for (const std::string mode : {"planned", "--no-manifest"}) {
    Service service;
    put_hns_tree(service);
    // Removes the requests made while creating the bucket, so that the checks below see those of
    // rm alone.
    service.fake.clear_log();
    std::vector<std::string> args{"rm", "zib://tree/d", "--recursive", "--force", "--confirm", "zib://tree/d"};
    if (mode != "planned") args.push_back(mode);
    const auto printed = service.envelope(args);
    EXPECT_EQ(printed["data"]["summary"]["succeeded"], 5) << mode;
    const auto deleted = service.keys_of("DELETE");
    // Has to stop the test on a wrong size: the iterator ranges below reach begin() + 4 and back()
    // needs an element.
    ASSERT_EQ(deleted.size(), 5u) << mode;
    // Plain objects first (in any order), then depth 2 markers, then d/.
    EXPECT_EQ(std::set<std::string>(deleted.begin(), deleted.begin() + 2), (std::set<std::string>{"d/a/x", "d/b"}));
    // Compared as sets because deletes of the same depth may overlap and reach the service in
    // either order; only the order between the groups is fixed.
    EXPECT_EQ(std::set<std::string>(deleted.begin() + 2, deleted.begin() + 4), (std::set<std::string>{"d/a/", "d/c/"}));
    EXPECT_EQ(deleted.back(), "d/");
    EXPECT_TRUE(service.fake.object("tree", "other.txt").has_value());
    for (const auto& listing : service.requests_of("GET")) {
      // Picks out object listings, which have an empty key and a list-type parameter; other GET
      // requests are not held to the delimiter.
      if (listing.key.empty() && query_value(listing, "list-type")) {
        EXPECT_EQ(query_value(listing, "delimiter"), "/") << "HNS buckets are walked level by level";
      }
    }
  }
}

// The tree holds no d/ object, although d/ is the target, so a delete of d/ would show up as a
// fourth request.
TEST(RmRecursiveE2e, TheCompatibilitySetDeletesOnlyWhatItListedOnHierarchicalBuckets) {
  Service service;
  service.make_hns_bucket("tree");
  for (const std::string key : {"d/a/", "d/a/x", "d/b"}) service.fake.put_object("tree", key, "");
  service.fake.clear_log();
  // Service::run() does not fit here: it starts the other executable, and this one gets its
  // endpoint, region and keys through names that begin with QAVR_ZIB_.
  testkit::CliRunOptions options;
  options.home = service.home.path();
  options.env = {{"ZIB_CONFIG_PATH", std::nullopt},
                 {"ZIB_CREDENTIALS_PATH", std::nullopt},
                 {"ZIB_PROFILE", std::nullopt},
                 {"JOV_STORAGE_UNI_ZIB_CONFIG_BINARY", std::nullopt},
                 {"QAVR_ZIB_ENDPOINT", service.fake.endpoint()},
                 {"QAVR_ZIB_REGION", service.fake.region()},
                 {"QAVR_ZIB_ACCESS_KEY", "AKRR"},
                 {"QAVR_ZIB_SECRET_KEY", "secret-rr"},
                 {"QAVR_ZIB_MAX_RETRY_COUNT", "1"}};
  const CliRun run = testkit::run_cli(
      Executable::ZibCli, {"--output", "json", "rm", "zib://tree/d/", "--recursive", "--force", "--confirm", "zib://tree/d/"}, std::move(options));
  ASSERT_EQ(run.exit_code, 0) << run.stdout_data << run.stderr_data;
  const auto printed = nlohmann::json::parse(run.stdout_data, nullptr, false);
  EXPECT_EQ(printed["command"], "zib rm recursive");
  auto deleted = service.keys_of("DELETE");
  // Sorted because the run uses the default concurrency; this test checks which keys are deleted,
  // not their order.
  std::sort(deleted.begin(), deleted.end());
  // Planned deletes: no directory object of the prefix's own is added.
  EXPECT_EQ(deleted, (std::vector<std::string>{"d/a/", "d/a/x", "d/b"}));
}

// The whole tree goes with a single request, so the summary counts 1 item although five keys lie
// under d. The request is sent for d/ with a trailing slash, while the report row names the target
// as it was typed.
TEST(RmRecursiveE2e, DirectModeSendsOneRecursiveDelete) {
  Service service;
  put_hns_tree(service);
  service.fake.clear_log();
  const std::string report = service.home_file("direct.csv");
  const auto printed = service.envelope(
      {"rm", "zib://tree/d", "--recursive", "--force", "--confirm", "zib://tree/d", "--recursive-delete-mode", "direct", "--report-path", report});
  EXPECT_EQ(printed["command"], "jov-zib rm recursive");
  EXPECT_EQ(printed["data"]["recursive_delete_mode"], "direct");
  EXPECT_EQ(printed["data"]["summary"],
            (nlohmann::json{{"planned", 1}, {"succeeded", 1}, {"failed", 0}, {"skipped", 0}}));
  // Direct mode lists nothing into a manifest, and the key is absent from the envelope instead of
  // being null.
  EXPECT_FALSE(printed["data"].contains("manifest_path"));
  const auto deletes = service.requests_of("DELETE");
  ASSERT_EQ(deletes.size(), 1u);
  EXPECT_EQ(deletes[0].key, "d/");
  EXPECT_EQ(query_value(deletes[0], "recursive"), "true");
  EXPECT_FALSE(service.fake.object("tree", "d/a/x").has_value());
  EXPECT_TRUE(service.fake.object("tree", "other.txt").has_value());
  EXPECT_NE(testkit::read_file_text(report).find(",delete,zib://tree/d,,succeeded,"), std::string::npos);
}

TEST(RmRecursiveE2e, DeleteModeMisusesAreRefusedBeforeAnyDelete) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The two messages about HNS buckets end in a quote character, the end of the JSON string they
  // are printed in. The match therefore fails if more text follows "HNS buckets".
  const std::vector<Case> cases = {
      {{"rm", "zib://tree/d", "--recursive", "--force", "--confirm", "zib://tree/d", "--recursive-delete-mode", "direct", "--all-versions"},
       "cannot be combined with --all-versions"},
      {{"rm", "zib://tree/d", "--recursive", "--force", "--confirm", "zib://tree/d", "--recursive-delete-mode", "direct", "--include", "x"},
       "does not support --include/--exclude"},
      {{"rm", "zib://tree", "--recursive", "--force", "--confirm", "zib://tree", "--recursive-delete-mode", "direct"},
       "requires an HNS directory object target"},
      {{"rm", "zib://flat/p/", "--recursive", "--force", "--confirm", "zib://flat/p/", "--recursive-delete-mode", "bottom-up"},
       "Validation error: jov-zib rm --recursive-delete-mode bottom-up is only supported for HNS buckets\""},
      {{"rm", "zib://flat/p/", "--recursive", "--force", "--confirm", "zib://flat/p/", "--recursive-delete-mode", "direct"},
       "Validation error: jov-zib rm --recursive-delete-mode direct is only supported for HNS buckets\""},
      {{"rm", "zib://flat/p/o1", "--force", "--confirm", "zib://flat/p/o1", "--batch-concurrency", "2"}, "only valid for batch mode"},
  };
  // One Service serves the whole table, because a refused command leaves both trees as they were.
  Service service;
  put_hns_tree(service);
  put_flat_tree(service, 2);
  for (const auto& c : cases) {
    // Cleared per case, so that a stray delete is blamed on the arguments that caused it.
    service.fake.clear_log();
    const CliRun run = service.run(c.args);
    EXPECT_EQ(run.exit_code, 6) << c.message << run.stderr_data;
    EXPECT_NE(run.stderr_data.find(c.message), std::string::npos) << run.stderr_data;
    // Looks at DELETE requests alone, so a case may still send other requests before it is
    // refused. The restore counterpart is stricter and allows no request.
    EXPECT_TRUE(service.requests_of("DELETE").empty()) << c.message;
  }
}

// Five entries match the prefix: three for v/a.txt, counting its delete marker v3, one for
// v/sub/b.txt and one for v/skip.log. The filter skips the last, which leaves four deletes. One
// slot keeps them in a fixed order, the same for both list modes.
TEST(RmRecursiveE2e, AllVersionsDeletesEachVersionByIdAndWritesVersionRows) {
  for (const std::string mode : {"flat", "hierarchical"}) {
    Service service;
    service.fake.create_bucket("ver");
    service.fake.put_object_version("ver", "v/a.txt", "v1", "one");
    service.fake.put_object_version("ver", "v/a.txt", "v2", "two");
    service.fake.put_delete_marker("ver", "v/a.txt", "v3");
    service.fake.put_object_version("ver", "v/sub/b.txt", "v1", "bee");
    service.fake.put_object_version("ver", "v/skip.log", "v1", "log");
    const std::string manifest = service.home_file("versions.csv");
    const auto printed =
        service.envelope({"rm", "zib://ver/v/", "--recursive", "--all-versions", "--force", "--confirm", "zib://ver/v/", "--exclude", "*.log",
                          "--recursive-list-mode", mode, "--manifest-path", manifest, "--batch-concurrency", "1"});
    EXPECT_EQ(printed["command"], "jov-zib rm all-versions") << mode;
    EXPECT_EQ(printed["data"]["summary"],
              (nlohmann::json{{"planned", 5}, {"succeeded", 4}, {"failed", 0}, {"skipped", 1}}))
        << mode;
    std::vector<std::string> deleted;
    for (const auto& request : service.requests_of("DELETE")) {
      // Written as key@version, for example v/a.txt@v2. A delete sent without a version id would
      // show as "-" and fail the comparison.
      deleted.push_back(request.key + "@" + query_value(request, "versionId").value_or("-"));
    }
    EXPECT_EQ(deleted, (std::vector<std::string>{"v/a.txt@v1", "v/a.txt@v2", "v/a.txt@v3", "v/sub/b.txt@v1"})) << mode;
    const std::string rows = testkit::read_file_text(manifest);
    EXPECT_EQ(count_of(rows, ",version,zib://ver/v/a.txt?versionId="), 3u) << rows;
    // The filtered key counts as planned and skipped in the summary but gets no row in the
    // manifest.
    EXPECT_EQ(rows.find("skip.log"), std::string::npos) << rows;
    // Becomes true once a versions listing asks for the delimiter "/". Flat mode must send none of
    // these, and hierarchical mode at least one.
    bool walked = false;
    for (const auto& request : service.requests_of("GET")) {
      if (query_value(request, "versions")) walked = walked || query_value(request, "delimiter") == "/";
    }
    EXPECT_EQ(walked, mode == "hierarchical");
  }
}

// An aborted upload counts as succeeded but not as planned: two object deletes and one abort give
// planned 2 and succeeded 3.
TEST(RmRecursiveE2e, IncludeUploadsAbortsThemAfterTheDeletesIntoTheSameReport) {
  for (const std::string mode : {"planned", "--no-manifest"}) {
    Service service;
    put_flat_tree(service, 2);
    const std::string upload = service.fake.create_upload("flat", "p/big.bin");
    // An upload outside the prefix, which has to be left alone; its id must not turn up in the
    // report.
    const std::string elsewhere = service.fake.create_upload("flat", "q/big.bin");
    const std::string report = service.home_file("uploads.csv");
    std::vector<std::string> args{"rm",      "zib://flat/p/", "--recursive", "--include-uploads",
                                  "--force", "--confirm", "zib://flat/p/", "--report-path", report};
    if (mode != "planned") args.push_back(mode);
    const auto printed = service.envelope(args);
    EXPECT_EQ(printed["data"]["summary"],
              (nlohmann::json{{"planned", 2}, {"succeeded", 3}, {"failed", 0}, {"skipped", 0}}))
        << mode;
    const std::string rows = testkit::read_file_text(report);
    EXPECT_NE(rows.find(",abort-upload,zib://flat/p/big.bin?uploadId=" + upload + ",,succeeded,"), std::string::npos)
        << rows;
    EXPECT_EQ(rows.find(elsewhere), std::string::npos) << rows;
    // Holds the object deletes too, since an abort is also sent as DELETE. The uploadId parameter
    // on the last entry is what tells it apart.
    const auto aborts = service.requests_of("DELETE");
    ASSERT_FALSE(aborts.empty());
    EXPECT_EQ(query_value(aborts.back(), "uploadId"), upload) << "uploads go after the object deletes";
  }
}

TEST(RestoreE2e, SingleRestoreSendsOnePostWithItsBody) {
  struct Case {
    std::vector<std::string> extra;
    nlohmann::json body;
  };
  // Without options the body asks for one day and has no RestoreJobParameters at all; that part
  // appears once a tier is given. The tier is trimmed and its case normalised, so " bulk " is sent
  // as Bulk. The nested braces form JSON objects, because each inner list is a pair that starts
  // with a string.
  const std::vector<Case> cases = {
      {{}, {{"Days", 1}}},
      {{"--days", "3", "--tier", " bulk "}, {{"Days", 3}, {"RestoreJobParameters", {{"Tier", "Bulk"}}}}},
      {{"--tier", "standard"}, {{"Days", 1}, {"RestoreJobParameters", {{"Tier", "Standard"}}}}},
  };
  for (const auto& c : cases) {
    Service service;
    service.fake.put_object("arc", "k.bin", "cold");
    std::vector<std::string> args{"restore", "zib://arc/k.bin"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const auto printed = service.envelope(args);
    EXPECT_EQ(printed["command"], "jov-zib restore");
    const auto posts = service.requests_of("POST");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].key, "k.bin");
    // Also proves that the parameter was sent, since a missing one gives nullopt, which equals no
    // string.
    EXPECT_EQ(query_value(posts[0], "restore"), "");
    // Compares parsed values, so spacing and key order in the body do not matter.
    EXPECT_EQ(nlohmann::json::parse(posts[0].received.body, nullptr, false), c.body) << posts[0].received.body;
  }
}

TEST(RestoreE2e, MisusesAreRefusedBeforeAnyRequest) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"restore", "zib://arc/k.bin", "--tier", "archive"}, "invalid restore tier"},
      {{"restore", "zib://arc/dir/", "--recursive", "--tier", "archive", "--force"}, "invalid restore tier"},
      {{"restore", "zib://arc/k.bin", "--report-path", "r.csv"}, "only valid for batch mode"},
      {{"restore", "zib://arc"}, ""},
  };
  Service service;
  for (const auto& c : cases) {
    service.fake.clear_log();
    const CliRun run = service.run(c.args);
    EXPECT_EQ(run.exit_code, 6) << c.message << run.stderr_data;
    EXPECT_NE(run.stderr_data.find(c.message), std::string::npos) << run.stderr_data;
    // Counts requests of every method: these mistakes have to be found from the arguments alone,
    // before the service is contacted.
    EXPECT_EQ(service.fake.request_count(), 0u) << c.message;
  }
}

// Under photos/ lie a directory marker, six pictures of three bytes each and notes.txt;
// other/x.jpg is outside the prefix.
void put_archive_tree(Service& service) {
  service.fake.put_object("arc", "photos/", "");
  for (int i = 0; i < 6; ++i) service.fake.put_object("arc", "photos/p" + std::to_string(i) + ".jpg", "img");
  service.fake.put_object("arc", "photos/notes.txt", "txt");
  service.fake.put_object("arc", "other/x.jpg", "img");
}

// Eight keys match the prefix, but planned is 7: six pictures plus the marker, which is the one
// skipped item. The excluded notes.txt is not counted at all, unlike in rm, where a filtered key
// adds to both planned and skipped.
TEST(RestoreE2e, RecursiveBatchesRestoreConcurrentlyAndSkipDirectoryMarkers) {
  struct Case {
    std::vector<std::string> extra;
    bool manifest;
  };
  const std::vector<Case> cases = {{{}, true}, {{"--no-manifest"}, false}};
  for (const auto& c : cases) {
    Service service;
    put_archive_tree(service);
    // Opens at 3 to match the --batch-concurrency below; six restores are enough to fill the three
    // slots.
    const auto gate = service.gate("POST", "/arc/", 3);
    const std::string manifest = service.home_file("restore-manifest.csv");
    const std::string report = service.home_file("restore.csv");
    std::vector<std::string> args{"restore", "zib://arc/photos",    "--recursive", "--force",       "--exclude",
                                  "*.txt",   "--batch-concurrency", "3",           "--report-path", report};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    if (c.manifest) args.insert(args.end(), {"--manifest-path", manifest});
    const auto printed = service.envelope(args);
    ASSERT_TRUE(printed.is_object());
    EXPECT_EQ(printed["command"], "jov-zib restore batch");
    EXPECT_EQ(printed["data"]["status"], "succeeded");
    EXPECT_EQ(printed["data"]["summary"],
              (nlohmann::json{{"planned", 7}, {"succeeded", 6}, {"failed", 0}, {"skipped", 1}}));
    EXPECT_EQ(gate->most_in_flight(), 3u);
    // A set, because overlapping restores arrive in varying order; its size counts distinct keys.
    std::set<std::string> restored;
    for (const auto& post : service.requests_of("POST")) restored.insert(post.key);
    EXPECT_EQ(restored.size(), 6u);
    EXPECT_FALSE(restored.contains("photos/")) << "a directory marker holds nothing to restore";
    EXPECT_FALSE(restored.contains("photos/notes.txt"));
    EXPECT_NE(testkit::read_file_text(report).find(",restore,zib://arc/photos/,,skipped,"), std::string::npos);
    if (c.manifest) {
      const std::string rows = testkit::read_file_text(manifest);
      EXPECT_NE(rows.find(",directory,zib://arc/photos/,"), std::string::npos) << rows;
      EXPECT_EQ(count_of(rows, ",object,zib://arc/photos/p"), 6u) << rows;
      // Each object row keeps the size and the entity tag the listing gave.
      EXPECT_EQ(count_of(rows, ".jpg,3,\""), 6u) << rows;
      EXPECT_EQ(printed["data"]["manifest_path"], manifest);
    } else {
      EXPECT_TRUE(printed["data"]["manifest_path"].is_null());
      EXPECT_FALSE(std::filesystem::exists(manifest));
    }
  }
}

TEST(RestoreE2e, ManifestFileNamesTheKeysAsWritten) {
  for (const std::string mode : {"planned", "--no-manifest"}) {
    Service service;
    put_archive_tree(service);
    const auto keys = service.home / "keys.txt";
    testkit::write_file_text(keys, "photos/p1.jpg\r\n\n  zib://arc/other/x.jpg  \r\np2.jpg\n\n");
    const std::string report = service.home_file("failures" + mode + ".csv");
    std::vector<std::string> args{"restore", "zib://arc/photos/", "--manifest", keys.string(),
                                  "--force", "--report-path",     report,       "--report-failures-only"};
    if (mode != "planned") args.push_back(mode);
    const CliRun run = service.run(args);
    // p2.jpg is taken as written, not joined to the prefix: it does not exist.
    EXPECT_EQ(run.exit_code, 1) << mode << run.stderr_data;
    const auto printed = nlohmann::json::parse(run.stdout_data, nullptr, false);
    ASSERT_TRUE(printed.is_object()) << run.stdout_data;
    EXPECT_EQ(printed["data"]["summary"],
              (nlohmann::json{{"planned", 3}, {"succeeded", 2}, {"failed", 1}, {"skipped", 0}}));
    std::vector<std::string> posted;
    for (const auto& post : service.requests_of("POST")) posted.push_back(post.key);
    // Sorting makes the comparison independent of arrival order. p2.jpg comes before photos/p1.jpg
    // because '2' sorts before 'h'.
    std::sort(posted.begin(), posted.end());
    EXPECT_EQ(posted, (std::vector<std::string>{"other/x.jpg", "p2.jpg", "photos/p1.jpg"}));
    EXPECT_NE(run.stderr_data.find("warn: restore failed for zib://arc/p2.jpg"), std::string::npos);
    const std::string rows = testkit::read_file_text(report);
    EXPECT_EQ(count_of(rows, ",restore,zib://arc/p2.jpg,,failed,resource_not_found,4,"), 1u) << rows;
    EXPECT_EQ(rows.find(",succeeded,"), std::string::npos) << "failures only: " << rows;

    // Reuses the same arguments with new file contents. The first line is valid, yet nothing may
    // be posted: one address in another bucket refuses the whole batch, even in the run without a
    // manifest.
    testkit::write_file_text(keys, "photos/p1.jpg\nzib://elsewhere/x.jpg\n");
    service.fake.clear_log();
    const CliRun refused = service.run(args);
    EXPECT_EQ(refused.exit_code, 6) << refused.stderr_data;
    EXPECT_NE(refused.stderr_data.find("belongs to a different bucket"), std::string::npos);
    EXPECT_TRUE(service.requests_of("POST").empty());
  }
}

// The bucket exists and holds objects, but none under none/. Finding nothing is a success with
// exit code 0, which envelope() checks by default, and objects under p/ must not be touched.
TEST(RmRestoreE2e, AnEmptyPrefixChangesNothingAndSucceeds) {
  const std::vector<std::vector<std::string>> cases = {
      {"rm", "zib://flat/none/", "--recursive", "--force", "--confirm", "zib://flat/none/"},
      {"rm", "zib://flat/none/", "--recursive", "--force", "--confirm", "zib://flat/none/", "--no-manifest"},
      {"rm", "zib://flat/none/", "--recursive", "--force", "--confirm", "zib://flat/none/", "--all-versions"},
      {"restore", "zib://flat/none/", "--recursive", "--force"},
      {"restore", "zib://flat/none/", "--recursive", "--force", "--no-manifest"},
  };
  for (const auto& args : cases) {
    Service service;
    put_flat_tree(service, 2);
    const auto printed = service.envelope(args);
    ASSERT_TRUE(printed.is_object()) << args.back();
    EXPECT_EQ(printed["data"]["status"], "succeeded");
    EXPECT_EQ(printed["data"]["summary"],
              (nlohmann::json{{"planned", 0}, {"succeeded", 0}, {"failed", 0}, {"skipped", 0}}));
    EXPECT_TRUE(service.requests_of("DELETE").empty());
    EXPECT_TRUE(service.requests_of("POST").empty());
  }
}

TEST(RmRestoreProgressE2e, ATerminalShowsTheScanAndTheBatchProgress) {
  struct Case {
    std::string command_line;
    std::vector<std::string> shown;
  };
  // A planned run knows its total after the scan and can show 3/3; a run without a manifest has no
  // total and shows a running count. The wording differs too: rm speaks of objects and files,
  // restore of items. The 3 is the number of objects under p/, without keep.txt.
  const std::vector<Case> cases = {
      {"rm zib://flat/p/ --recursive --force", {"jov-zib rm", "3 object(s) discovered", "3/3 files"}},
      {"rm zib://flat/p/ --recursive --force --no-manifest", {"jov-zib rm", "3 item(s) processed"}},
      {"restore zib://flat/p/ --recursive --force", {"jov-zib restore", "3 item(s) discovered", "3/3 items"}},
      {"restore zib://flat/p/ --recursive --force --no-manifest", {"jov-zib restore", "3 item(s) processed"}},
  };
  for (const auto& c : cases) {
    Service service;
    put_flat_tree(service, 3);
    const auto run = service.run_on_terminal(c.command_line);
    EXPECT_EQ(run.exit_code, 0) << c.command_line << run.stdout_data;
    for (const auto& text : c.shown) {
      EXPECT_NE(run.stdout_data.find(text), std::string::npos) << c.command_line << ": " << text << "\n"
                                                               << run.stdout_data;
    }
  }
}

}  // namespace rm_restore_e2e
}  // namespace zib::jovzib::handler
