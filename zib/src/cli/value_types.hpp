#pragma once

// The closed value types of the object-storage options and the value
// parsers of its numeric options. The overwrite strategy and the progress
// unit are the ones both sides share.

#include <array>
#include <vector>

#include "agent/transfer_values.hpp"
#include "agent/utility_records.hpp"
#include "platform/cli/arg_def.hpp"
#include "platform/cli/record_fields.hpp"

namespace zib::jovzib::cli {

using agent::OverwriteStrategy;
using agent::ProgressGranularity;

enum class RecursiveListMode { Auto, Flat, Hierarchical };
enum class ZibRecursiveDeleteMode { BottomUp, Direct };
using agent::SkillLanguage;

// The possible values of each closed type, as the parser lists them.
std::vector<platform::cli::PossibleValue> recursive_list_mode_values();
std::vector<platform::cli::PossibleValue> progress_granularity_values();
std::vector<platform::cli::PossibleValue> overwrite_strategy_values();
std::vector<platform::cli::PossibleValue> recursive_delete_mode_values();
std::vector<platform::cli::PossibleValue> serve_transport_values();

// Decimal integers: unsigned within 64, 32 and 16 bits (an optional '+',
// no '-'), and the restore days, read as a signed number held to [0, 2^32-1].
platform::cli::ValueParser u64_parser();
platform::cli::ValueParser u32_parser();
platform::cli::ValueParser u16_parser();
platform::cli::ValueParser days_parser();

}  // namespace zib::jovzib::cli

namespace zib::platform::cli {

template <>
struct ClosedValues<jovzib::cli::RecursiveListMode> {
  static constexpr std::array<ClosedValue<jovzib::cli::RecursiveListMode>, 3> entries{{
      {jovzib::cli::RecursiveListMode::Auto, "auto",
       "Use surface defaults: zib lists with delimiter=\"/\"; jov-zib uses HNS hierarchical and "
       "FNS flat"},
      {jovzib::cli::RecursiveListMode::Flat, "flat",
       "List recursively with delimiter=\"\" where supported"},
      {jovzib::cli::RecursiveListMode::Hierarchical, "hierarchical",
       "List recursively by prefix with delimiter=\"/\""},
  }};
};

template <>
struct ClosedValues<jovzib::cli::ZibRecursiveDeleteMode> {
  static constexpr std::array<ClosedValue<jovzib::cli::ZibRecursiveDeleteMode>, 2> entries{{
      {jovzib::cli::ZibRecursiveDeleteMode::BottomUp, "bottom-up",
       "Delete children before parent directory objects"},
      {jovzib::cli::ZibRecursiveDeleteMode::Direct, "direct",
       "Ask the service to delete a directory object recursively"},
  }};
};

}  // namespace zib::platform::cli
