// The faults the object group mends, each against the loopback fake
// object service: bodies that name no readable file, metadata files that
// cannot be read, retried appends and modifies, the inline download limit,
// form uploads and the gate of irreversible retention.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/crypto/sha256.hpp"
#include "testkit/fake_object_service/fake_object_service.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"
#include "zib/src/domain/core/raw_response.hpp"
#include "zib/src/handler/object/form_upload.hpp"
#include "zib/src/handler/object/object_calls.hpp"
#include "zib/tests/handler/object/object_harness.hpp"

namespace zib::jovzib::object {
namespace {

using testing::header_count;
using testing::header_of;
using testing::ObjectHarness;
using testkit::ObjectFault;

// Runs object commands against the loopback fake and checks both the reported result and the
// request log, which tells an error found locally from one the service answered. Queued faults are
// taken in order by the requests that follow, so a test decides how many attempts fail before one
// succeeds. Arguments, the terminal flag, prompt answers and the log stay with a harness between
// runs; tests either start a new one or count on what has built up. Header fields, form encoding
// and retention modes are also checked by calling their functions directly.
TEST(ObjectBodies, ADirectoryOrAMissingFileIsAnIoErrorAndNothingIsSent) {
  testkit::TempDir dir;
  const std::string folder = dir.path().string();
  const std::string missing = "file://" + (dir / "nope.bin").string();
  const std::vector<std::vector<std::string>> lines = {
      {"object", "upload", "zib://bkt/k", "--body", folder},
      {"object", "upload", "zib://bkt/k", "--body", missing},
      {"object", "append", "zib://bkt/k", "--body", folder, "--offset", "0"},
      {"object", "modify", "zib://bkt/k", "--body", missing, "--offset", "0"},
      {"object", "form-upload", "zib://bkt/k", "--body", "file://" + folder},
  };
  // With a new harness for each line, the count of zero requests speaks for that line alone.
  for (const auto& line : lines) {
    ObjectHarness h;
    auto run = h.run(line);
    ASSERT_FALSE(run.ran) << line[1];
    EXPECT_EQ(run.ran.error().variant(), agent::CliErrorVariant::Io) << line[1];
    EXPECT_EQ(h.requests().size(), 0u) << line[1];
    // The error is returned to the caller; no output may have been printed on the way.
    EXPECT_TRUE(run.printed.empty());
  }
}

TEST(ObjectBodies, StandardInputAndInlineTextAreSentAsBytes) {
  ObjectHarness h;
  ASSERT_TRUE(h.run({"object", "upload", "zib://bkt/piped", "--body", "-"}, "from stdin").ran);
  ASSERT_TRUE(h.run({"object", "upload", "zib://bkt/inline", "--body", "just text"}).ran);
  EXPECT_EQ(h.service.fake.object("bkt", "piped"), "from stdin");
  EXPECT_EQ(h.service.fake.object("bkt", "inline"), "just text");
}

TEST(ObjectMetadata, AFileThatCannotBeReadOrParsedIsTheError) {
  testkit::TempDir dir;
  testkit::write_file_text(dir / "m.txt", "a=1&b=2");
  testkit::write_file_text(dir / "m.json", R"({"z":"1","a":"2"})");
  ObjectHarness h;
  h.service.fake.put_object("bkt", "k", "x");

  // The file exists but holds "a=1&b=2", which is not JSON. That is a ValidationError, unlike the
  // Io error for a file that cannot be opened.
  auto not_json = h.run({"object", "set-meta", "zib://bkt/k", "--meta", (dir / "m.txt").string()});
  ASSERT_FALSE(not_json.ran);
  EXPECT_EQ(not_json.ran.error().variant(), agent::CliErrorVariant::ValidationError);
  // The name is one letter short of m.json. The path must not be taken for metadata text.
  auto typo = h.run({"object", "set-meta", "zib://bkt/k", "--meta", "file://" + (dir / "m.jsn").string()});
  ASSERT_FALSE(typo.ran);
  EXPECT_EQ(typo.ran.error().variant(), agent::CliErrorVariant::Io);
  auto tags = h.run({"object", "set-tagging", "zib://bkt/k", "--tags", "file://" + (dir / "t.json").string()});
  ASSERT_FALSE(tags.ran);
  // Covers all three failures above. The object was put straight into the fake, so it adds nothing
  // to the log.
  EXPECT_EQ(h.requests().size(), 0u);

  ASSERT_TRUE(h.run({"object", "set-meta", "zib://bkt/k", "--meta", "file://" + (dir / "m.json").string()}).ran);
  ASSERT_EQ(h.requests().size(), 1u);
  // The file has "z" before "a" and the body has "a" first: the JSON is parsed and written out
  // again, not copied byte for byte.
  EXPECT_EQ(h.requests()[0].received.body, R"({"a":"2","z":"1"})");
}

// The later set wins, name and value together, so the default has to be set before the user's
// header. An optional header without a value adds no field.
TEST(ObjectHeaders, TheUsersContentTypeReplacesTheDefaultWhateverItsCase) {
  RequestHeaders headers;
  headers.set("content-type", "application/json");
  headers.set("Content-Type", "text/plain");
  headers.set_optional("X-Other", std::nullopt);
  EXPECT_EQ(headers.fields(), (platform::HttpHeaders{{"Content-Type", "text/plain"}}));
}

// After a 503 the service may already have added the bytes, so sending them again could store them
// twice. A 429 says the request was turned away, so it can be repeated.
TEST(ObjectAppend, AServerErrorIsNotRetriedButARateLimitResendsTheWholeFile) {
  testkit::TempDir dir;
  const std::string data(300 * 1024, 'a');
  testkit::write_file_text(dir / "part.bin", data);
  const std::string body = (dir / "part.bin").string();

  ObjectHarness failed;
  failed.service.fake.inject_faults({ObjectFault::status(503)});
  auto run = failed.run({"object", "append", "zib://bkt/log", "--body", body, "--offset", "0"});
  ASSERT_FALSE(run.ran);
  EXPECT_EQ(run.ran.error().variant(), agent::CliErrorVariant::TransferFailed);
  // The single request shows that the append was not tried again, although the queue held no
  // second fault and a retry would have met a normal answer.
  EXPECT_EQ(failed.requests().size(), 1u);

  ObjectHarness limited;
  limited.service.fake.inject_faults({ObjectFault::status(429, "0")});
  auto retried = limited.run({"object", "append", "zib://bkt/log", "--body", body, "--offset", "0"});
  ASSERT_TRUE(retried.ran) << agent::fmt_cli_error(retried.ran.error());
  const auto requests = limited.requests();
  ASSERT_EQ(requests.size(), 2u);
  // Each attempt must carry the full 300 * 1024 = 307200 bytes, so the file is read from its start
  // again.
  for (const auto& request : requests) {
    EXPECT_EQ(request.received.body, data);
    EXPECT_EQ(header_of(request, "content-length"), std::to_string(data.size()));
  }
  ASSERT_TRUE(requests[1].signature) << requests[1].signature_error;
  // Equal to data once, not twice: just one of the two attempts was stored.
  EXPECT_EQ(limited.service.fake.object("bkt", "log"), data);
}

// Modify writes at a fixed offset and upload replaces the object, so repeating either gives the
// same content. That is why 5xx answers are retried here and not for append.
TEST(ObjectModifyAndUpload, AFileBodyIsOpenedAgainForEveryAttempt) {
  testkit::TempDir dir;
  testkit::write_file_text(dir / "new.bin", "NEW");
  for (const std::string action : {"modify", "upload"}) {
    ObjectHarness h;
    h.service.fake.put_object("bkt", "k", "old-content");
    // Two faults and then a normal answer make the three requests expected below.
    h.service.fake.inject_faults({ObjectFault::status(500), ObjectFault::status(502)});
    std::vector<std::string> line = {"object", action, "zib://bkt/k", "--body", (dir / "new.bin").string()};
    if (action == "modify") line.insert(line.end(), {"--offset", "0"});
    auto run = h.run(line);
    ASSERT_TRUE(run.ran) << agent::fmt_cli_error(run.ran.error());
    const auto requests = h.requests();
    ASSERT_EQ(requests.size(), 3u) << action;
    for (const auto& request : requests) EXPECT_EQ(request.received.body, "NEW") << action;
    // Modify at offset 0 overwrites the first three bytes, turning "old-content" into
    // "NEW-content". Upload leaves just "NEW".
    EXPECT_EQ(h.service.fake.object("bkt", "k"), action == "modify" ? "NEW-content" : "NEW");
  }
}

TEST(ObjectDownload, InlineBodiesAreTextBase64OrOmittedPastTheLimit) {
  ObjectHarness h;
  // Queues a ready-made reply as a fault, so the next download receives exactly this type and body
  // without an object being stored.
  auto answer = [&](std::string type, std::string body) {
    testkit::ObjectReply reply;
    if (!type.empty()) reply.headers.emplace_back("Content-Type", std::move(type));
    reply.body = std::move(body);
    h.service.fake.inject_faults({ObjectFault::answer(std::move(reply))});
    auto run = h.run({"object", "download", "zib://bkt/k"});
    EXPECT_TRUE(run.ran);
    return run.envelope()["data"];
  };
  // The media type has to be recognised despite its capitals and the charset parameter.
  auto text = answer("Text/Plain; charset=UTF-8", "héllo");
  EXPECT_EQ(text["body_format"], "text");
  EXPECT_EQ(text["body"]["raw"], "héllo");
  // The explicit length keeps the leading zero byte, at which a plain C string would end. Bytes 00
  // ff split into the six-bit groups 0, 15 and 60, which are A, P and 8, plus one padding sign.
  auto binary = answer("application/octet-stream", std::string("\x00\xff", 2));
  EXPECT_EQ(binary["body_format"], "base64");
  EXPECT_EQ(binary["body"]["base64"], "AP8=");
  // The byte ff cannot occur in UTF-8, so the body falls back to base64 even though its type is
  // JSON.
  auto invalid = answer("application/json", "\xff");
  EXPECT_EQ(invalid["body_format"], "base64");
  // One byte over the limit is enough to leave the body out; the envelope then names the limit
  // instead.
  auto large = answer("text/plain", std::string(domain::kRawInlineLimit + 1, 'x'));
  EXPECT_EQ(large["body_format"], "body_omitted");
  EXPECT_FALSE(large["body"].contains("raw"));
  EXPECT_EQ(large["body"]["limit_bytes"], domain::kRawInlineLimit);
}

TEST(ObjectDownload, ToAFileThroughAPartialFileAndToStandardOutput) {
  testkit::TempDir dir;
  ObjectHarness h;
  h.service.fake.put_object("bkt", "k", "payload");
  const std::string out = (dir / "out.bin").string();
  // The first attempt fails, so the file must hold the payload of the second and nothing of the
  // error answer.
  h.service.fake.inject_faults({ObjectFault::status(500)});
  auto run = h.run({"object", "download", "zib://bkt/k", "--body", out});
  ASSERT_TRUE(run.ran) << agent::fmt_cli_error(run.ran.error());
  EXPECT_EQ(testkit::read_file_text(out), "payload");
  EXPECT_EQ(run.envelope()["data"]["bytes_written"], 7);
  // No partial file may remain beside the finished one.
  EXPECT_EQ(testkit::names_in(dir.path()), std::set<std::string>{"out.bin"});

  // The parent directory is not created for the user; its absence is an Io error.
  auto missing_dir = h.run({"object", "download", "zib://bkt/k", "--body", (dir / "no" / "x").string()});
  ASSERT_FALSE(missing_dir.ran);
  EXPECT_EQ(missing_dir.ran.error().variant(), agent::CliErrorVariant::Io);

  // A failed download to an existing file must leave the old content in place, which would be lost
  // if the target were opened for writing before the answer was known.
  auto not_found = h.run({"object", "download", "zib://bkt/none", "--body", out});
  ASSERT_FALSE(not_found.ran);
  EXPECT_EQ(testkit::read_file_text(out), "payload");
  EXPECT_EQ(testkit::names_in(dir.path()), std::set<std::string>{"out.bin"});

  auto piped = h.run({"object", "download", "zib://bkt/k", "--body", "-"});
  ASSERT_TRUE(piped.ran);
  // The object's bytes go out raw and no envelope is printed, since it would mix with the payload
  // on standard output.
  EXPECT_EQ(piped.raw, "payload");
  EXPECT_TRUE(piped.printed.empty());
}

TEST(ObjectFormUpload, SignedPolicyEscapedNamesAndARandomBoundary) {
  testkit::TempDir dir;
  // The quote in the name would end the quoted filename parameter early, so it has to arrive as
  // %22.
  const auto file = dir / "we\"ird.txt";
  testkit::write_file_text(file, "form-bytes");
  ObjectHarness h;
  h.service.fake.require_signatures(false);  // the form carries its own signature
  auto run = h.run({"object", "form-upload", "zib://bkt/up/k.txt", "--body", file.string(), "--meta",
                    "a=1&b=2&c", "--content-type", "text/plain"});
  ASSERT_TRUE(run.ran) << agent::fmt_cli_error(run.ran.error());
  EXPECT_EQ(h.service.fake.object("bkt", "up/k.txt"), "form-bytes");
  const auto form = h.state->last_form();
  EXPECT_EQ(form.at("x-zib-meta-a"), "1");
  EXPECT_EQ(form.at("x-zib-meta-b"), "2");
  // The last piece of --meta, "c", has no equals sign and must not become a form field.
  EXPECT_FALSE(form.contains("x-zib-meta-c"));
  EXPECT_EQ(form.at("Content-Type"), "text/plain");
  EXPECT_EQ(run.envelope()["data"], (nlohmann::json{{"bucket", "bkt"}, {"key", "up/k.txt"}}));
  const auto sent = h.requests().front();
  EXPECT_FALSE(header_of(sent, "Authorization"));
  EXPECT_NE(sent.received.body.find("filename=\"we%22ird.txt\""), std::string::npos);
  const std::string type = *header_of(sent, "Content-Type");
  // Skips the 9 characters of "boundary=" and takes the rest, so the boundary has to be the last
  // parameter of the header.
  const std::string boundary = type.substr(type.find("boundary=") + 9);
  // The fixed prefix has 18 characters and 32 more follow, 50 in all.
  EXPECT_EQ(boundary.size(), std::string("ZibCliFormBoundary").size() + 32);

  ASSERT_TRUE(h.run({"object", "form-upload", "zib://bkt/k2", "--body", file.string()}).ran);
  const std::string second = *header_of(h.requests().back(), "Content-Type");
  // Two uploads must not share a boundary.
  EXPECT_NE(second, type);
}

TEST(ObjectFormUpload, FieldsAndFileNames) {
  // A raw quote or line break would let a name break out of its header line, so each becomes a
  // percent escape.
  EXPECT_EQ(escape_form_name("a\"b\r\nc"), "a%22b%0D%0Ac");
  EXPECT_EQ(form_file_name("-"), "-");
  EXPECT_EQ(form_file_name("file:///tmp/a.txt"), "a.txt");
  // Names with no usable last component, such as an empty one or "..", become "upload", while "-"
  // is kept as it is.
  EXPECT_EQ(form_file_name(""), "upload");
  EXPECT_EQ(form_file_name("dir/.."), "upload");
  const std::vector<FormField> fields = {{"key", "k"}};
  // A boundary must not occur in the content it separates, and the call is given both the fields
  // and the bytes.
  const std::string boundary = choose_boundary(fields, "bytes");
  const std::string body = build_form_body(fields, "f", "bytes", boundary);
  // The exact framing: fields come first and the file last, and the closing delimiter has two
  // extra dashes.
  EXPECT_EQ(body, "--" + boundary + "\r\nContent-Disposition: form-data; name=\"key\"\r\n\r\nk\r\n--" + boundary +
                      "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"f\"\r\nContent-Type: "
                      "application/octet-stream\r\n\r\nbytes\r\n--" + boundary + "--\r\n");
}

// Without a terminal the command needs a --confirm that matches the target, and a missing or
// different one is refused before the runtime. With a terminal the user is asked, and a "no" ends
// the action as a failure in ran.
TEST(ObjectRetention, ACompliancePeriodIsGatedLikeADelete) {
  ObjectHarness h;
  h.service.fake.put_object("bkt", "k", "x");
  const std::vector<std::string> line = {"object", "set-retention", "zib://bkt/k", "--mode", "COMPLIANCE",
                                         "--retain-until-date", "2030-01-01T00:00:00Z"};
  auto refused = h.run(line);
  ASSERT_FALSE(refused.before);
  EXPECT_EQ(refused.before.error().variant(), agent::CliErrorVariant::ValidationError);
  auto wrong = line;
  wrong.insert(wrong.end(), {"--confirm", "zib://bkt/other"});
  EXPECT_FALSE(h.run(wrong).before);
  EXPECT_EQ(h.requests().size(), 0u);

  // Clears any confirmation left in the shared arguments, so the prompt answer alone decides the
  // next two runs.
  h.args.confirm.reset();
  h.terminal = true;
  h.prompt_answers = "no\n";
  auto cancelled = h.run(line);
  ASSERT_FALSE(cancelled.ran);
  EXPECT_EQ(h.requests().size(), 0u);
  h.prompt_answers = "yes\n";
  ASSERT_TRUE(h.run(line).ran);
  // The log spans all four runs, so this also shows that the refused and cancelled ones sent
  // nothing.
  ASSERT_EQ(h.requests().size(), 1u);
  const auto& sent = h.requests().front();
  EXPECT_EQ(header_of(sent, "Content-MD5"), content_md5_base64(sent.received.body));
  EXPECT_EQ(h.state->retention("bkt", "k").value()["Mode"], "COMPLIANCE");
}

TEST(ObjectRetention, ModesOtherThanComplianceAreRefusedAfterTheTarget) {
  EXPECT_EQ(normalize_object_retention_mode(" compliance\t").value(), "COMPLIANCE");
  EXPECT_FALSE(normalize_object_retention_mode("GOVERNANCE"));
  ObjectHarness h;
  // Both the target, which lacks a key, and the mode are wrong. The error must name the target,
  // which shows that it is checked first.
  auto bad_target = h.run({"object", "set-retention", "zib://bkt", "--mode", "x", "--retain-until-date", "d",
                           "--confirm", "zib://bkt/k"});
  ASSERT_FALSE(bad_target.before);
  EXPECT_NE(agent::fmt_cli_error(bad_target.before.error()).find("zib://bkt"), std::string::npos);
  // Target and confirmation are now right, so the gate lets the command through and the action
  // reports the mode. The date "d" is no date either, but the mode is what the error names.
  auto bad_mode = h.run({"object", "set-retention", "zib://bkt/k", "--mode", "x", "--retain-until-date", "d",
                         "--force", "--confirm", "zib://bkt/k"});
  ASSERT_FALSE(bad_mode.ran);
  EXPECT_NE(agent::fmt_cli_error(bad_mode.ran.error()).find("only supports --mode COMPLIANCE"), std::string::npos);
  EXPECT_EQ(h.requests().size(), 0u);
}

}  // namespace
}  // namespace zib::jovzib::object
