#pragma once

// Reading TOML text into the JSON form that the record readers take.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/base/expected.hpp"

namespace zib::infra::toml_record {

// The document as a JSON object (tables in document order). A leading UTF-8
// byte-order mark is skipped. The error is the parser's description.
platform::Expected<nlohmann::ordered_json, std::string> parse_toml_text(std::string_view text);

}  // namespace zib::infra::toml_record
