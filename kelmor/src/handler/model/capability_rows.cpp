/*
 * Both rows come from the shared agent row builders; the full one also passes a callback that
 * rewrites examples with the caller's prefix.
 */
#include "kelmor/src/handler/model/capability_rows.hpp"

#include <nlohmann/json.hpp>

#include "kelmor/src/handler/model/example_prefix.hpp"

namespace zib::kelmor::handler {

nlohmann::json kelmor_capability_row(const agent::CommandModelEntry& entry) {
  return agent::catalog_compact_row(entry, {.name_member = "domain"});
}

nlohmann::json kelmor_capability_detail(const agent::CommandModelEntry& entry, std::string_view prefix) {
  // Captures only a view, so the characters behind prefix must outlive the lambda.
  const auto rewrite = [prefix](std::string_view example) { return rewrite_kelmor_example(example, prefix); };
  return agent::catalog_full_row(entry, {.name_member = "domain", .rewrite_example = rewrite});
}

}  // namespace zib::kelmor::handler
