#include "platform/toml/toml_document.hpp"

#include <algorithm>
#include <limits>

namespace zib::platform {

Expected<TomlValue, TomlError> TomlValue::unsigned_integer(std::uint64_t value) {
  constexpr auto kLargest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (value > kLargest) {
    return Unexpected(TomlError{"integer " + std::to_string(value) +
                                    " is out of range for TOML (largest is " + std::to_string(kLargest) +
                                    ")",
                                0, 0});
  }
  return integer(static_cast<std::int64_t>(value));
}

TomlTable& TomlTable::set(std::string key, TomlValue value) {
  std::erase_if(tables_, [&](const auto& table) { return table.first == key; });
  const auto existing =
      std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) { return entry.key == key; });
  if (existing != entries_.end()) {
    existing->value = std::move(value);
  } else {
    entries_.push_back(Entry{std::move(key), std::move(value)});
  }
  return *this;
}

TomlTable& TomlTable::table(const std::string& key) {
  std::erase_if(entries_, [&](const Entry& entry) { return entry.key == key; });
  const auto existing =
      std::find_if(tables_.begin(), tables_.end(), [&](const auto& table) { return table.first == key; });
  if (existing != tables_.end()) return existing->second;
  tables_.emplace_back(key, TomlTable());
  return tables_.back().second;
}

const TomlValue* TomlTable::find(std::string_view key) const {
  for (const auto& entry : entries_)
    if (entry.key == key) return &entry.value;
  return nullptr;
}

const TomlTable* TomlTable::find_table(std::string_view key) const {
  for (const auto& [name, table] : tables_)
    if (name == key) return &table;
  return nullptr;
}

}  // namespace zib::platform
