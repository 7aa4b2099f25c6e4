/*
 * Gives the option definitions their accepted words and their bounded number parsers; the closed
 * types' words come from their ClosedValues tables, so a new enumerator needs an entry there to be
 * accepted.
 */
#include "zib/src/cli/value_types.hpp"

#include <cstdint>

#include "platform/cli/value_parsers.hpp"

namespace zib::jovzib::cli {

using platform::cli::possible_values_of;
using platform::cli::PossibleValue;
using platform::cli::ValueParser;

std::vector<PossibleValue> recursive_list_mode_values() {
  return possible_values_of<RecursiveListMode>();
}
std::vector<PossibleValue> progress_granularity_values() {
  return possible_values_of<ProgressGranularity>();
}
std::vector<PossibleValue> overwrite_strategy_values() {
  return possible_values_of<OverwriteStrategy>();
}
std::vector<PossibleValue> recursive_delete_mode_values() {
  return possible_values_of<ZibRecursiveDeleteMode>();
}
std::vector<PossibleValue> serve_transport_values() { return {{"stdio"}, {"sse"}}; }

ValueParser u64_parser() { return platform::cli::unsigned_integer_parser(0, UINT64_MAX); }
ValueParser u32_parser() { return platform::cli::unsigned_integer_parser(0, UINT32_MAX); }
ValueParser u16_parser() { return platform::cli::unsigned_integer_parser(0, UINT16_MAX); }
// The bounds, not the number format, turn negatives away: -1 can be read as a signed number but
// falls below 0, while 4294967295 is still accepted.
ValueParser days_parser() { return platform::cli::signed_integer_parser(0, UINT32_MAX); }

}  // namespace zib::jovzib::cli
