#include "agent/command_model.hpp"

#include "agent/destructive_risk.hpp"

namespace zib::agent {

bool is_destructive_entry(const CommandModelEntry& entry) { return is_destructive_risk(entry.risk_level); }

const CommandModelEntry* find_command_model_entry(std::span<const CommandModelEntry> table,
                                                  std::string_view command) {
  for (const CommandModelEntry& entry : table) {
    if (entry.command == command) return &entry;
  }
  return nullptr;
}

}  // namespace zib::agent
