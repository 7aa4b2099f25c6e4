/*
 * Converts JSON or XML listing bodies into one JSON shape and reads listed objects and fields out
 * of it. normalize_listing_response parses the body, turns keys into snake_case and peels off
 * wrapper objects until a listing key shows up. extract_list_items then finds the entries in that
 * value, and listed_object_from_json turns one entry into a ListedObject. The remaining helpers
 * count, search or print such data and keep no state.
 */
#include "zib/src/handler/common/listing.hpp"

#include <array>
#include <set>

#include <pugixml.hpp>

#include "handler_common/ascii_case.hpp"
#include "platform/json/json_io.hpp"
#include "platform/text/whitespace.hpp"
#include "zib/src/handler/common/size_values.hpp"

namespace zib::jovzib::handler {

namespace {

using agent::CliError;
using platform::Unexpected;

// Bounds the wrapper layers peeled in one call; whatever is left after eight rounds is returned as
// it is. An embedded string body starts a count of its own.
constexpr int kUnwrapLimit = 8;

// Compared after key normalization, so entries here and in kWrapperKeys must be in snake_case to
// match.
constexpr std::array<std::string_view, 12> kListingKeys{
    "contents",     "objects",   "common_prefixes", "common_prefix",
    "uploads",      "parts",     "versions",        "delete_markers",
    "is_truncated", "key_count", "next_continuation_token", "next_marker"};

constexpr std::array<std::string_view, 7> kWrapperKeys{
    "result", "data", "body", "payload", "response", "list_bucket_result", "list_objects_result"};

bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }

bool holds_listing_key(const nlohmann::json& value) {
  for (const auto key : kListingKeys) {
    if (value.contains(std::string(key))) return true;
  }
  return false;
}

// An element without child elements becomes its text; any other becomes an object, and its
// attributes and loose text are dropped. A name seen once holds the bare value, so a listing with
// a single Contents yields an object, not an array, which extract_list_items allows for.
nlohmann::json element_to_json(const pugi::xml_node& node) {
  bool has_child_elements = false;
  for (const auto& child : node.children()) {
    if (child.type() == pugi::node_element) {
      has_child_elements = true;
      break;
    }
  }
  if (!has_child_elements) {
    std::string text;
    for (const auto& child : node.children()) {
      if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
        text += child.value();
      }
    }
    return text;
  }
  nlohmann::json object = nlohmann::json::object();
  std::set<std::string> repeated;
  for (const auto& child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    const std::string name = child.name();
    nlohmann::json value = element_to_json(child);
    if (!object.contains(name)) {
      object[name] = std::move(value);
    } else if (repeated.contains(name)) {
      object[name].push_back(std::move(value));
    } else {
      // The second occurrence turns the stored value into an array of two; repeated remembers
      // this, so a third is simply appended.
      object[name] = nlohmann::json::array({std::move(object[name]), std::move(value)});
      repeated.insert(name);
    }
  }
  return object;
}

platform::Expected<nlohmann::json, CliError> normalize_with_limit(std::string_view body,
                                                                  std::string_view label) {
  const std::string_view trimmed = platform::trim_unicode_whitespace(body);
  nlohmann::json value;
  if (trimmed.starts_with('<')) {
    auto converted = xml_to_json(body);
    if (!converted) {
      return Unexpected(CliError::validation(std::string(label) +
                                             " response XML parse failed: " + converted.error()));
    }
    value = std::move(*converted);
  } else {
    auto parsed = platform::parse_json_strict(body);
    if (!parsed) {
      return Unexpected(CliError::validation(std::string(label) +
                                             " response must be JSON or XML: " +
                                             parsed.error().message));
    }
    value = std::move(*parsed);
  }
  // Must precede the loop, whose key tests expect snake_case.
  value = normalize_json_keys(value);
  for (int round = 0; round < kUnwrapLimit; ++round) {
    // A listing key on this level stops the unwrapping, even if a wrapper key such as "data" sits
    // beside it.
    if (!value.is_object() || holds_listing_key(value)) break;
    const auto wrapper = std::find_if(kWrapperKeys.begin(), kWrapperKeys.end(), [&](auto key) {
      return value.contains(std::string(key));
    });
    if (wrapper == kWrapperKeys.end()) break;
    // Moved into a separate variable first, because it is part of the value about to be replaced.
    nlohmann::json inner = std::move(value[std::string(*wrapper)]);
    // A wrapper may carry the real body as text. If that text does not parse, its error is
    // dropped, the string stays as the value, and the next round ends the loop because it is not
    // an object.
    if (inner.is_string()) {
      auto embedded = normalize_with_limit(inner.get_ref<const std::string&>(),
                                           "embedded response body");
      if (embedded) inner = std::move(*embedded);
    }
    value = std::move(inner);
  }
  return value;
}

// Negative and fractional numbers give no size; strings are left to parse_decimal_u64.
std::optional<std::uint64_t> usable_size(const nlohmann::json& member) {
  if (member.is_number_unsigned()) return member.get<std::uint64_t>();
  if (member.is_number_integer() && member.get<std::int64_t>() >= 0) {
    return static_cast<std::uint64_t>(member.get<std::int64_t>());
  }
  if (member.is_string()) return parse_decimal_u64(member.get_ref<const std::string&>(), true);
  return std::nullopt;
}

}  // namespace

// An underscore goes in only where a capital follows a lowercase letter, and runs of separators
// collapse to one. "NextMarker" becomes "next_marker", "ETag" becomes "etag" and "a--b" becomes
// "a_b".
std::string snake_case_key(std::string_view key) {
  std::string out;
  out.reserve(key.size() + 4);
  char previous = '\0';
  for (char c : key) {
    if (c == '-' || c == ' ' || c == '\t') c = '_';
    if (is_upper(c) && is_lower(previous) && !out.ends_with('_')) out += '_';
    if (c == '_' && out.ends_with('_')) {
      previous = c;
      continue;
    }
    out += is_upper(c) ? static_cast<char>(c - 'A' + 'a') : c;
    previous = c;
  }
  return out;
}

nlohmann::json normalize_json_keys(const nlohmann::json& value) {
  if (value.is_array()) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& element : value) list.push_back(normalize_json_keys(element));
    return list;
  }
  if (!value.is_object()) return value;
  nlohmann::json object = nlohmann::json::object();
  for (const auto& [key, member] : value.items()) {
    // If two keys normalize to the same name, the later one in iteration order wins. The JSON
    // object iterates in sorted order, so "size" replaces "Size".
    object[snake_case_key(key)] = normalize_json_keys(member);
  }
  return object;
}

platform::Expected<nlohmann::json, std::string> xml_to_json(std::string_view xml) {
  pugi::xml_document document;
  const auto result = document.load_buffer(xml.data(), xml.size(), pugi::parse_default);
  if (!result) {
    return Unexpected(std::string(result.description()) + " at offset " +
                      std::to_string(result.offset));
  }
  const auto root = document.document_element();
  if (!root) return Unexpected(std::string("no root element"));
  nlohmann::json value = nlohmann::json::object();
  // The root name is kept as the only key; a root such as ListBucketResult then counts as a
  // wrapper and is peeled off by the normalization.
  value[root.name()] = element_to_json(root);
  return value;
}

platform::Expected<nlohmann::json, CliError> normalize_listing_response(std::string_view body,
                                                                        std::string_view label) {
  return normalize_with_limit(body, label);
}

// The pointers refer into value, which must outlive them unchanged. The first key holding an array
// or object decides, so an empty array ends the search; a member of another type passes it on to
// the next key.
std::vector<const nlohmann::json*> extract_list_items(const nlohmann::json& value,
                                                      const Keys& keys) {
  std::vector<const nlohmann::json*> items;
  if (!value.is_object()) return items;
  for (const auto key : keys) {
    const auto member = value.find(std::string(key));
    if (member == value.end()) continue;
    if (member->is_array()) {
      for (const auto& element : *member) items.push_back(&element);
      return items;
    }
    if (member->is_object()) {
      items.push_back(&*member);
      return items;
    }
  }
  return items;
}

// Non-negative integers come back as decimal text, so a key given as 42 reads "42". Null, boolean,
// negative or fractional members are skipped in favour of the next name.
std::optional<std::string> json_string_field(const nlohmann::json& value, const Keys& keys) {
  if (!value.is_object()) return std::nullopt;
  for (const auto key : keys) {
    const auto member = value.find(std::string(key));
    if (member == value.end()) continue;
    if (member->is_string()) return member->get<std::string>();
    if (member->is_number_unsigned()) return std::to_string(member->get<std::uint64_t>());
    if (member->is_number_integer() && member->get<std::int64_t>() >= 0) {
      return std::to_string(member->get<std::int64_t>());
    }
  }
  return std::nullopt;
}

// An item without a usable key gives nothing. That early return also covers items that are not
// objects, which the size lookup below relies on.
std::optional<ListedObject> listed_object_from_json(const nlohmann::json& item) {
  auto key = json_string_field(item, listing_keys::kKey);
  if (!key) return std::nullopt;
  ListedObject object;
  object.key = std::move(*key);
  for (const auto name : {"size", "Size", "content_length", "ContentLength"}) {
    const auto member = item.find(name);
    if (member == item.end()) continue;
    // An unusable size does not end the search: "size": -1 with "content_length": 7 gives 7.
    if (const auto size = usable_size(*member)) {
      object.size = *size;
      break;
    }
  }
  object.last_modified = json_string_field(item, {"last_modified", "LastModified"});
  object.etag = json_string_field(item, {"etag", "e_tag", "ETag"});
  object.storage_class = json_string_field(item, {"storage_class", "StorageClass"});
  return object;
}

// Types other than object, version and directory still add to item_count and total_bytes. The
// items are moved into the manifest only after the loop has read them.
ListingManifest count_listing_item_types(std::vector<ListingManifestItem> items) {
  ListingManifest manifest;
  for (const auto& item : items) {
    ++manifest.item_count;
    if (item.item_type == "object" || item.item_type == "version") ++manifest.object_count;
    if (item.item_type == "directory") ++manifest.directory_count;
    manifest.total_bytes += item.size;
  }
  manifest.items = std::move(items);
  return manifest;
}

// Searches depth first in key order, so a nested match can beat a direct one: {"a": {"name": "x"},
// "name": "y"} gives "x" for "name". A matching key whose value is not a string is searched inside
// instead.
std::optional<std::string> find_json_string_field(const nlohmann::json& value,
                                                  std::string_view name) {
  if (value.is_array()) {
    for (const auto& element : value) {
      if (auto found = find_json_string_field(element, name)) return found;
    }
    return std::nullopt;
  }
  if (!value.is_object()) return std::nullopt;
  const std::string wanted = handler_common::ascii_lower(name);
  for (const auto& [key, member] : value.items()) {
    if (member.is_string() && handler_common::ascii_lower(key) == wanted) {
      return member.get<std::string>();
    }
    if (auto found = find_json_string_field(member, name)) return found;
  }
  return std::nullopt;
}

// Keeps first-seen order, at the price of scanning the whole list for each new text.
void push_unique_string(std::vector<std::string>& list, std::string_view text) {
  if (std::find(list.begin(), list.end(), text) == list.end()) list.emplace_back(text);
}

// Fields that are not set are left out rather than written as null.
nlohmann::json du_object_entry(const ListedObject& object) {
  nlohmann::json entry = {{"key", object.key}, {"size", object.size}};
  if (object.last_modified) entry["last_modified"] = *object.last_modified;
  if (object.storage_class) entry["storage_class"] = *object.storage_class;
  return entry;
}

}  // namespace zib::jovzib::handler
