/*
 * Pairs a get action with its set by swapping the prefix: "get-lifecycle" looks for
 * "set-lifecycle" among the group's actions, and only a hit returns AsSent.
 */
#include "zib/src/domain/core/document_keys.hpp"

#include <algorithm>
#include <string>

namespace zib::jovzib::domain {

BodyKeys answer_keys(std::string_view action, std::span<const std::string_view> actions) {
  constexpr std::string_view kGet = "get";
  if (!action.starts_with(kGet)) return BodyKeys::SnakeCase;
  const std::string_view rest = action.substr(kGet.size());
  // "getter" leaves "ter" and is no get.
  if (!rest.empty() && !rest.starts_with('-')) return BodyKeys::SnakeCase;
  const std::string set = "set" + std::string(rest);
  const bool settable = std::find(actions.begin(), actions.end(), set) != actions.end();
  return settable ? BodyKeys::AsSent : BodyKeys::SnakeCase;
}

}  // namespace zib::jovzib::domain
