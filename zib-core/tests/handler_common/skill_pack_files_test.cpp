// Skill packs are written as new files only.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "handler_common/skill_pack_files.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::handler_common {
namespace {

// Reads the whole file; one that cannot be opened gives an empty string, so callers test for
// absence separately.
std::string read(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(SkillPackFiles, WritesInOrderAndNeverReplaces) {
  testkit::TempDir dir;
  const auto root = dir.path() / "pack";
  const std::vector<SkillPackFile> files = {{root / "SKILL.md", "index"}, {root / "d" / "s" / "SKILL.md", "one"}};
  auto written = write_skill_pack_files(root, files);
  ASSERT_TRUE(written);
  EXPECT_EQ(*written, (std::vector<std::filesystem::path>{files[0].path, files[1].path}));
  EXPECT_EQ(read(files[1].path), "one");

  // Changes the file on disk so that a silent rewrite with the original text would show.
  std::ofstream(files[1].path) << "edited";
  // The free target comes first and the taken one second. That `other.md` is absent afterwards
  // shows that a refused call leaves no partial pack.
  auto again = write_skill_pack_files(root, {{root / "other.md", "x"}, files[1]});
  ASSERT_FALSE(again);
  EXPECT_EQ(*again.error().text(), "skill export target '" + files[1].path.string() + "' already exists");
  EXPECT_FALSE(std::filesystem::exists(root / "other.md"));
  EXPECT_EQ(read(files[1].path), "edited");
}

}  // namespace
}  // namespace zib::handler_common
