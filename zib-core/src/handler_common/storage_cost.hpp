#pragma once

// The storage price table of `du --cost` and the monthly estimate built on
// it. Prices are CNY per gigabyte (2^30 bytes) per month by upper-case
// storage class; amounts are rounded to four decimals, halves away from
// zero, while the total sums the unrounded products.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/error.hpp"
#include "handler_common/du_stats.hpp"
#include "platform/base/expected.hpp"

namespace zib::handler_common {

using StoragePrices = std::map<std::string, double>;

// STANDARD 0.12, IA 0.08, ARCHIVE 0.033, COLD_ARCHIVE 0.016.
StoragePrices builtin_storage_prices();

// The built-in table with each "CLASS=PRICE" applied in order (class
// upper-cased, not trimmed). Errors: "--storage-price expects CLASS=PRICE,
// got '{}'", "invalid --storage-price '{}': {reason}" (also for an infinite
// or not-a-number price), "--storage-price must be non-negative, got '{}'".
platform::Expected<StoragePrices, agent::CliError> parse_storage_prices(
    std::span<const std::string> overrides);

double round_to_4_decimals(double value);

// The side's texts of the savings list.
struct CostNotes {
  // Given when STANDARD holds files and an oldest sample is over 90 days old.
  std::string old_standard_samples;
  // Given when the classes hold "UNKNOWN"; none on sides that never have it.
  std::optional<std::string> unknown_class;
};

// {currency, period, estimated_total_cny_month, by_storage_class,
// savings_opportunities, disclaimer}.
nlohmann::json estimate_storage_cost(const TallyMap& storage_classes, const StoragePrices& prices,
                                     const std::vector<DuSample>& oldest, std::int64_t now_ms,
                                     const CostNotes& notes);

}  // namespace zib::handler_common
