#pragma once

// The service entries the naming service gave for a bucket, and the sticky
// weighted choice among them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "infra/discovery/naming_service.hpp"

namespace zib::infra {

// The weight of an entry that names none, and of the configured fallback.
inline constexpr float kDefaultEntryWeight = 100.0f;

struct PsmState {
  std::vector<PsmEntry> entries;
  std::int64_t update_time = 0;
  std::optional<std::size_t> chosen_index;
};

// Keeps only a newer answer: a greater update_time replaces the entries and
// clears the choice; any other answer is dropped.
void store_psm_info(PsmState& state, PsmInfo info);

// The fallback without entries; else the remembered entry while its index is
// inside the list; else a draw proportional to the weights (rounded, at
// least 1), which is remembered. The result is completed by merge_psm_entry.
PsmEntry choose_psm_entry(PsmState& state, const PsmEntry& fallback);

// The fallback for an entry without a service name; otherwise the entry with
// an empty idc or cluster taken from the fallback and a weight of 0 or less
// (or not a number) made 100.
PsmEntry merge_psm_entry(PsmEntry entry, const PsmEntry& fallback);

}  // namespace zib::infra
