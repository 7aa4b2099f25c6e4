#pragma once

// A TOML document as it is to be written: key/value lines and sub-tables,
// each in the order they were added.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/base/expected.hpp"
#include "platform/toml/toml_error.hpp"

namespace zib::platform {

// One value of a key/value line: a string, an integer, a float, a boolean or
// an inline array of such values.
class TomlValue {
 public:
  using Array = std::vector<TomlValue>;
  using Data = std::variant<std::string, std::int64_t, double, bool, Array>;

  static TomlValue text(std::string value) { return TomlValue(Data(std::move(value))); }
  static TomlValue integer(std::int64_t value) { return TomlValue(Data(value)); }
  // TOML integers are signed 64-bit: above 9223372036854775807 this fails.
  static Expected<TomlValue, TomlError> unsigned_integer(std::uint64_t value);
  static TomlValue floating(double value) { return TomlValue(Data(value)); }
  static TomlValue boolean(bool value) { return TomlValue(Data(value)); }
  static TomlValue array(Array items) { return TomlValue(Data(std::move(items))); }

  const Data& data() const { return data_; }

  friend bool operator==(const TomlValue&, const TomlValue&) = default;

 private:
  explicit TomlValue(Data data) : data_(std::move(data)) {}
  Data data_;
};

// A table: key/value lines and named sub-tables. The root table of a
// document has no header; every other table is written as `[a.b]` under
// the path of its keys.
class TomlTable {
 public:
  struct Entry {
    std::string key;
    TomlValue value;
    friend bool operator==(const Entry&, const Entry&) = default;
  };

  // Sets a key/value line. A key that is already a line keeps its place and
  // takes the new value; a sub-table of the same name is removed.
  TomlTable& set(std::string key, TomlValue value);

  // The sub-table of that name, added after the existing sub-tables when it
  // is missing. A key/value line of the same name is removed.
  TomlTable& table(const std::string& key);

  const std::vector<Entry>& entries() const { return entries_; }
  const std::vector<std::pair<std::string, TomlTable>>& tables() const { return tables_; }

  const TomlValue* find(std::string_view key) const;
  const TomlTable* find_table(std::string_view key) const;

  bool empty() const { return entries_.empty() && tables_.empty(); }

  friend bool operator==(const TomlTable&, const TomlTable&) = default;

 private:
  std::vector<Entry> entries_;
  std::vector<std::pair<std::string, TomlTable>> tables_;
};

// A whole document is its root table.
using TomlDocument = TomlTable;

}  // namespace zib::platform
