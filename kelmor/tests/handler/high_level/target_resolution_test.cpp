// Names to identifiers under --by-name, against the shared fake drive
// service: known names resolve, unknown ones pass through as identifiers.
#include <gtest/gtest.h>

#include "kelmor/tests/handler/high_level/drive_test_support.hpp"

#include "kelmor/src/handler/high_level/target_resolution.hpp"

namespace zib::kelmor::handler {
namespace {

// One instance and one space whose names differ from their identifiers, so a result shows at once
// whether a name was replaced.
class TargetResolution : public testing::DriveFixture {
 protected:
  void SetUp() override {
    DriveFixture::SetUp();
    service.model().add_instance("inst-7", "photos");
    service.model().add_space("inst-7", "sp-3", "family");
  }
};

TEST_F(TargetResolution, TargetsResolveNamesAndKeepIdentifiers) {
  struct Case {
    std::string in, out;
    bool instance_only;
  };
  // The trailing slash of a folder is kept, as in 2024/, while the slash after a bare space is
  // dropped. The last case already uses identifiers and must come back unchanged.
  for (const auto& c : std::vector<Case>{
           {"kelmor://photos/family/2024/a.jpg", "kelmor://inst-7/sp-3/2024/a.jpg", false},
           {"kelmor://photos/family/2024/", "kelmor://inst-7/sp-3/2024/", false},
           {"kelmor://photos/family/", "kelmor://inst-7/sp-3", false},
           {"kelmor://photos", "kelmor://inst-7", true},
           {"kelmor://inst-7/sp-3/x", "kelmor://inst-7/sp-3/x", false},
       }) {
    auto resolved = resolve_kelmor_target(client(), c.in, c.instance_only);
    ASSERT_TRUE(resolved.has_value()) << c.in << ": " << agent::fmt_cli_error(resolved.error());
    EXPECT_EQ(*resolved, c.out) << c.in;
  }
  // The same target passes above with instance_only set. Without the flag a space is required, so
  // an instance alone is refused.
  EXPECT_FALSE(resolve_kelmor_target(client(), "kelmor://photos", false).has_value());
}

TEST_F(TargetResolution, OptionValuesAreRewrittenInOrder) {
  std::optional<std::string> target, instance = "photos", space = "family";
  // Both options are rewritten in place. The space "family" belongs to inst-7, so the instance has
  // to be resolved before the space can be looked up in it.
  ASSERT_TRUE(resolve_target_args(client(), target, instance, space, false).has_value());
  EXPECT_EQ(instance, "inst-7");
  EXPECT_EQ(space, "sp-3");

  std::optional<std::string> empty = "";
  std::optional<std::string> none;
  // An option that is set but empty counts as given, so it is refused here and not treated like
  // the absent target and space.
  auto refused = resolve_target_args(client(), none, empty, none, false);
  ASSERT_FALSE(refused.has_value());
  EXPECT_NE(agent::fmt_cli_error(refused.error()).find("Name is required"), std::string::npos);
  EXPECT_FALSE(require_folder_arg(std::nullopt).has_value());
}

}  // namespace
}  // namespace zib::kelmor::handler
