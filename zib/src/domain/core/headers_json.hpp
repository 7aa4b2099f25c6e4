#pragma once

// An answer's header fields as the JSON records show them, and read back
// from a record: an object with one string member per header name.

#include <nlohmann/json_fwd.hpp>

#include "platform/http/http_headers.hpp"

namespace zib::jovzib::domain {

// One string member per field name; of fields named alike, the last one's
// value is shown. Members come in name order, as every JSON object's do.
nlohmann::json headers_json(const platform::HttpHeaders& headers);

// The string members of a record's object as fields, in member order;
// other members are skipped, and anything but an object gives no field.
platform::HttpHeaders headers_of_json(const nlohmann::json& object);

}  // namespace zib::jovzib::domain
