#pragma once

// The flat utility commands: capabilities, api, completion, serve, doctor.

#include <cstdint>
#include <optional>
#include <string>

#include "agent/utility_records.hpp"
#include "kelmor/src/cli/value_types.hpp"
#include "platform/base/expected.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"

namespace zib::kelmor::cli {

// The records that every command set shares.
using agent::ApiArgs;
using agent::CapabilitiesArgs;
using agent::CompletionArgs;

enum class ServeTransport { Stdio, Sse };


struct ServeArgs {
  bool mcp = false;
  ServeTransport transport = ServeTransport::Stdio;
  std::uint16_t port = 8080;  // 1 to 65535

  friend bool operator==(const ServeArgs&, const ServeArgs&) = default;
};

struct DoctorArgs {
  std::optional<std::string> check;
  bool live_network = false;
  std::uint64_t network_timeout_ms = 5000;

  friend bool operator==(const DoctorArgs&, const DoctorArgs&) = default;
};

// Their records are read by the shared readers.
platform::cli::CommandDef capabilities_command();
using agent::capabilities_args_from_matches;

platform::cli::CommandDef api_command();
using agent::api_args_from_matches;
// The API group and action that follow `api` ("files list").
std::string words_after_command(const ApiArgs& args);

platform::cli::CommandDef completion_command();
using agent::completion_args_from_matches;

platform::cli::CommandDef serve_command();
platform::Expected<ServeArgs, platform::cli::ParseError> serve_args_from_matches(
    const platform::cli::Matches& matches);

platform::cli::CommandDef doctor_command();
platform::Expected<DoctorArgs, platform::cli::ParseError> doctor_args_from_matches(
    const platform::cli::Matches& matches);

}  // namespace zib::kelmor::cli

namespace zib::platform::cli {

template <>
struct ClosedValues<kelmor::cli::ServeTransport> {
  static constexpr std::array<ClosedValue<kelmor::cli::ServeTransport>, 2> entries{{
      {kelmor::cli::ServeTransport::Stdio, "stdio", ""},
      {kelmor::cli::ServeTransport::Sse, "sse", ""},
  }};
};

}  // namespace zib::platform::cli
