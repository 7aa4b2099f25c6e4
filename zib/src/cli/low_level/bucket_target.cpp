/*
 * Checks bucket arguments in two stages. While the command line is parsed, the value parsers
 * refuse malformed text with a message suited to the form used; when a request is built,
 * BucketTarget::require() turns the two optional names into one. It compares plain names, so the
 * URI parser has to reduce its input to the bucket segment first.
 */
#include "zib/src/cli/low_level/bucket_target.hpp"

#include <utility>

#include "platform/text/whitespace.hpp"
#include "zib/src/cli/low_level/zib_target.hpp"

namespace zib::jovzib::cli {
namespace {

// The lambda captures the function pointer by value, so the parser refers to nothing that could go
// out of scope.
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
  // Reading the flag here relies on the check above having ruled out that both are missing.
  if (!bucket_pos) return *bucket_flag;
  if (bucket_flag && *bucket_flag != *bucket_pos) {
    return platform::Unexpected(agent::CliError::validation(
        "conflicting bucket: positional '" + *bucket_pos + "' vs --bucket '" + *bucket_flag + "'"));
  }
  return *bucket_pos;
}

platform::Expected<std::string, std::string> parse_bucket_uri_value(std::string_view raw) {
  constexpr TargetMessages kMessages{
      .not_zib_uri = "invalid bucket URI '{}': positional targets must use zib://bucket; use --bucket <bucket> for "
                     "flag style",
      .missing_bucket = "invalid bucket URI '{}': missing bucket name in zib://bucket",
      .missing_key = {},
      .key_given = "invalid bucket URI '{}': expected zib://bucket; pass object/prefix parameters separately"};
  // A key is refused, so missing_key can stay empty.
  auto read = read_zib_target(raw, {.key = KeyRule::Refused, .trim_blanks = true});
  if (!read) return platform::Unexpected(target_fault_message(read.error(), kMessages, raw));
  return std::move(read->bucket);
}

platform::Expected<std::string, std::string> parse_bucket_flag_value(std::string_view raw) {
  auto name = read_bucket_name(raw, true);
  if (name) return std::string(*name);
  // Blank input gets its own message; the other faults point the user to the URI form.
  if (name.error() == BucketNameFault::Blank) return platform::Unexpected(std::string("bucket name cannot be empty"));
  return platform::Unexpected("invalid bucket flag '" + std::string(raw) +
                              "': --bucket expects a bucket name only; use positional zib://bucket for URI style");
}

platform::Expected<std::string, std::string> parse_object_list_uri_value(std::string_view raw) {
  constexpr TargetMessages kMessages{
      .not_zib_uri = "invalid object list URI '{}': positional targets must use zib://bucket[/prefix]; use --bucket "
                     "<bucket> --prefix <prefix> for flag style",
      .missing_bucket = "invalid object list URI '{}': missing bucket name in zib://bucket[/prefix]",
      .missing_key = {},
      .key_given = {}};
  auto read = read_zib_target(raw, {.key = KeyRule::Optional, .trim_blanks = true});
  if (!read) return platform::Unexpected(target_fault_message(read.error(), kMessages, raw));
  // Keeps the whole trimmed URI, not just the bucket, so that the prefix survives; the parsed
  // result serves only as a check.
  return std::string(platform::trim_unicode_whitespace(raw));
}

platform::cli::ValueParser bucket_uri_value_parser() { return wrap(&parse_bucket_uri_value); }
platform::cli::ValueParser bucket_flag_value_parser() { return wrap(&parse_bucket_flag_value); }
platform::cli::ValueParser object_list_uri_value_parser() {
  return wrap(&parse_object_list_uri_value);
}

}  // namespace zib::jovzib::cli
