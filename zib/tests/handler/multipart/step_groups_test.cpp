// The multipart and turbo groups against the loopback fake object service:
// one row per action with the request it must send, the file body replayed
// per attempt, the turbo append that a 5xx answer does not resend, the
// upload listing that pages by both markers, describe and dry-run.

#include <gtest/gtest.h>

#include <map>

#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"
#include "zib/src/cli/low_level/low_level_table.hpp"
#include "zib/src/handler/multipart/step_groups.hpp"
#include "zib/tests/handler/object/object_harness.hpp"

namespace zib::jovzib::steps {
namespace {

using object::testing::header_count;
using object::testing::header_of;
using object::testing::ObjectHarness;
using testkit::ObjectFault;

// Drives multipart and turbo command lines through the handlers in two stages, first the answer
// that needs no client and then the action that uses one, and compares the outcome with what the
// loopback fake recorded. The group is read from the parsed command, so one harness serves both
// groups. The request log, queued faults, turbo sessions and flags such as dry_run belong to a
// harness and carry over between its runs, so a test that counts requests starts a new harness or
// clears the log. The description tests need no service: they hold the step tables against the
// command-line table.
StepGroup group_of(const cli::LowLevelCommand& command) {
  return command.group == "turbo" ? StepGroup::Turbo : StepGroup::Multipart;
}

// Points the two hooks of the object harness at the step handlers, so that its run method
// exercises the multipart and turbo groups. The default of 3 retries leaves room for the second
// attempt that the 503 test expects.
struct StepHarness : ObjectHarness {
  explicit StepHarness(std::uint32_t retries = 3) : ObjectHarness(retries) {
    // This stage is handed no client. A missing subcommand and an abort without --force come back
    // from here as run.before errors, while a turbo list without --key fails later, in run.ran.
    before_runtime = [](const agent::GlobalArgs& a, const cli::LowLevelCommand& c, object::ObjectSession& s) {
      return answer_step_before_runtime(group_of(c), a, c, s);
    };
    run_action = [](const agent::GlobalArgs& a, const infra::ZibClient& client, const cli::LowLevelCommand& c,
                    object::ObjectSession& s) { return run_step_action(group_of(c), a, client, c, s); };
  }
};

// One command line and the request it must produce. The word UPLOAD stands for an upload id that
// is known once the fake has created the upload.
struct StepRow {
  std::string name;
  std::vector<std::string> words;
  std::string method;
  std::string key;
  // Compared as a whole, so a parameter the row does not name fails the test.
  std::map<std::string, std::string> query;
  // Checked one by one; other headers may be present.
  std::map<std::string, std::string> headers;
  std::vector<std::string> absent;
  // An empty string demands an empty body, while nullopt would skip the check.
  std::optional<std::string> body;
};

TEST(StepRequests, EveryActionSendsItsRow) {
  // Some rows pin a conversion. For complete, --parts names PartNumber before ETag but the body
  // has ETag first, and --complete-all appears both as a query parameter and as a header. For
  // list, the empty --prefix must leave no prefix parameter in the query.
  const std::vector<StepRow> rows = {
      {"create", {"multipart", "create", "zib://bkt/big", "--forbid-overwrite", "--tagging", "a=b", "--acl", "private"},
       "POST", "big", {{"uploads", ""}},
       {{"x-forbid-overwrite", "true"}, {"x-tagging", "a=b"}, {"x-zib-acl", "private"}}, {}, ""},
      {"upload", {"multipart", "upload", "zib://bkt/big", "--upload-id", "UPLOAD", "--part-number", "2", "--body",
                  "part-two", "--traffic-limit", "9"},
       "PUT", "big", {{"partNumber", "2"}, {"uploadId", "UPLOAD"}}, {{"x-traffic-limit", "9"}}, {}, "part-two"},
      {"complete", {"multipart", "complete", "zib://bkt/big", "--upload-id", "UPLOAD", "--parts",
                    R"([{"PartNumber":1,"ETag":"e"}])", "--complete-all"},
       "POST", "big", {{"uploadId", "UPLOAD"}, {"x-complete-all", "true"}},
       {{"content-type", "application/json"}, {"x-complete-all", "true"}}, {},
       R"({"Parts":[{"ETag":"e","PartNumber":1}]})"},
      {"abort", {"multipart", "abort", "zib://bkt/big", "--upload-id", "UPLOAD", "--force"}, "DELETE", "big",
       {{"uploadId", "UPLOAD"}}, {}, {"content-type"}, ""},
      {"copy", {"multipart", "copy", "zib://bkt/big", "--upload-id", "UPLOAD", "--part-number", "3",
                "--copy-source", "/bkt/src", "--copy-source-range", "bytes=0-1"},
       "PUT", "big", {{"partNumber", "3"}, {"uploadId", "UPLOAD"}},
       {{"x-zib-copy-source", "/bkt/src"}, {"x-zib-copy-source-range", "bytes=0-1"}}, {}, ""},
      {"list-parts", {"multipart", "list-parts", "zib://bkt/big", "--upload-id", "UPLOAD", "--max-parts", "5"},
       "GET", "big", {{"uploadId", "UPLOAD"}, {"max-parts", "5"}}, {}, {}, ""},
      {"list", {"multipart", "list", "zib://bkt", "--prefix", "", "--max-uploads", "10"}, "GET", "",
       {{"uploads", ""}, {"max-uploads", "10"}}, {}, {}, ""},
      {"turbo open", {"turbo", "open", "zib://bkt/t", "--mode", "0"}, "POST", "t", {{"openturbo", ""}, {"mode", "0"}},
       {}, {"content-type", "x-zib-turbo-token"}, ""},
      {"turbo list", {"turbo", "list", "zib://bkt", "--key", "t"}, "GET", "t", {{"listopenedturbo", ""}}, {}, {}, ""},
  };
  for (const StepRow& row : rows) {
    // A new harness for each row keeps earlier requests out of the log, which the check for
    // exactly one request relies on.
    StepHarness h;
    h.service.fake.put_object("bkt", "src", "source");
    // The upload the multipart rows name.
    const std::string upload = h.service.fake.create_upload("bkt", "big");
    // The rows are const, so the real upload id is put into a copy of the words.
    std::vector<std::string> words = row.words;
    for (std::string& word : words) {
      if (word == "UPLOAD") word = upload;
    }
    auto run = h.run(words);
    ASSERT_TRUE(run.before) << row.name << ": " << agent::fmt_cli_error(run.before.error());
    ASSERT_TRUE(run.ran) << row.name << ": " << agent::fmt_cli_error(run.ran.error());
    const auto requests = h.requests();
    ASSERT_EQ(requests.size(), 1u) << row.name;
    const auto& sent = requests.front();
    EXPECT_TRUE(sent.signature) << sent.signature_error;
    EXPECT_EQ(sent.received.method, row.method) << row.name;
    EXPECT_EQ(sent.bucket, "bkt");
    EXPECT_EQ(sent.key, row.key) << row.name;
    // Maps on both sides make the order of the parameters irrelevant.
    std::map<std::string, std::string> query(sent.query.begin(), sent.query.end());
    std::map<std::string, std::string> expected = row.query;
    // The contains test matters because operator[] would otherwise add an uploadId to rows that
    // expect none, such as create.
    if (expected.contains("uploadId")) expected["uploadId"] = upload;
    EXPECT_EQ(query, expected) << row.name;
    for (const auto& [name, value] : row.headers) {
      // The count catches a header that was sent twice, which a look at one value would not show.
      EXPECT_EQ(header_count(sent, name), 1u) << row.name << " " << name;
      EXPECT_EQ(header_of(sent, name), value) << row.name << " " << name;
    }
    for (const std::string& name : row.absent) EXPECT_FALSE(header_of(sent, name)) << row.name << " " << name;
    if (row.body) {
      EXPECT_EQ(sent.received.body, *row.body) << row.name;
    }
    EXPECT_EQ(run.envelope()["command"], "jov-zib " + words[0] + " " + words[1]);
  }
}

// Walks one session through open, two appends and close on a single harness, because the token and
// the growing object live in that harness's fake.
TEST(StepRequests, ATurboSessionCarriesItsTokenFromOpenToClose) {
  StepHarness h;
  auto opened = h.run({"turbo", "open", "zib://bkt/t", "--mode", "0"});
  ASSERT_TRUE(opened.ran);
  // The token is taken from the fake's own state and then compared with the one the envelope
  // reports, so the command must pass on the header unchanged.
  const std::string token = h.state->turbo_token("bkt", "t").value();
  EXPECT_EQ(opened.envelope()["data"]["headers"].value("x-zib-turbo-token", ""), token);
  auto first = h.run({"turbo", "append", "zib://bkt/t", "--body", "abc", "--turbo-token", token});
  ASSERT_TRUE(first.ran) << agent::fmt_cli_error(first.ran.error()) << " token " << token;
  ASSERT_TRUE(h.run({"turbo", "append", "zib://bkt/t", "--body", "def", "--turbo-token", token}).ran);
  // Index 0 is the open request, so index 1 is the first append.
  const auto append = h.requests()[1];
  EXPECT_EQ(header_of(append, "content-type"), "application/octet-stream");
  EXPECT_EQ(header_of(append, "x-zib-turbo-token"), token);
  auto closed = h.run({"turbo", "close", "zib://bkt/t", "--turbo-token", token});
  ASSERT_TRUE(closed.ran);
  const auto close = h.requests().back();
  std::map<std::string, std::string> query(close.query.begin(), close.query.end());
  // The close command line gives no --mode, yet its request must carry mode=1.
  EXPECT_EQ(query, (std::map<std::string, std::string>{{"closeturbo", ""}, {"mode", "1"}}));
  EXPECT_FALSE(header_of(close, "content-type"));
  // Neither append names an offset; "abc" followed by "def" must still give "abcdef".
  EXPECT_EQ(h.service.fake.object("bkt", "t"), "abcdef");
  // Runs after the session's own close and with a different token, so the command has to report a
  // failure.
  auto wrong = h.run({"turbo", "close", "zib://bkt/t", "--turbo-token", "other"});
  EXPECT_FALSE(wrong.ran);
}

// Contrasts two kinds of retry. A part sent again puts the same bytes under the same part number,
// whereas an append sent again could add its bytes twice if the first one took effect before the
// 5xx answer.
TEST(StepBodies, FilePartsAreReplayedAndTurboAppendsAreNotResentAfterA5xx) {
  testkit::TempDir dir;
  // 200 * 1024 is 204800 bytes. Both attempts must carry all of them, so a retry that went on from
  // where the first read stopped would fail here.
  const std::string data(200 * 1024, 'p');
  testkit::write_file_text(dir / "part.bin", data);
  const std::string file = (dir / "part.bin").string();

  StepHarness h;
  // The upload is created directly in the fake, so the log holds just the two attempts: the one
  // answered with 503 and the one that succeeds.
  const std::string upload = h.service.fake.create_upload("bkt", "big");
  h.service.fake.inject_faults({ObjectFault::status(503)});
  auto run = h.run({"multipart", "upload", "zib://bkt/big", "--upload-id", upload, "--part-number", "1", "--body", file});
  ASSERT_TRUE(run.ran) << agent::fmt_cli_error(run.ran.error());
  ASSERT_EQ(h.requests().size(), 2u);
  for (const auto& request : h.requests()) {
    EXPECT_EQ(request.received.body, data);
    EXPECT_EQ(header_of(request, "content-length"), std::to_string(data.size()));
  }

  for (const auto& words : std::vector<std::vector<std::string>>{
           {"multipart", "upload", "zib://bkt/big", "--upload-id", upload, "--part-number", "1", "--body",
            dir.path().string()},
           {"turbo", "append", "zib://bkt/t", "--body", "file://" + (dir / "gone").string()}}) {
    // The upload id was made in the fake of h, not in this one. That does not matter, because the
    // body cannot be opened and the command ends with an Io error before a request leaves.
    StepHarness fresh;
    auto failed = fresh.run(words);
    ASSERT_FALSE(failed.ran);
    EXPECT_EQ(failed.ran.error().variant(), agent::CliErrorVariant::Io);
    EXPECT_EQ(fresh.requests().size(), 0u);
  }

  StepHarness turbo;
  ASSERT_TRUE(turbo.run({"turbo", "open", "zib://bkt/t", "--mode", "0"}).ran);
  const std::string token = turbo.state->turbo_token("bkt", "t").value();
  // Drops the open request from the log, so the final count covers the append alone.
  turbo.service.fake.clear_log();
  // One fault is queued, so a resend would show up as a second request.
  turbo.service.fake.inject_faults({ObjectFault::status(502)});
  auto appended = turbo.run({"turbo", "append", "zib://bkt/t", "--body", file, "--turbo-token", token});
  ASSERT_FALSE(appended.ran);
  EXPECT_EQ(turbo.requests().size(), 1u);
}

// With a page limit of 1 and two uploads under one key, the key marker alone cannot tell the pages
// apart; the upload id marker has to move the listing on.
TEST(StepListing, UploadsOfOneKeyPageByBothMarkers) {
  StepHarness h;
  h.service.fake.set_page_limit(1);
  const std::string first = h.service.fake.create_upload("bkt", "same");
  const std::string second = h.service.fake.create_upload("bkt", "same");
  auto page = h.run({"multipart", "list", "zib://bkt"});
  ASSERT_TRUE(page.ran) << agent::fmt_cli_error(page.ran.error());
  const auto pagination = page.envelope()["pagination"];
  EXPECT_EQ(pagination["next_token"], "same");
  // The page ends at the smaller id, whichever upload was created first. With ids "b" and then
  // "a", the first page would hold "a" and the second "b".
  EXPECT_EQ(pagination["next_marker"], std::min(first, second));
  auto next = h.run({"multipart", "list", "zib://bkt", "--key-marker", "same", "--upload-id-marker",
                     pagination["next_marker"].get<std::string>()});
  ASSERT_TRUE(next.ran);
  const auto uploads = next.envelope()["data"]["uploads"];
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0]["upload_id"], std::max(first, second));
}

// Each action the command line offers is described from its entry: its
// API name, risk and text (the longer description where it has one).
TEST(StepPlans, EveryActionIsDescribedFromItsEntry) {
  for (const StepGroup group : {StepGroup::Multipart, StepGroup::Turbo}) {
    const cli::GroupRow* row = cli::find_low_level_group(step_group_name(group));
    ASSERT_NE(row, nullptr);
    // Equal counts catch a step that the command line does not offer, and the lookup below catches
    // an entry that has no step.
    EXPECT_EQ(row->actions.size(), step_action_rows(group).size()) << row->name;
    for (const cli::ActionRow& entry : row->actions) {
      const StepActionRow* step = find_step_action(group, entry.name);
      ASSERT_NE(step, nullptr) << row->name << " " << entry.name;
      ASSERT_FALSE(entry.request.method.empty()) << entry.name;
      const auto json = agent::to_json(describe_step_action(group, *step));
      EXPECT_EQ(json["command"], step_group_label(group) + " " + entry.name);
      EXPECT_EQ(json["api"], entry.request.api) << entry.name;
      EXPECT_EQ(json["risk_level"], agent::risk_level_name(entry.request.risk)) << entry.name;
      // An entry whose longer text would only repeat its about text must leave description empty;
      // the next check then expects about to be used.
      EXPECT_NE(entry.description, entry.about) << entry.name;
      EXPECT_EQ(json["description"], entry.description.empty() ? entry.about : entry.description) << entry.name;
    }
  }
  EXPECT_EQ(describe_step_group(StepGroup::Turbo)["description"], "Turbo Core APIs");
  // Pins the order of the subcommands as well: ListParts has to stay at index 5.
  EXPECT_EQ(describe_step_group(StepGroup::Multipart)["subcommands"][5]["api"], "ListParts");
}

TEST(StepPlans, DescribeDryRunAndTheAbortGuard) {
  // Parameters are summed over the whole group. Adding or removing one in any action changes the
  // totals checked below, which then have to be updated.
  std::size_t multipart_rows = 0;
  for (const auto& step : step_action_rows(StepGroup::Multipart)) {
    multipart_rows += step_action_parameters(StepGroup::Multipart, step.name).size();
  }
  std::size_t turbo_rows = 0;
  for (const auto& step : step_action_rows(StepGroup::Turbo)) {
    turbo_rows += step_action_parameters(StepGroup::Turbo, step.name).size();
  }
  EXPECT_EQ(multipart_rows, 74u);
  EXPECT_EQ(turbo_rows, 49u);
  // The group lists each action with the action's one risk.
  EXPECT_EQ(describe_step_group(StepGroup::Multipart)["subcommands"][0]["risk_level"], "medium");
  const auto abort = agent::to_json(describe_step_action(StepGroup::Multipart, *find_step_action(StepGroup::Multipart, "abort")));
  EXPECT_EQ(abort["risk_level"], "high");
  EXPECT_TRUE(abort["scenario_routing"].contains("Preview abort"));

  StepHarness h;
  // Stays set for the three runs that follow, until it is cleared for the refusals.
  h.args.dry_run = true;
  // No --force is given and the plan is still produced; the same action is refused further down
  // once dry_run is off. The target comes from --bucket and --key here and must read like the URI
  // form.
  auto plan = h.run({"multipart", "abort", "--bucket", "bkt", "--key", "k", "--upload-id", "u"});
  ASSERT_TRUE(plan.before);
  EXPECT_EQ(plan.envelope()["data"]["plan"][0], "DELETE zib://bkt/k");
  EXPECT_EQ(plan.envelope()["data"]["impact"]["affected_objects"], 1);
  auto turbo_list = h.run({"turbo", "list", "zib://bkt"});
  EXPECT_EQ(turbo_list.envelope()["data"]["plan"][0], "GET zib://bkt/");
  EXPECT_EQ(turbo_list.envelope()["data"]["impact"]["affected_objects"], 1);
  auto upload_plan = h.run({"multipart", "upload", "zib://bkt/dir/f.bin", "--upload-id", "u", "--part-number", "1",
                            "--body", "/no/such"});
  // Planning with this body path yields an envelope with one warning instead of an Io error.
  EXPECT_EQ(upload_plan.envelope()["data"]["warnings"].size(), 1u);
  EXPECT_EQ(h.requests().size(), 0u);

  h.args.dry_run = false;
  auto refused = h.run({"multipart", "abort", "zib://bkt/k", "--upload-id", "u"});
  // The refusal comes in the stage that has no client, so an unforced abort cannot reach the
  // service.
  ASSERT_FALSE(refused.before);
  EXPECT_NE(agent::fmt_cli_error(refused.before.error()).find("jov-zib multipart abort requires --force"),
            std::string::npos);
  auto no_action = h.run({"turbo"});
  ASSERT_FALSE(no_action.before);
  EXPECT_NE(agent::fmt_cli_error(no_action.before.error()).find("`jov-zib turbo` requires a subcommand"),
            std::string::npos);
  // Here the error is expected from the action itself, hence ran and not before.
  auto no_key = h.run({"turbo", "list", "zib://bkt"});
  ASSERT_FALSE(no_key.ran);
  EXPECT_NE(agent::fmt_cli_error(no_key.ran.error()).find("`--key` is required for turbo list"), std::string::npos);
}

}  // namespace
}  // namespace zib::jovzib::steps
