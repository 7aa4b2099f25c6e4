// Creation of instances and spaces and the space listing, against the
// shared fake drive service.
#include <gtest/gtest.h>

#include "kelmor/tests/handler/high_level/drive_test_support.hpp"

#include <nlohmann/json.hpp>

#include "kelmor/src/handler/high_level/namespaces.hpp"

namespace zib::kelmor::handler {
namespace {

// The model starts with one instance and no spaces, so the listing test can rely on exact counts.
// Tests that create something add to this through the client and then check the JSON result, the
// model or the recorded request.
class Namespaces : public testing::DriveFixture {
 protected:
  void SetUp() override {
    DriveFixture::SetUp();
    service.model().add_instance("inst-1", "main");
  }
  // Sets nothing but the target, so the shape of the path alone decides between an instance and a
  // space.
  cli::CreateArgs create(const std::string& target) {
    cli::CreateArgs args;
    args.target.path = target;
    return args;
  }
};

TEST_F(Namespaces, CreatesAnInstanceAndThenASpaceInIt) {
  auto instance = create_instance_or_space(client(), create("kelmor://photos"), SpaceOwner{});
  ASSERT_TRUE(instance.has_value()) << agent::fmt_cli_error(instance.error());
  EXPECT_EQ((*instance)["resource_type"], "instance");
  EXPECT_EQ((*instance)["name"], "photos");
  const std::string id = (*instance)["instance_id"];
  EXPECT_TRUE(service.model().has_instance(id));
  // back() is the creation request only while nothing has been sent after it, so it is parsed
  // before the space is created.
  const auto sent = nlohmann::json::parse(service.requests().back().body);
  EXPECT_EQ(sent["ServiceType"], "quillet");

  auto args = create("kelmor://" + id + "/family");
  args.index_enabled = true;
  auto space = create_instance_or_space(client(), args, SpaceOwner{});
  ASSERT_TRUE(space.has_value()) << agent::fmt_cli_error(space.error());
  EXPECT_EQ((*space)["resource_type"], "space");
  EXPECT_EQ((*space)["index_enabled"], true);
  // The target is built from the returned space_id and not from the requested name "family", so it
  // can be used as an address directly.
  EXPECT_EQ((*space)["target"], "kelmor://" + id + "/" + (*space)["space_id"].get<std::string>());
}

// The third segment, 2024, would be a folder. The call has to fail as a whole before sending, or
// it could leave a half-created path behind.
TEST_F(Namespaces, CreationRefusesFoldersBeforeSending) {
  auto refused = create_instance_or_space(client(), create("kelmor://photos/family/2024"), SpaceOwner{});
  ASSERT_FALSE(refused.has_value());
  EXPECT_NE(agent::fmt_cli_error(refused.error()).find("use jov-kelmor mkdir for folders"), std::string::npos);
  EXPECT_TRUE(service.requests().empty());
}

TEST_F(Namespaces, ListsSpacesPageByPage) {
  // Three spaces with a page size of 2 give one full page and a last page with a single entry.
  for (int i = 0; i < 3; ++i) service.model().add_space("inst-1", "sp-" + std::to_string(i), "s" + std::to_string(i));
  auto first = kelmor_list_spaces(client(), "inst-1", std::nullopt, 2, SpaceListingSelection::InstanceSpaces);
  ASSERT_TRUE(first.has_value()) << agent::fmt_cli_error(first.error());
  EXPECT_EQ(first->spaces.size(), 2u);
  EXPECT_TRUE(first->has_more);
  // The marker from the first page continues the listing. has_more turns false on the page that
  // reaches the end.
  auto second = kelmor_list_spaces(client(), "inst-1", first->next_marker, 2, SpaceListingSelection::InstanceSpaces);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->spaces.size(), 1u);
  EXPECT_FALSE(second->has_more);
  // A listing with no selection is an error, not a silent default.
  EXPECT_FALSE(require_space_listing_selection(std::nullopt).has_value());
  auto info = fetch_instance_info(client(), "inst-1");
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->instance.name, "main");
}

}  // namespace
}  // namespace zib::kelmor::handler
