#pragma once

// The search hits of the `capabilities` search, made from scored capability
// matches.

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

// Appends one hit of kind "capability" per match, in match order.
void push_capability_hits(std::span<const CapabilityMatch> matches,
                          std::vector<CapabilitySearchHit>& hits);

}  // namespace zib::jovzib::registry
