#pragma once

// The value parser of the bucket argument of `mb` and `rb`: "zib://bucket"
// or "zib://bucket/", nothing more, kept trimmed of white space.

#include <string>
#include <string_view>

#include "platform/base/expected.hpp"
#include "platform/cli/arg_def.hpp"

namespace zib::jovzib::cli {

// The trimmed text, or the reason it is refused ("invalid bucket URI '{}':
// expected zib://bucket" or "invalid bucket URI '{}': missing bucket name",
// with the value as typed).
platform::Expected<std::string, std::string> parse_bucket_uri(std::string_view value);

platform::cli::ValueParser bucket_uri_parser();

}  // namespace zib::jovzib::cli
