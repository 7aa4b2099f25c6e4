#pragma once

// The --query option of an advanced action holds two kinds of value. A
// "k=v" pair whose key is a query parameter name (letters, digits, "-",
// "_", ".", "~") adds that parameter to the request. Any other value (such
// as "data.plan" or "data[?size>`1`]") is the output filter, the same one
// the global --query gives before the command words, so that a global
// option typed after the action still reaches the output step.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zib::jovzib::advanced {

// True for "k=v" with a non-empty key of query-name characters and a value
// that does not begin with "=" ("a==b" compares, it does not assign).
bool is_request_query_pair(std::string_view value);

// The values that are request query pairs, in command-line order.
std::vector<std::string> request_query_pairs(const std::vector<std::string>& values);

// The last value that is not a request query pair; nothing when all are.
std::optional<std::string> output_filter_of(const std::vector<std::string>& values);

}  // namespace zib::jovzib::advanced
