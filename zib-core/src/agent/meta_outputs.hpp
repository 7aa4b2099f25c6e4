#pragma once

// The records of the completion command and of serve when it describes the
// server instead of starting it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace zib::agent {

struct CompletionOutput {
  std::string shell;
  std::string script;
  std::uint64_t command_count = 0;
};

// Absent optional fields are written as null.
struct ServeDescription {
  std::string mode;
  std::string transport;
  std::optional<std::uint16_t> port;
  std::string protocol;
  bool tcp_listener = false;
  std::optional<std::string> bind;
  std::vector<std::string> endpoints;
  std::string authentication;
  std::optional<std::string> token_output;
  bool authorization_header_required = false;
  std::vector<std::string> allowed_hosts;
  std::optional<std::string> origin_policy;
  std::string tool_source;
  std::string call_semantics;
  std::uint64_t capabilities = 0;
  std::uint64_t groups = 0;
  std::string status;
  std::string message;
};

nlohmann::json to_json(const CompletionOutput& output);
nlohmann::json to_json(const ServeDescription& description);

}  // namespace zib::agent
