#pragma once

// The closed value types that drive options take, and the errors and
// readers that the records' builders share. Each type is a fixed, ordered
// list of values with a name and a help text; the order is the order of the
// enumerators, of the help listing and of matching.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/expected.hpp"
#include "platform/cli/arg_def.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"

namespace zib::kelmor::cli {

enum class OverwriteStrategy { Force, NoClobber, Newer };
enum class ProgressGranularity { Part, Byte };
enum class RecursiveDeleteMode { BottomUp, Direct };
enum class KelmorAuthMode { Aksk, Oauth, Unified };
enum class OwnerType { User, Group };

// One value of a closed type: the enumerator, its command-line name and the
// help text shown next to it.
template <typename T>
struct ClosedValue {
  T value;
  std::string_view name;
  std::string_view help;
};

// The ordered value list of each closed type.
template <typename T>
struct ClosedValues;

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

template <>
struct ClosedValues<RecursiveDeleteMode> {
  static constexpr std::array<ClosedValue<RecursiveDeleteMode>, 2> entries{{
      {RecursiveDeleteMode::BottomUp, "bottom-up", "Delete children before parent folders"},
      {RecursiveDeleteMode::Direct, "direct", "Ask the service to delete the folder directly"},
  }};
};

template <>
struct ClosedValues<KelmorAuthMode> {
  static constexpr std::array<ClosedValue<KelmorAuthMode>, 3> entries{{
      {KelmorAuthMode::Aksk, "aksk",
       "Sign FEP requests with the existing access-key/secret-key mechanism"},
      {KelmorAuthMode::Oauth, "oauth",
       "Use OAuth credentials and Bearer-authenticated Resource requests"},
      {KelmorAuthMode::Unified, "unified",
       "Use credentials managed by the unified authentication integration"},
  }};
};

template <>
struct ClosedValues<OwnerType> {
  static constexpr std::array<ClosedValue<OwnerType>, 2> entries{{
      {OwnerType::User, "user", "Space owned by a user"},
      {OwnerType::Group, "group", "Space owned by a group"},
  }};
};

// The command-line name of a value ("no-clobber", "bottom-up", …).
template <typename T>
constexpr std::string_view value_name(T value) {
  for (const auto& entry : ClosedValues<T>::entries) {
    if (entry.value == value) return entry.name;
  }
  return {};
}

// The value whose name equals `name` byte for byte (case-sensitive).
template <typename T>
constexpr std::optional<T> value_from_name(std::string_view name) {
  for (const auto& entry : ClosedValues<T>::entries) {
    if (entry.name == name) return entry.value;
  }
  return std::nullopt;
}

// The parser's list of accepted values, in order, with their help texts.
// An option hands it to `ArgDef::possible_values`; the parser then checks
// the argument and lists the names in its invalid-value error.
template <typename T>
std::vector<platform::cli::PossibleValue> possible_values_of() {
  std::vector<platform::cli::PossibleValue> values;
  for (const auto& entry : ClosedValues<T>::entries) {
    values.emplace_back(std::string(entry.name), std::string(entry.help));
  }
  return values;
}

// --- Errors and readers shared by the records' builders --------------------

// "the following required argument was not provided: {id}".
platform::cli::ParseError missing_argument_error(std::string_view id);

// "a subcommand is required but one was not provided".
platform::cli::ParseError missing_subcommand_error();

// "the subcommand '{name}' wasn't recognized".
platform::cli::ParseError unrecognized_subcommand_error(std::string_view name);

// "invalid value '{value}' for '{id}'", for matches the parser did not build.
platform::cli::ParseError invalid_value_error(std::string_view id, std::string_view value);

// The values of `ids`, in order, or the missing-argument error of the first
// id that has none: the required texts (positionals, defaulted options) that
// lead a record.
platform::Expected<std::vector<std::string>, platform::cli::ParseError> required_strings(
    const platform::cli::Matches& matches, std::initializer_list<std::string_view> ids);

}  // namespace zib::kelmor::cli
