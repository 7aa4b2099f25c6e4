#pragma once

// The drive `api` command: a guarded passthrough that never sends a
// request. It describes itself, plans with the loaded request body, or
// refuses.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::handler {

using JsonResult = platform::Expected<nlohmann::json, agent::CliError>;

// Null without a text. "file://PATH" or PATH names a file when something
// exists there (its content is parsed); otherwise the text itself is
// parsed. Unreadable file: I/O error; not JSON: validation error
// "invalid --request JSON: ...".
JsonResult load_kelmor_api_request(const std::optional<std::string>& request);

// The request text of an MCP call: inline JSON only, never a file.
platform::Expected<void, agent::CliError> check_inline_api_request(std::string_view request);

// "jov-kelmor api {group} {action}".
std::string kelmor_api_label(std::string_view group, std::string_view action);

// The describe record; Chinese texts when `chinese` is set.
nlohmann::json kelmor_api_describe_record(std::string_view group, std::string_view action,
                                          bool chinese);

// The dry-run plan carrying the loaded request.
nlohmann::json kelmor_api_plan_record(std::string_view group, std::string_view action,
                                      nlohmann::json request);

// The refusal of an api call without --describe or --dry-run.
agent::CliError kelmor_api_not_implemented();

}  // namespace zib::kelmor::handler
