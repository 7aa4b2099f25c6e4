// The refusals of both object executables name the command of the set that
// runs: "zib ls" under zib-cli, "jov-zib ls" under jov-zib-cli.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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

// Pairs an executable with its word. The tests build expected messages from the word alone, and
// the program name by appending "-cli" to it.
struct SetRun {
  testkit::Executable executable;
  std::string command_word;  // what the set calls itself in its messages
};

// The word "zib" is a part of "jov-zib". A text found with "zib" therefore does not prove which
// set printed it, and the tests below look for "jov-zib" separately where that matters.
const std::vector<SetRun> kSets = {{testkit::Executable::ZibCli, "zib"},
                                   {testkit::Executable::JovZibCli, "jov-zib"}};

// The text with every "{set}" replaced by the set's word and every "{dir}"
// by the local folder.
std::string filled(std::string text, const std::string& set_word, const std::string& dir) {
  // The first element spells out its type so that the second can be a bare brace list.
  for (const auto& [mark, value] : {std::pair<std::string, std::string>{"{set}", set_word}, {"{dir}", dir}}) {
    // The search resumes behind the inserted value, so a value that itself contained the mark
    // would not be expanded again and the loop ends. With dir "/t/w", "{dir}/a" becomes "/t/w/a"
    // and the next search starts at index 4.
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size())) {
      text.replace(at, mark.size(), value);
    }
  }
  return text;
}

// The arguments and the message are templates that filled() expands for the set under test, so one
// case serves both executables.
struct MessageCase {
  std::string what;
  std::vector<std::string> args;  // "{dir}" is a fresh local folder
  int exit_code;
  std::string message;  // "{set}" is the set's word
};

class SetCommandMessages : public ::testing::Test {
 protected:
  // A terminal on standard error only, where the progress bars are drawn.
  testkit::TerminalRunOptions progress_terminal() const {
    // Standard output stays off the terminal so that the JSON answer lands in stdout_data and the
    // drawn bars in the terminal text. NO_COLOR asks for plain text, which lets the tests search
    // the bars for whole phrases.
    testkit::TerminalRunOptions options;
    options.env = cli.environment();
    options.env.emplace_back("HOME", cli.home.path().string());
    options.env.emplace_back("NO_COLOR", "1");
    options.stdout_on_terminal = false;
    options.keyboard = "";
    return options;
  }

  // Runs before each test, so every test starts with both buckets and the object src/k in place.
  // The handler registered here refers to the fixture through this and is held by the fixture's
  // own fake service.
  SetCommandMessages() {
    cli.fake.create_bucket("src");
    cli.fake.create_bucket("dst");
    cli.fake.put_object("src", "k", "payload");
    // The destination bucket lives in another region than the source.
    cli.fake.on("GET", "/(src|dst)/?", [this](const testkit::ObjectRequest& request) {
      // Just the location query is answered here. Other requests matching the pattern, such as a
      // listing of the bucket, are handed on to the store, which knows the objects.
      if (!domain::testing::query_value(request, "location")) {
        testkit::ObjectReply pass;
        pass.status = testkit::kPassToStore;
        return pass;
      }
      // The source bucket reports the fake's own region and the destination a different one, so a
      // copy from src to dst crosses regions while a move within src does not.
      const std::string region = request.bucket == "src" ? cli.fake.region() : "cn-shanghai";
      return domain::testing::json_answer(
          {{"Region", region}, {"ExtranetEndpoint", "zib.example.com"}, {"IntranetEndpoint", "zib.internal"}});
    });
  }

  ObjectCli cli;
  testkit::TempDir local;
};

// Runs the whole table once for each set and compares the complete message, not a fragment, so a
// wrong command word anywhere in it fails the case. The envelope's "command" field is checked as
// well: the set's word followed by the first argument, which is why a case must start with its
// subcommand.
TEST_F(SetCommandMessages, EachRefusalNamesTheRunningSetsCommand) {
  const std::string region = cli.fake.region();
  // The local file named through "..": a path traversal.
  const std::string roundabout = "{dir}/../" + local.path().filename().string() + "/a";
  // Exit code 6 goes with the validation errors and 9 with the conflict. For the set "zib" the
  // first message reads "Validation error: zib ls --max-keys must be greater than 0". The
  // "roundabout" path leads back to the existing file a: with dir "/tmp/t1" it is
  // "/tmp/t1/../t1/a", so the ".." is what gets refused and not a missing file.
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
      // Both files are rewritten before each run, so a case does not depend on what an earlier one
      // left behind.
      testkit::write_file_text(local.path() / "b", "same");
      std::vector<std::string> args;
      // Expansion happens here, inside both loops, because the arguments in the table still hold
      // the "{dir}" mark.
      for (const auto& arg : c.args) args.push_back(filled(arg, set.command_word, dir));
      const auto result = cli.run(args, set.executable);
      EXPECT_EQ(result.exit_code, c.exit_code) << result.stderr_data;
      // With exceptions switched off, text that is not JSON gives a discarded value instead of a
      // throw. The next check then fails and shows the raw standard error.
      const auto printed = nlohmann::json::parse(result.stderr_data, nullptr, false);
      ASSERT_TRUE(printed.is_object()) << result.stderr_data;
      // The word must be right in the envelope's own field too, for example "jov-zib stat", and
      // not just inside the message.
      EXPECT_EQ(printed.value("command", ""), set.command_word + " " + c.args.front());
      EXPECT_EQ(ObjectCli::error_of(result).value("message", ""), filled(c.message, set.command_word, dir));
    }
  }
  // The refused copy read nothing and wrote nothing.
  EXPECT_FALSE(cli.fake.object("dst", "k").has_value());
  EXPECT_TRUE(fs::exists(local.path() / "a"));
}

// The hints and examples a run prints name the running program: zib-cli
// under zib-cli, jov-zib-cli under jov-zib-cli, never the other set.
TEST_F(SetCommandMessages, EachHintAndExampleNamesTheRunningProgram) {
  // on_stdout selects two things at once: the stream that is parsed and whether the run must
  // succeed. The pointer leads to a single string, which must equal the hint exactly.
  struct HintCase {
    std::string what;
    std::vector<std::string> args;
    bool on_stdout;       // the answer, else the error envelope on standard error
    std::string pointer;  // where the hint is in the printed JSON
    std::string hint;     // "{prog}" is the running program's name
  };
  // The config init and config set cases are dry runs or descriptions. Both sets share one home
  // folder, so a real config init would leave a file behind and the "config show without a file"
  // case would no longer see its error on the second round.
  const std::vector<HintCase> cases = {
      {"config show without a file", {"config", "show"}, false, "/error/message",
       "Configuration missing: No config file found at {home}/.zib/config.toml. Run '{prog} config init' to create "
       "one."},
      {"config init plan", {"config", "init", "--dry-run"}, true, "/data/confirm_command", "{prog} config init"},
      {"config init plan of a named profile", {"config", "init", "--profile", "staging", "--dry-run"}, true,
       "/data/confirm_command", "{prog} config init --profile staging"},
      {"config set plan", {"config", "set", "region", "cn-beijing", "--dry-run"}, true, "/data/confirm_command",
       "{prog} config set region cn-beijing"},
      {"config show plan", {"config", "show", "--dry-run"}, true, "/data/confirm_command", "{prog} config show"},
      {"config init routes", {"config", "init", "--describe"}, true, "/data/scenario_routing/Initialize default profile",
       "{prog} config init"},
      {"config show routes", {"config", "show", "--describe"}, true, "/data/scenario_routing/Show as JSON",
       "{prog} config show --output json"},
      {"rm describe", {"rm", "zib://src/k", "--describe"}, true, "/data/output_filter_examples/0",
       "{prog} --output json rm zib://bucket/key --force --confirm zib://bucket/key | jq '.data'"},
      {"cat describe", {"cat", "zib://src/k", "--describe"}, true, "/data/output_filter_examples/2",
       "{prog} cat zib://bucket/key --output json --query 'data.content'"},
  };
  const std::string home = cli.home.path().string();
  for (const auto& set : kSets) {
    // Hints name the executable and not the command word, so "jov-zib" becomes "jov-zib-cli" here.
    const std::string program = set.command_word + "-cli";
    for (const auto& c : cases) {
      SCOPED_TRACE(program + ": " + c.what);
      const auto result = cli.run(c.args, set.executable);
      // A case that expects its hint on standard output must exit with 0, and one that expects it
      // in the error envelope must exit with something else.
      EXPECT_EQ(result.exit_code == 0, c.on_stdout) << result.stderr_data;
      const auto printed = nlohmann::json::parse(c.on_stdout ? result.stdout_data : result.stderr_data, nullptr, false);
      ASSERT_TRUE(printed.is_object()) << result.stdout_data << result.stderr_data;
      // Keys with spaces, such as "Initialize default profile", need no escaping in a JSON
      // pointer; a trailing number such as /0 picks an array element.
      const nlohmann::json::json_pointer at(c.pointer);
      // This check has to come before the lookup below, because printed is const and the lookup
      // cannot add a missing value.
      ASSERT_TRUE(printed.contains(at)) << printed.dump(2);
      // The table entry is const and serves both sets, so the marks are replaced in a copy.
      std::string hint = c.hint;
      for (const auto& [mark, value] : {std::pair<std::string, std::string>{"{prog}", program}, {"{home}", home}}) {
        // Replacing the first match is enough here, as no hint holds the same mark twice.
        if (const auto found = hint.find(mark); found != std::string::npos) hint.replace(found, mark.size(), value);
      }
      EXPECT_EQ(printed[at], hint);
    }
  }
}

// A run of the compatibility set names no command of the object-storage
// set as its own: not in its answer, its notes and bars, nor the reports
// and manifests it writes.
TEST_F(SetCommandMessages, CompatibilityRunsAndTheirFilesNameOnlyItsOwnCommands) {
  // Two objects at different depths under tree/ give the recursive rm below more than one item to
  // delete and report.
  cli.fake.put_object("src", "tree/a", "1");
  cli.fake.put_object("src", "tree/b/c", "22");
  fs::create_directories(local.path() / "up" / "sub");
  testkit::write_file_text(local.path() / "up" / "one", "one");
  testkit::write_file_text(local.path() / "up" / "sub" / "two", "two");
  // The reports go to a folder beside "up", not inside it. Otherwise cp and sync would upload the
  // files they are writing, and the check at the end could not take the folder's whole content as
  // output of the runs.
  const fs::path files = local.path() / "written";
  fs::create_directories(files);
  const std::string out = files.string();
  const std::string up = (local.path() / "up").string();
  const std::string movable = (local.path() / "movable").string();
  // Here movable is a single file, not a folder, so the mv below runs without --recursive.
  testkit::write_file_text(movable, "moved");
  // These runs must succeed and together name eight report and manifest paths under "written". The
  // deleting ones carry --force and --confirm with the exact target, since nobody can answer a
  // prompt. The mv and the rm use up movable and tree/, so neither can be repeated without setting
  // them up again.
  const std::vector<std::vector<std::string>> runs = {
      {"ls", "zib://src/", "--manifest-path", out + "/ls.jsonl"},
      {"find", "zib://src/", "--name", "*", "--manifest-path", out + "/find.jsonl"},
      {"du", "zib://src/", "--manifest-path", out + "/du.jsonl"},
      {"stat", "zib://src/k"},
      {"presign", "zib://src/k"},
      {"cat", "zib://src/k"},
      {"put", "zib://src/piped"},
      {"mkdir", "zib://src/folder/"},
      {"cp", up, "zib://src/up/", "--recursive", "--progress", "--report-path", out + "/cp.csv", "--manifest-path",
       out + "/cp.jsonl"},
      {"sync", up, "zib://src/mirror/", "--delete", "--force", "--confirm", "zib://src/mirror/", "--progress",
       "--report-path", out + "/sync.csv"},
      {"mv", movable, "zib://src/moved", "--force", "--confirm", movable},
      {"rm", "zib://src/tree/", "--recursive", "--force", "--confirm", "zib://src/tree/", "--progress",
       "--report-path", out + "/rm.csv", "--manifest-path", out + "/rm.jsonl"},
  };
  // Refused, failed and planned runs as well.
  const std::vector<std::pair<int, std::vector<std::string>>> other_runs = {
      {4, {"stat", "zib://src/missing"}},
      {4, {"cat", "zib://src/missing"}},
      {4, {"ls", "zib://nobucket/"}},
      {4, {"du", "zib://nobucket/"}},
      {6, {"rm", "zib://src/tree/", "--recursive"}},
      {6, {"sync", up, "zib://src/mirror/", "--delete"}},
      {0, {"rm", "zib://src/tree/", "--recursive", "--dry-run"}},
      {0, {"sync", up, "zib://src/mirror/", "--delete", "--dry-run"}},
      {0, {"mv", movable, "zib://src/moved", "--dry-run"}},
      {0, {"put", "zib://src/piped", "--dry-run"}},
  };
  // These go first, while movable and tree/ still exist; the successful runs below remove both.
  // The refusals and dry runs leave them in place.
  for (const auto& [code, args] : other_runs) {
    // Several entries share a subcommand, so the trace adds the last argument to tell them apart.
    SCOPED_TRACE(args.front() + " " + args.back());
    testkit::CliRunOptions options;
    options.home = cli.home.path();
    options.env = cli.environment();
    std::vector<std::string> line = {"--output", "json"};
    line.insert(line.end(), args.begin(), args.end());
    const auto result = testkit::run_cli(testkit::Executable::ZibCli, line, options);
    // The expected code differs by kind: 4 for something not found, 6 for a delete without its
    // confirmation, 0 for a plan.
    EXPECT_EQ(result.exit_code, code) << result.stderr_data;
    EXPECT_EQ(result.stdout_data.find("jov-zib"), std::string::npos) << result.stdout_data;
    EXPECT_EQ(result.stderr_data.find("jov-zib"), std::string::npos) << result.stderr_data;
  }
  for (const auto& args : runs) {
    SCOPED_TRACE(args.front());
    testkit::CliRunOptions options;
    options.home = cli.home.path();
    options.env = cli.environment();
    // put is given no local file and takes its body from here. The other runs receive the same
    // input, which keeps the loop uniform.
    options.stdin_data = "piped";
    std::vector<std::string> line = {"--output", "json"};
    line.insert(line.end(), args.begin(), args.end());
    const auto result = testkit::run_cli(testkit::Executable::ZibCli, line, options);
    // Success matters for the file check below, because a failed run might leave its report
    // unwritten.
    EXPECT_EQ(result.exit_code, 0) << result.stderr_data;
    EXPECT_EQ(result.stdout_data.find("jov-zib"), std::string::npos) << result.stdout_data;
    EXPECT_EQ(result.stderr_data.find("jov-zib"), std::string::npos) << result.stderr_data;
  }
  // Counts the files so that the loop cannot pass by finding nothing to look at.
  std::size_t written = 0;
  for (const auto& entry : fs::directory_iterator(files)) {
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path());
    // The two iterators read the whole file, line ends included, into one string.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("jov-zib"), std::string::npos) << text;
    EXPECT_NE(text.find("zib "), std::string::npos) << text;
    ++written;
  }
  // The bound is lower than the eight paths passed above, so it asks for a minimum and not for an
  // exact list of files.
  EXPECT_GE(written, 6u);
}

// The bar of the deletes that sync --delete makes is drawn under the running
// set's sync.
TEST_F(SetCommandMessages, TheSyncDeleteBarNamesTheRunningSetsSync) {
  // The extras are put back on every round because the previous set's run has deleted them. The
  // local folder holds just the file a, which makes both objects under mirror/ surplus for
  // --delete.
  for (const auto& set : kSets) {
    SCOPED_TRACE(set.command_word);
    testkit::write_file_text(local.path() / "a", "kept");
    cli.fake.put_object("src", "mirror/extra-1", "x");
    cli.fake.put_object("src", "mirror/extra-2", "y");
    const testkit::TerminalRunOptions options = progress_terminal();
    // The bars are drawn on the terminal, so a plain run with captured streams would not show
    // them. --progress is passed explicitly, and --force with --confirm avoids a prompt.
    const auto run = testkit::run_on_terminal(
        testkit::executable_path(set.executable),
        {"--output", "json", "sync", local.path().string(), "zib://src/mirror/", "--delete", "--progress", "--force",
         "--confirm", "zib://src/mirror/", "--no-manifest"},
        options);
    EXPECT_EQ(run.exit_code, 0) << run.terminal << run.stdout_data;
    // The opening bracket ties the match to the bar itself and not to some other mention of the
    // command.
    EXPECT_NE(run.terminal.find(set.command_word + " sync --delete ["), std::string::npos) << run.terminal;
    // The check above is not enough for "zib", because "jov-zib sync --delete [" contains "zib
    // sync --delete [". For "jov-zib" no such confusion is possible.
    if (set.command_word == "zib") {
      EXPECT_EQ(run.terminal.find("jov-zib"), std::string::npos) << run.terminal;
    }
    // The bar must belong to a delete that took place, so the extra object has to be gone.
    EXPECT_FALSE(cli.fake.object("src", "mirror/extra-1").has_value());
  }
}

// The progress of a recursive rm, of its objects and of their versions, is
// drawn under the running set's rm.
TEST_F(SetCommandMessages, TheRecursiveRmProgressNamesTheRunningSetsRm) {
  // drawn starts with a blank because it is appended directly to the set's word: "zib" and " rm "
  // give "zib rm ".
  struct BarCase {
    std::vector<std::string> options;
    std::string drawn;  // follows the set's word
  };
  // The plain rm is matched by its command word alone, while the --all-versions text includes the
  // bracket that opens its bar.
  const std::vector<BarCase> cases = {{{}, " rm "}, {{"--all-versions"}, " rm --all-versions ["}};
  for (const auto& set : kSets) {
    for (const auto& c : cases) {
      SCOPED_TRACE(set.command_word + c.drawn);
      // Two sets with two cases make four runs, and each deletes tree/, so both objects are stored
      // anew before every run.
      cli.fake.put_object("src", "tree/a", "1");
      cli.fake.put_object("src", "tree/b", "2");
      const testkit::TerminalRunOptions options = progress_terminal();
      std::vector<std::string> args = {"--output", "json", "rm", "zib://src/tree/", "--recursive", "--progress",
                                       "--force", "--confirm", "zib://src/tree/", "--no-manifest"};
      // The extra options go behind the common ones; for the plain case nothing is appended.
      args.insert(args.end(), c.options.begin(), c.options.end());
      const auto run = testkit::run_on_terminal(testkit::executable_path(set.executable), args, options);
      EXPECT_EQ(run.exit_code, 0) << run.terminal << run.stdout_data;
      EXPECT_NE(run.terminal.find(set.command_word + c.drawn), std::string::npos) << run.terminal;
      // As in the sync test, "zib rm " is also found inside "jov-zib rm ", so the foreign word has
      // to be excluded separately.
      if (set.command_word == "zib") {
        EXPECT_EQ(run.terminal.find("jov-zib"), std::string::npos) << run.terminal;
      }
      EXPECT_FALSE(cli.fake.object("src", "tree/a").has_value());
    }
  }
}

}  // namespace
}  // namespace zib::jovzib::object_cli_test
