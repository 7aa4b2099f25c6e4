/*
 * Tests where a command's manifest goes: nowhere, to the path given as an option, or to a
 * generated name in the profile's report folder. The first test reuses one profile and changes its
 * folder between calls, with HOME set to a temporary folder so that a leading ~ resolves there.
 */
#include "zib/src/handler/checkpoint/manifest_paths.hpp"

#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "platform/env/environment.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::jovzib::handler {
namespace {

namespace fs = std::filesystem;
using platform::env::EnvGuard;

TEST(ManifestPaths, OptionsAndDefaults) {
  testkit::TempDir home;
  auto guard = EnvGuard::set("HOME", home.path().string());
  infra::Profile profile;
  const auto label = "jov-zib cp";

  // With the third argument true the call succeeds without a path, even though one was given, and
  // must leave no folder behind.
  EXPECT_EQ(*resolve_manifest_path(profile, std::string("~/m.csv"), true, label,
                                   agent::CommandSetKind::ObjectStorage),
            std::nullopt);
  EXPECT_FALSE(fs::exists(home / ".zib"));
  // The ~ is replaced by HOME, so ~/m.csv becomes m.csv directly under the temporary home.
  EXPECT_EQ(*resolve_manifest_path(profile, std::string("~/m.csv"), false, label,
                                   agent::CommandSetKind::ObjectStorage),
            (home / "m.csv").string());

  // This folder gets a subfolder for the command set: ~/.zib/reports/ leads to
  // .zib/reports/jov-zib.
  profile.batch_report_dir = "~/.zib/reports/";
  const auto made = resolve_manifest_path(profile, std::nullopt, false, label,
                                          agent::CommandSetKind::ObjectStorage);
  ASSERT_TRUE(made);
  ASSERT_TRUE(made->has_value());
  const fs::path path(**made);
  EXPECT_EQ(path.parent_path(), home / ".zib/reports/jov-zib");
  // The process ID in the name keeps runs in separate processes from writing to the same manifest.
  EXPECT_EQ(path.filename().string().rfind("cp-manifest-" + std::to_string(::getpid()) + "-", 0),
            0u);
  EXPECT_TRUE(fs::is_empty(path.parent_path()));  // the probe is gone

  // A folder of the user's own choice is used as it is, with no subfolder added.
  profile.batch_report_dir = (home / "custom").string();
  const auto custom = resolve_manifest_path(profile, std::nullopt, false, "jov-zib sync",
                                            agent::CommandSetKind::Compatibility);
  ASSERT_TRUE(custom);
  EXPECT_EQ(fs::path(**custom).parent_path(), home / "custom");
}

TEST(ManifestPaths, AFileInTheWayIsAnIoError) {
  testkit::TempDir dir;
  { std::ofstream(dir / "blocker") << "x"; }
  infra::Profile profile;
  // A regular file stands where the folder should be, so no manifest can be created there and the
  // call fails instead of returning a path.
  profile.batch_report_dir = (dir / "blocker").string();
  EXPECT_FALSE(resolve_manifest_path(profile, std::nullopt, false, "jov-zib cp",
                                     agent::CommandSetKind::ObjectStorage));
  EXPECT_EQ(expanded_path_string(std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace zib::jovzib::handler
