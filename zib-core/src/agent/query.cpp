/*
 * Compiles a JMESPath expression and runs it on the value, or hands the value straight back when
 * query_reshapes finds nothing to apply.
 */
#include "agent/query.hpp"

#include <string>

#include <nlohmann/json.hpp>

#include "platform/jmespath/jmespath.hpp"
#include "platform/text/whitespace.hpp"

namespace zib::agent {

namespace jmespath = platform::jmespath;

bool query_reshapes(std::optional<std::string_view> query) {
  return query && !platform::is_blank(*query);
}

platform::Expected<nlohmann::json, CliError> apply_query(nlohmann::json value, std::optional<std::string_view> query) {
  // This test also guards the dereference of `query` below, which would be undefined on an absent
  // one.
  if (!query_reshapes(query)) return value;
  // The error texts below quote this trimmed form, not the query as typed.
  const std::string expression(platform::trim_unicode_whitespace(*query));

  auto compiled = jmespath::compile(expression);
  if (!compiled) {
    return platform::Unexpected(CliError::validation(
        "invalid --query expression '" + expression + "': " + compiled.error().message));
  }
  auto result = compiled->search(value);
  if (!result) {
    return platform::Unexpected(CliError::validation(
        "--query evaluation failed for '" + expression + "': " + result.error().message));
  }
  return std::move(*result);
}

}  // namespace zib::agent
