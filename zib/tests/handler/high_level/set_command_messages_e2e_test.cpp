// The refusals of both object executables name the command of the set that
// runs: "zib ls" under zib-cli, "jov-zib ls" under jov-zib-cli.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/terminal_runner.hpp"
#include "zib/tests/domain/support/fake_service_client.hpp"
#include "zib/tests/handler/high_level/object_cli_fixture.hpp"
#include "testkit/temp_dir/file_helpers.hpp"

namespace zib::jovzib::object_cli_test {
namespace {

namespace fs = std::filesystem;

struct SetRun {
  testkit::Executable executable;
  std::string command_word;  // what the set calls itself in its messages
};

const std::vector<SetRun> kSets = {{testkit::Executable::ZibCli, "zib"},
                                   {testkit::Executable::JovZibCli, "jov-zib"}};

// The text with every "{set}" replaced by the set's word and every "{dir}"
// by the local folder.
std::string filled(std::string text, const std::string& set_word, const std::string& dir) {
  for (const auto& [mark, value] : {std::pair<std::string, std::string>{"{set}", set_word}, {"{dir}", dir}}) {
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size())) {
      text.replace(at, mark.size(), value);
    }
  }
  return text;
}

struct MessageCase {
  std::string what;
  std::vector<std::string> args;  // "{dir}" is a fresh local folder
  int exit_code;
  std::string message;  // "{set}" is the set's word
};

class SetCommandMessages : public ::testing::Test {
 protected:
  SetCommandMessages() {
    cli.fake.create_bucket("src");
    cli.fake.create_bucket("dst");
    cli.fake.put_object("src", "k", "payload");
    // The destination bucket lives in another region than the source.
    cli.fake.on("GET", "/(src|dst)/?", [this](const testkit::ObjectRequest& request) {
      if (!domain::testing::query_value(request, "location")) {
        testkit::ObjectReply pass;
        pass.status = testkit::kPassToStore;
        return pass;
      }
      const std::string region = request.bucket == "src" ? cli.fake.region() : "cn-shanghai";
      return domain::testing::json_answer(
          {{"Region", region}, {"ExtranetEndpoint", "zib.example.com"}, {"IntranetEndpoint", "zib.internal"}});
    });
  }

  ObjectCli cli;
  testkit::TempDir local;
};

TEST_F(SetCommandMessages, EachRefusalNamesTheRunningSetsCommand) {
  const std::string region = cli.fake.region();
  // The local file named through "..": a path traversal.
  const std::string roundabout = "{dir}/../" + local.path().filename().string() + "/a";
  const std::vector<MessageCase> cases = {
      {"ls page size", {"ls", "zib://src/", "--max-keys", "0"}, 6,
       "Validation error: {set} ls --max-keys must be greater than 0"},
      {"mkdir without a folder key", {"mkdir", "zib://src//"}, 6,
       "Validation error: {set} mkdir requires a non-empty folder key"},
      {"mkdir with a URI as bucket", {"mkdir", "--bucket", "zib://src"}, 6,
       "Validation error: {set} mkdir: --bucket expects a bucket name only; use the positional zib://bucket/key "
       "form for URI targets"},
      {"stat with a path as bucket", {"stat", "--bucket", "a/b"}, 6,
       "Validation error: {set} stat: --bucket expects a bucket name only"},
      {"upload options on a download", {"cp", "zib://src/k", "{dir}/got", "--content-type", "text/plain"}, 6,
       "Validation error: {set} cp: --content-type, --storage-class, --acl, and --meta are only valid when the "
       "destination is zib://"},
      {"batch options on a single copy", {"cp", "{dir}/a", "{dir}/copy", "--report-path", "{dir}/report.csv"}, 6,
       "Validation error: {set} cp: --report-path/--report-failures-only/--manifest-path/--no-manifest/"
       "--batch-concurrency/--list-concurrency are only valid for batch mode"},
      {"mv whose copy was skipped",
       {"mv", "{dir}/a", "{dir}/b", "--force", "--confirm", "{dir}/a", "--overwrite-strategy", "no-clobber"}, 9,
       "Conflict: {set} mv copy was skipped; source was not deleted"},
      {"critical mv without --confirm", {"mv", "zib://src/k", "zib://src/moved", "--force"}, 6,
       "Validation error: critical delete command '{set} mv' targeting 'zib://src/k -> zib://src/moved' requires "
       "--confirm zib://src/k in non-interactive execution"},
      {"path traversal", {"cp", roundabout, "{dir}/c"}, 6,
       "Validation error: path traversal risk for '" + roundabout + "' in {set} cp requires --force and --confirm " +
           roundabout + " in non-interactive execution"},
      {"copy across regions", {"cp", "zib://src/k", "zib://dst/k"}, 6,
       "Validation error: {set} cp remote copy only supports buckets in the same region: source bucket 'src' is '" +
           region +
           "', destination bucket 'dst' is 'cn-shanghai'; automatic cross-region dual-client streaming is not "
           "supported, use explicit download+upload or cat|put instead"},
  };
  const std::string dir = local.path().string();
  for (const auto& set : kSets) {
    for (const auto& c : cases) {
      SCOPED_TRACE(set.command_word + ": " + c.what);
      // The same bytes on both sides: a no-clobber move skips its copy.
      testkit::write_file_text(local.path() / "a", "same");
      testkit::write_file_text(local.path() / "b", "same");
      std::vector<std::string> args;
      for (const auto& arg : c.args) args.push_back(filled(arg, set.command_word, dir));
      const auto result = cli.run(args, set.executable);
      EXPECT_EQ(result.exit_code, c.exit_code) << result.stderr_data;
      const auto printed = nlohmann::json::parse(result.stderr_data, nullptr, false);
      ASSERT_TRUE(printed.is_object()) << result.stderr_data;
      EXPECT_EQ(printed.value("command", ""), set.command_word + " " + c.args.front());
      EXPECT_EQ(ObjectCli::error_of(result).value("message", ""), filled(c.message, set.command_word, dir));
    }
  }
  // The refused copy read nothing and wrote nothing.
  EXPECT_FALSE(cli.fake.object("dst", "k").has_value());
  EXPECT_TRUE(fs::exists(local.path() / "a"));
}

// The bar of the deletes that sync --delete makes is drawn under the running
// set's sync.
TEST_F(SetCommandMessages, TheSyncDeleteBarNamesTheRunningSetsSync) {
  for (const auto& set : kSets) {
    SCOPED_TRACE(set.command_word);
    testkit::write_file_text(local.path() / "a", "kept");
    cli.fake.put_object("src", "mirror/extra-1", "x");
    cli.fake.put_object("src", "mirror/extra-2", "y");
    testkit::TerminalRunOptions options;
    options.env = cli.environment();
    options.env.emplace_back("HOME", cli.home.path().string());
    options.env.emplace_back("NO_COLOR", "1");
    options.stdout_on_terminal = false;
    options.keyboard = "";
    const auto run = testkit::run_on_terminal(
        testkit::executable_path(set.executable),
        {"--output", "json", "sync", local.path().string(), "zib://src/mirror/", "--delete", "--progress", "--force",
         "--confirm", "zib://src/mirror/", "--no-manifest"},
        options);
    EXPECT_EQ(run.exit_code, 0) << run.terminal << run.stdout_data;
    EXPECT_NE(run.terminal.find(set.command_word + " sync --delete ["), std::string::npos) << run.terminal;
    if (set.command_word == "zib") {
      EXPECT_EQ(run.terminal.find("jov-zib"), std::string::npos) << run.terminal;
    }
    EXPECT_FALSE(cli.fake.object("src", "mirror/extra-1").has_value());
  }
}

}  // namespace
}  // namespace zib::jovzib::object_cli_test
