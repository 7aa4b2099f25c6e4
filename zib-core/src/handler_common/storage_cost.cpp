/*
 * Prices the bytes held in each storage class and lists hints for saving. parse_storage_prices
 * lays the user's overrides over the built-in table, and estimate_storage_cost joins such a table
 * with the tallies into one JSON object. The estimate does no input checks of its own: finite,
 * non-negative prices are ensured during parsing.
 */
#include "handler_common/storage_cost.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/text/ascii_case.hpp"

namespace zib::handler_common {

namespace {

using agent::CliError;
using platform::Unexpected;

constexpr double kBytesPerGb = 1073741824.0;
// 90 days of 86,400,000 milliseconds each.
constexpr std::int64_t kNinetyDaysMs = 7'776'000'000;

std::int64_t saturating_sub(std::int64_t a, std::int64_t b) {
  std::int64_t out = 0;
  // With b above zero only the lower bound can be passed, with b below zero only the upper:
  // INT64_MAX minus -1 stays INT64_MAX.
  if (__builtin_sub_overflow(a, b, &out)) return b > 0 ? INT64_MIN : INT64_MAX;
  return out;
}

}  // namespace

StoragePrices builtin_storage_prices() {
  return StoragePrices{{"STANDARD", 0.12}, {"IA", 0.08}, {"ARCHIVE", 0.033}, {"COLD_ARCHIVE", 0.016}};
}

platform::Expected<StoragePrices, CliError> parse_storage_prices(
    std::span<const std::string> overrides) {
  StoragePrices prices = builtin_storage_prices();
  for (const std::string& entry : overrides) {
    // The first "=" splits the entry. In "IA=0.1=2" the number part is "0.1=2", which is refused
    // because it is not read to its end.
    const std::size_t equals = entry.find('=');
    if (equals == std::string::npos) {
      return Unexpected(CliError::validation("--storage-price expects CLASS=PRICE, got '" + entry + "'"));
    }
    const std::string number = entry.substr(equals + 1);
    // strtod sets errno on a range error but does not clear it on success, so an old value would
    // look like a failure.
    errno = 0;
    char* end = nullptr;
    const double price = number.empty() ? 0.0 : std::strtod(number.c_str(), &end);
    if (number.empty() || end != number.c_str() + number.size() || errno == ERANGE) {
      return Unexpected(CliError::validation("invalid --storage-price '" + entry +
                                             "': invalid float literal"));
    }
    // strtod accepts "inf" and "nan". This test must come before the sign test, since a
    // not-a-number price compares false with 0 and would pass it. "1e999" already fails above with
    // ERANGE.
    if (!std::isfinite(price)) {
      return Unexpected(CliError::validation("invalid --storage-price '" + entry +
                                             "': price must be a finite number"));
    }
    if (price < 0) {
      return Unexpected(CliError::validation("--storage-price must be non-negative, got '" + entry + "'"));
    }
    // Replaces a known class or adds a new one; when a class is given twice, the later price wins.
    prices[platform::ascii_upper(std::string_view(entry).substr(0, equals))] = price;
  }
  return prices;
}

double round_to_4_decimals(double value) { return std::round(value * 10000.0) / 10000.0; }

nlohmann::json estimate_storage_cost(const TallyMap& storage_classes, const StoragePrices& prices,
                                     const std::vector<DuSample>& oldest, std::int64_t now_ms,
                                     const CostNotes& notes) {
  nlohmann::json by_class = nlohmann::json::object();
  double total = 0.0;
  for (const auto& [storage_class, tally] : storage_classes) {
    const auto price_entry = prices.find(storage_class);
    // A class without a price still appears with its bytes, at cost 0. The "priced" field tells it
    // from a class whose price really is 0.
    const double price = price_entry == prices.end() ? 0.0 : price_entry->second;
    const double gb = static_cast<double>(tally.bytes) / kBytesPerGb;
    by_class[storage_class] = nlohmann::json{
        {"bytes", tally.bytes},
        {"gb", round_to_4_decimals(gb)},
        {"price_cny_per_gb_month", price},
        {"estimated_cny_month", round_to_4_decimals(price * gb)},
        {"priced", price_entry != prices.end()},
    };
    // Summed before rounding: two classes at 0.00004 each show 0, yet the total shows 0.0001.
    total += price * gb;
  }
  nlohmann::json savings = nlohmann::json::array();
  const auto standard = storage_classes.find("STANDARD");
  if (standard != storage_classes.end() && standard->second.count > 0) {
    for (const DuSample& sample : oldest) {
      // Samples without a time are skipped, and an age of exactly 90 days does not count. One old
      // sample is enough, so the note appears at most once.
      if (sample.time_ms && saturating_sub(now_ms, *sample.time_ms) > kNinetyDaysMs) {
        savings.push_back(notes.old_standard_samples);
        break;
      }
    }
  }
  if (notes.unknown_class && storage_classes.contains("UNKNOWN")) {
    savings.push_back(*notes.unknown_class);
  }
  return nlohmann::json{
      {"currency", "CNY"},
      {"period", "month"},
      {"estimated_total_cny_month", round_to_4_decimals(total)},
      {"by_storage_class", by_class},
      {"savings_opportunities", savings},
      {"disclaimer",
       "估算值，仅包含存储容量单价，不含请求、流量、取回、数据处理等费用；以实际账单为准。"},
  };
}

}  // namespace zib::handler_common
