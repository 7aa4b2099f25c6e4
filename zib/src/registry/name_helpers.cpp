/*
 * Turns scored matches into search hits, adding to the caller's list without clearing or sorting
 * it.
 */
#include "zib/src/registry/name_helpers.hpp"

namespace zib::jovzib::registry {

void push_capability_hits(std::span<const CapabilityMatch> matches,
                          std::vector<CapabilitySearchHit>& hits) {
  for (const CapabilityMatch& match : matches) {
    // A match without a row still gives a hit, with an empty command.
    hits.push_back({"capability", match.row != nullptr ? match.row->command : std::string(),
                    match.score, match.matched_field});
  }
}

}  // namespace zib::jovzib::registry
