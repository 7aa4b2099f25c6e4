#pragma once

// The key paths of `config set`: a field, optionally behind a profile and a
// section, expanded for the active set and checked against what that
// set supports.

#include <string>
#include <string_view>
#include <vector>

#include "agent/error.hpp"
#include "infra/config/config_section.hpp"
#include "platform/base/expected.hpp"

namespace zib::jovzib::handler {

template <typename T>
using ConfigResult = platform::Expected<T, agent::CliError>;

// `kind` is the active set: JovZib for the object-storage set, Zib for
// the compatibility set. Two segments (profile, field) or three (profile,
// section, field).
ConfigResult<std::vector<std::string>> normalize_config_key_path(std::string_view key,
                                                                 std::string_view profile,
                                                                 infra::ConfigSection kind);

bool is_secret_key_path(std::string_view key);

}  // namespace zib::jovzib::handler
