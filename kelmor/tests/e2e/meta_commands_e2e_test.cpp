// The drive meta commands run as the built program, the way people and
// agents run them.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <utility>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <yaml-cpp/yaml.h>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/binary_runner/mcp_stdio_session.hpp"
#include "platform/process/process.hpp"
#include "platform/text/display_width.hpp"
#include "testkit/cli_lines/cli_lines.hpp"
#include "testkit/fake_drive_service/fake_drive_service.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::kelmor {
namespace {

using nlohmann::json;
using testkit::CliRun;
using testkit::Executable;

// Runs the drive program's supporting commands (completion, capabilities, config, doctor, skill,
// api and serve) as built and judges them by exit code, output and files left behind. run() starts
// the program with the fixture's home, and data_of() unwraps the JSON envelope of a successful
// run. Completion scripts are loaded into real shells, output formats are read back by parsers,
// and the serve tests hold an MCP conversation over standard input and output. Tests that need
// other variables than run() sets build their own options on the same home.
class MetaCommandsE2e : public ::testing::Test {
 protected:
  CliRun run(std::vector<std::string> args, std::optional<std::string> input = std::nullopt) {
    testkit::CliRunOptions options;
    options.home = home.path();
    options.stdin_data = std::move(input);
    // The configuration path lies in the temporary home, so a `config set` in one run is seen by
    // the next run of the same test.
    options.env = {{"ZIB_CONFIG_PATH", (home / "config.toml").string()},
                   {"ZIB_CREDENTIALS_PATH", std::nullopt},
                   {"KELMOR_AUTH_MODE", std::nullopt},
                   {"JOV_STORAGE_UNI_KELMOR_EXAMPLE_PREFIX", std::nullopt}};
    return testkit::run_cli(Executable::JovKelmorCli, std::move(args), options);
  }
  // Requires success and an object, then returns its data part. On output that is not JSON it
  // records the failure and returns null instead of throwing at this point.
  json data_of(const CliRun& result) {
    EXPECT_EQ(result.exit_code, 0) << result.stderr_data << result.stdout_data;
    json envelope = json::parse(result.stdout_data, nullptr, false);
    EXPECT_TRUE(envelope.is_object()) << result.stdout_data;
    return envelope.is_object() ? envelope["data"] : json();
  }

  testkit::TempDir home;
};

// Looks in three fixed directories, in this order, and does not consult PATH. A shell installed
// elsewhere counts as missing.
std::optional<std::filesystem::path> find_program(const char* name) {
  for (const char* dir : {"/usr/bin", "/bin", "/usr/local/bin"}) {
    std::filesystem::path candidate = std::filesystem::path(dir) / name;
    if (std::filesystem::exists(candidate)) return candidate;
  }
  return std::nullopt;
}

// Runs a shell with the given arguments and a limit of 60 seconds. If it cannot be run, the
// failure is recorded and an empty result returned, so the caller's checks still have something to
// read.
platform::ProcessResult run_shell(const std::filesystem::path& shell, std::vector<std::string> args) {
  platform::ProcessLaunch spec;
  spec.argv = {shell.string()};
  spec.argv.insert(spec.argv.end(), args.begin(), args.end());
  spec.timeout = std::chrono::milliseconds(60'000);
  auto finished = platform::run_process(spec);
  EXPECT_TRUE(finished);
  return finished ? *finished : platform::ProcessResult{};
}

TEST_F(MetaCommandsE2e, BashLoadsTheCompletionAndCompletesCommands) {
  auto bash = find_program("bash");
  ASSERT_TRUE(bash);
  json data = data_of(run({"completion", "bash", "--output", "json"}));
  // The script is taken from the JSON data and saved to a file, because the shell has to source it
  // as a user would.
  testkit::write_file_text(home / "complete.bash", data["script"].get<std::string>());
  // Completion is driven without a terminal by filling in the variables bash would set and calling
  // the function directly. COMP_CWORD is the index of the word being completed: 1 for
  // `jov-kelmor-cli ca`, 2 for `jov-storage-uni-cli jov-kelmor s`. The last case clears COMPREPLY
  // first, so the suggestions of the case before cannot be mistaken for its own.
  const std::string script =
      "source '" + (home / "complete.bash").string() + "'\n"
      "complete -p jov-kelmor-cli\n"
      "COMP_WORDS=(jov-kelmor-cli ca); COMP_CWORD=1; _kelmor_complete; echo \"A:${COMPREPLY[*]}\"\n"
      "COMP_WORDS=(jov-storage-uni-cli jov); COMP_CWORD=1; _kelmor_complete; echo \"B:${COMPREPLY[*]}\"\n"
      "COMP_WORDS=(jov-storage-uni-cli jov-kelmor s); COMP_CWORD=2; _kelmor_complete; echo \"C:${COMPREPLY[*]}\"\n"
      "COMP_WORDS=(jov-storage-uni-cli jov-zib s); COMP_CWORD=2; COMPREPLY=(); _kelmor_complete; echo \"D:${COMPREPLY[*]}\"\n";
  // The two options keep the user's startup files out, which could define completions of their
  // own.
  auto result = run_shell(*bash, {"--norc", "--noprofile", "-c", script});
  EXPECT_EQ(result.exit_code, 0) << result.stderr_data;
  // This line is the answer of `complete -p` and shows that sourcing the script registered the
  // function for the program.
  EXPECT_NE(result.stdout_data.find("complete -F _kelmor_complete jov-kelmor-cli"), std::string::npos);
  // The newline is part of the match, so an additional suggestion after "cat" would fail. The
  // names are joined by spaces because the array is expanded with [*].
  EXPECT_NE(result.stdout_data.find("A:capabilities cat\n"), std::string::npos) << result.stdout_data;
  EXPECT_NE(result.stdout_data.find("B:jov-kelmor\n"), std::string::npos);
  EXPECT_NE(result.stdout_data.find("C:serve skill stat sync\n"), std::string::npos);
  // Below another command set the function must offer nothing, so the letter is followed directly
  // by the newline.
  EXPECT_NE(result.stdout_data.find("D:\n"), std::string::npos);
}

TEST_F(MetaCommandsE2e, ZshAndFishLoadTheirScripts) {
  // The dependency script installs both shells; a missing one is a failure.
  const auto fish = find_program("fish");
  const auto zsh = find_program("zsh");
  ASSERT_TRUE(fish) << "fish is not installed";
  ASSERT_TRUE(zsh) << "zsh is not installed";
  {
    json data = data_of(run({"completion", "fish", "--output", "json"}));
    testkit::write_file_text(home / "complete.fish", data["script"].get<std::string>());
    // In fish, `complete -C` prints the suggestions for a command line, so no key presses are
    // needed. The --no-config option keeps the user's settings out.
    auto result = run_shell(*fish, {"--no-config", "-c",
                                    "source '" + (home / "complete.fish").string() +
                                        "'; complete -C 'jov-kelmor-cli ca'; "
                                        "complete -C 'jov-storage-uni-cli jov-kelmor sy'"});
    EXPECT_EQ(result.exit_code, 0) << result.stderr_data;
    // The whole output is compared: two suggestions from the first line, "ca", and one from the
    // second, "sy".
    EXPECT_EQ(result.stdout_data, "capabilities\ncat\nsync\n");
  }
  {
    json data = data_of(run({"completion", "zsh", "--output", "json"}));
    std::filesystem::create_directories(home / "zfunc");
    // The file name matters: zsh autoloads a completion function from a file of the same name on
    // fpath, and compinit picks up files that begin with an underscore.
    testkit::write_file_text(home / "zfunc" / "_jov-kelmor", data["script"].get<std::string>());
    // The -f option skips the startup files. compinit is told to write its dump file into the
    // temporary home, and -u keeps it from stopping to ask about the ownership of directories.
    auto result = run_shell(*zsh, {"-f", "-c",
                                   "fpath=('" + (home / "zfunc").string() + "' $fpath); "
                                   "autoload -Uz compinit; compinit -u -d '" +
                                       (home / "zcompdump").string() + "'; "
                                   "print -r -- ${_comps[jov-kelmor-cli]} ${_comps[jov-storage-uni-cli]}"});
    EXPECT_EQ(result.exit_code, 0) << result.stderr_data;
    // _comps maps a command to its completion function, so this shows that both program names were
    // registered for the one function.
    EXPECT_EQ(result.stdout_data, "_jov-kelmor _jov-kelmor\n");
  }
}

// The records of a CSV text (RFC 4180: quoted fields may hold commas, quotes
// and line breaks); nullopt when a quote is left open or stray.
std::optional<std::vector<std::vector<std::string>>> csv_records(const std::string& text) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::string field;
  // True between an opening quote and its closing one, where commas and line breaks are ordinary
  // text.
  bool quoted = false;
  // Tells an empty field from no field at all. After a comma or an opening quote a field exists
  // even with no characters in it, so `a,` gives two fields and `""` gives one.
  bool field_started = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c != '"') {
        // Inside quotes a comma or newline is taken literally, so `"a,b"` is one field.
        field += c;
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        // A doubled quote stands for one quote character, and the second is skipped: `"a""b"`
        // reads as a"b.
        field += '"';
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      // A quote may open a field but not appear in the middle of an unquoted one, so a"b is
      // rejected.
      if (!field.empty()) return std::nullopt;
      quoted = field_started = true;
    } else if (c == ',') {
      // The exchange hands the finished field over and leaves an empty one for the next column in
      // a single step.
      record.push_back(std::exchange(field, {}));
      field_started = true;
    } else if (c == '\n' || c == '\r') {
      // A carriage return followed by a newline counts as one line end; without the skip the
      // newline would be looked at as a second one.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      // A blank line gives no record. Otherwise an empty line would count as a record of one field
      // and upset a comparison of lengths.
      if (field_started || !field.empty() || !record.empty()) {
        record.push_back(std::exchange(field, {}));
        records.push_back(std::exchange(record, {}));
      }
      field_started = false;
    } else {
      field += c;
    }
  }
  // The text ended inside quotes, so the last field has no known end.
  if (quoted) return std::nullopt;
  // Takes in a last record that has no line end after it: `a,b` alone still gives one record of
  // two fields.
  if (field_started || !field.empty() || !record.empty()) {
    record.push_back(field);
    records.push_back(record);
  }
  return records;
}

// Why `text` does not read back as `format`, or nullopt when it does.
std::optional<std::string> unreadable_as(const std::string& format, const std::string& text) {
  if (format == "json") {
    // Parsing without exceptions gives a discarded value for bad input, which the object test then
    // catches.
    const json parsed = json::parse(text, nullptr, false);
    if (!parsed.is_object() || !parsed.contains("command")) return "not a JSON envelope";
  } else if (format == "yaml") {
    // yaml-cpp reports bad input by throwing, so the error is turned into a returned reason like
    // those of the other formats.
    try {
      const YAML::Node parsed = YAML::Load(text);
      if (!parsed.IsMap() || !parsed["command"]) return "not a YAML envelope";
    } catch (const YAML::Exception& error) {
      return std::string("not YAML: ") + error.what();
    }
  } else if (format == "xml") {
    pugi::xml_document document;
    if (!document.load_string(text.c_str())) return "not XML";
    if (std::string(document.document_element().name()) != "response") return "no <response> root";
  } else if (format == "csv") {
    const auto records = csv_records(text);
    if (!records) return "an open or stray quote";
    for (const auto& record : *records) {
      // The first record sets the expected number of columns. With no records the loop does not
      // run, so front() is not called on an empty list; the caller checks for empty output
      // separately.
      if (record.size() != records->front().size()) return "records of different lengths";
    }
  } else if (format == "table") {
    // Holds the width of the previous table line and stays unset until one is found, which also
    // tells at the end whether there was a table.
    std::optional<std::size_t> width;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      if (!line.starts_with('+') && !line.starts_with('|')) continue;  // a heading above the table
      if (!line.ends_with('+') && !line.ends_with('|')) return "a table line without its right border: " + line;
      // Widths are counted in display columns, not bytes, because a character may take several
      // bytes or fill two columns. Each line is compared with the one before, so one uneven line
      // is enough to fail.
      if (width && platform::display_width(line) != *width) return "table lines of different widths";
      width = platform::display_width(line);
    }
    if (!width) return "no table";
  } else if (format == "markdown") {
    if (!text.starts_with("# `jov-kelmor ") || text.find("**Status:**") == std::string::npos) {
      return "not the markdown envelope";
    }
  }
  return std::nullopt;
}

TEST_F(MetaCommandsE2e, EveryOutputFormatPrints) {
  for (const char* format : {"json", "yaml", "xml", "csv", "table", "markdown"}) {
    // The commands are copied into the loop variable, since the format options are appended to it.
    // The first one names its type in full so that the type of the braced list can be deduced; the
    // rest follow it. The serve and api entries are dry runs.
    for (std::vector<std::string> command :
         {std::vector<std::string>{"capabilities"}, {"capabilities", "--view", "full"},
          {"serve", "--transport", "sse", "--dry-run"}, {"doctor"}, {"skill", "list"},
          {"completion", "fish"}, {"api", "file", "list", "--dry-run", "--request", "{\"a\":1}"},
          {"config", "show"}}) {
      command.push_back("--output");
      command.push_back(format);
      CliRun result = run(command);
      EXPECT_EQ(result.exit_code, 0) << format << " " << command[0] << ": " << result.stderr_data;
      EXPECT_FALSE(result.stdout_data.empty()) << format << " " << command[0];
      const auto problem = unreadable_as(format, result.stdout_data);
      // The reason is dereferenced in the message only, and GoogleTest evaluates that when the
      // check fails, which is just when there is a reason.
      EXPECT_FALSE(problem) << format << " " << testkit::joined(command) << ": " << *problem << "\n"
                            << result.stdout_data;
    }
  }
}

// After `config init` in a fresh home, the table lists the optional fields
// only once they are set; the always-shown ones keep their "-".
TEST_F(MetaCommandsE2e, ConfigShowTableListsOptionalFieldsOnlyWhenSet) {
  ASSERT_EQ(run({"config", "init"}).exit_code, 0);
  // Collects the second column of the rows for the default profile, and is called again after a
  // change to compare the two tables.
  const auto fields_shown = [&]() {
    CliRun shown = run({"config", "show", "-o", "table"});
    EXPECT_EQ(shown.exit_code, 0) << shown.stderr_data;
    std::vector<std::string> fields;
    std::istringstream lines(shown.stdout_data);
    for (std::string line; std::getline(lines, line);) {
      // "| default | region | - | - |"
      std::istringstream cells(line);
      std::string bar, profile, separator, field;
      // The cells are split at white space, so the bars come out as words of their own: "| default
      // | region |" gives "|", "default", "|", "region". Border lines and headings do not match
      // the test below and drop out.
      cells >> bar >> profile >> separator >> field;
      if (bar == "|" && profile == "default") fields.push_back(field);
    }
    return fields;
  };
  const std::vector<std::string> fields = fields_shown();
  for (const char* optional : {"auth_endpoint", "access_token", "refresh_token", "account_id",
                               "default_instance", "default_space"}) {
    EXPECT_EQ(std::count(fields.begin(), fields.end(), optional), 0) << optional;
  }
  for (const char* always : {"region", "endpoint", "access_key_id", "maxconnections"}) {
    // Exactly one, so a field printed twice fails as well as a missing one.
    EXPECT_EQ(std::count(fields.begin(), fields.end(), always), 1) << always;
  }
  // The name is one of the optional fields found absent above, so its appearance afterwards is due
  // to this value alone.
  ASSERT_EQ(run({"config", "set", "default_space", "sp-1"}).exit_code, 0);
  const std::vector<std::string> after = fields_shown();
  EXPECT_EQ(std::count(after.begin(), after.end(), "default_space"), 1);
}

TEST_F(MetaCommandsE2e, RefusalsCarryTheirExitCodes) {
  // Each row gives a command line, its exit code and a part of the message. The rows range from an
  // unknown option value and malformed JSON to a command named without its subcommand.
  const struct {
    std::vector<std::string> args;
    int exit_code;
    const char* message;
  } cases[] = {
      {{"capabilities", "--view", "list"}, 6, "unsupported capabilities view 'list'"},
      {{"completion", "sh"}, 6, "unsupported completion shell 'sh'"},
      {{"api", "file", "list"}, 6, "Kelmor raw API execution is not implemented yet"},
      {{"api", "file", "list", "--request", "{bad"}, 6, "invalid --request JSON"},
      {{"doctor", "--check", "Network"}, 6, "unknown doctor check 'Network'"},
      {{"config"}, 6, "requires a subcommand"},
  };
  for (const auto& c : cases) {
    CliRun result = run(c.args);
    EXPECT_EQ(result.exit_code, c.exit_code) << c.args[0];
    // A refusal must leave standard output empty and put its message on standard error, so a
    // program reading the output does not take an error for data.
    EXPECT_TRUE(result.stdout_data.empty()) << result.stdout_data;
    EXPECT_NE(result.stderr_data.find(c.message), std::string::npos) << result.stderr_data;
  }
}

TEST_F(MetaCommandsE2e, DoctorReportsWithoutFailingOrShowingSecrets) {
  // A distinctive value, so finding it anywhere in the output can only mean a leak. Its last four
  // characters, "hown", are what the masked form may show.
  const std::string secret = "S3cr3tValueNeverShown";
  ASSERT_EQ(run({"config", "set", "access_key_id", "AKIDvisible123456"}).exit_code, 0);
  ASSERT_EQ(run({"config", "set", "secret_access_key", secret}).exit_code, 0);
  CliRun result = run({"doctor", "--output", "json"});
  json data = data_of(result);
  // The number of checks is fixed here, so adding or removing a doctor check means changing it.
  EXPECT_EQ(data["summary"]["total"], 6);
  EXPECT_EQ(result.stdout_data.find(secret), std::string::npos);
  EXPECT_EQ(result.stderr_data.find(secret), std::string::npos);
  CliRun shown = run({"config", "show", "--output", "json"});
  EXPECT_EQ(shown.exit_code, 0);
  EXPECT_EQ(shown.stdout_data.find(secret), std::string::npos);
  // Shows that the secret was stored and read. Without this, the searches above would also pass if
  // the program had not known the secret at all.
  EXPECT_NE(shown.stdout_data.find("****hown"), std::string::npos);
}

TEST_F(MetaCommandsE2e, SkillExportNeverOverwrites) {
  const std::string dir = (home / "skills").string();
  json first = data_of(run({"skill", "export", "--dir", dir, "--output", "json"}));
  // The export reports how many skills it chose; the number has to follow when the set of skills
  // changes.
  EXPECT_EQ(first["selected"], 21);
  const auto index = home / "skills" / "SKILL.md";
  // Stands for a user's own change. The file must exist before the second export and differ from
  // the exported text, or an overwrite could go unnoticed.
  testkit::write_file_text(index, "edited");
  CliRun again = run({"skill", "export", "--dir", dir, "--output", "json"});
  // An existing target has its own exit code, different from the 6 that the refused arguments
  // above give.
  EXPECT_EQ(again.exit_code, 9);
  EXPECT_NE(again.stderr_data.find("skill export target '" + index.string() + "' already exists"),
            std::string::npos)
      << again.stderr_data;
  // The error alone would not prove that the file was left as it was, so its content is read back.
  EXPECT_EQ(testkit::read_file_text(index), "edited");
}

TEST_F(MetaCommandsE2e, ServeStdioPlansAndExecutesCalls) {
  // The whole conversation is written in advance, one JSON message per line. The second message
  // has no id and is therefore a notification that gets no reply, so four messages lead to three
  // answers.
  const std::string input =
      R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-03-26","capabilities":{},"clientInfo":{"name":"e2e","version":"1"}}})"
      "\n"
      R"({"jsonrpc":"2.0","method":"notifications/initialized"})"
      "\n"
      R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"jov_kelmor_ls","arguments":{"path":"kelmor://inst"}}})"
      "\n"
      R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"jov_kelmor_capabilities","arguments":{"execute":true}}})"
      "\n";
  CliRun result = run({"serve", "--mcp"}, input);
  ASSERT_EQ(result.exit_code, 0) << result.stderr_data;
  // Calls run side by side, so answers come in any order: keyed by id.
  std::map<int, json> answers;
  std::size_t start = 0;
  while (start < result.stdout_data.size()) {
    std::size_t end = result.stdout_data.find('\n', start);
    // The last answer may come without a newline; its end is then the end of the output.
    if (end == std::string::npos) end = result.stdout_data.size();
    json answer = json::parse(result.stdout_data.substr(start, end - start));
    // The request ids run from 1 to 3 and are stored under 0 to 2, so answer 0 is the handshake, 1
    // the planned call and 2 the executed one.
    answers[answer["id"].get<int>() - 1] = answer;
    start = end + 1;
  }
  ASSERT_EQ(answers.size(), 3u) << result.stdout_data;
  EXPECT_EQ(answers[0]["result"]["serverInfo"]["name"], "kelmor-uni-cli");
  // The listing call does not ask for execution, so the server returns the command line it would
  // run, with the path as its last word.
  json plan = answers[1]["result"]["structuredContent"];
  EXPECT_EQ(plan["execution_status"], "planned_not_executed");
  EXPECT_EQ(plan["argv"].back(), "kelmor://inst");
  json executed = answers[2]["result"]["structuredContent"];
  EXPECT_EQ(answers[2]["result"]["isError"], false) << answers[2].dump();
  // Success is checked on two levels: isError belongs to the tool call, exit_code to the program
  // that the call started.
  EXPECT_EQ(executed["exit_code"], 0) << executed.dump();
  // The child's output arrives as a string inside the answer and is itself a JSON envelope, so it
  // needs a second parse.
  json envelope = json::parse(executed["stdout"].get<std::string>());
  EXPECT_EQ(envelope["command"], "jov-kelmor capabilities");
  EXPECT_EQ(envelope["data"]["view"], "groups");
}

// The commands that take their target as a word (du, find, put) get it
// after the "--" of an executed call, and the child does the work against
// the drive service; put, which a call can send no content to, runs only
// as a dry run.
TEST_F(MetaCommandsE2e, ServeExecutesCallsThatNameATargetPath) {
  testkit::FakeDriveService service;
  service.add_access_key("AKMCP", "mcp-secret");
  service.model().add_instance("inst-mcp", "mcp");
  service.model().add_space("inst-mcp", "space-mcp", "shared");
  service.model().put_file("inst-mcp", "space-mcp", "notes/a.txt", "first");
  service.model().put_file("inst-mcp", "space-mcp", "notes/deeper/b.txt", "second");
  // The order of the rows matters: results are matched to them by index, and the check of the find
  // output further down uses index 1.
  const struct {
    std::string tool;
    json arguments;
    std::string target;
  } cases[] = {
      {"jov_kelmor_du", json::object(), "kelmor://inst-mcp/space-mcp/notes/"},
      {"jov_kelmor_find", {{"name", "b.txt"}}, "kelmor://inst-mcp/space-mcp/notes/"},
      {"jov_kelmor_put", {{"dry_run", true}}, "kelmor://inst-mcp/space-mcp/notes/empty.txt"},
  };
  std::vector<testkit::McpToolCall> calls;
  for (const auto& c : cases) {
    json arguments = c.arguments;
    arguments["path"] = c.target;
    // Without this flag the server would answer with a plan and the drive service would not be
    // asked.
    arguments["execute"] = true;
    calls.push_back({c.tool, arguments});
  }
  testkit::CliRunOptions options;
  options.home = home.path();
  // The file paths, profile and tokens are cleared, so the access key given below is what signs
  // the requests of the started commands.
  options.env = {{"ZIB_CONFIG_PATH", std::nullopt},
                 {"ZIB_CREDENTIALS_PATH", std::nullopt},
                 {"ZIB_PROFILE", std::nullopt},
                 {"KELMOR_AUTH_MODE", std::nullopt},
                 {"KELMOR_ACCESS_TOKEN", std::nullopt},
                 {"KELMOR_REFRESH_TOKEN", std::nullopt},
                 {"KELMOR_SECURITY_TOKEN", std::nullopt},
                 {"KELMOR_ENDPOINT", service.base_url()},
                 {"KELMOR_REGION", service.region()},
                 {"KELMOR_ACCESS_KEY", "AKMCP"},
                 {"KELMOR_SECRET_KEY", "mcp-secret"}};
  // One limit covers the whole session, in which the three calls each start a program of their
  // own.
  options.timeout = std::chrono::seconds(120);
  auto session = testkit::run_mcp_stdio_session(Executable::JovKelmorCli, calls, options);
  ASSERT_EQ(session.server.exit_code, 0) << session.server.stderr_data;
  // Asserted before the loop, which reads the results by the index of the cases.
  ASSERT_EQ(session.results.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].tool);
    const json& result = session.results[i];
    EXPECT_EQ(result["isError"], false) << result.dump();
    const json& outcome = result["structuredContent"];
    EXPECT_EQ(outcome["exit_code"], 0) << outcome.dump();
    const json& argv = outcome["argv"];
    // The size is checked first because it is unsigned: with fewer than two words, size minus two
    // would wrap round to a huge index.
    ASSERT_TRUE(argv.is_array() && argv.size() >= 2) << outcome.dump();
    // Behind "--" a word can no longer be read as an option, so the target is taken as a path
    // whatever it starts with.
    EXPECT_EQ(argv[argv.size() - 2], "--") << argv.dump();
    EXPECT_EQ(argv.back(), cases[i].target) << argv.dump();
  }
  // The file lies in a deeper folder than the target, so finding it shows that the search went
  // down into subfolders.
  const json found = json::parse(session.results[1]["structuredContent"].value("stdout", "{}"), nullptr, false);
  EXPECT_NE(found.dump().find("notes/deeper/b.txt"), std::string::npos) << found.dump();
  // The dry run succeeded above, and the service must still have no such file.
  EXPECT_FALSE(service.model().file("inst-mcp", "space-mcp", "notes/empty.txt").has_value());
}

// A call may name only the server's own profile, whose secrets sign its
// requests, unless the server was started with the opt-in; the object sets
// refuse the same way.
TEST_F(MetaCommandsE2e, ServeRefusesAnotherProfileWithoutTheOptIn) {
  // The foreign profile is asked for twice, once as a plan and once for execution, and the
  // server's own profile once.
  const std::vector<testkit::McpToolCall> calls = {
      {"jov_kelmor_ls", {{"profile", "evil"}}},
      {"jov_kelmor_ls", {{"profile", "evil"}, {"execute", true}}},
      {"jov_kelmor_ls", {{"profile", "default"}}},
  };
  // Compared in full, since the text tells the user which variable lifts the restriction.
  const std::string refusal =
      "Validation error: MCP argument 'profile' must name the server's configured value; start "
      "serve with JOV_KELMOR_MCP_ALLOW_ANY_ENDPOINT=1 to allow other values";
  for (const bool opted_in : {false, true}) {
    SCOPED_TRACE(opted_in ? "opted in" : "closed");
    testkit::CliRunOptions options;
    options.home = home.path();
    options.env = {{"ZIB_CONFIG_PATH", (home / "config.toml").string()},
                   {"KELMOR_AUTH_MODE", std::nullopt},
                   {"JOV_KELMOR_MCP_ALLOW_ANY_ENDPOINT",
                    opted_in ? std::optional<std::string>("1") : std::nullopt}};
    // With the opt-in just the first call is sent. It is a plan, so the foreign profile is
    // accepted without a command being run under it.
    auto session = testkit::run_mcp_stdio_session(Executable::JovKelmorCli,
                                                  opted_in ? std::vector(calls.begin(), calls.begin() + 1) : calls,
                                                  options);
    ASSERT_EQ(session.server.exit_code, 0) << session.server.stderr_data;
    if (opted_in) {
      EXPECT_EQ(session.results[0]["isError"], false) << session.results[0].dump();
      // The first word after the program is the profile option, which shows that the requested
      // name reached the planned command.
      EXPECT_EQ(session.results[0]["structuredContent"]["argv"][1], "--profile=evil");
      continue;
    }
    // Both calls must fail with the same text, so a mere plan for a foreign profile is refused
    // too, not just its execution.
    for (int i : {0, 1}) {
      EXPECT_EQ(session.results[i]["isError"], true) << session.results[i].dump();
      EXPECT_EQ(session.results[i]["content"][0]["text"], refusal);
    }
    // Naming the profile the server already uses is allowed without the opt-in, and the name is
    // still passed on to the command.
    EXPECT_EQ(session.results[2]["structuredContent"]["argv"][1], "--profile=default")
        << session.results[2].dump();
  }
}

}  // namespace
}  // namespace zib::kelmor
