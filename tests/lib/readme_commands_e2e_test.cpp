// The README's commands as a reader runs them: every command line of its
// code blocks, in order, through /bin/sh with the built executables first
// on PATH, against the shared fake services, each expected to exit 0.
//
// The README's placeholders stand for what the test's services need: the
// example endpoints for the fakes' addresses, "…" after a key name for the
// fake's key or secret, UPLOAD_ID for the upload the test leaves behind.
// The export lines of a section hold for the commands after them in that
// section, as they would in one shell. The prose's "command --option"
// mentions are held against the commands' help pages, and what it says a
// command does not take against the parser.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/e2e_run/e2e_run.hpp"
#include "testkit/fake_drive_service/fake_drive_service.hpp"
#include "testkit/fake_object_service/fake_object_service.hpp"
#include "testkit/fake_object_service/transfer_routes.hpp"
#include "testkit/fake_service/request_gate.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::uni::readme_commands_e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kRegion = "cn-north-1";
constexpr const char* kAccessKey = "AKREADME";
constexpr const char* kSecretKey = "secret-readme";

// The README's sections with commands to run, each against fresh fakes.
constexpr std::string_view kSetUpSection = "Set-up";
constexpr std::string_view kDriveSection = "The drive in everyday use";
constexpr std::string_view kObjectSection = "Object storage in everyday use";
constexpr std::string_view kCompatSection = "The compatibility set zib-cli";

struct ReadmeLine {
  std::size_t number = 0;  // 1-based line of README.md
  std::string section;     // the "## " heading above it
  std::string text;        // a command without its block's indentation, or a paragraph as one line
};

std::vector<std::string> readme_lines() {
  std::ifstream in(README_PATH);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool starts_command(const std::string& text) {
  for (const char* word : {"jov-kelmor-cli ", "jov-zib-cli ", "zib-cli ", "export ", "tar ", "printf ", "./"}) {
    if (text.starts_with(word)) return true;
  }
  return text == "jov-kelmor-cli" || text == "jov-zib-cli" || text == "zib-cli";
}

// The lines of the README's indented code blocks that are commands.
std::vector<ReadmeLine> readme_commands() {
  std::vector<ReadmeLine> found;
  std::string section;
  bool previous_blank = true;
  bool previous_code = false;
  const auto lines = readme_lines();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.starts_with("## ")) section = line.substr(3);
    const bool code = line.starts_with("    ") && (previous_blank || previous_code);
    previous_code = code;
    previous_blank = line.empty();
    if (!code) continue;
    const std::string text = line.substr(4);
    if (starts_command(text)) found.push_back({i + 1, section, text});
  }
  return found;
}

// A backticked span of the README's prose that names a command and one of
// its options: "sync --delete", "jov-zib-cli serve --mcp".
struct OptionMention {
  std::size_t number = 0;
  std::string section;
  std::vector<std::string> command;  // the words before the option
  std::string option;
};

std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The README's prose, a paragraph (or list item) a line, each with the
// number of its first line and its section.
std::vector<ReadmeLine> readme_paragraphs() {
  std::vector<ReadmeLine> paragraphs;
  std::string section;
  bool open = false;
  const auto lines = readme_lines();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.starts_with("## ")) section = line.substr(3);
    const bool prose = !line.empty() && !line.starts_with("    ") && !line.starts_with("#");
    if (!prose) {
      open = false;
      continue;
    }
    if (!open || line.starts_with("- ")) {
      paragraphs.push_back({i + 1, section, line});
      open = true;
    } else {
      paragraphs.back().text += " " + line.substr(line.find_first_not_of(' '));
    }
  }
  return paragraphs;
}

std::vector<OptionMention> readme_option_mentions() {
  std::vector<OptionMention> found;
  for (const ReadmeLine& paragraph : readme_paragraphs()) {
    const std::string& text = paragraph.text;
    for (std::size_t open = text.find('`'); open != std::string::npos;) {
      const std::size_t close = text.find('`', open + 1);
      if (close == std::string::npos) break;
      const auto words = words_of(text.substr(open + 1, close - open - 1));
      const bool command_then_option =
          words.size() >= 2 && words.back().starts_with("--") &&
          std::none_of(words.begin(), words.end() - 1, [](const std::string& word) { return word.starts_with("-"); });
      if (command_then_option) {
        found.push_back({paragraph.number, paragraph.section, std::vector<std::string>(words.begin(), words.end() - 1),
                         words.back()});
      }
      open = text.find('`', close + 1);
    }
  }
  return found;
}

// The part of a command line before its shell comment.
std::string without_comment(const std::string& text) {
  const std::size_t at = text.find("  #");
  return at == std::string::npos ? text : text.substr(0, at);
}

std::string replaced_all(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// What each of the README's placeholders stands for in a test.
using Placeholders = std::map<std::string, std::string>;

std::string with_placeholders(const std::string& command, const Placeholders& placeholders) {
  std::string text = without_comment(command);
  for (const auto& [from, to] : placeholders) text = replaced_all(std::move(text), from, to);
  return text;
}

struct ShellRun {
  int exit_code = -1;
  std::string stdout_data;
  std::string stderr_data;
};

std::string single_quoted(const std::string& text) { return "'" + replaced_all(text, "'", "'\\''") + "'"; }

// Runs `exports` then `command` in a /bin/sh of its own, in `work`, with
// `home` as HOME, the built executables first on PATH and the developer's
// settings removed.
ShellRun run_in_shell(const std::vector<std::string>& exports, const std::string& command, const fs::path& work,
                      const fs::path& home) {
  std::ostringstream script;
  for (const auto& [name, value] : testkit::isolated_env()) {
    if (!value) script << "unset " << name << "\n";
  }
  script << "export HOME=" << single_quoted(home.string()) << "\n";
  script << "export PATH="
         << single_quoted(testkit::executable_path(testkit::Executable::JovZibCli).parent_path().string())
         << ":\"$PATH\"\n";
  for (const std::string& line : exports) script << line << "\n";
  script << command << "\n";
  const fs::path script_path = home / ".readme-command.sh";
  testkit::write_file_text(script_path, script.str());
  const fs::path out = home / ".readme-stdout";
  const fs::path err = home / ".readme-stderr";
  const std::string shell = "cd " + single_quoted(work.string()) + " && timeout 120 /bin/sh " +
                            single_quoted(script_path.string()) + " >" + single_quoted(out.string()) + " 2>" +
                            single_quoted(err.string()) + " </dev/null";
  const int status = std::system(shell.c_str());
  ShellRun run;
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.stdout_data = testkit::read_file_text(out);
  run.stderr_data = testkit::read_file_text(err);
  return run;
}

// A reader's folder: the files the README's commands name.
void seed_work_folder(const fs::path& work) {
  for (const char* folder : {"album", "logs", "site"}) fs::create_directories(work / folder);
  testkit::write_file_text(work / "a.jpg", "jpeg bytes");
  testkit::write_file_text(work / "album" / "1.jpg", "first");
  testkit::write_file_text(work / "album" / "2.jpg", "second");
  testkit::write_file_text(work / "logs" / "app.log", "a log line\n");
  testkit::write_file_text(work / "disk.img", std::string(4096, 'd'));
  testkit::write_file_text(work / "site" / "index.html", "<p>hello</p>");
}

// The drive the README's drive commands find: instances named photos and
// backup, with the spaces, folders and files the commands read.
void seed_drive(testkit::FakeDriveService& drive) {
  drive.add_access_key(kAccessKey, kSecretKey);
  auto& model = drive.model();
  model.add_instance("i-photos", "photos");
  model.add_space("i-photos", "s-family", "family");
  model.add_folder("i-photos", "s-family", "2024");
  model.put_file("i-photos", "s-family", "a.jpg", "jpeg bytes");
  model.put_file("i-photos", "s-family", "notes.txt", "notes\n");
  model.put_file("i-photos", "s-family", "old/x.jpg", "old bytes");
  model.add_instance("i-backup", "backup");
  model.add_space("i-backup", "s-space", "space");
}

// The buckets and objects the README's object commands read, and the
// upload a killed put would have left behind.
std::string seed_objects(testkit::FakeObjectService& objects) {
  objects.add_access_key(kAccessKey, kSecretKey);
  for (const char* bucket : {"photos", "logs", "media", "web", "backup"}) objects.create_bucket(bucket);
  objects.put_object("photos", "2024/a.jpg", "jpeg bytes");
  objects.put_object("photos", "a.jpg", "jpeg bytes");
  objects.put_object("logs", "today.txt", "today's log\n");
  objects.put_object("web", "old/index.html", "<p>old</p>");
  return objects.create_upload("backup", "logs.tar");
}

// Runs the README lines of one section in order; the export lines are
// kept for the lines after them. What each command printed, by its text
// as the README shows it.
std::map<std::string, ShellRun> run_section(const std::vector<ReadmeLine>& lines, const Placeholders& placeholders) {
  const testkit::TempDir home;
  const testkit::TempDir work;
  seed_work_folder(work.path());
  std::vector<std::string> exports;
  std::map<std::string, ShellRun> runs;
  for (const ReadmeLine& line : lines) {
    const std::string command = with_placeholders(line.text, placeholders);
    SCOPED_TRACE("README.md:" + std::to_string(line.number) + ": " + line.text);
    EXPECT_EQ(command.find("…"), std::string::npos) << "a placeholder the test does not know: " << command;
    if (command.starts_with("export ")) {
      exports.push_back(command);
      continue;
    }
    const ShellRun run = run_in_shell(exports, command, work.path(), home.path());
    EXPECT_EQ(run.exit_code, 0) << command << "\n" << run.stdout_data << run.stderr_data;
    runs[line.text] = run;
  }
  return runs;
}

// The printed run of the README command that begins with `start`.
const ShellRun* run_starting(const std::map<std::string, ShellRun>& runs, std::string_view start) {
  for (const auto& [text, run] : runs) {
    if (text.starts_with(start)) return &run;
  }
  return nullptr;
}

TEST(ReadmeCommands, EveryCommandRunsAsPrintedAgainstTheFakes) {
  const auto commands = readme_commands();
  ASSERT_GE(commands.size(), 40u) << "the README's code blocks were not found";
  std::map<std::string, std::vector<ReadmeLine>> by_section;
  std::vector<std::string> order;
  for (const ReadmeLine& line : commands) {
    if (!by_section.contains(line.section)) order.push_back(line.section);
    by_section[line.section].push_back(line);
  }

  for (const std::string& section : order) {
    SCOPED_TRACE("section: " + section);
    const auto& lines = by_section[section];
    if (section == kSetUpSection) {
      // The build scripts are not run here (they build): they exist and run.
      for (const ReadmeLine& line : lines) {
        const std::string script = line.text.substr(0, line.text.find(' '));
        const fs::path path = fs::path(README_PATH).parent_path() / script;
        EXPECT_EQ(::access(path.c_str(), X_OK), 0) << line.text;
      }
      continue;
    }
    testkit::FakeDriveService drive(kRegion);
    testkit::FakeObjectService objects(kRegion);
    seed_drive(drive);
    const auto transfers = testkit::add_transfer_routes(objects);
    const std::string upload_id = seed_objects(objects);
    const Placeholders placeholders = {
        {"https://drive.example.com", drive.base_url()},
        {"https://zib.example.com", objects.endpoint()},
        {"ACCESS_KEY=…", std::string("ACCESS_KEY=") + kAccessKey},
        {"SECRET_KEY=…", std::string("SECRET_KEY=") + kSecretKey},
        {"access_key_id …", std::string("access_key_id ") + kAccessKey},
        {"UPLOAD_ID", upload_id},
    };
    const bool known = section == kDriveSection || section == kObjectSection || section == kCompatSection;
    ASSERT_TRUE(known) << "commands in a section this test has no services for";
    const auto runs = run_section(lines, placeholders);
    if (section == kObjectSection) {
      // The list shows the upload a killed put left by its upload_id, and
      // the abort names it.
      const ShellRun* listed = run_starting(runs, "jov-zib-cli multipart list");
      ASSERT_NE(listed, nullptr);
      EXPECT_NE(listed->stdout_data.find("\"upload_id\": \"" + upload_id + "\""), std::string::npos)
          << listed->stdout_data;
      bool aborted = false;
      for (const auto& request : objects.requests()) {
        for (const auto& [key, value] : request.query) {
          if (request.received.method == "DELETE" && key == "uploadId" && value == upload_id) aborted = true;
        }
      }
      EXPECT_TRUE(aborted);
    }
  }
}

// The sets a README section speaks of: its own, or all three.
std::vector<testkit::Executable> sets_of(const std::string& section) {
  using testkit::Executable;
  if (section == kDriveSection) return {Executable::JovKelmorCli};
  if (section == kObjectSection) return {Executable::JovZibCli, Executable::ZibCli};
  if (section == kCompatSection) return {Executable::ZibCli};
  return {Executable::JovKelmorCli, Executable::JovZibCli, Executable::ZibCli};
}

bool names_option(const std::string& help, const std::string& option) {
  for (std::size_t at = help.find(option); at != std::string::npos; at = help.find(option, at + 1)) {
    const std::size_t end = at + option.size();
    if (end == help.size() || std::string_view(" \n=[<,").find(help[end]) != std::string_view::npos) return true;
  }
  return false;
}

// Every "command --option" the prose names is on that command's help page,
// in the set the prose speaks of (in every one of them for the object
// sets' section; in one at least where the prose speaks of all three).
TEST(ReadmeCommands, EveryCommandOptionTheProseNamesIsOnThatCommandsHelp) {
  const auto mentions = readme_option_mentions();
  ASSERT_GE(mentions.size(), 5u);
  const testkit::TempDir home;
  for (const OptionMention& mention : mentions) {
    std::vector<std::string> command = mention.command;
    std::vector<testkit::Executable> sets = sets_of(mention.section);
    for (const testkit::Executable set : {testkit::Executable::JovKelmorCli, testkit::Executable::JovZibCli,
                                          testkit::Executable::ZibCli}) {
      if (command.front() == testkit::executable_name(set)) {
        sets = {set};
        command.erase(command.begin());
      }
    }
    const bool every = sets.size() < 3;
    std::size_t naming = 0;
    std::string pages;
    for (const testkit::Executable set : sets) {
      std::vector<std::string> args = command;
      args.push_back("--help");
      testkit::CliRunOptions options;
      options.env = testkit::isolated_env();
      options.home = home.path();
      const testkit::CliRun run = testkit::run_cli(set, args, options);
      if (run.exit_code == 0 && names_option(run.stdout_data, mention.option)) {
        ++naming;
      } else {
        pages += std::string(testkit::executable_name(set)) + ": " + run.stdout_data + run.stderr_data + "\n";
      }
    }
    EXPECT_TRUE(every ? naming == sets.size() : naming > 0)
        << "README.md:" << mention.number << " names " << mention.option << "\n" << pages;
  }
}

// What the prose says a command does not take is refused.
TEST(ReadmeCommands, TheOptionsTheProseSaysACommandLacksAreRefused) {
  const auto paragraphs = readme_paragraphs();
  ASSERT_TRUE(std::any_of(paragraphs.begin(), paragraphs.end(), [](const ReadmeLine& paragraph) {
    return paragraph.section == kObjectSection &&
           paragraph.text.find("`sync` and `mv` take no `--checkpoint`") != std::string::npos;
  }));
  const testkit::TempDir home;
  for (const testkit::Executable set : {testkit::Executable::JovZibCli, testkit::Executable::ZibCli}) {
    for (const char* command : {"sync", "mv"}) {
      SCOPED_TRACE(std::string(testkit::executable_name(set)) + " " + command);
      testkit::CliRunOptions options;
      options.env = testkit::isolated_env();
      options.home = home.path();
      const testkit::CliRun run = testkit::run_cli(set, {command, "./a", "zib://b/c", "--checkpoint"}, options);
      EXPECT_NE(run.exit_code, 0);
      EXPECT_NE(run.stderr_data.find("unexpected argument '--checkpoint'"), std::string::npos) << run.stderr_data;
    }
  }
}

// What the README says of a killed put: the multipart upload it was sending
// stays on the service, and `multipart list` shows it.
TEST(ReadmeCommands, AKilledPutLeavesItsUploadForMultipartList) {
  testkit::FakeObjectService objects(kRegion);
  const auto transfers = testkit::add_transfer_routes(objects);
  objects.add_access_key(kAccessKey, kSecretKey);
  objects.create_bucket("backup");
  auto gate = std::make_shared<testkit::RequestGate>();
  objects.observe_requests([gate](const testkit::ObjectRequest& request) {
    if (request.received.method != "PUT") return;
    for (const auto& [key, value] : request.query) {
      if (key == "partNumber") gate->arrive();
    }
  });
  const testkit::TempDir home;
  const testkit::EnvList env =
      testkit::service_env(testkit::Executable::JovZibCli, {objects.endpoint(), kRegion, kAccessKey, kSecretKey});
  testkit::CliRunOptions options;
  options.env = env;
  options.home = home.path();
  options.stdin_data = std::string(12 * 1024 * 1024, 'x');
  testkit::BackgroundCli put(testkit::Executable::JovZibCli,
                             {"put", "zib://backup/logs.tar", "--multipart-threshold", "5MB"}, std::move(options));
  ASSERT_TRUE(testkit::wait_until([&] { return gate->arrived(); })) << "no part was ever sent";
  ASSERT_TRUE(put.send_signal(SIGKILL));
  const testkit::CliRun killed = put.wait();
  gate->open();
  objects.observe_requests({});
  EXPECT_EQ(killed.exit_code, 128 + SIGKILL);

  const testkit::CliRun listed =
      testkit::run_json(testkit::Executable::JovZibCli, {"multipart", "list", "zib://backup"}, env, home.path(),
                        std::chrono::seconds(60));
  ASSERT_EQ(listed.exit_code, 0) << listed.stderr_data;
  EXPECT_NE(listed.stdout_data.find("\"key\": \"logs.tar\""), std::string::npos) << listed.stdout_data;
}

// What the README says of `config init`: the object set's profile outranks
// the variables' endpoint and region; the compatibility set's sets neither;
// the placeholder keys of both count as unset, so the variables' keys serve.
// `config show` tells where each value comes from, without a request.
TEST(ReadmeCommands, AfterConfigInitTheProfileOutranksTheVariablesItSets) {
  struct Case {
    testkit::Executable set;
    std::string endpoint_source;
  };
  for (const Case& test : {Case{testkit::Executable::JovZibCli, "BinaryOverride"},
                           Case{testkit::Executable::ZibCli, "Environment"}}) {
    SCOPED_TRACE(std::string(testkit::executable_name(test.set)));
    testkit::FakeObjectService objects(kRegion);
    objects.add_access_key(kAccessKey, kSecretKey);
    objects.create_bucket("photos");
    const testkit::TempDir home;
    const testkit::EnvList env =
        testkit::service_env(test.set, {objects.endpoint(), kRegion, kAccessKey, kSecretKey});
    const auto run = [&](std::vector<std::string> args) {
      return testkit::run_json(test.set, std::move(args), env, home.path(), std::chrono::seconds(60));
    };
    ASSERT_EQ(run({"config", "init"}).exit_code, 0);
    const testkit::CliRun shown = run({"config", "show"});
    ASSERT_EQ(shown.exit_code, 0) << shown.stderr_data;
    const auto profile = nlohmann::json::parse(shown.stdout_data, nullptr, false)["data"]["profiles"][0];
    EXPECT_EQ(profile["endpoint"]["source"], test.endpoint_source) << shown.stdout_data;
    EXPECT_EQ(profile["access_key_id"]["source"], "Environment") << shown.stdout_data;
    EXPECT_EQ(profile["secret_access_key"]["source"], "Environment") << shown.stdout_data;
    if (test.set == testkit::Executable::JovZibCli) {
      EXPECT_NE(profile["endpoint"]["value"], objects.endpoint());
      // The README's remedy: the profile's own endpoint and region.
      ASSERT_EQ(run({"config", "set", "endpoint", objects.endpoint()}).exit_code, 0);
      ASSERT_EQ(run({"config", "set", "region", kRegion}).exit_code, 0);
    }
    const testkit::CliRun listed = run({"ls", "zib://photos/"});
    EXPECT_EQ(listed.exit_code, 0) << listed.stderr_data;
  }
}

}  // namespace
}  // namespace zib::uni::readme_commands_e2e
