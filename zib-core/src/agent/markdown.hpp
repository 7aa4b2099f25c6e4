#pragma once

// Markdown reports of envelopes and of any other JSON value.

#include <cstddef>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace zib::agent {

// An envelope (an object with "status" and "command") as a report with a
// command heading, a status line, the request id and the sections Error,
// Data and Pagination; any other value as render_markdown_value at depth 0.
std::string render_markdown_envelope(const nlohmann::json& value);

// A value at a nesting depth (the top level is 0). Every piece ends with a
// line break. Nothing is escaped except "|" in table cells. A long list of
// booleans, numbers and strings below the top level is written as its
// short form (long_list_short_form), on one line.
std::string render_markdown_value(const nlohmann::json& value, std::size_t depth);

}  // namespace zib::agent
