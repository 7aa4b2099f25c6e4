#pragma once

// The --query filter: a JMESPath expression applied to the whole envelope
// value before it is rendered.

#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"

namespace zib::agent {

// The value filtered by `query`. An absent query, or one that is blank after
// trimming, leaves the value unchanged. A bad expression gives the
// validation error "invalid --query expression '{expr}': {reason}", a
// failed evaluation "--query evaluation failed for '{expr}': {reason}".
// The value is taken whole, so that an unfiltered one passes on without a copy.
platform::Expected<nlohmann::json, CliError> apply_query(nlohmann::json value, std::optional<std::string_view> query);

// True when `query` is given and not blank: the printed value is then the
// query's result, no longer the command's own record.
bool query_reshapes(std::optional<std::string_view> query);

}  // namespace zib::agent
