#include "testkit/unprivileged/unprivileged_check.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::testkit {
namespace {

TEST(UnprivilegedCheck, RunsWithoutRootAndReportsItsVerdict) {
  EXPECT_EXIT(exit_with_unprivileged_check([]() -> std::optional<std::string> {
                if (::geteuid() == 0) return "still root";
                TempDir folder;
                std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_read |
                                                                std::filesystem::perms::owner_exec);
                if (std::ofstream(folder / "file")) return "wrote into a read-only folder";
                return std::nullopt;
              }),
              ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(exit_with_unprivileged_check([] { return std::optional<std::string>("it broke"); }),
              ::testing::ExitedWithCode(1), "it broke");
}

}  // namespace
}  // namespace zib::testkit
