// The executables against services that answer like an attacker or a broken
// deployment would: listings that page in a circle, answers nested without
// end, bodies that never stop, credentials echoed back. Every run ends on its
// own with an error envelope (or a clean result), never with a crash, a hang
// or a secret on the screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/e2e_run/e2e_run.hpp"
#include "testkit/fake_drive_service/fake_drive_service.hpp"
#include "testkit/fake_object_service/fake_object_service.hpp"
#include "testkit/fake_object_service/transfer_routes.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::uni::hostile_service_e2e {
namespace {

using nlohmann::json;
using testkit::CliRun;
using testkit::EnvList;
using testkit::Executable;

// Long enough for a busy machine, short enough that a run that never ends
// fails the test instead of hanging it.
constexpr std::chrono::seconds kRunLimit{60};

// The run ended on its own with a JSON error envelope on standard error.
json expect_error_envelope(const CliRun& result) {
  EXPECT_FALSE(result.timed_out) << "the run did not end";
  EXPECT_GT(result.exit_code, 0) << result.stdout_data.substr(0, 300);
  EXPECT_LT(result.exit_code, 10) << result.stderr_data.substr(0, 300);
  // Passing false turns off exceptions, so output that isn't JSON gives a discarded value. It
  // fails the object check below with the start of the output shown, and the test goes on.
  json envelope = json::parse(result.stderr_data, nullptr, false);
  EXPECT_TRUE(envelope.is_object()) << result.stderr_data.substr(0, 300);
  // Callers get a null value here, which error_message turns into an empty string, so their own
  // message checks fail as ordinary expectations.
  if (!envelope.is_object()) return json();
  EXPECT_EQ(envelope["status"], "failed");
  return envelope;
}

// Gives an empty string when the envelope or its "error" member is not an object. A later search
// for expected text then finds nothing and fails with an empty message.
std::string error_message(const json& envelope) {
  if (!envelope.is_object() || !envelope["error"].is_object()) return {};
  return envelope["error"].value("message", std::string());
}

// The fake object service with one key, reached by both object sets.
struct ObjectSide {
  // The key pair registered here has to stay the same as the one env() hands to the executable, or
  // the fake would not know the key that signs the requests.
  ObjectSide() {
    fake.add_access_key("AKHOSTILE", "secret-hostile");
    transfers = testkit::add_transfer_routes(fake);
  }

  // The endpoint is read from the running fake on each call, so an environment belongs to this
  // ObjectSide and can't be reused with another.
  EnvList env(Executable which) const {
    return testkit::service_env(which, {fake.endpoint(), fake.region(), "AKHOSTILE", "secret-hostile"}, "0");
  }

  // Every run of one ObjectSide shares the same temporary directory, so what one command leaves
  // there is still present for the next.
  CliRun run(Executable which, std::vector<std::string> args) {
    return testkit::run_json(which, std::move(args), env(which), home.path(), kRunLimit);
  }

  testkit::TempDir home;
  testkit::FakeObjectService fake;
  std::shared_ptr<testkit::TransferRouteState> transfers;
};

// The fake drive service with one key, one instance and one space.
struct DriveSide {
  DriveSide() {
    fake.add_access_key("AKHOSTILE", "secret-hostile");
    fake.model().add_instance("i1", "main");
    fake.model().add_space("i1", "s1", "docs");
  }

  EnvList env() const {
    return testkit::service_env(Executable::JovKelmorCli,
                                {fake.base_url(), fake.region(), "AKHOSTILE", "secret-hostile"}, "0");
  }

  CliRun run(std::vector<std::string> args) {
    return testkit::run_json(Executable::JovKelmorCli, std::move(args), env(), home.path(), kRunLimit);
  }

  testkit::TempDir home;
  testkit::FakeDriveService fake;
};

// Walks the query one "&"-separated part at a time and returns the first match as it was sent,
// without percent-decoding. For "a=1&marker=B" and "marker" it skips "a=1", moves start to 4 and
// returns "B". A missing parameter and an empty one both give an empty string.
std::string query_param(const std::string& raw_query, const std::string& name) {
  const std::string wanted = name + "=";
  std::size_t start = 0;
  while (start <= raw_query.size()) {
    // For the last part find gives npos, and min brings it down to the query's size. start then
    // becomes size + 1, which ends the loop.
    const std::size_t end = std::min(raw_query.find('&', start), raw_query.size());
    const std::string part = raw_query.substr(start, end - start);
    // The "=" is part of the compared prefix, so a longer name that merely begins with the wanted
    // one does not match.
    if (part.rfind(wanted, 0) == 0) return part.substr(wanted.size());
    start = end + 1;
  }
  return {};
}

// --- listings that page in a circle --------------------------------------

// A bucket listing whose continuation tokens go A -> B -> A -> ...
testkit::ObjectReply cycling_object_page(const testkit::ObjectRequest& request) {
  const std::string token = query_param(request.received.raw_query, "continuation-token");
  // The first request has no token and gets "A", "A" gets "B", and "B" gets "A" again. Two
  // neighbouring tokens always differ, so comparing a token only with the one just before it would
  // never notice the circle.
  const std::string next = token == "A" ? "B" : "A";
  testkit::ObjectReply reply;
  reply.headers = {{"Content-Type", "application/xml"}};
  // Each page is well formed, says it is truncated and carries one key, so nothing but the
  // repeated token gives a client a reason to stop.
  reply.body = "<ListBucketResult><Name>bkt</Name><IsTruncated>true</IsTruncated><NextContinuationToken>" + next +
               "</NextContinuationToken><Contents><Key>page-" + next + ".txt</Key><Size>1</Size></Contents>"
               "</ListBucketResult>";
  return reply;
}

// Runs each command that has to walk a whole listing, for both object executables, against the
// circular pages. A command that followed the tokens blindly would run until kRunLimit and fail on
// timed_out.
TEST(HostileService, ObjectListingsWhoseTokensCycleEndWithAnError) {
  ObjectSide side;
  side.fake.create_bucket("bkt");
  side.fake.on("GET", "/bkt/?", [](const testkit::ObjectRequest& request) {
    // Only version 2 listings are answered with the circular page. Other GET requests that reach
    // this route go on to the fake's store.
    if (request.received.raw_query.find("list-type=2") == std::string::npos) {
      return testkit::ObjectReply{testkit::kPassToStore, {}, ""};
    }
    return cycling_object_page(request);
  });
  const std::string local = (side.home / "down").string();
  const std::vector<std::pair<Executable, std::vector<std::string>>> runs = {
      {Executable::JovZibCli, {"ls", "zib://bkt"}},
      {Executable::JovZibCli, {"du", "zib://bkt"}},
      {Executable::JovZibCli, {"cp", "zib://bkt/", local, "--recursive"}},
      {Executable::JovZibCli, {"rm", "zib://bkt/", "--recursive", "--force", "--confirm", "zib://bkt/"}},
      {Executable::ZibCli, {"ls", "zib://bkt"}},
      {Executable::ZibCli, {"du", "zib://bkt"}},
  };
  for (const auto& [which, args] : runs) {
    SCOPED_TRACE(std::string(testkit::executable_name(which)) + " " + args[0]);
    const CliRun result = side.run(which, args);
    const json envelope = expect_error_envelope(result);
    // The exit code and the message are checked together, so a run that fails early for some
    // unrelated reason does not pass for a detected circle.
    EXPECT_EQ(result.exit_code, 6);
    EXPECT_NE(error_message(envelope).find("repeated a marker it gave before"), std::string::npos)
        << error_message(envelope);
  }
}

TEST(HostileService, DriveListingsWhoseMarkerRepeatsEndWithAnError) {
  DriveSide side;
  // "A" -> "B" -> "A" for the first cases; a marker that never changes is
  // the same fault (the page after "A" is "A" again).
  for (const bool cycle : {true, false}) {
    // cycle is captured by value because the fake keeps the handler beyond this loop iteration,
    // where a reference to the loop variable would dangle.
    side.fake.on("GET", "/v1/instances/i1/spaces/s1/files", [cycle](const testkit::RecordedRequest& request) {
      const std::string marker = query_param(request.query, "marker");
      // With cycle set the markers run "A", "B", "A"; without it every page names "A", so the
      // second page already repeats the first.
      const std::string next = cycle && marker == "A" ? "B" : "A";
      testkit::FakeResponse reply;
      reply.headers = {{"Content-Type", "application/json"}};
      // The pages hold no files or folders, so the marker and IsTruncated alone decide whether the
      // client asks again.
      reply.body = json{{"Files", json::array()}, {"Folders", json::array()}, {"NextMarker", next}, {"IsTruncated", true}}
                       .dump();
      return reply;
    });
    const std::string local = (side.home / "down").string();
    // The first entry spells out its type because the element type of the braced list is deduced
    // from it; the other entries are then converted to it.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"ls", "kelmor://i1/s1/"}, {"du", "kelmor://i1/s1/"},
          {"find", "kelmor://i1/s1/", "--name", "x"}, {"cp", "kelmor://i1/s1/", local, "--recursive"}}) {
      SCOPED_TRACE(args[0] + (cycle ? " cycling" : " repeated"));
      const CliRun result = side.run(args);
      const json envelope = expect_error_envelope(result);
      EXPECT_EQ(result.exit_code, 6);
      EXPECT_NE(error_message(envelope).find("repeated a marker it gave before"), std::string::npos)
          << error_message(envelope);
    }
  }
}

// --- answers nested without end --------------------------------------------

std::string nested_listing(std::size_t depth) {
  // Builds balanced XML: a depth of 2 puts "<a><a></a></a>" inside Contents. Since every element
  // is closed, a parser can object to the depth but not to the syntax.
  std::string xml = "<ListBucketResult><Name>bkt</Name><Contents>";
  for (std::size_t i = 0; i < depth; ++i) xml += "<a>";
  for (std::size_t i = 0; i < depth; ++i) xml += "</a>";
  return xml + "</Contents></ListBucketResult>";
}

TEST(HostileService, DeeplyNestedXmlAnswersAreCleanErrors) {
  ObjectSide side;
  side.fake.create_bucket("bkt");
  side.fake.on("GET", "/bkt/?", [](const testkit::ObjectRequest&) {
    // 50,000 levels lie far beyond the 512 named in the expected message, so the limit must act
    // long before the innermost element is reached.
    return testkit::ObjectReply{200, {{"Content-Type", "application/xml"}}, nested_listing(50'000)};
  });
  const std::string local = (side.home / "down").string();
  const std::vector<std::pair<Executable, std::vector<std::string>>> failing = {
      {Executable::JovZibCli, {"ls", "zib://bkt"}},
      {Executable::JovZibCli, {"cp", "zib://bkt/", local, "--recursive"}},
      {Executable::ZibCli, {"ls", "zib://bkt"}},
  };
  for (const auto& [which, args] : failing) {
    SCOPED_TRACE(std::string(testkit::executable_name(which)) + " " + args[0]);
    const json envelope = expect_error_envelope(side.run(which, args));
    EXPECT_NE(error_message(envelope).find("nested deeper than 512 levels"), std::string::npos)
        << error_message(envelope);
  }

  // The raw request shows an answer it cannot convert as text.
  const CliRun raw = side.run(Executable::JovZibCli, {"api", "raw", "get", "--request", R"({"bucket":"bkt"})"});
  // A hard assertion, because the lines below read standard output as the result of a successful
  // run.
  ASSERT_EQ(raw.exit_code, 0) << raw.stderr_data.substr(0, 300);
  const json printed = json::parse(raw.stdout_data, nullptr, false);
  ASSERT_TRUE(printed.is_object()) << raw.stdout_data.substr(0, 300);
  EXPECT_EQ(printed["data"]["body_format"], "text");
}

// --- bodies without end --------------------------------------------------------

TEST(HostileService, EndlessListingBodiesStopAtTheInMemoryLimit) {
  ObjectSide side;
  side.fake.create_bucket("bkt");
  side.fake.on("GET", "/bkt/?", [](const testkit::ObjectRequest&) {
    testkit::ObjectReply reply;
    reply.headers = {{"Content-Type", "application/xml"}};
    // The body starts as a plausible listing and breaks off inside an open Key element. The client
    // never sees a complete document, so the size of the body has to stop it, not the parser.
    reply.body = "<ListBucketResult><Name>bkt</Name><Contents><Key>";
    reply.endless = true;
    return reply;
  });
  const std::string local = (side.home / "down").string();
  for (const auto& [which, args] : std::vector<std::pair<Executable, std::vector<std::string>>>{
           {Executable::JovZibCli, {"ls", "zib://bkt"}},
           {Executable::JovZibCli, {"du", "zib://bkt"}},
           {Executable::JovZibCli, {"cp", "zib://bkt/", local, "--recursive"}},
           {Executable::ZibCli, {"ls", "zib://bkt"}}}) {
    SCOPED_TRACE(std::string(testkit::executable_name(which)) + " " + args[0]);
    const json envelope = expect_error_envelope(side.run(which, args));
    // The message tells the size limit apart from other failures, such as a parse error on the
    // unclosed XML or a broken connection.
    EXPECT_NE(error_message(envelope).find("response body too large"), std::string::npos) << error_message(envelope);
  }
}

// Files left in a folder (temporary ones included), by name.
std::vector<std::string> files_in(const std::filesystem::path& folder) {
  // Searches subfolders too but returns bare file names, enough for a failed emptiness check. A
  // folder that was never created counts as empty, which matters for a recursive download that
  // fails before making its target.
  std::vector<std::string> names;
  if (!std::filesystem::exists(folder)) return names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  return names;
}

// Equals 102400 bytes, the number written out in the message that
// expect_downloads_stop_past_the_announced_size looks for. Both have to change together.
constexpr std::size_t kAnnouncedSize = 100 * 1024;

// Downloads `remote_file` alone and the folder `remote_dir` recursively
// below `home`: both must stop at the announced size and leave no file.
template <typename Run>
void expect_downloads_stop_past_the_announced_size(const std::filesystem::path& home, const std::string& remote_file,
                                                   const std::string& remote_dir, Run run) {
  // The two downloads get separate folders, so leftovers of one can't be mistaken for leftovers of
  // the other. Only "single" is created up front; "tree" is left for the recursive copy to make.
  const std::filesystem::path single = home / "single";
  const std::filesystem::path tree = home / "tree";
  std::filesystem::create_directories(single);
  for (const auto& args : {std::vector<std::string>{"cp", remote_file, (single / "big.bin").string()},
                           std::vector<std::string>{"cp", remote_dir, tree.string(), "--recursive"}}) {
    // The last argument serves as the trace label and, further down, tells the two cases apart, so
    // "--recursive" has to stay at the end of its list.
    SCOPED_TRACE(args.back());
    const CliRun result = run(args);
    EXPECT_FALSE(result.timed_out);
    EXPECT_NE(result.exit_code, 0);
    if (args.back() == "--recursive") continue;  // the failed row is in the report
    EXPECT_EQ(result.exit_code, 8);
    EXPECT_NE(result.stderr_data.find("is longer than its announced 102400 bytes"), std::string::npos)
        << result.stderr_data.substr(0, 600);
  }
  // Checked after both runs have ended, and for any file name at all, so a partial download under
  // a temporary name fails the test as well.
  EXPECT_TRUE(files_in(single).empty());
  EXPECT_TRUE(files_in(tree).empty());
}

TEST(HostileService, ObjectDownloadsStopPastTheirAnnouncedSize) {
  ObjectSide side;
  // The stored object supplies the 102400 bytes that listings and metadata requests report, while
  // the route below replaces just the GET of its content.
  side.fake.put_object("bkt", "dir/big.bin", std::string(kAnnouncedSize, 'b'));
  side.fake.on("GET", "/bkt/dir/big.bin", [](const testkit::ObjectRequest&) {
    testkit::ObjectReply reply;
    reply.endless = true;
    return reply;
  });
  expect_downloads_stop_past_the_announced_size(
      side.home.path(), "zib://bkt/dir/big.bin", "zib://bkt/dir/",
      [&side](const std::vector<std::string>& args) { return side.run(Executable::JovZibCli, args); });
}

TEST(HostileService, DriveDownloadsStopPastTheirAnnouncedSize) {
  DriveSide side;
  side.fake.model().put_file("i1", "s1", "dir/big.bin", std::string(kAnnouncedSize, 'b'));
  side.fake.on("GET", "/v1/instances/i1/spaces/s1/files/dir/big.bin", [&side](const testkit::RecordedRequest& request) {
    // The request is copied because the handler receives it as const. The model answers the copy
    // as a HEAD for the stored file, and that reply is then sent with the endless flag set, so
    // what the model reports about the file is kept.
    testkit::RecordedRequest head = request;
    head.method = "HEAD";
    testkit::FakeResponse reply = side.fake.model().handle(head);
    reply.endless = true;
    return reply;
  });
  expect_downloads_stop_past_the_announced_size(
      side.home.path(), "kelmor://i1/s1/dir/big.bin", "kelmor://i1/s1/dir/",
      [&side](const std::vector<std::string>& args) { return side.run(args); });
}

// The in-memory limit is for bodies kept in memory: an object larger than it
// is still described by its HEAD and downloaded, whole or in ranges.
TEST(HostileService, ObjectsLargerThanTheInMemoryLimitStillDownload) {
  ObjectSide side;
  // 60 MiB, that is 62,914,560 bytes. It must stay above the limit for bodies held in memory, or
  // the test would no longer show the difference.
  constexpr std::size_t kLarge = 60u << 20;
  side.fake.put_object("bkt", "big.bin", std::string(kLarge, 'L'));
  const CliRun stat = side.run(Executable::JovZibCli, {"stat", "zib://bkt/big.bin"});
  EXPECT_EQ(stat.exit_code, 0) << stat.stdout_data.substr(0, 600) << stat.stderr_data.substr(0, 600);
  for (const bool ranged : {false, true}) {
    SCOPED_TRACE(ranged ? "ranged" : "whole");
    const std::filesystem::path local = side.home.path() / (ranged ? "ranged.bin" : "whole.bin");
    std::vector<std::string> args{"cp", "zib://bkt/big.bin", local.string()};
    // The threshold of 10MB is well below the size of the object, so this pass takes the ranged
    // path, while the first pass runs without checkpoint options.
    if (ranged) args.insert(args.end(), {"--checkpoint", "--checkpoint-threshold", "10MB"});
    const CliRun copy = side.run(Executable::JovZibCli, args);
    EXPECT_EQ(copy.exit_code, 0) << copy.stdout_data.substr(0, 600) << copy.stderr_data.substr(0, 600);
    // With an error code, file_size does not throw for a missing file but returns the largest
    // uintmax_t value. That differs from kLarge, so the comparison fails normally and the other
    // pass still runs.
    std::error_code error;
    EXPECT_EQ(std::filesystem::file_size(local, error), kLarge);
  }
}

// --- keys with dot segments ---------------------------------------------------

TEST(HostileService, KeysWithDotSegmentsAreWrittenWhereTheyWereSigned) {
  ObjectSide side;
  side.fake.create_bucket("bkt");
  // Bucket "x" exists because "/bkt/../x" collapses to "/x". Without the bucket, a request that
  // went astray there could fail for lack of a target instead of showing up in the last check.
  side.fake.create_bucket("x");
  for (const std::string key : {"a/./b", "../x", "c/../d"}) {
    SCOPED_TRACE(key);
    // Goes through run_cli directly, unlike the other tests, because the uploaded content is fed
    // through standard input.
    testkit::CliRunOptions options;
    options.env = side.env(Executable::JovZibCli);
    options.home = side.home.path();
    options.stdin_data = "payload";
    options.timeout = kRunLimit;
    const CliRun put = testkit::run_cli(Executable::JovZibCli, {"put", "zib://bkt/" + key}, options);
    ASSERT_EQ(put.exit_code, 0) << put.stderr_data.substr(0, 400);
    // object() yields an optional, so a key that was not stored compares unequal to the payload
    // instead of needing a separate check.
    EXPECT_EQ(side.fake.object("bkt", key), std::optional<std::string>("payload"));
  }
  // These are the places where collapsed paths would land: "a/./b" becomes "a/b", "c/../d" becomes
  // "d", and "../x" leaves the bucket and addresses "x" with an empty key.
  EXPECT_FALSE(side.fake.object("bkt", "a/b"));
  EXPECT_FALSE(side.fake.object("bkt", "d"));
  EXPECT_FALSE(side.fake.object("x", ""));
}

// --- the HTTP debug log ---------------------------------------------------------

constexpr const char* kSessionToken = "tok-session-0123456789";
// The fakes accept these two tokens, the environments carry them and the output is searched for
// them, so all three uses must share the constants.
constexpr const char* kBearerToken = "tok-bearer-9876543210";

// Demands positive evidence first: the run succeeded, the request was logged and at least one
// value was masked. Without that, an empty log would pass the search for secrets.
void expect_debug_lines_without_secrets(const CliRun& result, const std::string& request_line) {
  EXPECT_EQ(result.exit_code, 0) << result.stderr_data.substr(0, 600);
  EXPECT_NE(result.stderr_data.find(" DEBUG http: > " + request_line), std::string::npos)
      << result.stderr_data.substr(0, 600);
  EXPECT_NE(result.stderr_data.find(": [REDACTED]"), std::string::npos) << result.stderr_data;
  // "Signature=" stands in for the computed signature, whose value isn't known here, so its label
  // must not show up in the log either.
  for (const std::string secret : {"secret-hostile", kSessionToken, kBearerToken, "Signature="}) {
    EXPECT_EQ(result.stderr_data.find(secret), std::string::npos) << secret;
    // The debug lines belong on standard error. On standard output they would mix with the JSON
    // result that scripts parse.
    EXPECT_EQ(result.stdout_data.find(" DEBUG http"), std::string::npos);
  }
}

TEST(HostileService, TheHttpDebugLogShowsExchangesWithSecretsMasked) {
  ObjectSide objects;
  // The token key shares its secret with the key from ObjectSide, so the environment needs just
  // the other access key and the session token added to it.
  objects.fake.add_access_key("AKTOKEN", "secret-hostile", std::string(kSessionToken));
  objects.fake.create_bucket("bkt");
  for (const Executable which : {Executable::JovZibCli, Executable::ZibCli}) {
    SCOPED_TRACE(std::string(testkit::executable_name(which)));
    EnvList env = objects.env(which);
    const std::string prefix = testkit::settings_prefix(which);
    env.emplace_back(prefix + "ACCESS_KEY", "AKTOKEN");
    env.emplace_back(prefix + "SECURITY_TOKEN", kSessionToken);
    env.emplace_back("JOV_STORAGE_UNI_LOG", "http=debug");
    // Keeps colour codes out of the log, which could otherwise split the literal text the checks
    // search for.
    env.emplace_back("NO_COLOR", "1");
    expect_debug_lines_without_secrets(
        testkit::run_json(which, {"ls", "zib://bkt"}, env, objects.home.path(), kRunLimit), "GET /bkt");
  }

  // The drive part covers the other kind of credential: a bearer token that is itself sent with
  // the request, where the object part sends a signature and a session token.
  DriveSide drive;
  drive.fake.accept_bearer_token(kBearerToken);
  EnvList env = drive.env();
  env.emplace_back("KELMOR_AUTH_MODE", "oauth");
  env.emplace_back("KELMOR_ACCESS_TOKEN", kBearerToken);
  env.emplace_back("JOV_STORAGE_UNI_LOG", "http=debug");
  env.emplace_back("NO_COLOR", "1");
  expect_debug_lines_without_secrets(
      testkit::run_json(Executable::JovKelmorCli, {"ls", "kelmor://i1/s1/"}, env, drive.home.path(), kRunLimit),
      "GET /v1/instances/i1/spaces/s1/files");
}

// --- credentials echoed back --------------------------------------------------

std::string header_of(const testkit::ObjectRequest& request, const std::string& name) {
  // Header names are compared without regard to case, as HTTP requires. The first match wins, and
  // an absent header gives an empty string.
  for (const auto& [field, value] : request.received.headers) {
    // The sizes are compared first because std::equal takes just the start of the second range and
    // would read past the end of a shorter name.
    if (field.size() == name.size() &&
        std::equal(field.begin(), field.end(), name.begin(), [](char a, char b) { return std::tolower(a) == std::tolower(b); })) {
      return value;
    }
  }
  return {};
}

// The signature at the end of an Authorization value, or the whole value.
std::string signature_of(const std::string& authorization) {
  // "Signature=" is 10 characters long, so at + 10 is the first character after it: "Credential=c,
  // Signature=abcd" gives "abcd". Everything up to the end is returned, which relies on the
  // signature being the last field.
  const auto at = authorization.find("Signature=");
  return at == std::string::npos ? authorization : authorization.substr(at + 10);
}

TEST(HostileService, CredentialsEchoedByTheServiceAreMasked) {
  ObjectSide objects;
  objects.fake.add_access_key("AKTOKEN", "secret-hostile", std::string(kSessionToken));
  objects.fake.create_bucket("bkt");
  // Shared between the handler and the test body: the handler records the signature of each
  // listing request, since the test can't compute it in advance and needs it to search the output.
  auto sent = std::make_shared<std::vector<std::string>>();
  objects.fake.on("GET", "/bkt/?", [sent](const testkit::ObjectRequest& request) {
    // A request may carry its signature in either of two headers; the second is used when there is
    // no Authorization value.
    const std::string authorization =
        header_of(request, "authorization").empty() ? header_of(request, "x-zib-signature") : header_of(request, "authorization");
    sent->push_back(signature_of(authorization));
    // The same text goes into a response header and into the error message, so both ways by which
    // it could reach the screen are tried.
    const std::string echo = authorization + " / " + header_of(request, "x-zib-security-token");
    return testkit::ObjectReply{403,
                                {{"Content-Type", "application/json"}, {"x-zib-echo", echo}},
                                testkit::service_error_body("AccessDenied", "refused " + echo)};
  });
  for (const Executable which : {Executable::JovZibCli, Executable::ZibCli}) {
    SCOPED_TRACE(std::string(testkit::executable_name(which)));
    EnvList env = objects.env(which);
    const std::string prefix = testkit::settings_prefix(which);
    env.emplace_back(prefix + "ACCESS_KEY", "AKTOKEN");
    env.emplace_back(prefix + "SECURITY_TOKEN", kSessionToken);
    const CliRun result = testkit::run_json(which, {"ls", "zib://bkt"}, env, objects.home.path(), kRunLimit);
    const json envelope = expect_error_envelope(result);
    EXPECT_EQ(result.exit_code, 5);
    // Shows that the service's message did reach the envelope. The missing credentials below are
    // then the result of masking, not of dropping the whole message.
    EXPECT_NE(error_message(envelope).find("refused"), std::string::npos) << error_message(envelope);
    // back() on an empty vector is undefined, so the test stops here if the handler was never
    // called.
    ASSERT_FALSE(sent->empty());
    EXPECT_EQ(result.stderr_data.find(sent->back()), std::string::npos) << result.stderr_data;
    EXPECT_EQ(result.stderr_data.find(kSessionToken), std::string::npos) << result.stderr_data;
  }

  DriveSide drive;
  drive.fake.accept_bearer_token(kBearerToken);
  drive.fake.on("GET", "/v1/instances/i1/spaces/s1/files", [](const testkit::RecordedRequest& request) {
    testkit::FakeResponse reply;
    // Unlike the object case, the token comes back in the headers of a successful answer, one of
    // them named like a request id, so masking limited to error messages would not be enough.
    const std::string echo = request.headers.get("authorization").value_or("");
    reply.headers = {{"Content-Type", "application/json"}, {"x-fep-request-id", echo}, {"x-fep-echo", echo}};
    // An empty marker and IsTruncated false end the listing after one page, so the run can
    // succeed.
    reply.body = json{{"Files", json::array()}, {"Folders", json::array()}, {"NextMarker", ""}, {"IsTruncated", false}}.dump();
    return reply;
  });
  EnvList env = drive.env();
  env.emplace_back("KELMOR_AUTH_MODE", "oauth");
  env.emplace_back("KELMOR_ACCESS_TOKEN", kBearerToken);
  // Runs with --verbose, which asks for more output and so gives the echoed headers more chance to
  // be printed.
  const CliRun listed = testkit::run_json(Executable::JovKelmorCli, {"--verbose", "ls", "kelmor://i1/s1/"}, env,
                                          drive.home.path(), kRunLimit);
  EXPECT_EQ(listed.exit_code, 0) << listed.stderr_data.substr(0, 400);
  // Both streams are searched, because response details could appear in the JSON result as well as
  // in the diagnostics.
  EXPECT_EQ(listed.stdout_data.find(kBearerToken), std::string::npos) << listed.stdout_data;
  EXPECT_EQ(listed.stderr_data.find(kBearerToken), std::string::npos) << listed.stderr_data;
}

}  // namespace
}  // namespace zib::uni::hostile_service_e2e
