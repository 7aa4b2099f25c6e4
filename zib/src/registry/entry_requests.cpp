#include "zib/src/registry/entry_requests.hpp"
#include "zib/src/registry/registry_command.hpp"

#include <deque>
#include <string>
#include <utility>

#include "zib/src/cli/low_level/low_level_table.hpp"

namespace zib::jovzib::registry {
namespace {

// The request rows of every action whose entry states a request, made once:
// their texts live as long as the parser's tables.
const std::deque<std::pair<std::string, EntryRequest>>& stated_requests() {
  static const std::deque<std::pair<std::string, EntryRequest>> rows = [] {
    std::deque<std::pair<std::string, EntryRequest>> made;
    for (const cli::GroupRow& group : cli::low_level_groups()) {
      for (const cli::ActionRow& action : group.actions) {
        if (action.request.method.empty()) continue;
        made.emplace_back(registry_command(group.name, action.name), EntryRequest{});
        EntryRequest& row = made.back().second;
        row.command = made.back().first;
        row.api = action.request.api;
        row.method = action.request.method;
        row.risk = action.request.risk;
        row.deletes_data = action.request.deletes_data;
      }
    }
    return made;
  }();
  return rows;
}

}  // namespace

const EntryRequest* find_entry_request(std::string_view command) {
  for (const auto& [name, row] : stated_requests()) {
    if (name == command) return &row;
  }
  return nullptr;
}

}  // namespace zib::jovzib::registry
