#pragma once

// Table-driven reading and writing of the TOML records of the configuration
// and credentials files. A record is described by a list of RecordFields (main
// key, optional alias, reader, writer); one generic reader applies the rules
// both files share: a table or a positional array, keys matched exactly,
// unknown keys and fields given twice refused, values of the field's kind only.
//
// Internal to the infra library: the JSON form is what the TOML reader gives.

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "infra/member_of.hpp"
#include "infra/toml_record/toml_output.hpp"
#include "platform/base/expected.hpp"

namespace zib::infra::toml_record {

using Json = nlohmann::ordered_json;

template <typename R>
struct RecordField {
  std::string_view key;
  std::string_view alias;  // empty when the field has no alias
  bool (*read)(R& record, const Json& value);
  // Appends the field to the table's lines when present; nullptr for fields
  // that are written as sub-tables or never written.
  platform::Expected<void, std::string> (*write)(const R& record, std::string_view key,
                                                 TomlLines& lines);
};

// The list of fields of a record type, in record order. Specialised next to
// each record (config_toml.cpp, credentials_toml.cpp).
template <typename R>
std::span<const RecordField<R>> record_fields();

namespace detail {

template <typename T>
struct optional_inner;
template <typename T>
struct optional_inner<std::optional<T>> {
  using type = T;
};

inline bool is_toml_integer(const Json& value) {
  return value.is_number_integer();  // floats are not integers here
}

inline std::optional<std::uint64_t> non_negative_integer(const Json& value) {
  if (!is_toml_integer(value)) return std::nullopt;
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  const auto signed_value = value.get<std::int64_t>();
  if (signed_value < 0) return std::nullopt;
  return static_cast<std::uint64_t>(signed_value);
}

}  // namespace detail

// A text field takes only a TOML string.
bool is_toml_string(const Json& value);

template <typename R>
bool read_record(R& out, const Json& value);

// Converts one TOML value to a field value of type T; nullopt when the value
// is of another kind or out of range.
template <typename T>
std::optional<T> read_value(const Json& value) {
  if constexpr (std::is_same_v<T, std::string>) {
    if (!is_toml_string(value)) return std::nullopt;
    return value.get<std::string>();
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!value.is_boolean()) return std::nullopt;
    return value.get<bool>();
  } else if constexpr (std::is_same_v<T, std::uint32_t>) {
    const auto number = detail::non_negative_integer(value);
    if (!number || *number > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    return static_cast<std::uint32_t>(*number);
  } else if constexpr (std::is_same_v<T, std::uint64_t>) {
    return detail::non_negative_integer(value);
  } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
    if (!value.is_array()) return std::nullopt;
    std::vector<std::string> items;
    for (const auto& item : value) {
      if (!is_toml_string(item)) return std::nullopt;
      items.push_back(item.get<std::string>());
    }
    return items;
  } else {
    T record{};
    if (!read_record(record, value)) return std::nullopt;
    return record;
  }
}

// Reader of the member `Member` (an optional, or a plain list).
template <auto Member>
bool read_member(typename member_of<decltype(Member)>::record& record,
                 const Json& value) {
  using Stored = typename member_of<decltype(Member)>::value;
  if constexpr (std::is_same_v<Stored, std::vector<std::string>>) {
    auto items = read_value<Stored>(value);
    if (!items) return false;
    record.*Member = std::move(*items);
  } else {
    auto parsed = read_value<typename detail::optional_inner<Stored>::type>(value);
    if (!parsed) return false;
    record.*Member = std::move(*parsed);
  }
  return true;
}

// Writer of the member `Member`: nothing when absent (or an empty list).
template <auto Member>
platform::Expected<void, std::string> write_member(
    const typename member_of<decltype(Member)>::record& record, std::string_view key,
    TomlLines& lines) {
  using Stored = typename member_of<decltype(Member)>::value;
  const auto& stored = record.*Member;
  if constexpr (std::is_same_v<Stored, std::vector<std::string>>) {
    if (!stored.empty()) lines.push_back({std::string(key), TomlScalar{stored}});
  } else {
    if (!stored) return {};
    using Inner = typename detail::optional_inner<Stored>::type;
    if constexpr (std::is_same_v<Inner, std::uint64_t> || std::is_same_v<Inner, std::uint32_t>) {
      auto integer = toml_integer(*stored, key);
      if (!integer) return platform::Unexpected(std::move(integer).error());
      lines.push_back({std::string(key), TomlScalar{*integer}});
    } else {
      lines.push_back({std::string(key), TomlScalar{*stored}});
    }
  }
  return {};
}

// A field that is read and written under `key` (and `alias` on reading).
template <auto Member>
constexpr auto field(std::string_view key, std::string_view alias = {}) {
  using Record = typename member_of<decltype(Member)>::record;
  return RecordField<Record>{key, alias, &read_member<Member>, &write_member<Member>};
}

// A field that is read but written elsewhere (a sub-table) or never.
template <auto Member>
constexpr auto read_only_field(std::string_view key, std::string_view alias = {}) {
  using Record = typename member_of<decltype(Member)>::record;
  return RecordField<Record>{key, alias, &read_member<Member>, nullptr};
}

// Reads a record: a table whose keys each name one field (by key or alias,
// exactly), every field at most once; or an array with one value per field
// in record order.
template <typename R>
bool read_record(R& out, const Json& value) {
  const auto fields = record_fields<R>();
  if (value.is_array()) {
    if (value.size() != fields.size()) return false;
    for (std::size_t index = 0; index < fields.size(); ++index) {
      if (!fields[index].read(out, value[index])) return false;
    }
    return true;
  }
  if (!value.is_object()) return false;
  std::vector<bool> seen(fields.size(), false);
  for (auto entry = value.begin(); entry != value.end(); ++entry) {
    const std::string& key = entry.key();
    std::size_t index = 0;
    while (index < fields.size() && fields[index].key != key &&
           (fields[index].alias.empty() || fields[index].alias != key)) {
      ++index;
    }
    if (index == fields.size() || seen[index]) return false;
    seen[index] = true;
    if (!fields[index].read(out, entry.value())) return false;
  }
  return true;
}

// The key = value lines of a record's present scalar fields, in record order.
template <typename R>
platform::Expected<TomlLines, std::string> write_record_lines(const R& record) {
  TomlLines lines;
  for (const auto& spec : record_fields<R>()) {
    if (spec.write == nullptr) continue;
    auto written = spec.write(record, spec.key, lines);
    if (!written) return platform::Unexpected(std::move(written).error());
  }
  return lines;
}

}  // namespace zib::infra::toml_record
