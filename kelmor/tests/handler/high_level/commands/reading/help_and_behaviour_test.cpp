// What the help of find and sync says, held against what the commands do,
// through the built executable and the fake drive service.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kelmor/tests/handler/high_level/commands/reading/reading_support.hpp"

namespace zib::kelmor {
namespace {

class HelpAndBehaviour : public reading_testing::ReadingFixture {
 protected:
  std::vector<std::string> found(std::vector<std::string> args) {
    args.insert(args.begin(), {"find", "kelmor://i1/s1"});
    const auto printed = envelope_of(args);
    std::vector<std::string> paths;
    for (const auto& match : printed["data"]["matches"]) paths.push_back(match["file_path"]);
    return paths;
  }
};

// --name keeps its whole-path rule and --size its inclusive bounds; the
// help says both, and the way to find a file name in any folder.
TEST_F(HelpAndBehaviour, FindDoesWhatItsHelpSays) {
  service.model().put_file("i1", "s1", "file-1", std::string(1024, 'a'));
  service.model().put_file("i1", "s1", "dir/file-2", std::string(1023, 'b'));
  service.model().put_file("i1", "s1", "dir/sub/file-3", std::string(1025, 'c'));

  const auto help = run({"find", "--help"});
  for (const char* said : {"it must match the whole path", "'*/file-*' or '*file-*'", "+N at least N",
                           "-N at most N", "both bounds inclusive", "-7d modified in the last 7 days",
                           "a bare 7d between 8 and 7 days ago"}) {
    EXPECT_NE(help.stdout_data.find(said), std::string::npos) << said << "\n" << help.stdout_data;
  }
  EXPECT_EQ(help.stdout_data.find("within that window"), std::string::npos) << help.stdout_data;

  EXPECT_EQ(found({"--name", "file-*"}), (std::vector<std::string>{"file-1"}));
  auto nested = found({"--name", "*/file-*"});
  std::sort(nested.begin(), nested.end());
  EXPECT_EQ(nested, (std::vector<std::string>{"dir/file-2", "dir/sub/file-3"}));
  EXPECT_EQ(found({"--name", "*file-*"}).size(), 3u);
  auto at_least = found({"--size", "+1KB"});
  std::sort(at_least.begin(), at_least.end());
  EXPECT_EQ(at_least, (std::vector<std::string>{"dir/sub/file-3", "file-1"}));
  auto at_most = found({"--size", "-1KB"});
  std::sort(at_most.begin(), at_most.end());
  EXPECT_EQ(at_most, (std::vector<std::string>{"dir/file-2", "file-1"}));
}

// sync copies every file again unless the overwrite strategy says
// otherwise; its help and its dry run say so instead of "compare".
TEST_F(HelpAndBehaviour, SyncHelpAndDryRunNameTheOverwriteStrategy) {
  const auto help = run({"sync", "--help"});
  EXPECT_NE(help.stdout_data.find("Every source file is copied again unless --overwrite-strategy is newer"),
            std::string::npos)
      << help.stdout_data;
  EXPECT_NE(help.stdout_data.find("Accepted, changes nothing: whether a file is copied is decided by "
                                  "--overwrite-strategy"),
            std::string::npos)
      << help.stdout_data;
  EXPECT_EQ(help.stdout_data.find("Compare by size only (skip mtime)"), std::string::npos) << help.stdout_data;

  const auto planned = envelope_of({"sync", dir.path().string(), "kelmor://i1/s1/dst/", "--dry-run"});
  const std::string steps = planned["data"]["request_plan"].dump();
  EXPECT_NE(steps.find("for every source file unless --overwrite-strategy newer or no-clobber"), std::string::npos)
      << steps;
}

}  // namespace
}  // namespace zib::kelmor
