#include "zib/src/cli/bucket_uri.hpp"

#include "platform/text/whitespace.hpp"
#include "zib/src/cli/low_level/zib_target.hpp"

namespace zib::jovzib::cli {

platform::Expected<std::string, std::string> parse_bucket_uri(std::string_view value) {
  constexpr TargetMessages kMessages{.not_zib_uri = "invalid bucket URI '{}': expected zib://bucket",
                                     .missing_bucket = "invalid bucket URI '{}': missing bucket name",
                                     .missing_key = {},
                                     .key_given = "invalid bucket URI '{}': expected zib://bucket"};
  auto read = read_zib_target(value, {.key = KeyRule::Refused, .trim_blanks = true});
  if (!read) return platform::Unexpected(target_fault_message(read.error(), kMessages, value));
  return std::string(platform::trim_unicode_whitespace(value));
}

platform::cli::ValueParser bucket_uri_parser() {
  return [](std::string_view value) { return parse_bucket_uri(value); };
}

}  // namespace zib::jovzib::cli
