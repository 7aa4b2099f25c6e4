// The capability views as the built programs print them: a compact row
// carries no parameters member while a full row lists them, and the drive's
// compact rows and command categories spell the high-level layer with its
// hyphen while its other layer members use the underscore.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"

namespace zib::uni::capability_views {
namespace {

using nlohmann::json;
using testkit::CliRun;
using testkit::CliRunOptions;
using testkit::Executable;

// Runs one program's `capabilities` command with JSON output and returns the parsed document.
json capabilities(Executable which, std::vector<std::string> extra) {
  CliRunOptions options;
  // These variables could change the profile, the output format or the example prefix, so the
  // caller's own values must not reach the run. Each is paired with an empty optional, not an
  // empty string.
  for (const char* name : {"ZIB_PROFILE", "ZIB_OUTPUT", "QAVR_ZIB_PROFILE", "QAVR_ZIB_OUTPUT",
                           "JOV_STORAGE_UNI_KELMOR_EXAMPLE_PREFIX"}) {
    options.env.emplace_back(name, std::nullopt);
  }
  std::vector<std::string> args{"capabilities", "-o", "json"};
  args.insert(args.end(), extra.begin(), extra.end());
  const CliRun run = testkit::run_cli(which, std::move(args), std::move(options));
  // This has to be EXPECT: a fatal ASSERT returns without a value, which a function returning json
  // cannot do.
  EXPECT_EQ(run.exit_code, 0) << run.stderr_data;
  // With exceptions turned off, text that is not JSON becomes a discarded value, which the callers
  // catch with their `is_object` assertion.
  return json::parse(run.stdout_data, nullptr, false);
}

struct ViewCase {
  Executable which;
  std::vector<std::string> args;
  // Whether each capability row lists its parameters (full rows) or has no
  // such member at all (compact rows).
  bool with_parameters;
};

TEST(CapabilityViews, CompactRowsHaveNoParametersMemberAndFullRowsListThem) {
  const std::vector<ViewCase> cases = {
      {Executable::JovZibCli, {"--view", "compact"}, false},
      {Executable::ZibCli, {"--view", "compact"}, false},
      {Executable::JovKelmorCli, {"--view", "compact"}, false},
      {Executable::JovZibCli, {"--view", "groups", "--search", "cp"}, false},
      {Executable::ZibCli, {"--view", "compact", "--search", "ls"}, false},
      {Executable::JovZibCli, {"--view", "full"}, true},
      {Executable::ZibCli, {"--view", "full"}, true},
      {Executable::JovKelmorCli, {"--view", "tree"}, true},
      {Executable::JovKelmorCli, {"--view", "full"}, true},
  };
  for (const ViewCase& c : cases) {
    // Element 1 is the view and element 3, present only when a search is given, is the search
    // word: `--view groups --search cp` gives a label ending in `groups cp`.
    const std::string label = std::string(testkit::executable_name(c.which)) + " " + c.args.at(1) +
                              (c.args.size() > 2 ? " " + c.args.at(3) : std::string());
    const json out = capabilities(c.which, c.args);
    ASSERT_TRUE(out.is_object()) << label;
    const json& rows = out.at("data").at("capabilities");
    // Without this an empty list would pass, since the loop below would check nothing.
    ASSERT_FALSE(rows.empty()) << label;
    for (const json& row : rows) {
      if (c.with_parameters) {
        // Fatal because the next line reads the member with `at`, which throws when it is missing.
        ASSERT_TRUE(row.contains("parameters")) << label << " " << row.at("command");
        EXPECT_TRUE(row.at("parameters").is_array()) << label << " " << row.at("command");
      } else {
        EXPECT_FALSE(row.contains("parameters")) << label << " " << row.at("command");
      }
    }
  }
}

// Returns a reference into `rows`, so the caller's document must outlive the result. The first row
// with the command wins.
const json& row_of(const json& rows, const std::string& command) {
  for (const json& row : rows) {
    if (row.at("command") == command) return row;
  }
  // The fallback is static so that the returned reference stays valid after a miss; the failure is
  // recorded here because the caller only sees a null value.
  static const json none;
  ADD_FAILURE() << "no row for " << command;
  return none;
}

// `view` picks the run, `array` the list under `data`, and `member` the field to compare. The last
// two hold what that field must say for `cp` and for `doctor`.
struct SpellingCase {
  std::string view;
  std::string array;
  std::string member;
  std::string high_level;
  std::string utility;
};

TEST(DriveCapabilityViews, CompactRowsAndCommandCategoriesKeepTheHyphen) {
  // One `commands` row carries both spellings: its category is `high-level` while its layer is
  // `high_level`. The utility rows differ too, `utilities` as a category but `utility` as a layer.
  const std::vector<SpellingCase> cases = {
      {"compact", "capabilities", "layer", "high-level", "utility"},
      {"full", "capabilities", "layer", "high-level", "utility"},
      {"compact", "commands", "category", "high-level", "utilities"},
      {"full", "commands", "category", "high-level", "utilities"},
      {"compact", "commands", "layer", "high_level", "utility"},
      {"full", "commands", "layer", "high_level", "utility"},
  };
  for (const SpellingCase& c : cases) {
    const std::string label = c.view + " " + c.array + "." + c.member;
    const json out = capabilities(Executable::JovKelmorCli, {"--view", c.view});
    ASSERT_TRUE(out.is_object()) << label;
    const json& rows = out.at("data").at(c.array);
    // A missing member reads as null, which equals no expected string, so it shows up as a failed
    // comparison and not as an exception.
    EXPECT_EQ(row_of(rows, "jov-kelmor cp").value(c.member, json()), c.high_level) << label;
    EXPECT_EQ(row_of(rows, "jov-kelmor doctor").value(c.member, json()), c.utility) << label;
  }
  const json full = capabilities(Executable::JovKelmorCli, {"--view", "full"});
  ASSERT_TRUE(full.is_object());
  EXPECT_EQ(row_of(full.at("data").at("capabilities"), "jov-kelmor stat").at("description"),
            "Show file or folder metadata");
  const json groups = capabilities(Executable::JovKelmorCli, {"--view", "groups"});
  ASSERT_TRUE(groups.is_object());
  // The groups view has its own spelling: here the category takes the underscore as well, unlike
  // the category of a command row. Reading index 0 also fixes this group as the first, and the
  // count has to follow when its commands change.
  const json& high = groups.at("data").at("groups").at(0);
  EXPECT_EQ(high.at("name"), "High-Level");
  EXPECT_EQ(high.at("layer"), "high_level");
  EXPECT_EQ(high.at("category"), "high_level");
  EXPECT_EQ(high.at("command_count"), 13);
}

}  // namespace
}  // namespace zib::uni::capability_views
