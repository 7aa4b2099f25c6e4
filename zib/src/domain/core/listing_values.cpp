#include "zib/src/domain/core/listing_values.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

#include "platform/json/json_io.hpp"
#include "platform/text/whitespace.hpp"
#include "platform/unicode/utf8.hpp"
#include "zib/src/domain/core/xml_json.hpp"

namespace zib::jovzib::domain {

namespace {

using agent::CliError;
using nlohmann::json;
using platform::Unexpected;

constexpr int kMaxUnwrapDepth = 8;

constexpr std::array<std::string_view, 12> kListingKeys = {
    "contents", "objects",  "common_prefixes", "common_prefix",     "uploads",    "parts",
    "versions", "delete_markers", "is_truncated", "key_count", "next_continuation_token", "next_marker"};

constexpr std::array<std::string_view, 7> kWrapperKeys = {
    "result", "data", "body", "payload", "response", "list_bucket_result", "list_objects_result"};

const json* member(const json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(std::string(key));
  return found == object.end() ? nullptr : &*found;
}

bool carries_listing(const json& value) {
  return std::any_of(kListingKeys.begin(), kListingKeys.end(),
                     [&](std::string_view key) { return member(value, key) != nullptr; });
}

platform::Expected<json, CliError> parse_body(std::string_view body, std::string_view operation) {
  // Keys keep their bytes (the body may come as the service sent it);
  // JSON text cannot hold ill-formed UTF-8, so a JSON body is read replaced.
  if (platform::trim_unicode_whitespace(body).starts_with('<')) {
    auto converted = xml_to_json(body, BodyBytes::Kept);
    if (!converted) {
      return Unexpected(CliError::validation(std::string(operation) + " response XML parse failed: " + converted.error()));
    }
    return normalize_json_keys(*converted);
  }
  auto parsed = platform::parse_json_strict(platform::replace_invalid_utf8(body));
  if (!parsed) {
    return Unexpected(
        CliError::validation(std::string(operation) + " response must be JSON or XML: " + parsed.error().message));
  }
  return normalize_json_keys(*parsed);
}

std::optional<std::uint64_t> non_negative_integer(const json& value) {
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  if (value.is_number_integer() && value.get<std::int64_t>() >= 0) {
    return static_cast<std::uint64_t>(value.get<std::int64_t>());
  }
  return std::nullopt;
}

template <typename Number>
std::optional<Number> decimal_text(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  Number value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<std::uint64_t> json_u64_by_aliases(const json& object, Aliases aliases) {
  for (const std::string_view alias : aliases) {
    const json* value = member(object, alias);
    if (value == nullptr) continue;
    if (const auto number = non_negative_integer(*value)) return number;
    if (value->is_string()) {
      if (const auto number = decimal_text<std::uint64_t>(value->get_ref<const std::string&>())) return number;
    }
  }
  return std::nullopt;
}

}  // namespace

platform::Expected<nlohmann::json, agent::CliError> normalize_listing_value(std::string_view body,
                                                                           std::string_view operation) {
  auto value = parse_body(body, operation);
  if (!value) return value;
  for (int depth = 0; depth < kMaxUnwrapDepth && value->is_object() && !carries_listing(*value); ++depth) {
    const json* inner = nullptr;
    for (const std::string_view wrapper : kWrapperKeys) {
      if ((inner = member(*value, wrapper)) != nullptr) break;
    }
    if (inner == nullptr) break;
    json next = *inner;
    if (next.is_string()) {
      // An embedded body that cannot be read stays the text it is.
      if (auto embedded = normalize_listing_value(next.get_ref<const std::string&>(), "embedded response body")) {
        next = std::move(*embedded);
      }
    }
    *value = std::move(next);
  }
  return value;
}

std::vector<const nlohmann::json*> list_item_refs(const nlohmann::json& object, AliasSpan aliases) {
  std::vector<const json*> items;
  for (const std::string_view alias : aliases) {
    const json* value = member(object, alias);
    if (value == nullptr) continue;
    if (value->is_array()) {
      for (const auto& element : *value) items.push_back(&element);
      return items;
    }
    if (value->is_object()) {
      items.push_back(value);
      return items;
    }
  }
  return items;
}

std::vector<nlohmann::json> extract_list_items(const nlohmann::json& object, Aliases aliases) {
  std::vector<json> items;
  for (const json* item : list_item_refs(object, AliasSpan(aliases.begin(), aliases.size()))) {
    items.push_back(*item);
  }
  return items;
}

std::optional<std::string> json_string_field(const nlohmann::json& object, AliasSpan aliases) {
  for (const std::string_view alias : aliases) {
    const json* value = member(object, alias);
    if (value == nullptr) continue;
    if (value->is_string()) return value->get<std::string>();
    if (const auto number = non_negative_integer(*value)) return std::to_string(*number);
  }
  return std::nullopt;
}

std::optional<std::string> json_string_field(const nlohmann::json& object, Aliases aliases) {
  return json_string_field(object, AliasSpan(aliases.begin(), aliases.size()));
}

std::optional<std::string> common_prefix_value(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  const json* found = member(value, "Prefix");
  if (found == nullptr) found = member(value, "prefix");
  if (found == nullptr || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

std::optional<bool> json_bool_by_aliases(const nlohmann::json& object, Aliases aliases) {
  for (const std::string_view alias : aliases) {
    const json* value = member(object, alias);
    if (value == nullptr) continue;
    if (value->is_boolean()) return value->get<bool>();
    if (value->is_string()) {
      std::string text = value->get<std::string>();
      for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      if (text == "true") return true;
      if (text == "false") return false;
    }
  }
  return std::nullopt;
}

std::optional<std::uint32_t> json_u32_by_aliases(const nlohmann::json& object, Aliases aliases) {
  for (const std::string_view alias : aliases) {
    const json* value = member(object, alias);
    if (value == nullptr) continue;
    if (const auto number = non_negative_integer(*value);
        number && *number <= std::numeric_limits<std::uint32_t>::max()) {
      return static_cast<std::uint32_t>(*number);
    }
    if (value->is_string()) {
      if (const auto number = decimal_text<std::uint32_t>(value->get_ref<const std::string&>())) return number;
    }
  }
  return std::nullopt;
}

std::optional<ListedObject> parse_listed_object(const nlohmann::json& entry) {
  auto key = json_string_field(entry, {"key", "Key"});
  if (!key) return std::nullopt;
  ListedObject object;
  object.key = std::move(*key);
  object.size = json_u64_by_aliases(entry, {"size", "Size", "content_length", "ContentLength"}).value_or(0);
  object.last_modified = json_string_field(entry, {"last_modified", "LastModified"});
  object.etag = json_string_field(entry, {"etag", "e_tag", "ETag"});
  object.storage_class = json_string_field(entry, {"storage_class", "StorageClass"});
  return object;
}

}  // namespace zib::jovzib::domain
