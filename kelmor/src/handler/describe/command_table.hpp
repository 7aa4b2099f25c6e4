#pragma once

// The --describe metadata of the drive set's thirteen high-level commands:
// a static table of label, API text, summary, risk and pipe support, and the
// builder that turns a row into a CommandDescription with its routing
// notes, examples, quoting tips and parameter schemas.

#include <optional>
#include <string>
#include <string_view>

#include "agent/describe.hpp"

namespace zib::kelmor::handler {

// The description of a high-level command label ("jov-kelmor cp", matched
// exactly); nullopt for any other label.
std::optional<agent::CommandDescription> kelmor_command_table(std::string_view label,
                                                              std::string_view prefix);

// The description of one table row. The API operation names come from the
// command's catalog entry, else from `api` split at "+".
agent::CommandDescription kelmor_describe_metadata(std::string_view label, std::string_view api,
                                                   std::string_view summary,
                                                   agent::RiskLevel risk, bool supports_pipe,
                                                   std::string_view prefix);

// A text that begins with "jov-kelmor " with that first word replaced by
// the drive set's example prefix `prefix`; any other text unchanged.
std::string example_command_text(std::string_view example, std::string_view prefix);

}  // namespace zib::kelmor::handler
