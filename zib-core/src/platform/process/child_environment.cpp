#include "platform/process/child_environment.hpp"

#include <algorithm>

#include "platform/env/environment.hpp"

namespace zib::platform::process_detail {
namespace {

bool entry_has_name(std::string_view entry, std::string_view name) {
  return entry.size() > name.size() && entry[name.size()] == '=' && entry.starts_with(name);
}

}  // namespace

std::vector<std::string> build_child_environment(const EnvChanges& changes) {
  std::vector<std::string> entries;
  for (auto& [name, value] : env::snapshot()) entries.push_back(name + "=" + value);

  for (const auto& [name, value] : changes) {
    std::erase_if(entries, [&](const std::string& entry) { return entry_has_name(entry, name); });
    if (value) entries.push_back(name + "=" + *value);
  }
  return entries;
}

std::optional<std::string_view> find_variable(const std::vector<std::string>& environment,
                                              std::string_view name) {
  for (const auto& entry : environment) {
    if (entry_has_name(entry, name)) return std::string_view(entry).substr(name.size() + 1);
  }
  return std::nullopt;
}

}  // namespace zib::platform::process_detail
