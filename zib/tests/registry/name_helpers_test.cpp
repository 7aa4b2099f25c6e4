#include "zib/src/registry/name_helpers.hpp"

#include <gtest/gtest.h>

namespace zib::jovzib::registry {
namespace {

TEST(ToPascalCase, SplitsAtTheThreeSeparatorsOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {"get-bucket_policy/x", "GetBucketPolicyX"},
      {"--a__b//", "AB"},
      {"-/_", ""},
      {"", ""},
      {"get-BUCKET", "GetBUCKET"},
      {"object-aCL", "ObjectACL"},
      {"a.b c", "A.b c"},
      {"a\\b", "A\\b"},
      {"2-step", "2Step"},
      {"\xC3\x9F" "a", "SSa"},                       // ß
      {"\xC7\x86x", "\xC7\x84x"},                     // ǆ takes its upper case, not its title case
      {"\xC5\x89", "\xCA\xBCN"},                      // ŉ
      {"\xCE\x90", "\xCE\x99\xCC\x88\xCC\x81"},       // ΐ gives three characters
      {"\xE1\xBE\x80", "\xE1\xBC\x88\xCE\x99"},       // ᾀ
      {"\xE4\xB8\xAD-x", "\xE4\xB8\xAD" "X"},         // an ideograph stays
      {"a\xE2\x80\x94" "b", "A\xE2\x80\x94" "b"},     // a non-ASCII dash does not separate
  };
  for (const auto& [name, pascal] : cases) EXPECT_EQ(to_pascal_case(name), pascal) << name;
}

TEST(CapitalizeFirst, KeepsTheRestByteForByte) {
  EXPECT_EQ(capitalize_first(""), "");
  EXPECT_EQ(capitalize_first("Already"), "Already");
  EXPECT_EQ(capitalize_first("hELLO"), "HELLO");
  EXPECT_EQ(capitalize_first("\xEF\xAC\x83x"), "FFIx");  // ﬃ
}

TEST(PushCapabilityHits, AppendsOneHitPerMatchAfterTheGroups) {
  const auto row = [](std::string command) {
    CapabilityRow out;
    out.command = std::move(command);
    return out;
  };
  const CapabilityRow first = row("jov-zib cp");
  const CapabilityRow empty = row("");
  const CapabilityRow third = row("jov-zib bucket list");
  const CapabilityMatch matches[] = {
      {&first, 2.5, "command"}, {&empty, 1.0, "description"}, {&third, 0.5, "api"}};
  std::vector<CapabilitySearchHit> hits = {{"group", "high_level", 3.0, "name"},
                                           {"group", "core", 2.0, "name"}};
  push_capability_hits(matches, hits);
  ASSERT_EQ(hits.size(), 5u);
  EXPECT_EQ(hits[1].kind, "group");
  EXPECT_EQ(hits[2].kind, "capability");
  EXPECT_EQ(hits[2].command, "jov-zib cp");
  EXPECT_EQ(hits[2].score, 2.5);
  EXPECT_EQ(hits[2].matched_field, "command");
  EXPECT_EQ(hits[3].command, "");
  EXPECT_EQ(hits[4].command, "jov-zib bucket list");
  EXPECT_EQ(hits[4].matched_field, "api");

  push_capability_hits({}, hits);
  EXPECT_EQ(hits.size(), 5u);
}

}  // namespace
}  // namespace zib::jovzib::registry
