#pragma once

// The interface through which a command set plans or runs one tool call.

#include <string>

#include <nlohmann/json.hpp>

#include "platform/base/expected.hpp"

namespace zib::mcp {

// A call the executor answered: its outcome document and whether it reports
// the call as failed.
struct McpToolOutcome {
  nlohmann::json value;
  bool is_error = false;
};

// Either an outcome or a failure message for the client.
using McpToolCallResult = platform::Expected<McpToolOutcome, std::string>;

// Implemented by each command set. One executor serves every session of a
// server, and calls arrive concurrently from worker threads, so call() must
// be safe to run several times at once. It must not throw.
class McpToolExecutor {
 public:
  virtual ~McpToolExecutor() = default;
  virtual McpToolCallResult call(std::string name, nlohmann::json arguments) = 0;
};

}  // namespace zib::mcp
