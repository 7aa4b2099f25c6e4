/*
 * Tests the checks on source, destination and bucket arguments, and the texts attached to the
 * high-level commands. Refusals are compared by their full message, with an empty one standing for
 * acceptance. The metadata tests look up a command's entry by its word and compare it with the
 * capabilities row and the command group, so that a text changed in one place only is noticed.
 */
#include "zib/src/handler/command/command_description.hpp"

#include <gtest/gtest.h>

#include "zib/src/registry/capability_rows.hpp"
#include "zib/src/registry/command_groups.hpp"
#include "zib/src/handler/targets/targets.hpp"
#include "zib/tests/handler/testing/handler_test_helpers.hpp"

namespace zib::jovzib::handler {
namespace {

using test_helpers::refusal;

TEST(TargetChecks, TransferPairsAndBucketTargets) {
  EXPECT_EQ(refusal(validate_transfer_pair("a", "a", false)),
            "source and destination must be different");
  // Blanks alone count as empty.
  EXPECT_EQ(refusal(validate_transfer_pair("  ", "a", false)),
            "source and destination must not be empty");
  EXPECT_EQ(refusal(validate_transfer_pair("zib://b/", "./x", false)),
            "invalid ZIB URI 'zib://b/': expected zib://bucket/key");
  EXPECT_EQ(refusal(validate_transfer_pair("zib://b/", "./x", true)), "");
  EXPECT_EQ(refusal(validate_transfer_pair("zib:///k", "./x", true)),
            "invalid ZIB URI 'zib:///k': expected zib://bucket or zib://bucket/key");

  EXPECT_EQ(*require_bucket_only_target("zib://b"), "b");
  EXPECT_EQ(*require_bucket_only_target("zib://b/x").error().text(),
            "bucket target must be zib://bucket; pass object/prefix parameters separately");
  EXPECT_EQ(*require_bucket_only_target("b").error().text(),
            "invalid ZIB URI 'b': expected zib://bucket/key");
  EXPECT_EQ(*parse_bucket_target("b"), "b");
  EXPECT_EQ(*parse_bucket_target("zib://b/"), "b");
  EXPECT_EQ(*parse_bucket_target("a/b").error().text(),
            "bucket target must be a bucket name or zib://bucket");
}

TEST(CommandMetadata, RmNoteFollowsTheRunsDeletePolicy) {
  // The delete note sits at index 1 in both lists, and its wording depends on force_fns_delete in
  // the run context. Reordering the notes would break these lookups.
  const agent::RunContext planned{.force_fns_delete = true};
  const agent::CommandModelEntry* rm = high_level_entry("rm");
  ASSERT_NE(rm, nullptr);
  EXPECT_EQ(high_level_consistency_guards(planned, *rm)[1],
            "recursive deletes use planned object deletes with delimiter=\"/\"");
  EXPECT_EQ(high_level_consistency_guards(agent::RunContext{}, *rm)[1],
            "HNS recursive deletes can run bottom-up or use service-side direct recursion");
  // "object" is a command group but not a high-level command, so it has no entry, just like an
  // unknown word.
  EXPECT_FALSE(high_level_entry("nosuch"));
  EXPECT_FALSE(high_level_entry("object"));
}

// A high-level command has one description, one list of service operations
// and one list of consistency notes: its capabilities row's.
TEST(CommandMetadata, TheTraitsReadTheCapabilityRow) {
  for (const std::string_view word : {"cp", "mv", "sync", "mb", "rb", "mkdir", "rm", "ls", "stat", "du", "find",
                                      "cat", "put", "presign", "restore"}) {
    const agent::CommandModelEntry* entry = high_level_entry(word);
    ASSERT_NE(entry, nullptr) << word;
    // The lookup takes the bare word, but the entry stores the full command: cp gives "jov-zib
    // cp", which is also the key for the capabilities row.
    EXPECT_EQ(entry->command, "jov-zib " + std::string(word));
    const auto row = registry::capability_row_for_command(entry->command, false, "jov-zib");
    ASSERT_TRUE(row) << word;
    EXPECT_EQ(row->description, entry->description) << word;
    // The comparison covers the order of the operations as well as their names.
    EXPECT_EQ(row->apis, std::vector<std::string>(entry->api_actions.begin(), entry->api_actions.end())) << word;
  }
  // One text for cp: the command table's and its help's.
  EXPECT_EQ(high_level_entry("cp")->description, "Copy local files, ZIB objects, or prefixes");
  EXPECT_EQ(registry::find_command_group("cp")->description, high_level_entry("cp")->description);
}

}  // namespace
}  // namespace zib::jovzib::handler
