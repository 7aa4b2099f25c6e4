#pragma once

// Inside this module a failed parse or evaluation unwinds with a
// QueryFailure; the public entry points turn it into a JmesPathError value.

#include <string>
#include <utility>

#include "platform/jmespath/jmespath.hpp"

namespace zib::platform::jmespath::detail {

struct QueryFailure {
  JmesPathError error;
};

[[noreturn]] inline void fail(JmesPathErrorKind kind, std::string message) {
  throw QueryFailure{JmesPathError{kind, std::move(message)}};
}

}  // namespace zib::platform::jmespath::detail
