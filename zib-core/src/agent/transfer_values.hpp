#pragma once

// The closed value types of the transfer options that the drive and the
// object-storage command lines share: the overwrite strategy and the unit
// of progress. The resolved transfer settings hold the same types.

#include <array>

#include "platform/cli/record_fields.hpp"

namespace zib::agent {

enum class OverwriteStrategy { Force, NoClobber, Newer };
enum class ProgressGranularity { Part, Byte };

}  // namespace zib::agent

// Their option values, for the command-line parser.
namespace zib::platform::cli {

template <>
struct ClosedValues<agent::OverwriteStrategy> {
  static constexpr std::array<ClosedValue<agent::OverwriteStrategy>, 3> entries{{
      {agent::OverwriteStrategy::Force, "force",
       "Always overwrite destination when the operation supports it"},
      {agent::OverwriteStrategy::NoClobber, "no-clobber", "Do not overwrite existing destination"},
      {agent::OverwriteStrategy::Newer, "newer",
       "Overwrite only when source timestamp is newer than destination"},
  }};
};

template <>
struct ClosedValues<agent::ProgressGranularity> {
  static constexpr std::array<ClosedValue<agent::ProgressGranularity>, 2> entries{{
      {agent::ProgressGranularity::Part, "part", "Count completed transfer parts"},
      {agent::ProgressGranularity::Byte, "byte", "Count transferred bytes"},
  }};
};

}  // namespace zib::platform::cli
