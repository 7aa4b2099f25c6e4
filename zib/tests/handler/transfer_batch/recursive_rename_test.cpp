/*
 * Checks a recursive move within one bucket that is done as a single rename instead of object by
 * object. The tests cover its one-row plan, the query parameters it sends, and the two endings
 * that write the summary and return the exit code. All of them start from the prefix move built by
 * move(), and the endings are called directly with a fixed request id or error.
 */
#include "zib/src/handler/transfer_batch/recursive_rename.hpp"

#include <sstream>

#include <gtest/gtest.h>

#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::jovzib::handler {
namespace {

SameBucketPrefixMove move() {
  // The outer dereference unwraps the result and the inner one the optional, which is empty when a
  // rename does not apply. Two different prefixes in one bucket give both a value.
  return **plan_same_bucket_prefix_move("zib://bk/a/", "zib://bk/c/", false);
}

TEST(RecursiveRename, PlanAndQuery) {
  const auto plan = plan_recursive_rename(move());
  ASSERT_EQ(plan.items.size(), 1u);
  EXPECT_EQ(plan.item_count, 1u);
  // The rename covers a whole prefix as one item, so no object sizes are added up and the total
  // stays 0.
  EXPECT_EQ(plan.total_bytes, 0u);
  EXPECT_EQ(plan.items[0].operation, "rename-recursive");
  EXPECT_EQ(plan.items[0].relative_key, "a");
  EXPECT_EQ(plan.items[0].source, "zib://bk/a/");
  EXPECT_EQ(plan.items[0].destination, "zib://bk/c/");
  EXPECT_EQ(plan.items[0].action_id, 1u);
  // The comparison includes the order of the pairs. The new name is sent as the key "c/", without
  // scheme or bucket.
  EXPECT_EQ(recursive_rename_query(move()),
            (std::vector<std::pair<std::string, std::string>>{
                {"rename", ""}, {"name", "c/"}, {"recursive", "true"}}));
}

TEST(RecursiveRename, Endings) {
  testkit::TempDir dir;
  agent::GlobalArgs args;
  ZibRuntime runtime;
  runtime.command_set = agent::CommandSetKind::ObjectStorage;
  cli::MvArgs options;
  options.source = "zib://bk/a";
  options.destination = "zib://bk/c/";
  options.report_failures_only = true;
  const auto plan = plan_recursive_rename(move());
  const std::optional<std::string> report_path = (dir / "r.csv").string();
  const std::optional<std::string> manifest_path;
  const auto moved = move();

  std::ostringstream ok_out;
  auto ok_report =
      BatchReport::create(1, report_path, "jov-zib mv", true, &plan, runtime.command_set);
  ASSERT_TRUE(ok_report);
  const RenameEnding ok{args, runtime, options, moved, report_path, manifest_path,
                        OutputTarget{ok_out, {"jov-zib"}}};
  EXPECT_EQ(*finish_recursive_rename_success(ok, *ok_report, std::string("svc-req")), 0);
  EXPECT_NE(ok_out.str().find("mv recursive rename\""), std::string::npos) << ok_out.str();
  EXPECT_NE(ok_out.str().find("svc-req"), std::string::npos);
  EXPECT_NE(ok_out.str().find("\"planned\": 1"), std::string::npos) << ok_out.str();
  // The only row succeeded and only failures were asked for, so it stays out of the file, while
  // the summary still counts it as planned.
  EXPECT_EQ(testkit::read_file_text(*report_path).find("rename-recursive"), std::string::npos);

  std::ostringstream bad_out;
  auto bad_report = BatchReport::collecting(1);
  const RenameEnding bad{args, runtime, options, moved, std::nullopt, manifest_path,
                         OutputTarget{bad_out, {"jov-zib"}}};
  // The failure ending takes in the error and returns exit code 1 as a normal value, after marking
  // the single item as failed in the report.
  EXPECT_EQ(*finish_recursive_rename_failure(bad, bad_report, agent::CliError::validation("no")),
            1);
  EXPECT_NE(bad_out.str().find("partial_failure"), std::string::npos);
  EXPECT_NE(bad_out.str().find("\"source\": \"zib://bk/a\""), std::string::npos) << bad_out.str();
  EXPECT_EQ(bad_report.failed(), 1u);
}

}  // namespace
}  // namespace zib::jovzib::handler
