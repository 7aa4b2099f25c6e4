#include "kelmor/src/handler/model/capability_rows.hpp"

#include <nlohmann/json.hpp>

#include "kelmor/src/handler/model/example_prefix.hpp"
#include "kelmor/src/handler/model/text_array.hpp"

namespace zib::kelmor::handler {

nlohmann::json kelmor_capability_row(const KelmorCatalogEntry& entry) {
  return nlohmann::json{
      {"api_actions", text_array(entry.api_actions)},
      {"command", entry.command},
      {"description", entry.description},
      {"destructive", kelmor_entry_destructive(entry)},
      {"domain", entry.domain},
      {"group", entry.group},
      {"layer", entry.layer},
      {"risk_level", entry.risk_level},
      {"supports_dry_run", entry.supports_dry_run},
      {"supports_force", entry.supports_force},
  };
}

nlohmann::json kelmor_capability_detail(const KelmorCatalogEntry& entry) {
  nlohmann::json row = serialize_kelmor_catalog_entry(entry);
  nlohmann::json examples = nlohmann::json::array();
  for (std::string_view example : entry.examples) examples.push_back(rewrite_kelmor_example(example));
  row["examples"] = std::move(examples);
  return row;
}

}  // namespace zib::kelmor::handler
