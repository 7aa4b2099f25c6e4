#pragma once

// The result types of the infra layer: a value or the CliError that the
// command reports.

#include "agent/error.hpp"
#include "platform/base/expected.hpp"

namespace zib::infra {

using agent::CliError;

template <typename T>
using Result = platform::Expected<T, CliError>;

// Success without a value; test it with `if (!result)` and read
// `result.error()`.
using VoidResult = platform::Expected<void, CliError>;

inline VoidResult ok() { return {}; }

}  // namespace zib::infra
