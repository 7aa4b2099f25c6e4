#include "zib/src/cli/low_level/bucket_target.hpp"

#include <optional>
#include <utility>

#include "platform/text/whitespace.hpp"

namespace zib::jovzib::cli {
namespace {

constexpr std::string_view kScheme = "zib://";

std::string quoted(std::string_view prefix, std::string_view raw, std::string_view suffix) {
  std::string out(prefix);
  out += '\'';
  out += raw;
  out += "': ";
  out += suffix;
  return out;
}

// A trimmed `zib://` target cut at the first "/" after the scheme.
struct SchemeTarget {
  std::string_view trimmed;
  std::string_view bucket;
  std::string_view after_bucket;  // the text after that "/", empty when none
};

std::optional<SchemeTarget> split_scheme_target(std::string_view raw) {
  std::string_view text = platform::trim_unicode_whitespace(raw);
  if (!text.starts_with(kScheme)) return std::nullopt;
  std::string_view rest = text.substr(kScheme.size());
  std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return SchemeTarget{text, rest, {}};
  return SchemeTarget{text, rest.substr(0, slash), rest.substr(slash + 1)};
}

platform::cli::ValueParser wrap(
    platform::Expected<std::string, std::string> (*check)(std::string_view)) {
  return [check](std::string_view raw) { return check(raw); };
}

}  // namespace

platform::Expected<std::string, agent::CliError> BucketTarget::require() const {
  if (!bucket_pos && !bucket_flag) {
    return platform::Unexpected(agent::CliError::validation(
        "bucket name is required (provide zib://bucket or --bucket NAME)"));
  }
  if (!bucket_pos) return *bucket_flag;
  if (bucket_flag && *bucket_flag != *bucket_pos) {
    return platform::Unexpected(agent::CliError::validation(
        "conflicting bucket: positional '" + *bucket_pos + "' vs --bucket '" + *bucket_flag + "'"));
  }
  return *bucket_pos;
}

platform::Expected<std::string, std::string> parse_bucket_uri_value(std::string_view raw) {
  std::optional<SchemeTarget> target = split_scheme_target(raw);
  if (!target) {
    return platform::Unexpected(
        quoted("invalid bucket URI ", raw,
               "positional targets must use zib://bucket; use --bucket <bucket> for flag style"));
  }
  if (target->bucket.empty()) {
    return platform::Unexpected(
        quoted("invalid bucket URI ", raw, "missing bucket name in zib://bucket"));
  }
  if (!target->after_bucket.empty()) {
    return platform::Unexpected(quoted("invalid bucket URI ", raw,
                                       "expected zib://bucket; pass object/prefix parameters "
                                       "separately"));
  }
  return std::string(target->bucket);
}

platform::Expected<std::string, std::string> parse_bucket_flag_value(std::string_view raw) {
  std::string_view text = platform::trim_unicode_whitespace(raw);
  if (text.empty()) return platform::Unexpected(std::string("bucket name cannot be empty"));
  if (text.find('/') != std::string_view::npos) {
    return platform::Unexpected(quoted("invalid bucket flag ", raw,
                                       "--bucket expects a bucket name only; use positional "
                                       "zib://bucket for URI style"));
  }
  return std::string(text);
}

platform::Expected<std::string, std::string> parse_object_list_uri_value(std::string_view raw) {
  std::optional<SchemeTarget> target = split_scheme_target(raw);
  if (!target) {
    return platform::Unexpected(quoted("invalid object list URI ", raw,
                                       "positional targets must use zib://bucket[/prefix]; use "
                                       "--bucket <bucket> --prefix <prefix> for flag style"));
  }
  if (target->bucket.empty()) {
    return platform::Unexpected(
        quoted("invalid object list URI ", raw, "missing bucket name in zib://bucket[/prefix]"));
  }
  return std::string(target->trimmed);
}

platform::cli::ValueParser bucket_uri_value_parser() { return wrap(&parse_bucket_uri_value); }
platform::cli::ValueParser bucket_flag_value_parser() { return wrap(&parse_bucket_flag_value); }
platform::cli::ValueParser object_list_uri_value_parser() {
  return wrap(&parse_object_list_uri_value);
}

}  // namespace zib::jovzib::cli
