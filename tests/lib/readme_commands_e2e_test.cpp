// The README's commands as a reader runs them: every command line of its
// code blocks, in order, through /bin/sh with the built executables first
// on PATH, against the shared fake services, each expected to exit 0, or
// with the code its comment claims ("# exit 9: ...").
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
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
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
constexpr std::string_view kComingFromSection = "Coming from other object-storage clients";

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

// The exit code a command line's comment claims ("# exit 9: ..."); 0 when
// it claims none.
int claimed_exit_code(const std::string& text) {
  const std::size_t comment = text.find("  #");
  if (comment == std::string::npos) return 0;
  const std::string marker = "# exit ";
  const std::size_t at = text.find(marker, comment);
  if (at == std::string::npos) return 0;
  std::size_t end = at + marker.size();
  while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
  const std::string digits = text.substr(at + marker.size(), end - at - marker.size());
  return digits.empty() ? 0 : std::stoi(digits);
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
  testkit::write_file_text(work / "site" / "style.css", "p { color: teal; }");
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

// What the section for readers coming from other clients works on as well:
// a bucket that still holds an object, and one whose versions fill more
// than one listing page.
void seed_differences(testkit::FakeObjectService& objects) {
  objects.create_bucket("scratch");
  objects.put_object("scratch", "tmp/x.txt", "scratch bytes");
  objects.create_bucket("archive");
  for (const char* version : {"v1", "v2", "v3"}) objects.put_object_version("archive", "report.csv", version, version);
  objects.set_page_limit(2);
}

// What one README command printed, by its text as the README shows it.
struct CommandRun {
  std::string text;
  ShellRun run;
};

// Runs the README lines of one section in order, in `work` with `home` as
// HOME, after the export lines of `inherited`; the section's own export
// lines are kept for the lines after them.
std::vector<CommandRun> run_section(const std::vector<ReadmeLine>& lines, const std::vector<ReadmeLine>& inherited,
                                    const Placeholders& placeholders, const fs::path& work, const fs::path& home) {
  std::vector<std::string> exports;
  for (const ReadmeLine& line : inherited) {
    if (line.text.starts_with("export ")) exports.push_back(with_placeholders(line.text, placeholders));
  }
  std::vector<CommandRun> runs;
  for (const ReadmeLine& line : lines) {
    const std::string command = with_placeholders(line.text, placeholders);
    SCOPED_TRACE("README.md:" + std::to_string(line.number) + ": " + line.text);
    EXPECT_EQ(command.find("…"), std::string::npos) << "a placeholder the test does not know: " << command;
    if (command.starts_with("export ")) {
      exports.push_back(command);
      continue;
    }
    const ShellRun run = run_in_shell(exports, command, work, home);
    EXPECT_EQ(run.exit_code, claimed_exit_code(line.text)) << command << "\n" << run.stdout_data << run.stderr_data;
    runs.push_back({line.text, run});
  }
  return runs;
}

// The runs of the README commands that begin with `start`, in README order.
std::vector<const ShellRun*> runs_starting(const std::vector<CommandRun>& runs, std::string_view start) {
  std::vector<const ShellRun*> found;
  for (const CommandRun& run : runs) {
    if (run.text.starts_with(start)) found.push_back(&run.run);
  }
  return found;
}

// The first run of a README command that begins with `start`.
const ShellRun* run_starting(const std::vector<CommandRun>& runs, std::string_view start) {
  const auto found = runs_starting(runs, start);
  return found.empty() ? nullptr : found.front();
}

std::optional<std::string> header_of(const testkit::ObjectRequest& request, const std::string& name) {
  for (const auto& [key, value] : request.received.headers) {
    const bool same = key.size() == name.size() && std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
                        return std::tolower(static_cast<unsigned char>(a)) == b;
                      });
    if (same) return value;
  }
  return std::nullopt;
}

std::size_t metadata_header_count(const testkit::ObjectRequest& request) {
  return static_cast<std::size_t>(std::count_if(
      request.received.headers.begin(), request.received.headers.end(), [](const auto& header) {
        std::string name = header.first;
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        return name.starts_with("x-zib-meta-");
      }));
}

nlohmann::json stdout_json(const ShellRun& run) { return nlohmann::json::parse(run.stdout_data, nullptr, false); }

// What each worked example of the section for readers coming from other
// clients claims, held against what the run printed and what the service
// holds afterwards. Every command of the section has its check.
void check_the_differences(const std::vector<CommandRun>& runs, const testkit::FakeObjectService& objects,
                           const fs::path& work) {
  using Check = std::function<void(const std::vector<const ShellRun*>&)>;
  const std::vector<std::pair<std::string, Check>> claims = {
      {"jov-zib-cli cp ./site zib://web/all --recursive --exclude \"*\" --include \"*.html\"",
       [&](const auto&) {
         // Exclude wins: nothing is copied, not even the page the include names.
         EXPECT_FALSE(objects.object("web", "all/index.html"));
         EXPECT_FALSE(objects.object("web", "all/style.css"));
       }},
      {"jov-zib-cli cp ./site zib://web/pages --recursive --include \"*.html\"",
       [&](const auto&) {
         EXPECT_EQ(objects.object("web", "pages/index.html"), std::optional<std::string>("<p>hello</p>"));
         EXPECT_FALSE(objects.object("web", "pages/style.css"));
       }},
      {"jov-zib-cli cp ./a.jpg zib://photos/a.jpg --meta",
       [&](const auto&) {
         bool sent = false;
         for (const auto& request : objects.requests()) {
           if (request.received.method != "PUT" || request.bucket != "photos" || request.key != "a.jpg") continue;
           sent = true;
           EXPECT_EQ(metadata_header_count(request), 2u);
           EXPECT_EQ(header_of(request, "x-zib-meta-owner"), std::optional<std::string>("ana"));
           EXPECT_EQ(header_of(request, "x-zib-meta-project"), std::optional<std::string>("atlas"));
         }
         EXPECT_TRUE(sent);
       }},
      {"jov-zib-cli ls zib://photos/2024/ --query 'data.objects[].key'",
       [&](const auto& found) { EXPECT_EQ(stdout_json(*found.front()), nlohmann::json::array({"2024/a.jpg"})); }},
      {"jov-zib-cli object list-versions zib://archive --query pagination",
       [&](const auto& found) {
         // One page of the three versions, and the marker the command cannot go on from.
         const auto pagination = stdout_json(*found.front());
         ASSERT_TRUE(pagination.is_object()) << found.front()->stdout_data;
         EXPECT_EQ(pagination.value("total_returned", -1), 2) << found.front()->stdout_data;
         EXPECT_EQ(pagination.value("next_token", ""), "report.csv") << found.front()->stdout_data;
         std::size_t listings = 0;
         for (const auto& request : objects.requests()) {
           for (const auto& [key, value] : request.query) listings += request.bucket == "archive" && key == "versions";
         }
         EXPECT_EQ(listings, 1u);
       }},
      {"jov-zib-cli rb zib://scratch --force --confirm zib://scratch",
       [&](const auto& found) {
         // Refused while the bucket holds an object, removed once rm emptied it.
         ASSERT_EQ(found.size(), 2u);
         EXPECT_NE(found.front()->stderr_data.find("BucketNotEmpty"), std::string::npos) << found.front()->stderr_data;
         EXPECT_FALSE(objects.has_bucket("scratch"));
       }},
      {"jov-zib-cli rm zib://scratch/ --recursive",
       [&](const auto&) { EXPECT_FALSE(objects.object("scratch", "tmp/x.txt")); }},
      {"jov-zib-cli cp zib://logs/today.txt -",
       [&](const auto&) {
         ASSERT_TRUE(fs::is_regular_file(work / "-"));
         EXPECT_EQ(testkit::read_file_text(work / "-"), "today's log\n");
       }},
      {"jov-zib-cli cat zib://logs/today.txt | head -n 1",
       [&](const auto& found) { EXPECT_EQ(found.front()->stdout_data, "today's log\n"); }},
      {"printf 'hello\\n' | jov-zib-cli put zib://logs/hello.txt",
       [&](const auto&) { EXPECT_EQ(objects.object("logs", "hello.txt"), std::optional<std::string>("hello\n")); }},
  };
  std::size_t checked = 0;
  for (const auto& [start, check] : claims) {
    SCOPED_TRACE(start);
    const auto found = runs_starting(runs, start);
    ASSERT_FALSE(found.empty()) << "the README no longer shows this example";
    checked += found.size();
    check(found);
  }
  EXPECT_EQ(checked, runs.size()) << "a command of the section whose outcome no check holds";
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
    if (section == kComingFromSection) seed_differences(objects);
    const Placeholders placeholders = {
        {"https://drive.example.com", drive.base_url()},
        {"https://zib.example.com", objects.endpoint()},
        {"ACCESS_KEY=…", std::string("ACCESS_KEY=") + kAccessKey},
        {"SECRET_KEY=…", std::string("SECRET_KEY=") + kSecretKey},
        {"access_key_id …", std::string("access_key_id ") + kAccessKey},
        {"UPLOAD_ID", upload_id},
    };
    const bool known = section == kDriveSection || section == kObjectSection || section == kCompatSection ||
                       section == kComingFromSection;
    ASSERT_TRUE(known) << "commands in a section this test has no services for";
    const testkit::TempDir home;
    const testkit::TempDir work;
    seed_work_folder(work.path());
    // The section for readers coming from other clients runs with the
    // settings the object-storage section exports, as its prose says.
    const std::vector<ReadmeLine> inherited =
        section == kComingFromSection ? by_section[std::string(kObjectSection)] : std::vector<ReadmeLine>{};
    const auto runs = run_section(lines, inherited, placeholders, work.path(), home.path());
    if (section == kComingFromSection) check_the_differences(runs, objects, work.path());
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

// The README's paragraph, in `section`, that holds `words`; empty when none does.
std::string paragraph_holding(std::string_view section, std::string_view words) {
  for (const ReadmeLine& paragraph : readme_paragraphs()) {
    if (paragraph.section == section && paragraph.text.find(words) != std::string::npos) return paragraph.text;
  }
  return {};
}

// A fake object service with the README's key, and the object set's
// settings pointing at it.
struct ReadmeObjectService {
  testkit::FakeObjectService objects{kRegion};
  testkit::TempDir home;
  ReadmeObjectService() { objects.add_access_key(kAccessKey, kSecretKey); }
  testkit::CliRun run(testkit::Executable set, std::vector<std::string> args) const {
    return testkit::run_json(set, std::move(args),
                             testkit::service_env(set, {objects.endpoint(), kRegion, kAccessKey, kSecretKey}),
                             home.path(), std::chrono::seconds(60));
  }
};

// What the section for readers coming from other clients says beyond its
// worked examples: one pattern per filter option, no text format, the
// `entries` rows of `ls` only in the table and csv forms, and an `rb`
// without `--recursive`.
TEST(ReadmeCommands, TheDifferencesTheProseNamesHold) {
  ASSERT_FALSE(paragraph_holding(kComingFromSection, "(either option given twice is refused)").empty());
  ASSERT_FALSE(paragraph_holding(kComingFromSection, "no text format").empty());
  ASSERT_FALSE(paragraph_holding(kComingFromSection, "only to the table and csv forms").empty());
  ASSERT_FALSE(paragraph_holding(kComingFromSection, "nor takes `--recursive`").empty());
  ReadmeObjectService service;
  service.objects.create_bucket("photos");
  service.objects.put_object("photos", "2024/a.jpg", "jpeg bytes");

  for (const testkit::Executable set : {testkit::Executable::JovZibCli, testkit::Executable::ZibCli}) {
    SCOPED_TRACE(std::string(testkit::executable_name(set)));
    for (const char* option : {"--include", "--exclude"}) {
      const auto twice = service.run(set, {"cp", "./site", "zib://photos/site", "--recursive", option, "*.html",
                                           option, "*.css"});
      EXPECT_EQ(twice.exit_code, 6) << twice.stderr_data;
      EXPECT_NE(twice.stderr_data.find(std::string("'") + option), std::string::npos) << twice.stderr_data;
    }
    const auto text = service.run(set, {"ls", "zib://photos/2024/", "-o", "text"});
    EXPECT_EQ(text.exit_code, 6);
    EXPECT_NE(text.stderr_data.find("invalid value 'text'"), std::string::npos) << text.stderr_data;

    const auto json = service.run(set, {"ls", "zib://photos/2024/", "--query", "data.entries"});
    ASSERT_EQ(json.exit_code, 0) << json.stderr_data;
    EXPECT_EQ(nlohmann::json::parse(json.stdout_data, nullptr, false), nullptr) << json.stdout_data;
    const auto csv = service.run(set, {"ls", "zib://photos/2024/", "-o", "csv", "--query", "data.entries"});
    ASSERT_EQ(csv.exit_code, 0) << csv.stderr_data;
    EXPECT_NE(csv.stdout_data.find("2024/a.jpg"), std::string::npos) << csv.stdout_data;
  }
  const auto recursive =
      service.run(testkit::Executable::JovZibCli, {"rb", "zib://photos", "--recursive", "--force", "--confirm",
                                                   "zib://photos"});
  EXPECT_EQ(recursive.exit_code, 6);
  EXPECT_NE(recursive.stderr_data.find("unexpected argument '--recursive'"), std::string::npos)
      << recursive.stderr_data;
  EXPECT_TRUE(service.objects.has_bucket("photos"));
}

// What the README says a dry run counts: for `rm` the objects the run would
// delete, under the same prefix and through the same filters; for `rb` the
// objects the bucket still holds. Nothing is deleted.
TEST(ReadmeCommands, TheDryRunCountsWhatTheProseSays) {
  ASSERT_FALSE(paragraph_holding(kObjectSection, "read with the same prefix and `--include`/`--exclude` filters as "
                                                 "the run")
                   .empty());
  ASSERT_FALSE(paragraph_holding(kObjectSection, "for `rb` it gives those of the objects the bucket still holds")
                   .empty());
  ReadmeObjectService service;
  service.objects.create_bucket("scratch");
  service.objects.put_object("scratch", "tmp/a.log", std::string(10, 'a'));
  service.objects.put_object("scratch", "tmp/b.log", std::string(20, 'b'));
  service.objects.put_object("scratch", "tmp/keep.txt", std::string(40, 'k'));
  service.objects.put_object("scratch", "tmpfile", std::string(80, 't'));  // beside the prefix, not under it
  struct Case {
    testkit::Executable set;
    std::vector<std::string> args;
    int objects;
    int bytes;
  };
  const std::vector<Case> cases = {
      {testkit::Executable::JovZibCli,
       {"--dry-run", "rm", "zib://scratch/tmp/", "--recursive", "--exclude", "*.txt"}, 2, 30},
      {testkit::Executable::ZibCli, {"--dry-run", "rm", "zib://scratch/tmp/", "--recursive", "--include", "*a.log"},
       1, 10},
      {testkit::Executable::JovZibCli, {"--dry-run", "rm", "zib://scratch/tmp/", "--recursive"}, 3, 70},
      // rm matches its patterns against the whole key, not the key below the prefix.
      {testkit::Executable::JovZibCli, {"--dry-run", "rm", "zib://scratch/tmp/", "--recursive", "--include", "a.*"},
       0, 0},
      {testkit::Executable::JovZibCli,
       {"--dry-run", "rm", "zib://scratch/tmp/", "--recursive", "--include", "tmp/a.*"}, 1, 10},
      {testkit::Executable::JovZibCli, {"--dry-run", "rb", "zib://scratch"}, 4, 150},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string(testkit::executable_name(test.set)) + " " + test.args[1] + " " + test.args.back());
    const auto plan = service.run(test.set, test.args);
    ASSERT_EQ(plan.exit_code, 0) << plan.stderr_data;
    const auto impact = nlohmann::json::parse(plan.stdout_data, nullptr, false)["data"]["impact"];
    ASSERT_TRUE(impact.is_object()) << plan.stdout_data;
    EXPECT_EQ(impact["affected_objects"], test.objects) << plan.stdout_data;
    EXPECT_EQ(impact["affected_bytes"], test.bytes) << plan.stdout_data;
  }
  EXPECT_TRUE(service.objects.object("scratch", "tmp/a.log"));
  EXPECT_TRUE(service.objects.has_bucket("scratch"));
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
