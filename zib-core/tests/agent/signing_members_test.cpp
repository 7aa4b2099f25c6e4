/*
 * Checks which query parameters and headers pass the signing filters: each filter returns the name
 * and value to keep, or nothing when the entry is to be dropped.
 */
#include "agent/signing_filters.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace zib::agent {
namespace {

using nlohmann::json;

// Names are matched with regard to case: timeout is dropped but Timeout is kept. What is kept
// comes back unchanged.
TEST(SignedQueryFilter, DropsOnlyTheExactSigningParameterNames) {
  const std::pair<const char*, bool> cases[] = {
      {"timeout", false},         {"zib-algorithm", false},  {"zib-credential", false},
      {"zib-credentials", false}, {"zib-expiration", false}, {"zib-signame", false},
      {"zib-signname", false},    {"zib-signature", false},  {"Timeout", true},
      {"ZIB-SIGNATURE", true},    {"part-number-marker", true}, {"uploadId", true},
  };
  for (const auto& [name, kept] : cases) {
    const auto result = filter_signed_query_parameter(name, "v1");
    EXPECT_EQ(result.has_value(), kept) << name;
    if (result) {
      EXPECT_EQ(*result, (NameValue{name, "v1"}));
    }
  }
}

// Headers match without regard to case and come back with the name in lower case and the value
// untouched. The whole name must match, so x-zib-copy-source-if-match is dropped although it
// begins with a kept name.
TEST(SignedHeaderFilter, KeepsOnlyRangeAndCopyHeadersInLowerCase) {
  const std::pair<const char*, std::optional<const char*>> cases[] = {
      {"Range", "range"},
      {"X-Zib-Copy-Source", "x-zib-copy-source"},
      {"x-zib-copy-destination", "x-zib-copy-destination"},
      {"x-zib-copy-source-if-match", std::nullopt},
      {"x-zib-copy-source-range", std::nullopt},
      {"content-type", std::nullopt},
      {"R\u00e1nge", std::nullopt},
  };
  for (const auto& [name, lowered] : cases) {
    const auto result = filter_signed_header(name, "bytes=0-1");
    // Stops on a mismatch, because *lowered below may be read only when a name is expected.
    ASSERT_EQ(result.has_value(), lowered.has_value()) << name;
    if (result) {
      EXPECT_EQ(*result, (NameValue{*lowered, "bytes=0-1"}));
    }
  }
}

}  // namespace
}  // namespace zib::agent
