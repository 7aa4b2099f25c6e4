/*
 * Reads single values in two families that share one contract: a failure is returned, success is
 * nullopt, and `out` is written only on success. The JSON readers check the node's kind and copy
 * its value. The XML readers first gather the element's text with read_xml_text and then hand it
 * to the same text parsers that callers can use directly. JSON failures carry an offset taken from
 * the node, while XML and text failures carry 0.
 */
#include "zib/src/domain/core/field_values.hpp"

#include <array>
#include <nlohmann/json.hpp>

namespace zib::jovzib::domain {

namespace {

constexpr std::string_view kXmlBlank = " \t\r\n";

// The result is a view into `text`, so it lives no longer than that; blank input gives an empty
// view.
std::string_view trim_xml_blank(std::string_view text) {
  const auto first = text.find_first_not_of(kXmlBlank);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kXmlBlank);
  return text.substr(first, last - first + 1);
}

ReadStatus failure_at(const JsonNode& node, std::string message) {
  return ReadFailure{std::move(message), platform::failure_offset(node, kStorageBinding)};
}

}  // namespace

ReadFailure json_type_failure(const JsonNode& node, std::string_view expected) {
  return platform::invalid_type_failure(node, expected, kStorageBinding);
}

ReadStatus read_json_text(std::string& out, const JsonNode& node) {
  if (node.kind != JsonNode::Kind::String) return json_type_failure(node, "a string");
  out = node.text;
  return std::nullopt;
}

ReadStatus read_json_unsigned(std::uint64_t& out, const JsonNode& node, UnsignedType type) {
  if (node.kind == JsonNode::Kind::Unsigned && node.unsigned_value <= type.max) {
    out = node.unsigned_value;
    return std::nullopt;
  }
  // An integer outside the type is an invalid value, not an invalid type: 4294967296 read as u32
  // gives "invalid value: integer `4294967296`, expected u32", and -1 lands here too. A float such
  // as 1.0 falls through to the type failure.
  if (node.kind == JsonNode::Kind::Unsigned || node.kind == JsonNode::Kind::Negative)
    return failure_at(node, "invalid value: " + describe_json_value(node) + ", expected " +
                                std::string(type.name));
  return json_type_failure(node, type.name);
}

ReadStatus read_json_boolean(bool& out, const JsonNode& node) {
  if (node.kind != JsonNode::Kind::Boolean) return json_type_failure(node, "a boolean");
  out = node.boolean;
  return std::nullopt;
}

// Each run of plain text is trimmed by itself before it is joined, so runs "a " and " b" parted by
// a comment give "ab". An element without text gives an empty string, not a failure.
ReadStatus read_xml_text(std::string& out, const pugi::xml_node& element) {
  std::string text;
  for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
    switch (child.type()) {
      case pugi::node_element:
        return ReadFailure{"invalid type: map, expected a string", 0};
      case pugi::node_pcdata:
        text += trim_xml_blank(child.value());
        break;
      case pugi::node_cdata:
        text += child.value();
        break;
      default:
        break;
    }
  }
  out = std::move(text);
  return std::nullopt;
}

ReadStatus parse_unsigned_text(std::uint64_t& out, std::string_view text, UnsignedType type) {
  if (text.empty()) return ReadFailure{"cannot parse integer from empty string", 0};
  std::string_view digits = text.front() == '+' ? text.substr(1) : text;
  if (digits.empty()) return ReadFailure{"invalid digit found in string", 0};
  std::uint64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return ReadFailure{"invalid digit found in string", 0};
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tests for overflow before multiplying. For u32, 429496729 followed by 5 passes, since
    // (4294967295 - 5) / 10 is 429496729; followed by 6 the bound drops to 429496728 and the
    // number is refused. `type.max` must be at least 9, or the subtraction wraps.
    if (value > (type.max - digit) / 10) return ReadFailure{"number too large to fit in target type", 0};
    value = value * 10 + digit;
  }
  out = value;
  return std::nullopt;
}

// Matching is exact, so "tRUE" and "Y" are refused.
ReadStatus parse_boolean_word(bool& out, std::string_view text) {
  static constexpr std::array<std::string_view, 9> kTrue = {"true", "True", "TRUE", "t", "1",
                                                            "yes",  "Yes",  "YES",  "y"};
  static constexpr std::array<std::string_view, 9> kFalse = {"false", "False", "FALSE", "f", "0",
                                                             "no",    "No",    "NO",    "n"};
  for (const auto word : kTrue) {
    if (text == word) {
      out = true;
      return std::nullopt;
    }
  }
  for (const auto word : kFalse) {
    if (text == word) {
      out = false;
      return std::nullopt;
    }
  }
  // The JSON dump quotes and escapes the word. The replace handler is needed because the default
  // one throws on ill-formed UTF-8.
  return ReadFailure{"invalid boolean " + nlohmann::json(std::string(text)).dump(
                                              -1, ' ', false, nlohmann::json::error_handler_t::replace),
                     0};
}

ReadStatus read_xml_unsigned(std::uint64_t& out, const pugi::xml_node& element, UnsignedType type) {
  std::string text;
  if (auto failure = read_xml_text(text, element)) return failure;
  return parse_unsigned_text(out, text, type);
}

ReadStatus read_xml_boolean(bool& out, const pugi::xml_node& element) {
  std::string text;
  if (auto failure = read_xml_text(text, element)) return failure;
  return parse_boolean_word(out, text);
}

// Cuts at the first colon only: "ns:Key" gives "Key", "a:b:c" gives "b:c".
std::string_view local_name(std::string_view name) {
  const auto colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool is_blank_xml_text(std::string_view text) {
  return text.find_first_not_of(kXmlBlank) == std::string_view::npos;
}

}  // namespace zib::jovzib::domain
