#pragma once

// The --describe records of the drive set's utility commands (config init,
// show and set, completion, serve, skill list and export, auth, and every
// other catalog path).

#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace zib::kelmor::handler {

// The describe record of `path`: a short record for the three config
// sub-commands, a full record built from the catalog entry otherwise ("skill
// list" and "skill export" from the skill entry, "auth status", "auth login"
// and "auth logout" from the auth entry, each under its own path). Nothing for a path that is
// neither (an unknown command word, another skill sub-command, a path that
// does not start with "jov-kelmor " exactly). The examples start with the
// drive set's example prefix `prefix`.
std::optional<nlohmann::json> describe_kelmor_utility_command(std::string_view path, std::string_view prefix);

}  // namespace zib::kelmor::handler
