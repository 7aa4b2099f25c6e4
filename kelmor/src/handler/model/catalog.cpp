/*
 * Answers questions about the static catalog: the risk functions go through
 * find_kelmor_catalog_entry, from entry to level to level name, while the domain list walks the
 * entries itself.
 */
#include "kelmor/src/handler/model/catalog.hpp"

#include <algorithm>

namespace zib::kelmor::handler {

const agent::CommandModelEntry* find_kelmor_catalog_entry(std::string_view path) {
  return agent::find_command_model_entry(kelmor_command_catalog(), path);
}

agent::RiskLevel kelmor_command_risk_level(std::string_view path) {
  const agent::CommandModelEntry* entry = find_kelmor_catalog_entry(path);
  // An unknown path also gives Low, so Low does not prove that the command exists.
  return entry == nullptr ? agent::RiskLevel::Low : entry->risk_level;
}

std::string_view kelmor_command_risk(std::string_view path) {
  return agent::risk_level_name(kelmor_command_risk_level(path));
}

std::vector<std::string> kelmor_catalog_domains() {
  std::vector<std::string> domains;
  for (const agent::CommandModelEntry& entry : kelmor_command_catalog()) domains.emplace_back(entry.name);
  std::sort(domains.begin(), domains.end());
  // std::unique drops only adjacent duplicates, so the sort must come first.
  domains.erase(std::unique(domains.begin(), domains.end()), domains.end());
  return domains;
}

}  // namespace zib::kelmor::handler
