#include "infra/discovery/psm_choice.hpp"

#include <cmath>
#include <limits>
#include <random>
#include <utility>

namespace zib::infra {

namespace {

std::uint32_t entry_ticket_weight(float weight) {
  if (!(weight > 0.0f)) return 1;
  const double rounded = std::round(static_cast<double>(weight));
  if (rounded >= 4294967295.0) return std::numeric_limits<std::uint32_t>::max();
  const auto whole = static_cast<std::uint32_t>(rounded);
  return whole == 0 ? 1 : whole;
}

std::size_t draw_index(const std::vector<PsmEntry>& entries) {
  std::uint64_t total = 0;
  for (const auto& entry : entries) total += entry_ticket_weight(entry.weight);
  thread_local std::mt19937_64 generator{std::random_device{}()};
  std::uint64_t ticket = std::uniform_int_distribution<std::uint64_t>(0, total - 1)(generator);
  for (std::size_t index = 0; index < entries.size(); ++index) {
    const std::uint64_t weight = entry_ticket_weight(entries[index].weight);
    if (ticket < weight) return index;
    ticket -= weight;
  }
  return 0;
}

}  // namespace

void store_psm_info(PsmState& state, PsmInfo info) {
  if (info.update_time <= state.update_time) return;
  state.entries = std::move(info.psm);
  state.update_time = info.update_time;
  state.chosen_index.reset();
}

PsmEntry choose_psm_entry(PsmState& state, const PsmEntry& fallback) {
  if (state.entries.empty()) return fallback;
  if (!state.chosen_index || *state.chosen_index >= state.entries.size()) {
    state.chosen_index = draw_index(state.entries);
  }
  return merge_psm_entry(state.entries[*state.chosen_index], fallback);
}

PsmEntry merge_psm_entry(PsmEntry entry, const PsmEntry& fallback) {
  if (entry.psm.empty()) return fallback;
  if (entry.idc.empty()) entry.idc = fallback.idc;
  if (entry.cluster.empty()) entry.cluster = fallback.cluster;
  if (!(entry.weight > 0.0f)) entry.weight = kDefaultEntryWeight;
  return entry;
}

}  // namespace zib::infra
