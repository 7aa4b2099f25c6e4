// `cat` and `put` through the built executable: file content on standard
// output byte for byte (large, ranged, after a cut connection), standard
// input uploaded whole or in parts.
#include <gtest/gtest.h>

#include <random>

#include <nlohmann/json.hpp>

#include "kelmor/tests/handler/high_level/commands/reading/reading_support.hpp"

namespace zib::kelmor {
namespace {

using nlohmann::json;

// Drives cat and put through the fixture's `run` and checks both ends of the transfer. A test
// seeds files in the service model or reads stored files back from it, runs the command, then
// compares exit code, output and content. Faults such as cuts and corrupt bodies are armed on the
// model before the run they should hit. Where the request itself matters, the test reads the
// service's recorded requests. Large content comes from a seeded generator, so a failure can be
// reproduced with the same bytes.
std::string random_bytes(std::size_t size, unsigned seed) {
  std::mt19937 engine(seed);
  std::string bytes(size, '\0');
  // The mask keeps the low 8 bits of a 32-bit draw, so zeros, newlines and bytes above 127 all
  // turn up and any text handling of the stream would show. The standard fixes the mt19937
  // sequence, so one size and seed give the same bytes everywhere.
  for (auto& byte : bytes) byte = static_cast<char>(engine() & 0xFF);
  return bytes;
}

class CatPut : public reading_testing::ReadingFixture {};

TEST_F(CatPut, CatWritesTheFileByteForByte) {
  // This makes 6291473 bytes. The odd 17 keeps the size off any power-of-two block boundary, so
  // the last block read or written is a short one.
  const std::string content = random_bytes(6 * 1024 * 1024 + 17, 7);
  service.model().put_file("i1", "s1", "big/blob.bin", content);

  auto whole = run({"cat", "kelmor://i1/s1/big/blob.bin"});
  ASSERT_EQ(whole.exit_code, 0) << whole.stderr_data;
  // Comparing inside EXPECT_TRUE makes a failure print the two sizes instead of megabytes of
  // binary, which EXPECT_EQ would dump.
  EXPECT_TRUE(whole.stdout_data == content) << "sizes " << whole.stdout_data.size() << " " << content.size();

  struct RangeCase {
    std::string range;
    std::string expected;
  };
  // Both bounds are inclusive: 0-1023 is 1024 bytes and 100-199 is 100. The second case shows that
  // surrounding blanks and a lower-case "bytes=" are accepted. The open range runs to the end,
  // 6291473 - 5000000 = 1291473 bytes.
  for (const auto& test : {RangeCase{"0-1023", content.substr(0, 1024)},
                           RangeCase{" bytes=100-199 ", content.substr(100, 100)},
                           RangeCase{"5000000-", content.substr(5000000)}}) {
    auto ranged = run({"cat", "kelmor://i1/s1/big/blob.bin", "--range", test.range});
    ASSERT_EQ(ranged.exit_code, 0) << test.range << ranged.stderr_data;
    EXPECT_TRUE(ranged.stdout_data == test.expected) << test.range << " got " << ranged.stdout_data.size();
  }
}

// A suffix range, -N, is the last N bytes, written as a separate word or
// attached with "=".
TEST_F(CatPut, CatTakesASuffixRangeForTheLastBytes) {
  // Twenty characters, so the last five are offsets 15 to 19, "fghij".
  const std::string content = "0123456789abcdefghij";
  service.model().put_file("i1", "s1", "tail.txt", content);
  // The model checks only FIRST-LAST ranges; the HTTP layer cuts the range.
  service.on("GET", "/v1/instances/i1/spaces/s1/files/tail.txt", [this](const testkit::RecordedRequest& request) {
    // The handler works on a copy because the headers are cleared and then refilled from the
    // original request. The model sees no range and answers with the whole file, while the
    // recorded request still shows what cat sent.
    testkit::RecordedRequest whole = request;
    whole.headers.clear();
    for (const auto& [name, value] : request.headers.entries()) {
      if (name != "range" && name != "Range") whole.headers.add(name, value);
    }
    return service.model().handle(whole);
  });
  // As a separate word, "-5" looks like an option, so this also checks that the argument parser
  // takes it as the value of --range.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"cat", "kelmor://i1/s1/tail.txt", "--range", "-5"},
        std::vector<std::string>{"cat", "kelmor://i1/s1/tail.txt", "--range=-5"}}) {
    auto tail = run(args);
    ASSERT_EQ(tail.exit_code, 0) << testing::PrintToString(args) << tail.stderr_data;
    EXPECT_EQ(tail.stdout_data, "fghij") << testing::PrintToString(args);
  }
  const auto requests = service.requests();
  // Without this the loop below would pass on an empty list. The loop then demands the suffix
  // header on all recorded requests, so a request that leaves out the range would fail the test.
  ASSERT_FALSE(requests.empty());
  for (const auto& request : requests) EXPECT_EQ(request.headers.get("range"), "bytes=-5");
}

TEST_F(CatPut, CatResumesAfterACutWithoutRepeatingBytes) {
  const std::string content = random_bytes(3 * 1024 * 1024, 11);
  service.model().put_file("i1", "s1", "cut.bin", content);
  // The cut comes at 1048579 bytes of 3145728, three past a 1 MiB boundary. A resume that rounds
  // to a block would repeat or drop bytes, and the full comparison below catches either.
  service.model().cut_next_downloads(1, 1024 * 1024 + 3);
  auto result = run({"cat", "kelmor://i1/s1/cut.bin"});
  ASSERT_EQ(result.exit_code, 0) << result.stderr_data;
  EXPECT_TRUE(result.stdout_data == content) << "got " << result.stdout_data.size() << " bytes";
}

TEST_F(CatPut, CatFailures) {
  service.model().put_file("i1", "s1", "docs/a.txt", "alpha");
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string message;
  };
  // An empty message is found at position 0 of any string, so the missing file is checked by its
  // exit code alone. The other two targets name a folder and a bare space, which cat rejects as
  // arguments with exit code 6.
  const std::vector<Case> cases = {
      {{"cat", "kelmor://i1/s1/missing.txt"}, 4, ""},
      {{"cat", "kelmor://i1/s1/docs/"}, 6, "target must be an Kelmor file path: kelmor://i1/s1/docs/"},
      {{"cat", "kelmor://i1/s1"}, 6, "target must be an Kelmor file path"},
  };
  for (const auto& test : cases) {
    auto result = run(test.args);
    EXPECT_EQ(result.exit_code, test.exit_code) << testing::PrintToString(test.args) << result.stderr_data;
    EXPECT_EQ(result.stdout_data, "") << testing::PrintToString(test.args);
    EXPECT_NE(result.stderr_data.find(test.message), std::string::npos) << result.stderr_data;
  }
}

// A range that is not one byte range in decimal is refused before any
// request: a service that ignores a header it cannot read would answer with
// the whole file.
TEST_F(CatPut, CatRefusesARangeItCannotRead) {
  service.model().put_file("i1", "s1", "whole.txt", "the whole file");
  // 9223372036854775808 is 2^63, one more than a signed 64-bit integer holds, and it is tried as a
  // first, last and suffix value. "-0" asks for no bytes, "9-5" runs backwards and "1-2,4-5" is
  // two ranges. "Bytes=0-1" shows that the prefix is case-sensitive.
  for (const char* range : {"5x", "", "  ", "1e999", "0x10", "9223372036854775808", "9223372036854775808-",
                            "0-9223372036854775808", "-9223372036854775808", "bytes=", "bytes=-", "-0", "9-5",
                            "1-2,4-5", "+1-2", "bytes=1-2 extra", "Bytes=0-1"}) {
    SCOPED_TRACE(std::string("range '") + range + "'");
    auto result = run({"cat", "kelmor://i1/s1/whole.txt", "--range", range});
    EXPECT_EQ(result.exit_code, 6) << result.stderr_data;
    EXPECT_EQ(result.stdout_data, "");
    EXPECT_NE(result.stderr_data.find("invalid --range"), std::string::npos) << result.stderr_data;
  }
  // This has to stand before the padded run below, which does send a request.
  EXPECT_TRUE(service.requests().empty());

  // Leading zeros are read as decimal and dropped from the header. In "the whole file" offsets 4
  // to 8 are "whole".
  auto padded = run({"cat", "kelmor://i1/s1/whole.txt", "--range", "004-008"});
  ASSERT_EQ(padded.exit_code, 0) << padded.stderr_data;
  EXPECT_EQ(padded.stdout_data, "whole");
  EXPECT_EQ(service.requests().back().headers.get("range"), "bytes=4-8");
}

TEST_F(CatPut, CatRefusesToResumeOntoDifferentBytes) {
  const std::string content = random_bytes(512 * 1024, 13);
  service.model().put_file("i1", "s1", "bad.bin", content);
  // The first answer is corrupt whole; its retry brings different bytes
  // than those already written, so the command must fail.
  service.model().corrupt_next_downloads(1);
  auto result = run({"cat", "kelmor://i1/s1/bad.bin"});
  EXPECT_NE(result.exit_code, 0);
  EXPECT_NE(result.stderr_data.find("CRC64 checksum mismatch"), std::string::npos) << result.stderr_data;
}

// A body whose CRC-64 is wrong on every attempt ends cat as an I/O error
// of invalid data, its message the two checksums, once the retries are spent.
TEST_F(CatPut, CatEndsABodyWithTheWrongChecksumAsAnIoError) {
  const std::string content = random_bytes(64 * 1024, 17);
  service.model().put_file("i1", "s1", "docs/a.txt", content);
  // The count is far above the retries expected, since the test needs the last attempt to be
  // corrupt as well.
  service.model().corrupt_next_downloads(1000);
  auto result = run({"cat", "kelmor://i1/s1/docs/a.txt", "-o", "json"});
  EXPECT_EQ(result.exit_code, 6) << result.stderr_data;
  // With exceptions turned off, bad JSON yields a discarded value, which is not an object. The
  // assertion below then fails and shows the raw text, where a throw would hide it.
  auto error = json::parse(result.stderr_data, nullptr, false);
  ASSERT_TRUE(error.is_object()) << result.stderr_data;
  const std::string message = error["error"]["message"].get<std::string>();
  EXPECT_TRUE(message.starts_with("IO error: CRC64 checksum mismatch: expected ")) << message;
  EXPECT_NE(message.find(", got "), std::string::npos) << message;
  EXPECT_EQ(message.find("Transfer failed"), std::string::npos) << message;
  EXPECT_EQ(error["error"]["exit_code"], 6) << error.dump();
}

TEST_F(CatPut, PutUploadsStandardInput) {
  struct Case {
    std::string name;
    std::string input;
    std::vector<std::string> extra;
    std::string operation;
  };
  // With no threshold given, the first two inputs go up whole, the empty one included. exact.bin
  // has 65536 bytes, so it sits right on a threshold of 64 KiB and still goes multipart. parts.bin
  // has 204805 bytes, 8197 more than three times 65536, so it does not divide evenly.
  const std::vector<Case> cases = {
      {"empty.txt", "", {}, "stdin-upload"},
      {"small.txt", "hello from a pipe", {"--content-type", "text/plain"}, "stdin-upload"},
      {"exact.bin", random_bytes(64 * 1024, 3), {"--multipart-threshold", "64k"}, "stdin-multipart-upload"},
      {"parts.bin", random_bytes(200 * 1024 + 5, 5), {"--multipart-threshold", "64KB"}, "stdin-multipart-upload"},
  };
  for (const auto& test : cases) {
    std::vector<std::string> args = {"put", "kelmor://i1/s1/up/" + test.name, "-o", "json"};
    args.insert(args.end(), test.extra.begin(), test.extra.end());
    auto result = run(args, test.input);
    ASSERT_EQ(result.exit_code, 0) << test.name << result.stdout_data << result.stderr_data;
    json envelope = json::parse(result.stdout_data);
    EXPECT_EQ(envelope["command"], "jov-kelmor put");
    EXPECT_EQ(envelope["data"]["operation"], test.operation) << test.name;
    EXPECT_EQ(envelope["data"]["bytes"], test.input.size()) << test.name;
    EXPECT_EQ(envelope["data"]["destination"], "kelmor://i1/s1/up/" + test.name);
    auto stored = service.model().file("i1", "s1", "up/" + test.name);
    // The checks below dereference the optional, so an upload that stored nothing has to end the
    // test here.
    ASSERT_TRUE(stored.has_value()) << test.name;
    EXPECT_TRUE(stored->content == test.input) << test.name;
    // The expected checksum comes from the model, so the reported value is held against what was
    // stored.
    EXPECT_EQ(envelope["data"]["crc64"], stored->crc64) << test.name;
  }
  EXPECT_EQ(service.model().file("i1", "s1", "up/small.txt")->content_type, "text/plain");
  // Two of the cases were multipart, and both must have been completed, with no upload left open.
  EXPECT_EQ(service.model().open_upload_count(), 0u);
}

TEST_F(CatPut, PutRefusals) {
  service.model().put_file("i1", "s1", "taken.txt", "old");
  auto clobber = run({"put", "kelmor://i1/s1/taken.txt", "--no-clobber"}, "new");
  EXPECT_EQ(clobber.exit_code, 9) << clobber.stderr_data;
  EXPECT_NE(clobber.stderr_data.find("destination already exists: kelmor://i1/s1/taken.txt"), std::string::npos)
      << clobber.stderr_data;
  EXPECT_EQ(service.model().file("i1", "s1", "taken.txt")->content, "old");

  // The same flag on a free name must let the upload through, which shows that the refusal above
  // came from the existing file.
  auto fresh = run({"put", "kelmor://i1/s1/fresh.txt", "--no-clobber", "-o", "json"}, "new");
  EXPECT_EQ(fresh.exit_code, 0) << fresh.stderr_data;
  EXPECT_EQ(service.model().file("i1", "s1", "fresh.txt")->content, "new");

  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  for (const auto& test : std::vector<Case>{
           {{"put", "kelmor://i1/s1/x", "--multipart-threshold", "0"}, "multipart_threshold must be a positive size"},
           {{"put", "kelmor://i1/s1/x", "--multipart-threshold", "1.5MB"}, "invalid multipart_threshold '1.5MB'"},
           {{"put", "kelmor://i1/s1/folder/"}, "target must be an Kelmor file path"}}) {
    auto result = run(test.args, "data");
    EXPECT_EQ(result.exit_code, 6) << testing::PrintToString(test.args) << result.stderr_data;
    EXPECT_NE(result.stderr_data.find(test.message), std::string::npos) << result.stderr_data;
  }
  // Input was waiting on the pipe in those runs, so this shows that a bad threshold stops the
  // command before anything is stored.
  EXPECT_FALSE(service.model().file("i1", "s1", "x").has_value());
}

}  // namespace
}  // namespace zib::kelmor
