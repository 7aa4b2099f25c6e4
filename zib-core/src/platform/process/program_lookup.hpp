#pragma once

// Finding the file of a program named without a folder, the way a shell
// does, but without running one.

#include <string>
#include <string_view>

#include "platform/base/expected.hpp"
#include "platform/io/io_error.hpp"

namespace zib::platform::process_detail {

inline constexpr std::string_view kDefaultSearchPath = "/usr/local/bin:/usr/bin:/bin";

// `name` itself when it holds a "/"; otherwise the first executable regular
// file `<folder>/<name>` for the folders of `search_path` (":"-separated;
// empty entries are skipped rather than meaning the current folder).
// NotFound when there is none, PermissionDenied when only files that may not
// be executed were found.
Expected<std::string, IoError> find_program(std::string_view name, std::string_view search_path);

}  // namespace zib::platform::process_detail
