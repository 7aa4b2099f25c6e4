#include "agent/command_set_kind.hpp"

namespace zib::agent {

std::string_view set_word(CommandSetKind kind) {
  switch (kind) {
    case CommandSetKind::ObjectStorage:
      return kObjectStorageWord;
    case CommandSetKind::Compatibility:
      return kCompatibilityWord;
    case CommandSetKind::Drive:
      return kDriveWord;
    case CommandSetKind::Umbrella:
      break;
  }
  return {};
}

std::optional<CommandSetKind> set_for_word(std::string_view word) {
  for (CommandSetKind kind : kSetsInScanOrder) {
    if (set_word(kind) == word) return kind;
  }
  return std::nullopt;
}

std::optional<CommandSetKind> set_for_invocation_name(std::string_view name) {
  if (name == "zib" || name == "zib-cli") return CommandSetKind::Compatibility;
  if (name == "jov-zib" || name == "jov-zib-cli") return CommandSetKind::ObjectStorage;
  if (name == "jov-kelmor" || name == "jov-kelmor-cli") return CommandSetKind::Drive;
  return std::nullopt;
}

}  // namespace zib::agent
