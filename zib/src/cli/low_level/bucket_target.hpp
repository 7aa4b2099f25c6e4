#pragma once

// The shared bucket selector of the low-level commands: a positional
// `zib://bucket` or `--bucket NAME`, checked while parsing and resolved
// into one bucket name when a request is built.

#include <optional>
#include <string>
#include <string_view>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"
#include "platform/cli/arg_def.hpp"

namespace zib::jovzib::cli {

struct BucketTarget {
  std::optional<std::string> bucket_pos;   // the bucket segment of the URI
  std::optional<std::string> bucket_flag;  // the trimmed `--bucket` name

  // The one bucket name, or a validation error when none was given or the
  // two forms name different buckets.
  platform::Expected<std::string, agent::CliError> require() const;

  bool operator==(const BucketTarget&) const = default;
};

// Value checks: each gives the text to keep or the reason for refusing.
platform::Expected<std::string, std::string> parse_bucket_uri_value(std::string_view raw);
platform::Expected<std::string, std::string> parse_bucket_flag_value(std::string_view raw);
platform::Expected<std::string, std::string> parse_object_list_uri_value(std::string_view raw);

platform::cli::ValueParser bucket_uri_value_parser();
platform::cli::ValueParser bucket_flag_value_parser();
platform::cli::ValueParser object_list_uri_value_parser();

}  // namespace zib::jovzib::cli
