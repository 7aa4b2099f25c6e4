// The doctor's pure checks: the design audit and its rows.

#include <gtest/gtest.h>

#include "zib/src/handler/meta/doctor.hpp"
#include "zib/src/registry/registry_guards.hpp"

namespace zib::jovzib::handler {
namespace {

// Runs the doctor's principles check and its full report, and compares the rows with the built-in
// registry. A report holds a "checks" array and a "summary"; DoctorArgs narrows it to one check or
// adds a bucket. The report tests point the configuration at a path that does not exist, so a
// user's own file does not shape the rows.
TEST(ZibDoctor, PrinciplesHoldForTheBuiltInRegistry) {
  const DoctorCheck row = zib_doctor_principles_check("jov-zib");
  EXPECT_EQ(row.name, "principles");
  EXPECT_EQ(row.status, "passed") << row.message;
  EXPECT_EQ(row.details["capabilities"], 29);
  // Skill definitions also cover commands without a curated capability, so 29 is a lower bound
  // here but an exact count for capabilities.
  EXPECT_GE(row.details["skill_definitions"].get<int>(), 29);
  EXPECT_EQ(row.details["storageclass_alias_ok"], true);
  EXPECT_EQ(row.details["principle_keys"].size(), 6u);
  EXPECT_EQ(row.details["uncovered_skill_domains"], nlohmann::json::array());
}

TEST(ZibDoctor, FilterAndBucketRows) {
  agent::GlobalArgs args;
  args.config_path = "/nonexistent/dir/config.toml";
  cli::DoctorArgs doctor;
  doctor.check = "version";
  auto version = zib_doctor_report(args, doctor);
  ASSERT_TRUE(version);
  EXPECT_EQ((*version)["checks"].size(), 1u);
  // Check names are case-sensitive: "Config" is refused although "config" is in the list of the
  // message.
  doctor.check = "Config";
  auto unknown = zib_doctor_report(args, doctor);
  ASSERT_FALSE(unknown);
  EXPECT_EQ(*unknown.error().text(),
            "unknown doctor check 'Config': expected auth, config, registry, permissions, region, network, "
            "version, mcp, principles, or completion");
  // The same DoctorArgs is used again, so the filter must be cleared; otherwise the refused name
  // would still apply and no full report would come back.
  doctor.check = std::nullopt;
  doctor.bucket = "b1";
  auto all = zib_doctor_report(args, doctor);
  ASSERT_TRUE(all);
  const auto& checks = (*all)["checks"];
  ASSERT_EQ(checks.size(), 9u);
  // The bucket given in the arguments shows up in the details of the last row, so the order of the
  // checks matters.
  EXPECT_EQ(checks.back()["details"]["bucket"], "b1");
  EXPECT_EQ((*all)["summary"]["total"], 9);
}

TEST(ZibDoctor, ForceRequiredListComesFromTheRegistryGuards) {
  agent::GlobalArgs args;
  args.config_path = "/nonexistent/dir/config.toml";
  cli::DoctorArgs doctor;
  doctor.check = "registry";
  auto report = zib_doctor_report(args, doctor);
  ASSERT_TRUE(report);
  // This reference points into the report, which must stay alive while details is used.
  const nlohmann::json& details = (*report)["checks"][0]["details"];
  const std::vector<registry::RegistryGuard> guards = registry::enforced_registry_guards();
  std::size_t inferred = 0;
  nlohmann::json sample = nlohmann::json::array();
  for (const registry::RegistryGuard& guard : guards) {
    inferred += guard.source == "inferred" ? 1 : 0;
    // The sample is the first 20 guards in registry order. JSON arrays compare element by element,
    // so a change of order fails as well as a change of content.
    if (sample.size() < 20) sample.push_back(guard.command);
  }
  EXPECT_EQ(details["force_required_total"], guards.size());
  EXPECT_EQ(details["force_required_inferred"], inferred);
  EXPECT_EQ(details["force_required_sample"], sample);
  // Curated and inferred guards both count; a group that only holds
  // subcommands is never listed.
  EXPECT_GT(inferred, 0u);
  // Together with the check above, this strict bound proves that at least one guard has a source
  // other than "inferred".
  EXPECT_LT(inferred, guards.size());
  for (const registry::RegistryGuard& guard : guards) {
    EXPECT_NE(guard.command, "jov-zib bucket");
    EXPECT_NE(guard.command, "jov-zib object");
  }
}

}  // namespace
}  // namespace zib::jovzib::handler
