#include "kelmor/src/handler/model/catalog.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "agent/destructive_risk.hpp"
#include "kelmor/src/handler/model/text_array.hpp"

namespace zib::kelmor::handler {

const KelmorCatalogEntry* find_kelmor_catalog_entry(std::string_view path) {
  for (const KelmorCatalogEntry& entry : kelmor_command_catalog()) {
    if (entry.command == path) return &entry;
  }
  return nullptr;
}

bool kelmor_entry_destructive(const KelmorCatalogEntry& entry) {
  return agent::is_destructive_risk(entry.risk_level);
}

std::string_view kelmor_command_risk(std::string_view path) {
  const KelmorCatalogEntry* entry = find_kelmor_catalog_entry(path);
  return entry == nullptr ? std::string_view("low") : entry->risk_level;
}

agent::RiskLevel kelmor_command_risk_level(std::string_view path) {
  const std::string_view risk = kelmor_command_risk(path);
  for (agent::RiskLevel level : {agent::RiskLevel::Low, agent::RiskLevel::Medium, agent::RiskLevel::High,
                                 agent::RiskLevel::Critical}) {
    if (agent::risk_level_name(level) == risk) return level;
  }
  return agent::RiskLevel::Low;
}

std::vector<std::string> kelmor_catalog_domains() {
  std::vector<std::string> domains;
  for (const KelmorCatalogEntry& entry : kelmor_command_catalog()) domains.emplace_back(entry.domain);
  std::sort(domains.begin(), domains.end());
  domains.erase(std::unique(domains.begin(), domains.end()), domains.end());
  return domains;
}

nlohmann::json serialize_kelmor_catalog_parameter(const KelmorCatalogParameter& row) {
  return nlohmann::json{
      {"name", row.name},
      {"description", row.description},
      {"required", row.required},
  };
}

nlohmann::json serialize_kelmor_catalog_parameters(std::span<const KelmorCatalogParameter> rows) {
  nlohmann::json out = nlohmann::json::array();
  for (const KelmorCatalogParameter& row : rows) out.push_back(serialize_kelmor_catalog_parameter(row));
  return out;
}

nlohmann::json serialize_kelmor_catalog_entry(const KelmorCatalogEntry& entry) {
  return nlohmann::json{
      {"command", entry.command},
      {"domain", entry.domain},
      {"group", entry.group},
      {"layer", entry.layer},
      {"description", entry.description},
      {"risk_level", entry.risk_level},
      {"destructive", kelmor_entry_destructive(entry)},
      {"supports_force", entry.supports_force},
      {"supports_dry_run", entry.supports_dry_run},
      {"api_actions", text_array(entry.api_actions)},
      {"parameters", serialize_kelmor_catalog_parameters(entry.parameters)},
      {"examples", text_array(entry.examples)},
  };
}

}  // namespace zib::kelmor::handler
