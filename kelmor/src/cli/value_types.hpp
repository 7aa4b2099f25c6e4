#pragma once

// The closed value types that drive options take. Each type is a fixed,
// ordered list of values with a name and a help text (see
// platform/cli/record_fields.hpp); the overwrite strategy and the progress
// unit are shared with the object-storage side.

#include <array>

#include "agent/drive_auth_mode.hpp"
#include "agent/transfer_values.hpp"
#include "platform/cli/record_fields.hpp"

namespace zib::kelmor::cli {

using platform::cli::ClosedValue;
using platform::cli::ClosedValues;
using platform::cli::invalid_value_error;
using platform::cli::missing_argument_error;
using platform::cli::missing_subcommand_error;
using agent::OverwriteStrategy;
using platform::cli::possible_values_of;
using agent::ProgressGranularity;
using platform::cli::required_strings;
using platform::cli::unrecognized_subcommand_error;
using platform::cli::value_from_name;
using platform::cli::value_name;

enum class RecursiveDeleteMode { BottomUp, Direct };
using KelmorAuthMode = agent::DriveAuthMode;
enum class OwnerType { User, Group };

}  // namespace zib::kelmor::cli

namespace zib::platform::cli {

template <>
struct ClosedValues<kelmor::cli::RecursiveDeleteMode> {
  static constexpr std::array<ClosedValue<kelmor::cli::RecursiveDeleteMode>, 2> entries{{
      {kelmor::cli::RecursiveDeleteMode::BottomUp, "bottom-up",
       "Delete children before parent folders"},
      {kelmor::cli::RecursiveDeleteMode::Direct, "direct",
       "Ask the service to delete the folder directly"},
  }};
};

template <>
struct ClosedValues<kelmor::cli::KelmorAuthMode> {
  static constexpr std::array<ClosedValue<kelmor::cli::KelmorAuthMode>, 3> entries{{
      {kelmor::cli::KelmorAuthMode::Aksk, "aksk",
       "Sign FEP requests with the existing access-key/secret-key mechanism"},
      {kelmor::cli::KelmorAuthMode::Oauth, "oauth",
       "Use OAuth credentials and Bearer-authenticated Resource requests"},
      {kelmor::cli::KelmorAuthMode::Unified, "unified",
       "Use credentials managed by the unified authentication integration"},
  }};
};

template <>
struct ClosedValues<kelmor::cli::OwnerType> {
  static constexpr std::array<ClosedValue<kelmor::cli::OwnerType>, 2> entries{{
      {kelmor::cli::OwnerType::User, "user", "Space owned by a user"},
      {kelmor::cli::OwnerType::Group, "group", "Space owned by a group"},
  }};
};

}  // namespace zib::platform::cli
