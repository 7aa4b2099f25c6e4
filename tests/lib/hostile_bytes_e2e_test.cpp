// The executables against answers and stored bytes that lie. A 206 with
// another window of the object, whether the request asked for a range or
// for the whole object, is a broken transfer: it is tried again, and never
// written as the file. A listing entry that cannot be read whole, or whose
// key is not UTF-8, is never taken for another key. A checkpoint cut short
// is named, with the way to start over.

#include <gtest/gtest.h>

#include <sys/statvfs.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/e2e_run/e2e_run.hpp"
#include "testkit/fake_drive_service/fake_drive_service.hpp"
#include "testkit/fake_object_service/fake_object_service.hpp"
#include "testkit/fake_object_service/transfer_routes.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::uni::hostile_bytes_e2e {
namespace {

namespace fs = std::filesystem;
using testkit::CliRun;
using testkit::EnvList;
using testkit::Executable;

// Handed to every run of an executable, so that a hang ends as a failed check on timed_out instead
// of blocking the suite.
constexpr std::chrono::seconds kRunLimit{120};
// The false window in other_window, bytes 200-399, begins exactly where an object of this size
// ends, so the two share no byte.
constexpr std::size_t kSize = 200;

// Lower-case letters in a cycle, from 'a' at byte 0 to 'r' at byte 199 (199 % 26 is 17). The false
// body is all 'X', so a single wrong byte in a downloaded file shows up in the comparison.
std::string content() {
  std::string data;
  for (std::size_t i = 0; i < kSize; ++i) data.push_back(static_cast<char>('a' + i % 26));
  return data;
}


// As many bytes as asked, but from another window of a larger object; the
// length announces nothing (chunked), so only the Content-Range tells.
testkit::FakeResponse other_window() {
  testkit::FakeResponse lie;
  lie.status = 206;
  lie.chunked = true;
  // expect_lies_refused searches the error output for this range text, so the two must change
  // together.
  lie.headers = {{"Content-Range", "bytes 200-399/400"}, {"Content-Type", "application/octet-stream"}};
  lie.body = std::string(kSize, 'X');
  return lie;
}

// How many GETs of the file the service has answered with another window
// before it starts answering truly (`lies` < 0: never).
struct Liar {
  explicit Liar(int lies) : lies_left(lies) {}
  // Counts each GET, whether the answer is false or true, so a test can check the total number of
  // attempts. With one lie to tell, the first call returns true, the second returns false, and
  // gets stands at 2.
  bool lie_now() {
    ++gets;
    if (lies_left < 0) return true;
    if (lies_left == 0) return false;
    --lies_left;
    return true;
  }
  // Atomic because the service's handler changes the counters and the test reads them.
  std::atomic<int> lies_left;
  std::atomic<int> gets{0};
};

// The object-storage side: a service with one object, a home folder and a download through
// jov-zib-cli. The object is not stored; the two handlers below make it up, so HEAD tells the
// truth while GET may lie.
struct ObjectSide {
  explicit ObjectSide(int lies) : liar(std::make_shared<Liar>(lies)) {
    fake.add_access_key("AKBYTES", "secret-bytes");
    fake.create_bucket("bkt");
    // No CRC-64 anywhere: only the range check stands between the lie and
    // the file.
    fake.on("HEAD", "/bkt/obj\\.bin", [](const testkit::ObjectRequest&) {
      testkit::ObjectReply reply;
      reply.headers = {{"ETag", "\"etag-1\""}, {"Last-Modified", "Wed, 16 Dec 2026 10:00:00 GMT"}};
      reply.body = content();
      return reply;
    });
    // The handler holds its own share of the Liar. Members are destroyed in reverse order, so
    // `liar` goes before `fake`, and a plain reference would dangle in a handler that is still
    // registered.
    fake.on("GET", "/bkt/obj\\.bin", [liar = liar](const testkit::ObjectRequest&) {
      if (liar->lie_now()) return other_window();
      testkit::ObjectReply reply;  // the HTTP layer cuts an asked range out
      // The same ETag and date as in the HEAD answer, so the object does not seem to have changed
      // between the two requests.
      reply.headers = {{"ETag", "\"etag-1\""}, {"Last-Modified", "Wed, 16 Dec 2026 10:00:00 GMT"}};
      reply.body = content();
      return reply;
    });
  }

  // `retries` counts the attempts after the first: with "1" a GET that keeps failing is sent
  // twice, which is the number expect_lies_refused checks.
  CliRun cp(const fs::path& local, std::vector<std::string> extra, const std::string& retries) {
    // The key pair must be the one registered in the constructor, or the service has no match for
    // the request's credentials.
    EnvList env = testkit::service_env(Executable::JovZibCli,
                                       {fake.endpoint(), fake.region(), "AKBYTES", "secret-bytes"}, retries);
    std::vector<std::string> args = {"cp", "zib://bkt/obj.bin", local.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return testkit::run_json(Executable::JovZibCli, std::move(args), std::move(env), home.path(), kRunLimit);
  }

  testkit::TempDir home;
  testkit::FakeObjectService fake;
  std::shared_ptr<Liar> liar;
};

// The drive counterpart of ObjectSide, with the same members and the same cp signature, because
// the test templates use both through those names. Here the file does exist in the service's
// model, and the handlers alter the model's answers.
struct DriveSide {
  explicit DriveSide(int lies) : liar(std::make_shared<Liar>(lies)) {
    fake.add_access_key("AKBYTES", "secret-bytes");
    fake.model().add_instance("i1", "main");
    fake.model().add_space("i1", "s1", "docs");
    fake.model().put_file("i1", "s1", "obj.bin", content());
    // Captures `this`, so a DriveSide has to stay where it was built; a copy or a move would leave
    // the handlers pointing at the old object.
    auto without_crc = [this](const testkit::RecordedRequest& request) {
      testkit::FakeResponse answer = fake.model().handle(request);
      // With the checksum header in place a false body could be caught by its CRC, and the test
      // would no longer show that the range check works.
      std::erase_if(answer.headers, [](const auto& field) { return field.first == "x-fep-file-hash-crc64-ecma"; });
      return answer;
    };
    fake.on("HEAD", "/v1/instances/i1/spaces/s1/files/obj\\.bin", without_crc);
    fake.on("GET", "/v1/instances/i1/spaces/s1/files/obj\\.bin",
            [liar = liar, without_crc](const testkit::RecordedRequest& request) {
              if (liar->lie_now()) return other_window();
              return without_crc(request);
            });
  }

  CliRun cp(const fs::path& local, std::vector<std::string> extra, const std::string& retries) {
    EnvList env = testkit::service_env(Executable::JovKelmorCli,
                                       {fake.base_url(), fake.region(), "AKBYTES", "secret-bytes"}, retries);
    std::vector<std::string> args = {"cp", "kelmor://i1/s1/obj.bin", local.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return testkit::run_json(Executable::JovKelmorCli, std::move(args), std::move(env), home.path(), kRunLimit);
  }

  testkit::TempDir home;
  testkit::FakeDriveService fake;
  std::shared_ptr<Liar> liar;
};

struct Mode {
  const char* name;
  std::vector<std::string> extra;
};

// A threshold of 1 byte puts the 200-byte object over the limit for checkpointed transfers. The
// expected number of GETs is the same in both modes, so the object must still fit into one range.
const std::vector<Mode>& modes() {
  static const std::vector<Mode> all = {{"whole", {}},
                                        {"ranged", {"--checkpoint", "--checkpoint-threshold", "1"}}};
  return all;
}

// One lie with two retries allowed: the first GET gets the false window, the second gets the true
// bytes, and the last retry stays unused. Hence a count of exactly 2, and a file that equals
// content().
template <typename Side>
void expect_lie_retried(const char* set) {
  for (const Mode& mode : modes()) {
    SCOPED_TRACE(std::string(set) + " " + mode.name);
    // A new side for each mode, so that the count of GETs and the home folder start out empty.
    Side side(1);
    const fs::path local = side.home / "obj.bin";
    const CliRun result = side.cp(local, mode.extra, "2");
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, 0) << result.stderr_data.substr(0, 600);
    EXPECT_EQ(testkit::read_file_if_present(local), content());
    EXPECT_EQ(side.liar->gets.load(), 2);
  }
}

// The service lies without end and one retry is allowed, so the run must fail after two GETs. The
// error has to quote the range that was received, and the destination must not exist, not even in
// part.
template <typename Side>
void expect_lies_refused(const char* set) {
  for (const Mode& mode : modes()) {
    SCOPED_TRACE(std::string(set) + " " + mode.name);
    Side side(-1);
    const fs::path local = side.home / "obj.bin";
    const CliRun result = side.cp(local, mode.extra, "1");
    EXPECT_FALSE(result.timed_out);
    EXPECT_NE(result.exit_code, 0) << result.stdout_data.substr(0, 300);
    EXPECT_NE(result.stderr_data.find("bytes 200-399/400"), std::string::npos) << result.stderr_data.substr(0, 600);
    EXPECT_FALSE(fs::exists(local));
    EXPECT_EQ(side.liar->gets.load(), 2) << "the lie is a broken transfer, tried again";
  }
}

TEST(HostileBytes, AnotherWindowOfTheObjectIsTriedAgainAndTheTrueBytesAreKept) {
  expect_lie_retried<ObjectSide>("object");
  expect_lie_retried<DriveSide>("drive");
}

TEST(HostileBytes, AServiceThatKeepsAnsweringAnotherWindowEndsWithAnErrorAndNoFile) {
  expect_lies_refused<ObjectSide>("object");
  expect_lies_refused<DriveSide>("drive");
}

// --- sizes no destination can hold --------------------------------------

// A HEAD may announce any size. One beyond what the destination's file
// system has free is refused before a range is planned or a file is made:
// no crash on a plan of billions of ranges, no sparse data file left.
std::vector<std::uint64_t> absurd_sizes(const fs::path& folder) {
  // Sizes are measured against the file system that holds `folder`, so the caller passes a folder
  // on the one the downloads will use.
  struct statvfs room {};
  EXPECT_EQ(::statvfs(folder.c_str(), &room), 0);
  // f_bavail counts blocks open to ordinary users, in units of f_frsize. The cast comes before the
  // product so that the multiplication is done in 64 bits.
  const std::uint64_t free_bytes = static_cast<std::uint64_t>(room.f_bavail) * room.f_frsize;
  // Two sizes far beyond any disk, 2^62 and 2^52 bytes, and one just past the real limit. The
  // extra 1 GiB keeps that one too large even if some space is freed while the test runs.
  return {std::uint64_t{1} << 62, std::uint64_t{1} << 52, free_bytes + (std::uint64_t{1} << 30)};
}

// Runs a ranged download for each size and expects a refusal after the HEAD alone. `announce` is
// called once the side is built, so its HEAD handler has to take the place of the one the
// constructor registered for the same path.
template <typename Side>
void expect_absurd_size_refused(const char* set, const std::function<void(Side&, std::uint64_t)>& announce) {
  const std::vector<std::string> ranged = {"--checkpoint", "--checkpoint-threshold", "1"};
  // Lends its home folder for the measurement and nothing else; it stands in for the homes made in
  // the loop, which are taken to lie on the same file system.
  Side probe(0);
  for (const std::uint64_t size : absurd_sizes(probe.home.path())) {
    SCOPED_TRACE(std::string(set) + " " + std::to_string(size));
    // No lies, so a GET would be answered truthfully and the download could go on; the count of
    // zero below is what shows that the refusal came first.
    Side side(0);
    announce(side, size);
    // A folder apart from the home, so that the check for emptiness covers the destination and not
    // other files the run may put in its home.
    const fs::path folder = side.home.path() / "down";
    fs::create_directories(folder);
    const CliRun result = side.cp(folder / "obj.bin", ranged, "0");
    EXPECT_FALSE(result.timed_out);
    EXPECT_NE(result.exit_code, 0);
    // 134 is 128 + 6, the usual code for a process ended by SIGABRT, as after an uncaught
    // exception. The check for a non-zero code alone would accept such a crash as a refusal.
    EXPECT_NE(result.exit_code, 134) << "the process died";
    EXPECT_NE(result.stderr_data.find("No space left on device"), std::string::npos) << result.stderr_data.substr(0, 600);
    EXPECT_NE(result.stderr_data.find(std::to_string(size)), std::string::npos) << result.stderr_data.substr(0, 600);
    EXPECT_EQ(side.liar->gets.load(), 0) << "nothing is fetched";
    EXPECT_TRUE(fs::is_empty(folder)) << "no data file is left";
  }
}

TEST(HostileBytes, ASizeTheDestinationCannotHoldIsRefusedBeforeAnythingIsWritten) {
  expect_absurd_size_refused<ObjectSide>("object", [](ObjectSide& side, std::uint64_t size) {
    side.fake.on("HEAD", "/bkt/obj\\.bin", [size](const testkit::ObjectRequest&) {
      testkit::ObjectReply reply;
      reply.headers = {{"ETag", "\"etag-1\""}, {"Last-Modified", "Wed, 16 Dec 2026 10:00:00 GMT"}};
      // Announces the length without a body of that size, which could not be built in memory.
      reply.head_length = size;
      return reply;
    });
  });
  expect_absurd_size_refused<DriveSide>("drive", [](DriveSide& side, std::uint64_t size) {
    // Takes the model's own answer and changes the size field alone, so the file looks real in
    // every other respect.
    side.fake.on("HEAD", "/v1/instances/i1/spaces/s1/files/obj\\.bin", [&side, size](const testkit::RecordedRequest& request) {
      testkit::FakeResponse answer = side.fake.model().handle(request);
      for (auto& [name, value] : answer.headers) {
        if (name == "x-fep-file-size") value = std::to_string(size);
      }
      return answer;
    });
  });
}

// --- listings that lie ---------------------------------------------------

std::string query_of(const testkit::ObjectRequest& request) { return request.received.raw_query; }

// A bucket whose object listing is `body`; every other request reaches the
// store.
struct ListedBucket {
  ListedBucket(std::string body, std::string type) {
    fake.add_access_key("AKBYTES", "secret-bytes");
    fake.create_bucket("bkt");
    testkit::add_transfer_routes(fake);
    // The path is a pattern: the question mark makes the last slash optional and does not begin a
    // query. The query is looked at inside the handler, which keeps its own copy of the body
    // because a run may list more than once.
    fake.on("GET", "/bkt/?", [body = std::move(body), type = std::move(type)](const testkit::ObjectRequest& request) {
      if (query_of(request).find("list-type=2") == std::string::npos) {
        // Tells the service to handle the request itself, so other requests on the bucket are not
        // answered with the listing.
        return testkit::ObjectReply{testkit::kPassToStore, {}, ""};
      }
      testkit::ObjectReply reply;
      reply.headers = {{"Content-Type", type}};
      reply.body = body;
      return reply;
    });
  }

  // Retries are "0", so a listing that cannot be read ends the command without further attempts.
  CliRun run_zib(std::vector<std::string> args) {
    EnvList env =
        testkit::service_env(Executable::JovZibCli, {fake.endpoint(), fake.region(), "AKBYTES", "secret-bytes"}, "0");
    return testkit::run_json(Executable::JovZibCli, std::move(args), std::move(env), home.path(), kRunLimit);
  }

  testkit::TempDir home;
  testkit::FakeObjectService fake;
};

// Two keys that differ only in a byte that is not UTF-8 would both be read
// as "a\uFFFD.txt" if the JSON body were read lossily, and both land in one
// file; kept as they are, each is a failed row of its own.
TEST(HostileListing, JsonKeysThatAreNotUtf8AreFailedRowsNotAnotherKey) {
  // The bytes FF and FE occur nowhere in valid UTF-8. Apart from them the body is well-formed
  // JSON, so a failure can be laid to the two keys.
  ListedBucket bucket(
      "{\"Name\":\"bkt\",\"IsTruncated\":false,\"Contents\":[{\"Key\":\"a\xFF.txt\",\"Size\":3},"
      "{\"Key\":\"a\xFE.txt\",\"Size\":3},{\"Key\":\"ok.txt\",\"Size\":2}]}",
      "application/json");
  bucket.fake.put_object("bkt", "ok.txt", "ok");
  // Bait: an object under the name that a lossy reading of both keys would give. Without it such a
  // request would fail for want of an object, and the mistake could pass for a proper refusal.
  bucket.fake.put_object("bkt", "a\xEF\xBF\xBD.txt", "bad");
  const fs::path local = bucket.home / "down";
  const CliRun result = bucket.run_zib({"cp", "zib://bkt/", local.string(), "--recursive"});
  EXPECT_FALSE(result.timed_out);
  EXPECT_NE(result.exit_code, 0) << result.stdout_data.substr(0, 600);
  // The bad keys cost just their own rows: the good one is still downloaded, although the run as a
  // whole reports failure.
  EXPECT_EQ(testkit::read_file_if_present(local / "ok.txt"), "ok") << result.stdout_data.substr(0, 1200) << result.stderr_data.substr(0, 1200);
  EXPECT_FALSE(fs::exists(local / "a\xEF\xBF\xBD.txt"));
  const std::string all = result.stdout_data + result.stderr_data;
  std::size_t refusals = 0;
  // Counts the refusals over both output streams. At least two are asked for, one per bad key, and
  // not exactly two, since a refusal may be printed on more than one stream.
  for (std::size_t at = all.find("not valid UTF-8"); at != std::string::npos; at = all.find("not valid UTF-8", at + 1)) {
    ++refusals;
  }
  EXPECT_GE(refusals, 2u) << all.substr(0, 1200);
  // Percent-encoded U+FFFD in a request path would mean that the replaced key went out to the
  // service, even if no file came of it.
  for (const auto& request : bucket.fake.requests()) {
    EXPECT_EQ(request.received.raw_path.find("%EF%BF%BD"), std::string::npos) << "asked for a key never listed";
  }
}

TEST(HostileListing, AnXmlEntryWithTwoKeysOrAnImpossibleSizeIsAParseError) {
  struct Case {
    const char* name;
    std::string contents;
    const char* reason;
  };
  // 2^70 is a multiple of 2^64, so a parser that wraps around would read it as 0, and -5 forced
  // into an unsigned 64-bit number would become 2^64 - 5. Both would pass as sizes, so the error
  // must name the entry.
  const std::vector<Case> cases = {
      {"two keys", "<Contents><Key>a.txt</Key><Key>b.txt</Key><Size>1</Size></Contents>", "Key is not one text"},
      {"2^70", "<Contents><Key>a.txt</Key><Size>1180591620717411303424</Size></Contents>", "the Size of 'a.txt'"},
      {"negative", "<Contents><Key>a.txt</Key><Size>-5</Size></Contents>", "the Size of 'a.txt'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListedBucket bucket("<ListBucketResult><Name>bkt</Name><IsTruncated>false</IsTruncated>" + c.contents +
                            "<Contents><Key>ok.txt</Key><Size>2</Size></Contents></ListBucketResult>",
                        "application/xml");
    bucket.fake.put_object("bkt", "ok.txt", "ok");
    const fs::path local = bucket.home / "down";
    // Two commands read the same listing, one that downloads and one that does not; both have to
    // stop with the same reason.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"cp", "zib://bkt/", local.string(), "--recursive"},
                                                 std::vector<std::string>{"du", "zib://bkt"}}) {
      SCOPED_TRACE(args[0]);
      const CliRun result = bucket.run_zib(args);
      EXPECT_FALSE(result.timed_out);
      EXPECT_NE(result.exit_code, 0) << result.stdout_data.substr(0, 600);
      EXPECT_NE(result.stderr_data.find(c.reason), std::string::npos) << result.stderr_data.substr(0, 600);
    }
  }
}

// --- checkpoints cut short -------------------------------------------------

// The one checkpoint file a failed run left in `dir`.
std::optional<fs::path> only_checkpoint(const fs::path& dir) {
  std::optional<fs::path> found;
  std::error_code ec;
  // With the error code a missing folder yields an empty loop instead of an exception, so the
  // result is nullopt and the caller's assertion reports it.
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (!name.ends_with(".json")) continue;
    // Two checkpoints are as bad as none here: the test could not tell which of them the next run
    // will read.
    if (found) return std::nullopt;
    found = entry.path();
  }
  return found;
}

// Keeps the first half, so 101 bytes become 50 and the JSON ends before its closing brace. The
// text is read before the stream opens, since opening truncates the file, and the temporary stream
// is closed at the end of the statement, before the next run starts.
void cut_short(const fs::path& file) {
  const std::string text = testkit::read_file_if_present(file).value_or("");
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text.substr(0, text.size() / 2);
}

// The message must hold the full path as well as the advice, because removing that very file is
// what the user is told to do.
void expect_named_with_the_way_to_start_over(const CliRun& result, const fs::path& checkpoint) {
  EXPECT_NE(result.exit_code, 0) << result.stdout_data.substr(0, 300);
  EXPECT_NE(result.stderr_data.find(checkpoint.string()), std::string::npos) << result.stderr_data.substr(0, 600);
  EXPECT_NE(result.stderr_data.find("remove it to start the transfer over"), std::string::npos)
      << result.stderr_data.substr(0, 600);
}

TEST(DamagedCheckpoint, AnObjectUploadNamesTheFileAndStartsOverOnceItIsRemoved) {
  testkit::TempDir home;
  testkit::FakeObjectService fake;
  fake.add_access_key("AKBYTES", "secret-bytes");
  fake.create_bucket("bkt");
  auto transfers = testkit::add_transfer_routes(fake);
  const fs::path source = home / "big.bin";
  std::ofstream(source, std::ios::binary) << content();
  const fs::path checkpoints = home / "ckpt";
  // The three runs use the same arguments, so they look for the same checkpoint. The environment
  // is built anew in each call because it is moved into the run.
  auto upload = [&] {
    EnvList env =
        testkit::service_env(Executable::JovZibCli, {fake.endpoint(), fake.region(), "AKBYTES", "secret-bytes"}, "0");
    return testkit::run_json(Executable::JovZibCli,
                             {"cp", source.string(), "zib://bkt/big.bin", "--checkpoint", "--checkpoint-threshold", "1",
                              "--checkpoint-dir", checkpoints.string()},
                             std::move(env), home.path(), kRunLimit);
  };
  // The failing part ends the first upload midway, which is what leaves a checkpoint behind.
  transfers->fail_parts({1});
  CliRun result = upload();
  ASSERT_NE(result.exit_code, 0) << result.stdout_data.substr(0, 300);
  const auto checkpoint = only_checkpoint(checkpoints);
  ASSERT_TRUE(checkpoint) << "the failed upload keeps its checkpoint";
  cut_short(*checkpoint);
  // The service is healthy again before the second run, so the failure of that run can come from
  // nothing but the damaged checkpoint.
  transfers->fail_parts({});
  result = upload();
  expect_named_with_the_way_to_start_over(result, *checkpoint);
  fs::remove(*checkpoint);
  result = upload();
  EXPECT_EQ(result.exit_code, 0) << result.stderr_data.substr(0, 600);
  // Compares the stored object with the whole source, so an upload that resumed wrongly and left a
  // part out would be noticed.
  EXPECT_EQ(fake.object("bkt", "big.bin"), content());
}

TEST(DamagedCheckpoint, ADriveFolderDownloadNamesTheFileAndStartsOverOnceItIsRemoved) {
  testkit::TempDir home;
  testkit::FakeDriveService fake;
  fake.add_access_key("AKBYTES", "secret-bytes");
  fake.model().add_instance("i1", "main");
  fake.model().add_space("i1", "s1", "docs");
  fake.model().put_file("i1", "s1", "dir/a.txt", "aaa");
  fake.model().put_file("i1", "s1", "dir/b.txt", "bbb");
  // Switched by the test while the service's handler reads it, hence atomic; the handler refers to
  // it, so clearing it takes effect on the next request.
  std::atomic<bool> refuse_b{true};
  fake.on("GET", "/v1/instances/i1/spaces/s1/files/dir/b\\.txt", [&](const testkit::RecordedRequest& request) {
    if (!refuse_b) return fake.model().handle(request);
    testkit::FakeResponse refused;
    // One file of the two is refused, so the batch ends with a failed item and has a reason to
    // keep its checkpoint.
    refused.status = 403;
    refused.headers = {{"Content-Type", "application/json"}};
    refused.body = testkit::drive_error_body("AccessDenied", "no", "r-1");
    return refused;
  });
  const fs::path checkpoints = home / "ckpt";
  const fs::path local = home / "down";
  auto download = [&] {
    EnvList env = testkit::service_env(Executable::JovKelmorCli,
                                       {fake.base_url(), fake.region(), "AKBYTES", "secret-bytes"}, "0");
    return testkit::run_json(Executable::JovKelmorCli,
                             {"cp", "kelmor://i1/s1/dir/", local.string(), "--recursive", "--checkpoint",
                              "--checkpoint-dir", checkpoints.string()},
                             std::move(env), home.path(), kRunLimit);
  };
  CliRun result = download();
  ASSERT_NE(result.exit_code, 0) << result.stdout_data.substr(0, 300);
  const auto checkpoint = only_checkpoint(checkpoints);
  ASSERT_TRUE(checkpoint) << "a batch with a failed item keeps its checkpoint";
  cut_short(*checkpoint);
  // As in the upload test, the cause of the first failure is gone before the second run, which
  // leaves the cut checkpoint as the reason for the error.
  refuse_b = false;
  result = download();
  expect_named_with_the_way_to_start_over(result, *checkpoint);
  fs::remove(*checkpoint);
  result = download();
  EXPECT_EQ(result.exit_code, 0) << result.stderr_data.substr(0, 600);
  // b.txt is the item refused in the first run, so its content shows that starting over fetched
  // what was still lacking.
  EXPECT_EQ(testkit::read_file_if_present(local / "b.txt"), "bbb");
}

}  // namespace
}  // namespace zib::uni::hostile_bytes_e2e
