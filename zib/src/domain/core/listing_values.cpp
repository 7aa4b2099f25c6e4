/*
 * Turns a listing body into a JSON value and reads fields from it under several spellings.
 * normalize_listing_value parses XML or JSON, passes the keys through normalize_json_keys and then
 * steps through wrapper objects until a listing key appears. The alias readers try names in the
 * order given and move on when a value is absent or unusable, and read_listed_object combines them
 * into one entry. Strings may hold bytes that are not UTF-8, so whatever prints them must replace
 * those bytes first.
 */
#include "zib/src/domain/core/listing_values.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

#include "platform/json/json_io.hpp"
#include "platform/text/whitespace.hpp"
#include "platform/unicode/utf8.hpp"
#include "zib/src/domain/core/xml_json.hpp"
#include "platform/text/ascii_case.hpp"

namespace zib::jovzib::domain {

namespace {

using agent::CliError;
using nlohmann::json;
using platform::Unexpected;

constexpr int kMaxUnwrapDepth = 8;

// Looked up after normalize_json_keys has run, hence the snake_case spelling.
constexpr std::array<std::string_view, 12> kListingKeys = {
    "contents", "objects",  "common_prefixes", "common_prefix",     "uploads",    "parts",
    "versions", "delete_markers", "is_truncated", "key_count", "next_continuation_token", "next_marker"};

// Order matters: where an object has several of these, the first in this list is followed and the
// others are dropped with the object.
constexpr std::array<std::string_view, 7> kWrapperKeys = {
    "result", "data", "body", "payload", "response", "list_bucket_result", "list_objects_result"};

// The pointer refers into `object` and lasts only while that is alive and unchanged. A member
// whose value is null still counts as present; only a missing name or a value that is not an
// object gives nullptr.
const json* member(const json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(std::string(key));
  return found == object.end() ? nullptr : &*found;
}

// Presence is enough: an empty or null "contents" also ends the unwrapping.
bool carries_listing(const json& value) {
  return std::any_of(kListingKeys.begin(), kListingKeys.end(),
                     [&](std::string_view key) { return member(value, key) != nullptr; });
}

// A JSON body whose strings hold bytes that are not UTF-8 is parsed with
// each such byte stood in for by this mark (U+10FFFD) and the character
// U+0100 + the byte; a mark the body holds itself (raw or escaped) is
// doubled. The parsed strings are then given their bytes back, so a key
// keeps the bytes it is stored under instead of becoming another key.
constexpr std::string_view kByteMark = "\xF4\x8F\xBF\xBD";
constexpr char32_t kByteMarkScalar = 0x10FFFD;
constexpr char32_t kMarkedByteBase = 0x100;

bool is_escaped_mark(std::string_view text) {
  return platform::ascii_istarts_with(text, "\\udbff\\udffd");
}

// Byte 0xFF becomes the mark followed by U+01FF, while well-formed characters are copied
// unchanged. unmark_bytes is the inverse and has to change along with this function.
std::string mark_invalid_bytes(std::string_view body) {
  std::string out;
  out.reserve(body.size() + 64);
  std::size_t offset = 0;
  while (offset < body.size()) {
    if (body[offset] == '\\') {
      // The escaped form would become a real mark once parsed, so it is doubled here as well. The
      // escape is two groups of six characters, hence the step of 12.
      if (is_escaped_mark(body.substr(offset))) {
        out.append(kByteMark).append(kByteMark);
        offset += 12;
      } else {
        // Takes the backslash and the byte after it together, so that in an escaped backslash the
        // second one is not mistaken for the start of an escape. At the end of the text substr
        // yields just what is left.
        out.append(body.substr(offset, 2));
        offset += 2;
      }
      continue;
    }
    std::size_t next = offset;
    const auto scalar = platform::decode_utf8_scalar(body, next);
    if (!scalar) {
      out.append(kByteMark);
      platform::append_utf8(out, kMarkedByteBase + static_cast<unsigned char>(body[offset]));
      ++offset;
      continue;
    }
    if (*scalar == kByteMarkScalar) out.append(kByteMark);
    out.append(body.substr(offset, next - offset));
    offset = next;
  }
  return out;
}

std::string unmark_bytes(const std::string& text) {
  if (text.find(kByteMark) == std::string::npos) return text;
  std::string out;
  std::size_t offset = 0;
  while (offset < text.size()) {
    if (text.compare(offset, kByteMark.size(), kByteMark) != 0) {
      out.push_back(text[offset++]);
      continue;
    }
    std::size_t next = offset + kByteMark.size();
    const std::size_t after_mark = next;
    const auto follower = platform::decode_utf8_scalar(text, next);
    // This pair must be consumed whole. For mark, mark, U+01FF it yields one mark and then leaves
    // U+01FF as an ordinary character, just as the body had it.
    if (follower && *follower == kByteMarkScalar) {
      out.append(kByteMark);
      offset = next;
    } else if (follower && *follower >= kMarkedByteBase && *follower < kMarkedByteBase + 0x100) {
      out.push_back(static_cast<char>(*follower - kMarkedByteBase));
      offset = next;
    } else {
      // A mark followed by neither form is kept, and reading resumes right behind it so that the
      // follower is copied normally.
      out.append(kByteMark);
      offset = after_mark;
    }
  }
  return out;
}

// Rebuilds the value recursively, member names included, because keys were marked together with
// the rest of the body. The strings it returns may no longer be UTF-8.
json unmark_value(const json& value) {
  if (value.is_string()) return unmark_bytes(value.get_ref<const std::string&>());
  if (value.is_array()) {
    json out = json::array();
    for (const json& item : value) out.push_back(unmark_value(item));
    return out;
  }
  if (value.is_object()) {
    json out = json::object();
    for (const auto& [name, member] : value.items()) out[unmark_bytes(name)] = unmark_value(member);
    return out;
  }
  return value;
}

// Strings keep the bytes the service sent, UTF-8 or not.
platform::Expected<json, platform::JsonError> parse_json_keeping_bytes(std::string_view body) {
  // A body that is valid UTF-8 needs no marks and is parsed as it stands, so a mark character of
  // its own is left alone.
  if (platform::is_valid_utf8(body)) return platform::parse_json_strict(body);
  auto parsed = platform::parse_json_strict(mark_invalid_bytes(body));
  if (!parsed) return parsed;
  return unmark_value(*parsed);
}

// Both formats end in normalize_json_keys, so later lookups need not know which one the service
// sent. A body that does not start with '<', an empty one included, is judged as JSON.
platform::Expected<json, CliError> parse_body(std::string_view body, std::string_view operation) {
  // Keys keep their bytes (the body may come as the service sent it), in
  // XML and in JSON alike: a key that is not UTF-8 is refused later as what
  // it is, never read as another key.
  if (platform::trim_unicode_whitespace(body).starts_with('<')) {
    auto converted = xml_to_json(body, BodyBytes::Kept);
    if (!converted) {
      return Unexpected(CliError::validation(std::string(operation) + " response XML parse failed: " + converted.error()));
    }
    return normalize_json_keys(*converted);
  }
  auto parsed = parse_json_keeping_bytes(body);
  if (!parsed) {
    return Unexpected(
        CliError::validation(std::string(operation) + " response must be JSON or XML: " + parsed.error().message));
  }
  return normalize_json_keys(*parsed);
}

std::optional<std::uint64_t> non_negative_integer(const json& value) {
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  // Covers a signed number that happens to hold zero or more. Negative numbers and floats, even
  // 3.0, give nothing.
  if (value.is_number_integer() && value.get<std::int64_t>() >= 0) {
    return static_cast<std::uint64_t>(value.get<std::int64_t>());
  }
  return std::nullopt;
}

template <typename Number>
std::optional<Number> decimal_text(std::string_view text) {
  // from_chars does not accept a leading '+', so it is taken off first. The digit check then
  // refuses "", "+", "-1" and "12a".
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  Number value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Digits alone can still be too many for the type: "4294967296" read as 32 bits fails here.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

// An unusable value does not end the search: with aliases "size" and "Size", {"size": "abc",
// "Size": 5} gives 5.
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

// For {"data": {"result": {"contents": []}}} the first pass finds no "result" and follows "data",
// the second follows "result", and the third check sees "contents" and stops. Success does not
// promise a listing: when no wrapper is left or the depth runs out, the value reached so far is
// returned.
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
    // `inner` points into the value that is replaced at the end of this pass, so the work goes on
    // with a copy.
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

// The pointers refer into `object`, which must outlive them unchanged. The first alias holding an
// array or an object decides: an empty array gives no items and later aliases are not tried,
// whereas a string or null is passed over.
std::vector<const nlohmann::json*> list_item_refs(const nlohmann::json& object, AliasSpan aliases) {
  std::vector<const json*> items;
  for (const std::string_view alias : aliases) {
    const json* value = member(object, alias);
    if (value == nullptr) continue;
    if (value->is_array()) {
      for (const auto& element : *value) items.push_back(&element);
      return items;
    }
    // A lone object is a list of one: {"contents": {"key": "a"}} gives a single item.
    if (value->is_object()) {
      items.push_back(value);
      return items;
    }
  }
  return items;
}

// Copies each item, so the result may outlive `object`.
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
    // A numeric value is accepted as its decimal text, so a key sent as 42 reads as "42". Negative
    // numbers, floats, booleans and null lead on to the next alias.
    if (const auto number = non_negative_integer(*value)) return std::to_string(*number);
  }
  return std::nullopt;
}

std::optional<std::string> json_string_field(const nlohmann::json& object, Aliases aliases) {
  return json_string_field(object, AliasSpan(aliases.begin(), aliases.size()));
}

// Accepts a bare string or an object holding the prefix. "Prefix" wins over "prefix", and when it
// is present but not a string the other spelling is not tried.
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
      // Case is ignored, so "TRUE" counts, but "1" and the number 1 do not.
      const std::string text = platform::ascii_lower(value->get<std::string>());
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
    // A number above 4294967295 is not cut down to 32 bits; the search moves on to the next alias.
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

// Refuses an entry whose key or given size cannot be read, while the remaining fields are optional
// and simply stay unset.
platform::Expected<ListedObject, std::string> read_listed_object(const nlohmann::json& entry) {
  const Aliases kKey = {"key", "Key"};
  const Aliases kSize = {"size", "Size", "content_length", "ContentLength"};
  auto key = json_string_field(entry, kKey);
  if (!key) {
    // Tells a missing key from one of the wrong shape, such as null or an array.
    const bool given = std::any_of(kKey.begin(), kKey.end(), [&](std::string_view name) { return member(entry, name); });
    return Unexpected(std::string(given ? "an entry's Key is not one text: " : "an entry has no Key: ") +
                      entry.dump(-1, ' ', false, json::error_handler_t::replace));
  }
  ListedObject object;
  // `key` is moved from here on, which is why the size message below uses `object.key`.
  object.key = std::move(*key);
  const auto size = json_u64_by_aliases(entry, kSize);
  const bool size_given =
      std::any_of(kSize.begin(), kSize.end(), [&](std::string_view name) { return member(entry, name); });
  // A size that is given but unreadable, such as "abc" or -1, is an error and must not pass for an
  // empty object. With no size member at all the entry is accepted and its size becomes 0.
  if (!size && size_given) {
    return Unexpected("the Size of '" + platform::replace_invalid_utf8(object.key) +
                      "' is not a byte count from 0 to 2^64-1: " +
                      entry.dump(-1, ' ', false, json::error_handler_t::replace));
  }
  object.size = size.value_or(0);
  object.last_modified = json_string_field(entry, {"last_modified", "LastModified"});
  object.etag = json_string_field(entry, {"etag", "e_tag", "ETag"});
  object.storage_class = json_string_field(entry, {"storage_class", "StorageClass"});
  return object;
}

}  // namespace zib::jovzib::domain
