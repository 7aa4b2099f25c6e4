#include "platform/toml/toml_reader.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <toml++/toml.h>

#include "platform/toml/toml_nesting.hpp"
#include "platform/unicode/utf8.hpp"

namespace zib::platform {

namespace {

std::string two_digits(unsigned value) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02u", value % 100);
  return buffer;
}

std::string date_text(const toml::date& date) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04u-", static_cast<unsigned>(date.year));
  return buffer + two_digits(date.month) + "-" + two_digits(date.day);
}

// HH:MM:SS with the fraction of a second when there is one, without
// trailing zeros.
std::string time_text(const toml::time& time) {
  std::string text = two_digits(time.hour) + ":" + two_digits(time.minute) + ":" + two_digits(time.second);
  if (time.nanosecond != 0) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%09u", static_cast<unsigned>(time.nanosecond));
    std::string fraction = buffer;
    fraction.erase(fraction.find_last_not_of('0') + 1);
    text += "." + fraction;
  }
  return text;
}

std::string offset_text(const toml::time_offset& offset) {
  if (offset.minutes == 0) return "Z";
  const int minutes = offset.minutes < 0 ? -offset.minutes : offset.minutes;
  return (offset.minutes < 0 ? "-" : "+") + two_digits(static_cast<unsigned>(minutes / 60)) + ":" +
         two_digits(static_cast<unsigned>(minutes % 60));
}

std::string date_time_text(const toml::date_time& value) {
  std::string text = date_text(value.date) + "T" + time_text(value.time);
  if (value.offset) text += offset_text(*value.offset);
  return text;
}

// Thrown inside this file only, to leave the conversion at the first date
// when dates are refused; read_toml turns it into an error value.
struct RefusedDate {
  TomlError error;
};

// Thrown inside this file only, when the tree nests deeper than the limit
// after all; the text was checked before parsing, so this is a safety net.
struct TooDeep {
  TomlError error;
};

nlohmann::ordered_json to_json(const toml::node& node, TomlDates dates, std::size_t level);

[[noreturn]] void refuse_date(const toml::node& node) {
  const auto& begin = node.source().begin;
  const auto line = static_cast<std::size_t>(begin.line);
  const auto column = static_cast<std::size_t>(begin.column);
  throw RefusedDate{TomlError{"a date or time is not allowed here, expected a quoted string at line " +
                                  std::to_string(line) + " column " + std::to_string(column),
                              line, column}};
}

// toml++ keeps table members sorted by key; the text's order is recovered
// from where each key was first written.
nlohmann::ordered_json table_to_json(const toml::table& table, TomlDates dates, std::size_t level) {
  std::vector<std::pair<const toml::key*, const toml::node*>> members;
  for (const auto& [key, node] : table) members.emplace_back(&key, &node);
  std::stable_sort(members.begin(), members.end(), [](const auto& a, const auto& b) {
    const auto& left = a.first->source().begin;
    const auto& right = b.first->source().begin;
    return left.line != right.line ? left.line < right.line : left.column < right.column;
  });
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (const auto& [key, node] : members) object[std::string(key->str())] = to_json(*node, dates, level + 1);
  return object;
}

[[noreturn]] void refuse_depth(const toml::node& node) {
  const auto& begin = node.source().begin;
  const auto line = static_cast<std::size_t>(begin.line);
  const auto column = static_cast<std::size_t>(begin.column);
  throw TooDeep{TomlError{"the document nests deeper than " + std::to_string(kMaxTomlNesting) +
                              " levels at line " + std::to_string(line) + " column " +
                              std::to_string(column),
                          line, column}};
}

nlohmann::ordered_json to_json(const toml::node& node, TomlDates dates, std::size_t level) {
  if (level > kMaxTomlNesting) refuse_depth(node);
  if (dates == TomlDates::Refuse && (node.is_date() || node.is_time() || node.is_date_time())) refuse_date(node);
  switch (node.type()) {
    case toml::node_type::table: return table_to_json(*node.as_table(), dates, level);
    case toml::node_type::array: {
      nlohmann::ordered_json array = nlohmann::ordered_json::array();
      for (const auto& element : *node.as_array()) array.push_back(to_json(element, dates, level + 1));
      return array;
    }
    case toml::node_type::string: return node.as_string()->get();
    case toml::node_type::integer: return node.as_integer()->get();
    case toml::node_type::floating_point: return node.as_floating_point()->get();
    case toml::node_type::boolean: return node.as_boolean()->get();
    case toml::node_type::date: return date_text(node.as_date()->get());
    case toml::node_type::time: return time_text(node.as_time()->get());
    case toml::node_type::date_time: return date_time_text(node.as_date_time()->get());
    case toml::node_type::none: break;
  }
  return nullptr;
}

TomlError error_from(const toml::parse_error& error) {
  const auto& begin = error.source().begin;
  const auto line = static_cast<std::size_t>(begin.line);
  const auto column = static_cast<std::size_t>(begin.column);
  std::string message = replace_invalid_utf8(error.description());
  if (line > 0) message += " at line " + std::to_string(line) + " column " + std::to_string(column);
  return TomlError{std::move(message), line, column};
}

}  // namespace

Expected<nlohmann::ordered_json, TomlError> read_toml(std::string_view text, TomlDates dates) {
  if (auto too_deep = toml_detail::find_excess_nesting(text, kMaxTomlNesting)) {
    return Unexpected(std::move(*too_deep));
  }
  try {
    const toml::table table = toml::parse(text);
    return table_to_json(table, dates, 0);
  } catch (const RefusedDate& refused) {
    return Unexpected(refused.error);
  } catch (const TooDeep& too_deep) {
    return Unexpected(too_deep.error);
  } catch (const toml::parse_error& error) {
    return Unexpected(error_from(error));
  } catch (const std::exception& error) {
    return Unexpected(TomlError{std::string("cannot read TOML: ") + error.what(), 0, 0});
  }
}

}  // namespace zib::platform
