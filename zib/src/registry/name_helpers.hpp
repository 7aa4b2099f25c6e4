#pragma once

// Small helpers of the command registry and of the `capabilities` search:
// Pascal-case names made from command words, and the search hits made from
// scored capability matches.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zib/src/registry/command_lookup.hpp"

namespace zib::jovzib::registry {

// One scored match of the `capabilities` search against a capability row.
struct CapabilityMatch {
  const CapabilityRow* row;
  double score = 0;
  std::string_view matched_field;  // "command", "description" or "api"
};

// One entry of the search's hit list.
struct CapabilitySearchHit {
  std::string_view kind;  // "group", "capability" or "command"
  std::string command;
  double score = 0;
  std::string_view matched_field;
};

// The piece with its first character upper-cased by the full Unicode
// mapping ("ßa" gives "SSa"); the rest is kept byte for byte.
std::string capitalize_first(std::string_view piece);

// The pieces of `name` between "-", "/" and "_", empty ones left out, each
// capitalised and joined ("get-bucket_policy/x" gives "GetBucketPolicyX").
std::string to_pascal_case(std::string_view name);

// Appends one hit of kind "capability" per match, in match order.
void push_capability_hits(std::span<const CapabilityMatch> matches,
                          std::vector<CapabilitySearchHit>& hits);

}  // namespace zib::jovzib::registry
