/*
 * Checks the content type, storage class, ACL and metadata of an object write and gathers them
 * into one ObjectWriteOptions. The checks run in that order and the first failure is returned, so
 * a caller gets a record only when every given option has passed. Metadata arrives as one text and
 * leaves as a map with bare keys. A separate check refuses a storage class for uploads under the
 * compatibility command set.
 */
#include "zib/src/handler/targets/write_options.hpp"

#include <cstdint>

#include "platform/text/visible_controls.hpp"
#include "platform/text/whitespace.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"

namespace zib::jovzib::handler {

namespace {

using agent::CliError;
using platform::Unexpected;

constexpr std::string_view kMetaPrefix = "x-zib-meta-";

// Accepts the characters of an HTTP token except "#", which separates metadata pairs and so cannot
// be part of a key. The explicit ranges keep the answer independent of the locale.
bool is_token_character(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

CliError invalid(std::string text) { return CliError::validation(std::move(text)); }

// Splits at each "#" and then at the first "=" of a piece, so "a=1#b=x=y" gives a as "1" and b as
// "x=y". There is no escape, so a value cannot contain "#".
HandlerResult<std::map<std::string, std::string>> parse_metadata(std::string_view text) {
  if (platform::is_blank(text)) {
    return Unexpected(invalid("invalid --meta: expected key=value pairs separated by '#'"));
  }
  std::map<std::string, std::string> metadata;
  std::size_t start = 0;
  while (true) {
    const auto cut = text.find('#', start);
    const std::string_view piece =
        text.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start);
    const auto equals = piece.find('=');
    // An empty piece also ends here, so a doubled or trailing "#", as in "a=1#", makes the whole
    // text fail.
    if (equals == std::string_view::npos) {
      return Unexpected(invalid("invalid --meta pair '" + std::string(piece) +
                                "': expected key=value"));
    }
    std::string_view key = platform::trim_unicode_whitespace(piece.substr(0, equals));
    // Only the key is trimmed. The value keeps its spaces and may be empty: " a = 1" gives key "a"
    // with value " 1".
    const std::string_view value = piece.substr(equals + 1);
    // The prefix may be typed or left out, so it is removed before the checks below. That way
    // "x-zib-meta-color" and "color" count as duplicates, and the prefix alone is refused as an
    // empty key.
    if (key.size() >= kMetaPrefix.size() && key.starts_with(kMetaPrefix)) {
      key.remove_prefix(kMetaPrefix.size());
    }
    if (key.empty()) return Unexpected(invalid("invalid --meta: metadata key must not be empty"));
    for (const char c : key) {
      if (!is_token_character(c)) {
        return Unexpected(invalid("invalid --meta key '" + std::string(key) +
                                  "': metadata keys must be valid HTTP token characters"));
      }
    }
    if (platform::has_control_character(value)) {
      return Unexpected(invalid("invalid --meta: metadata values must not contain control characters"));
    }
    // emplace does not overwrite, so a false second member means the key was already there; a
    // repeated key is an error and no value silently wins.
    if (!metadata.emplace(std::string(key), std::string(value)).second) {
      return Unexpected(invalid("invalid --meta: duplicate metadata key '" + std::string(key) + "'"));
    }
    if (cut == std::string_view::npos) break;
    start = cut + 1;
  }
  return metadata;
}

// The list is built on first use and lives until the program ends, so the returned reference stays
// valid.
const std::vector<std::string_view>& storage_class_values() {
  static const std::vector<std::string_view> values{
      "STANDARD", "IA", "ARCHIVE_FR", "INTELLIGENT_TIERING", "COLD_ARCHIVE", "ARCHIVE",
      "DEEP_COLD_ARCHIVE"};
  return values;
}

const std::vector<std::string_view>& acl_values() {
  static const std::vector<std::string_view> values{
      "private",           "public-read",           "public-read-write",
      "authenticated-read", "bucket-owner-read",    "bucket-owner-full-control",
      "bucket-owner-entrusted", "default"};
  return values;
}

}  // namespace

// An absent value passes, while an empty string is a value like any other. The comparison is
// exact, so "standard" does not match "STANDARD". The choices are listed in the error in the order
// of the allowed vector.
HandlerResult<void> validate_choice(std::string_view name, const std::optional<std::string>& value,
                                    const std::vector<std::string_view>& allowed) {
  if (!value) return {};
  std::string listed;
  for (const auto choice : allowed) {
    if (*value == choice) return {};
    if (!listed.empty()) listed += ", ";
    listed += choice;
  }
  return Unexpected(invalid("invalid --" + std::string(name) + " '" + *value +
                            "': expected one of " + listed));
}

HandlerResult<ObjectWriteOptions> validate_object_write_options(
    const std::optional<std::string>& content_type, const std::optional<std::string>& storage_class,
    const std::optional<std::string>& acl, const std::optional<std::string>& meta) {
  // Leaving the option out is fine, but giving it as an empty text is not.
  if (content_type && (content_type->empty() || platform::has_control_character(*content_type))) {
    return Unexpected(invalid(
        "invalid --content-type: header values must be non-empty and must not contain control "
        "characters"));
  }
  if (auto checked = validate_choice("storage-class", storage_class, storage_class_values());
      !checked) {
    return Unexpected(std::move(checked).error());
  }
  if (auto checked = validate_choice("acl", acl, acl_values()); !checked) {
    return Unexpected(std::move(checked).error());
  }
  // The initializers follow the member order of ObjectWriteOptions; the metadata map starts empty
  // and stays so without --meta.
  ObjectWriteOptions options{content_type, storage_class, acl, {}};
  if (meta) {
    auto metadata = parse_metadata(*meta);
    if (!metadata) return Unexpected(std::move(metadata).error());
    options.meta = std::move(*metadata);
  }
  return options;
}

HandlerResult<void> reject_internal_upload_storage_class(std::string_view label,
                                                         const std::optional<std::string>& source,
                                                         std::string_view destination,
                                                         bool storage_class_given,
                                                         agent::CommandSetKind command_set) {
  if (command_set != agent::CommandSetKind::Compatibility || !storage_class_given) return {};
  if (!is_remote_text(destination) || (source && is_remote_text(*source))) return {};
  return Unexpected(invalid(
      display_command_label(label, command_set) +
      ": QavrZIB upload does not support --storage-class; PutObject/CreateMultipartUpload "
      "ignores x-zib-storage-class for object creation. Remove --storage-class or use a bucket "
      "default/lifecycle policy instead."));
}

}  // namespace zib::jovzib::handler
