#pragma once

// The environment block of a child: the current variables with a list of
// changes applied, as "NAME=value" entries.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zib::platform::process_detail {

using EnvChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

std::vector<std::string> build_child_environment(const EnvChanges& changes);

// The value of `name` in an environment block, if it is there.
std::optional<std::string_view> find_variable(const std::vector<std::string>& environment,
                                              std::string_view name);

}  // namespace zib::platform::process_detail
