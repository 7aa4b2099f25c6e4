#include "kelmor/src/handler/model/capability_rows.hpp"

#include <nlohmann/json.hpp>

#include "kelmor/src/handler/model/example_prefix.hpp"

namespace zib::kelmor::handler {

nlohmann::json kelmor_capability_row(const agent::CommandModelEntry& entry) {
  return agent::catalog_compact_row(entry, {.name_member = "domain"});
}

nlohmann::json kelmor_capability_detail(const agent::CommandModelEntry& entry) {
  return agent::catalog_full_row(entry, {.name_member = "domain", .rewrite_example = rewrite_kelmor_example});
}

}  // namespace zib::kelmor::handler
