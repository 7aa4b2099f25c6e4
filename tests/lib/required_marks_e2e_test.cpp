// Every leaf command of the three programs, through the built executables:
// what its describe record calls a required option (one without a default),
// and every argument its parser requires, is marked "(required)" on its line
// of the help page.

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::uni::required_marks_e2e {
namespace {

using nlohmann::json;
using testkit::CliRun;
using testkit::Executable;

testkit::CliRunOptions options_in(const testkit::TempDir& home) {
  testkit::CliRunOptions options;
  options.home = home.path();
  for (const char* name : {"ZIB_OUTPUT", "QAVR_ZIB_OUTPUT", "NO_COLOR", "ZIB_PROFILE", "QAVR_ZIB_PROFILE"}) {
    options.env.emplace_back(name, std::nullopt);
  }
  return options;
}

CliRun run(const testkit::TempDir& home, Executable which, std::vector<std::string> args) {
  return testkit::run_cli(which, std::move(args), options_in(home));
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The command words of a root page ("  name  text" lines in any section)
// or, below the root, those under "Commands:"; "help" left out.
std::vector<std::string> listed_commands(const std::string& page, bool root) {
  std::vector<std::string> names;
  bool inside = root;
  for (const std::string& line : lines_of(page)) {
    if (!root) {
      if (line == "Commands:") {
        inside = true;
        continue;
      }
      if (inside && line.empty()) break;
    }
    if (!inside || line.size() < 3 || !line.starts_with("  ") || line[2] == ' ' || line[2] == '-') continue;
    const std::string name = line.substr(2, line.find(' ', 2) - 2);
    if (name != "help" && name.find_first_not_of("abcdefghijklmnopqrstuvwxyz-") == std::string::npos) {
      names.push_back(name);
    }
  }
  return names;
}

// The entry line of option `--name` on a short help page, or "".
std::string option_line(const std::string& page, const std::string& name) {
  for (const std::string& line : lines_of(page)) {
    for (const std::string& lead : {std::string("      --"), std::string("  -")}) {
      if (!line.starts_with(lead)) continue;
      const std::size_t at = line.find("--" + name);
      if (at == std::string::npos || at > 8) continue;
      const std::size_t after = at + 2 + name.size();
      if (after == line.size() || line[after] == ' ' || line[after] == '=' || line[after] == '[') return line;
    }
  }
  return "";
}

// The Arguments entries of a short help page whose usage line names them
// as required ("<NAME>", not "[NAME]").
std::vector<std::string> required_positional_lines(const std::string& page) {
  std::vector<std::string> out;
  std::string usage;
  bool arguments = false;
  for (const std::string& line : lines_of(page)) {
    if (line.starts_with("Usage: ")) usage = line;
    if (line == "Arguments:") {
      arguments = true;
      continue;
    }
    if (arguments && line.empty()) break;
    if (!arguments || !line.starts_with("  <")) continue;
    const std::string placeholder = line.substr(2, line.find('>') - 1);
    if (usage.find(" " + placeholder) != std::string::npos) out.push_back(line);
  }
  return out;
}

// The parameter names that a describe record calls required, except those
// taken as positional words, with a "(body)" tag left out.
std::set<std::string> required_options(const CliRun& described) {
  std::set<std::string> names;
  const json envelope = json::parse(described.stdout_data, nullptr, false);
  if (envelope.is_discarded() || !envelope.contains("data") || !envelope["data"].is_object()) return names;
  const json& data = envelope["data"];
  if (!data.contains("parameters") || !data["parameters"].is_array()) return names;
  for (const json& parameter : data["parameters"]) {
    if (!parameter.value("required", false) || parameter.value("location", "") == "path") continue;
    std::string name = parameter.value("name", "");
    if (const auto tag = name.find('('); tag != std::string::npos) name.resize(tag);
    names.insert(name);
  }
  return names;
}

std::vector<std::string> with(std::vector<std::string> words, std::initializer_list<const char*> more) {
  words.insert(words.end(), more.begin(), more.end());
  return words;
}

TEST(RequiredMarksE2e, EveryLeafMarksWhatItRequires) {
  testkit::TempDir home;
  for (Executable which : {Executable::JovZibCli, Executable::ZibCli, Executable::JovKelmorCli}) {
    const std::string program(testkit::executable_name(which));
    SCOPED_TRACE(program);
    const CliRun root = run(home, which, {"--help"});
    ASSERT_EQ(root.exit_code, 0) << root.stderr_data;
    std::vector<std::vector<std::string>> level;
    std::set<std::string> seen;
    for (const std::string& name : listed_commands(root.stdout_data, true)) {
      if (seen.insert(name).second) level.push_back({name});
    }
    std::size_t leaves = 0;
    std::size_t marked = 0;
    // One level of the command tree at a time, its pages and the records of
    // its leaves asked for side by side.
    while (!level.empty()) {
      std::vector<std::vector<std::string>> page_lines;
      for (const std::vector<std::string>& path : level) page_lines.push_back(with(path, {"-h"}));
      const std::vector<CliRun> pages = testkit::run_cli_each(which, page_lines, options_in(home));
      std::vector<std::vector<std::string>> next_level;
      std::vector<std::size_t> leaf_at;
      std::vector<std::vector<std::string>> describe_lines;
      for (std::size_t i = 0; i < level.size(); ++i) {
        if (pages[i].exit_code != 0) continue;
        const std::vector<std::string> below = listed_commands(pages[i].stdout_data, false);
        for (const std::string& name : below) {
          std::vector<std::string> next = level[i];
          next.push_back(name);
          next_level.push_back(std::move(next));
        }
        if (!below.empty()) continue;
        leaf_at.push_back(i);
        describe_lines.push_back(with(level[i], {"--describe", "-o", "json"}));
      }
      const std::vector<CliRun> records = testkit::run_cli_each(which, describe_lines, options_in(home));
      for (std::size_t k = 0; k < leaf_at.size(); ++k) {
        const std::vector<std::string>& path = level[leaf_at[k]];
        const CliRun& page = pages[leaf_at[k]];
        ++leaves;
        std::string words;
        for (const std::string& word : path) words += " " + word;
        for (const std::string& name : required_options(records[k])) {
          const std::string line = option_line(page.stdout_data, name);
          if (line.empty()) continue;  // a describe row without such an option is another matter
          if (line.find("[default: ") != std::string::npos) continue;  // taken when left out
          ++marked;
          EXPECT_NE(line.find("(required)"), std::string::npos) << program << words << " --" << name << "\n" << line;
        }
        for (const std::string& line : required_positional_lines(page.stdout_data)) {
          ++marked;
          EXPECT_NE(line.find("(required)"), std::string::npos) << program << words << "\n" << line;
        }
      }
      level = std::move(next_level);
    }
    EXPECT_GT(leaves, 10u);
    EXPECT_GT(marked, 0u);
  }
}

// One page in full: the mark sits at the end of the option's help, in the
// short and in the long form, and an option that may be left out has none.
TEST(RequiredMarksE2e, AnAdvancedActionsRequiredIdIsMarked) {
  testkit::TempDir home;
  const CliRun short_page = run(home, Executable::JovZibCli, {"accelerator", "get", "-h"});
  ASSERT_EQ(short_page.exit_code, 0) << short_page.stderr_data;
  EXPECT_NE(option_line(short_page.stdout_data, "id").find("Resource ID (required)"), std::string::npos)
      << short_page.stdout_data;
  EXPECT_EQ(option_line(short_page.stdout_data, "name").find("(required)"), std::string::npos);
  const CliRun long_page = run(home, Executable::JovZibCli, {"accelerator", "get", "--help"});
  ASSERT_EQ(long_page.exit_code, 0) << long_page.stderr_data;
  EXPECT_NE(long_page.stdout_data.find("      --id <ID>\n          Resource ID (required)\n"), std::string::npos)
      << long_page.stdout_data;
}

}  // namespace
}  // namespace zib::uni::required_marks_e2e
