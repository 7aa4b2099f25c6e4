// The entries of the bucket-configuration groups (their parser rows): the
// request each action states is what its capability row, its guard, its
// describe record and its operation read; a delete is critical and asks for
// --force; the group's top-level line and its --describe document read the
// entry's texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "zib/src/cli/low_level/low_level_table.hpp"
#include "zib/src/handler/bucket/config_tables.hpp"
#include "zib/src/registry/capability_rows.hpp"
#include "zib/src/registry/command_groups.hpp"
#include "zib/src/registry/entry_requests.hpp"
#include "zib/tests/handler/bucket/bucket_test_support.hpp"

namespace zib::jovzib::bucket_test {
namespace {

using agent::RiskLevel;

std::vector<const cli::GroupRow*> config_entry_groups() {
  std::vector<const cli::GroupRow*> out;
  for (const cli::GroupRow& group : cli::low_level_groups()) {
    if (group.family == cli::LowLevelFamily::BucketConfig) out.push_back(&group);
  }
  return out;
}

std::string config_entry_label(const cli::GroupRow& group, const cli::ActionRow& action) {
  return "jov-zib " + group.name + " " + action.name;
}

bool config_entry_takes_force(const cli::ActionRow& action) {
  return std::ranges::any_of(action.options, [](const cli::OptionRow& row) { return row.id == "force"; });
}

TEST(ConfigEntries, EachActionStatesTheRequestItsViewsRead) {
  std::size_t actions = 0;
  for (const cli::GroupRow* group : config_entry_groups()) {
    for (const cli::ActionRow& action : group->actions) {
      ++actions;
      const std::string label = config_entry_label(*group, action);
      const cli::ActionRequest& request = action.request;
      ASSERT_FALSE(request.api.empty()) << label;
      ASSERT_FALSE(request.method.empty()) << label;

      const registry::EntryRequest* stated = registry::find_entry_request(label);
      ASSERT_NE(stated, nullptr) << label;
      EXPECT_EQ(stated->api, request.api) << label;
      EXPECT_EQ(stated->method, request.method) << label;
      EXPECT_EQ(stated->risk, request.risk) << label;
      EXPECT_EQ(stated->deletes_data, request.deletes_data) << label;

      const auto row = registry::capability_row_for_command(label, false, "jov-zib");
      ASSERT_TRUE(row) << label;
      EXPECT_EQ(row->method, request.method) << label;
      EXPECT_EQ(row->apis, std::vector<std::string>{request.api}) << label;
      EXPECT_EQ(row->risk_level, request.risk) << label;
      EXPECT_EQ(registry::command_risk(label), request.risk) << label;
    }
  }
  EXPECT_EQ(config_entry_groups().size(), 29u);
  EXPECT_EQ(actions, 77u);
}

// A read is low-risk, a change medium (an ACL change high: it can open the
// bucket to everyone), and a delete removes data: it is critical, takes
// --force and its describe record says so.
TEST(ConfigEntries, EveryDeleteIsCriticalAndAsksForForce) {
  constexpr std::string_view kForceNote = " (requires --force for execution)";
  std::size_t deletes = 0;
  for (const cli::GroupRow* group : config_entry_groups()) {
    for (const cli::ActionRow& action : group->actions) {
      const std::string label = config_entry_label(*group, action);
      const cli::ActionRequest& request = action.request;
      EXPECT_EQ(request.deletes_data, request.method == "DELETE") << label;
      EXPECT_EQ(config_entry_takes_force(action), request.deletes_data || label == "jov-zib acl set") << label;
      EXPECT_EQ(action.description.ends_with(kForceNote), request.deletes_data) << label;
      if (request.deletes_data) {
        ++deletes;
        EXPECT_EQ(request.risk, RiskLevel::Critical) << label;
      } else if (request.method == "GET") {
        EXPECT_EQ(request.risk, RiskLevel::Low) << label;
      } else {
        EXPECT_EQ(request.risk, label == "jov-zib acl set" ? RiskLevel::High : RiskLevel::Medium) << label;
      }
    }
  }
  EXPECT_EQ(deletes, 15u);
}

// The group's line in the set's top-level table is its `listing` where that
// is filled, else its help; `listing` is filled only where it differs.
TEST(ConfigEntries, TheTopLevelLineIsTheListingOrTheHelp) {
  for (const cli::GroupRow* group : config_entry_groups()) {
    const auto row = registry::find_command_group(group->name);
    ASSERT_TRUE(row) << group->name;
    EXPECT_EQ(row->description, cli::group_listing(*group)) << group->name;
    EXPECT_NE(group->listing, group->about) << group->name;
  }
  EXPECT_EQ(cli::find_low_level_group("cors")->listing, "Bucket CORS configuration");
  EXPECT_EQ(cli::find_low_level_group("rename")->listing, "Bucket RenameObject configuration");
}

// A group's --describe document: its description and each action's line
// read the entry, with the document's own texts where they differ; the
// describe record of an action reads its description, else its help.
TEST(ConfigEntries, DocumentsAndDescribeRecordsReadTheEntrysTexts) {
  struct Case {
    std::string group, document, action, line, described;
  };
  const std::vector<Case> cases = {
      {"quota", "Bucket storage quota", "get", "Get bucket quota", "Get bucket quota"},
      {"cors", "Bucket CORS configuration", "delete", "Delete CORS configuration",
       "Delete CORS configuration (requires --force for execution)"},
      {"encryption", "Bucket encryption configuration", "get", "Get bucket encryption",
       "Get bucket encryption configuration"},
      {"notification", "Bucket event notification configuration (notification_v2)", "set",
       "Set event notification configuration (notification_v2)",
       "Set bucket event notification configuration (notification_v2)"},
      {"logging", "Bucket access logging configuration", "set",
       "Set or disable bucket access logging configuration", "Set bucket access logging configuration"},
      {"rename", "Bucket RenameObject configuration", "set", "Enable RenameObject",
       "Enable RenameObject for the bucket"},
      {"storageclass", "Bucket default storage class", "set", "Set bucket default storage class",
       "Set bucket default storage class"},
  };
  for (const Case& c : cases) {
    const cli::GroupRow* group = cli::find_low_level_group(c.group);
    ASSERT_NE(group, nullptr) << c.group;
    const cli::ActionRow* action = cli::find_low_level_action(*group, c.action);
    ASSERT_NE(action, nullptr) << c.group << " " << c.action;
    EXPECT_EQ(cli::group_document_text(*group), c.document) << c.group;
    EXPECT_EQ(cli::action_document_line(*action), c.line) << c.group;

    const auto* shapes = bucket_config::find_config_group(c.group);
    ASSERT_NE(shapes, nullptr) << c.group;
    const nlohmann::json document = bucket_config::describe_config_group(*shapes);
    EXPECT_EQ(document["description"], c.document) << c.group;
    const auto listed = std::ranges::find(document["subcommands"], nlohmann::json(c.action),
                                          [](const nlohmann::json& sub) { return sub["name"]; });
    ASSERT_NE(listed, document["subcommands"].end()) << c.group;
    EXPECT_EQ((*listed)["description"], c.line) << c.group;

    std::map<std::string, std::string> values = {{"bucket_flag", "bk1"}};
    for (const cli::OptionRow& option : action->options) {
      if (option.id == "config") values["config"] = "{}";
      if (option.id == "storage_class") values["storage_class"] = "IA";
    }
    auto operation = bucket_config::build_config_operation(
        *shapes, *bucket_config::find_config_action(*shapes, c.action),
        *command_of(c.group, c.action, values).args);
    ASSERT_TRUE(operation) << c.group << ": " << error_text(operation.error());
    EXPECT_EQ(operation->description, c.described) << c.group;
    EXPECT_EQ(operation->api, action->request.api) << c.group;
    EXPECT_EQ(operation->risk, action->request.risk) << c.group;
  }
}

}  // namespace
}  // namespace zib::jovzib::bucket_test
