#pragma once

// Which command set a run is for, and the words and program names that
// name it on a command line and in the object-storage code's labels.

#include <optional>
#include <string_view>

namespace zib::agent {

enum class CommandSetKind {
  Umbrella,       // no set chosen by name; element 1 of the list names it
  ObjectStorage,  // set word "jov-zib"
  Compatibility,  // set word "zib" (internal name "wob-zib")
  Drive,          // set word "jov-kelmor"
};

inline constexpr std::string_view kCompatibilityWord = "zib";
inline constexpr std::string_view kObjectStorageWord = "jov-zib";
inline constexpr std::string_view kDriveWord = "jov-kelmor";

// The three sets in the order every scan tries them.
inline constexpr CommandSetKind kSetsInScanOrder[] = {
    CommandSetKind::Compatibility, CommandSetKind::ObjectStorage, CommandSetKind::Drive};

// The word that names the set on the umbrella command line; empty for the
// umbrella.
std::string_view set_word(CommandSetKind kind);

// The set a command-line word names, if any.
std::optional<CommandSetKind> set_for_word(std::string_view word);

// The set an invocation name chooses ("zib", "zib-cli", "jov-zib",
// "jov-zib-cli", "jov-kelmor", "jov-kelmor-cli"; exact match).
std::optional<CommandSetKind> set_for_invocation_name(std::string_view name);

}  // namespace zib::agent
