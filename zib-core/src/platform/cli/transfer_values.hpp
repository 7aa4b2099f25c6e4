#pragma once

// The closed value types of the transfer options that the drive and the
// object-storage command lines share: the overwrite strategy and the unit
// of progress. The resolved transfer settings hold the same types.

#include <array>

#include "platform/cli/record_fields.hpp"

namespace zib::platform::cli {

enum class OverwriteStrategy { Force, NoClobber, Newer };
enum class ProgressGranularity { Part, Byte };

template <>
struct ClosedValues<OverwriteStrategy> {
  static constexpr std::array<ClosedValue<OverwriteStrategy>, 3> entries{{
      {OverwriteStrategy::Force, "force",
       "Always overwrite destination when the operation supports it"},
      {OverwriteStrategy::NoClobber, "no-clobber", "Do not overwrite existing destination"},
      {OverwriteStrategy::Newer, "newer",
       "Overwrite only when source timestamp is newer than destination"},
  }};
};

template <>
struct ClosedValues<ProgressGranularity> {
  static constexpr std::array<ClosedValue<ProgressGranularity>, 2> entries{{
      {ProgressGranularity::Part, "part", "Count completed transfer parts"},
      {ProgressGranularity::Byte, "byte", "Count transferred bytes"},
  }};
};

}  // namespace zib::platform::cli
