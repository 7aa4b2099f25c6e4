#pragma once

// Option runs shared by the object, multipart and turbo actions.

#include <vector>

#include "zib/src/cli/low_level/low_level_table.hpp"

namespace zib::jovzib::cli {

// The object target: positional `URI`, `--bucket`, `--key`.
std::vector<OptionRow> object_target_options();

// `--acl` and the six `--grant-*` options.
std::vector<OptionRow> acl_grant_options();

}  // namespace zib::jovzib::cli
