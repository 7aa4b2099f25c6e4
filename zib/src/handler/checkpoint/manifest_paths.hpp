#pragma once

// Where the planned-item manifest of a batch goes: nowhere with
// --no-manifest, the --manifest-path as given (home expanded), else a new
// file in the reports folder, proven writable first.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "infra/config/config_records.hpp"
#include "agent/command_set_kind.hpp"
#include "zib/src/handler/targets/targets.hpp"

namespace zib::jovzib::handler {

// None stays none; a leading "~/" becomes HOME when it is set.
std::optional<std::string> expanded_path_string(const std::optional<std::string>& path);

// "{reports folder}/{slug}-manifest-{pid}-{millis}.csv" unless a path or
// --no-manifest was given.
HandlerResult<std::optional<std::string>> resolve_manifest_path(
    const infra::Profile& profile, const std::optional<std::string>& manifest_path,
    bool no_manifest, std::string_view label, agent::CommandSetKind command_set);

}  // namespace zib::jovzib::handler
