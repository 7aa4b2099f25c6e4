#pragma once

// Reads a whole answer body or file as one drive record with the binding
// rules; the error message names the problem and its position.

#include <string>
#include <string_view>

#include "kelmor/src/domain/types/record_binding.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::domain {

template <typename T>
platform::Expected<T, std::string> read_json_record(std::string_view text) {
  return read_body_as<T>(text, [](const JsonNode& node, T& out) { return bind_record(node, out); });
}

}  // namespace zib::kelmor::domain
