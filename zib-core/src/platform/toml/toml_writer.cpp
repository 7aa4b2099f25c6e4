#include "platform/toml/toml_writer.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/toml/toml_reader.hpp"
#include "platform/unicode/utf8.hpp"

namespace zib::platform {

namespace {

bool is_bare_key(std::string_view key) {
  if (key.empty()) return false;
  for (const char c : key) {
    const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                         c == '_' || c == '-';
    if (!allowed) return false;
  }
  return true;
}

void append_escaped_char(std::string& out, char c) {
  switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\b': out += "\\b"; return;
    case '\t': out += "\\t"; return;
    case '\n': out += "\\n"; return;
    case '\f': out += "\\f"; return;
    case '\r': out += "\\r"; return;
    default: break;
  }
  const auto byte = static_cast<unsigned char>(c);
  if (byte < 0x20 || byte == 0x7F) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(byte));
    out += buffer;
    return;
  }
  out += c;
}

std::string basic_string(std::string_view text) {
  const std::string valid = replace_invalid_utf8(text);
  std::string out = "\"";
  for (const char c : valid) append_escaped_char(out, c);
  out += '"';
  return out;
}

std::string key_text(std::string_view key) { return is_bare_key(key) ? std::string(key) : basic_string(key); }

std::string float_text(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, result.ptr);
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

std::string value_text(const TomlValue& value);

std::string array_text(const TomlValue::Array& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ", ";
    out += value_text(items[i]);
  }
  out += ']';
  return out;
}

std::string value_text(const TomlValue& value) {
  struct Visitor {
    std::string operator()(const std::string& text) const { return basic_string(text); }
    std::string operator()(std::int64_t number) const { return std::to_string(number); }
    std::string operator()(double number) const { return float_text(number); }
    std::string operator()(bool flag) const { return flag ? "true" : "false"; }
    std::string operator()(const TomlValue::Array& items) const { return array_text(items); }
  };
  return std::visit(Visitor{}, value.data());
}

void write_entries(std::string& out, const TomlTable& table) {
  for (const auto& entry : table.entries()) out += key_text(entry.key) + " = " + value_text(entry.value) + '\n';
}

void write_table(std::string& out, std::vector<std::string>& path, const TomlTable& table) {
  const bool implied_by_sub_tables = table.entries().empty() && !table.tables().empty();
  if (!implied_by_sub_tables) {
    if (!out.empty()) out += '\n';
    out += '[';
    for (std::size_t i = 0; i < path.size(); ++i) {
      if (i > 0) out += '.';
      out += key_text(path[i]);
    }
    out += "]\n";
    write_entries(out, table);
  }
  for (const auto& [key, child] : table.tables()) {
    path.push_back(key);
    write_table(out, path, child);
    path.pop_back();
  }
}

std::string dotted(const std::vector<std::string>& path) {
  std::string out;
  for (const auto& key : path) out += (out.empty() ? "" : ".") + key_text(key);
  return out;
}

Expected<TomlValue, TomlError> value_from_json(const nlohmann::ordered_json& value,
                                               const std::vector<std::string>& path) {
  using Kind = nlohmann::ordered_json::value_t;
  switch (value.type()) {
    case Kind::string: return TomlValue::text(value.get<std::string>());
    case Kind::boolean: return TomlValue::boolean(value.get<bool>());
    case Kind::number_integer: return TomlValue::integer(value.get<std::int64_t>());
    case Kind::number_unsigned: {
      auto converted = TomlValue::unsigned_integer(value.get<std::uint64_t>());
      if (!converted) return Unexpected(TomlError{converted.error().message + " at `" + dotted(path) + "`", 0, 0});
      return converted;
    }
    case Kind::number_float: return TomlValue::floating(value.get<double>());
    case Kind::array: {
      TomlValue::Array items;
      for (const auto& element : value) {
        if (element.is_object())
          return Unexpected(TomlError{"a table inside an array is not supported at `" + dotted(path) + "`", 0, 0});
        auto item = value_from_json(element, path);
        if (!item) return item;
        items.push_back(std::move(*item));
      }
      return TomlValue::array(std::move(items));
    }
    default:
      return Unexpected(TomlError{"TOML has no " + std::string(value.type_name()) + " value at `" + dotted(path) + "`", 0, 0});
  }
}

Expected<void, TomlError> fill_table(TomlTable& table, const nlohmann::ordered_json& object,
                                     std::vector<std::string>& path) {
  if (path.size() >= kMaxTomlNesting) {
    return Unexpected(TomlError{"the document nests deeper than " + std::to_string(kMaxTomlNesting) +
                                    " levels at `" + dotted(path) + "`",
                                0, 0});
  }
  for (const auto& [key, member] : object.items()) {
    path.push_back(key);
    if (member.is_object()) {
      auto filled = fill_table(table.table(key), member, path);
      if (!filled) return filled;
    } else {
      auto value = value_from_json(member, path);
      if (!value) return Unexpected(std::move(value).error());
      table.set(key, std::move(*value));
    }
    path.pop_back();
  }
  return {};
}

}  // namespace

std::string write_toml(const TomlDocument& document) {
  std::string out;
  write_entries(out, document);
  std::vector<std::string> path;
  for (const auto& [key, table] : document.tables()) {
    path.assign(1, key);
    write_table(out, path, table);
  }
  return out;
}

Expected<TomlDocument, TomlError> toml_document_from_json(const nlohmann::ordered_json& object) {
  if (!object.is_object()) return Unexpected(TomlError{"a TOML document must be a table", 0, 0});
  TomlDocument document;
  std::vector<std::string> path;
  auto filled = fill_table(document, object, path);
  if (!filled) return Unexpected(std::move(filled).error());
  return document;
}

}  // namespace zib::platform
