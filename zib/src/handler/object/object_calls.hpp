#pragma once

// Builds the one request of an `object` action from its parsed options:
// method, path, sub-resource query, headers and body, each from the
// action's own row. Reading `--body` opens nothing: a file body is named by
// path and length and opened only when the request is sent.

#include <iosfwd>
#include <string_view>

#include "zib/src/cli/low_level/action_args.hpp"
#include "zib/src/handler/object/object_request.hpp"

namespace zib::jovzib::object {

// Every action but list, list-versions and form-upload, which have calls
// of their own, on the run's set. `stdin_stream` feeds a `--body -`.
Result<ObjectCall> build_object_call(agent::CommandSetKind command_set, std::string_view action,
                                     const cli::ActionArgs& args, std::istream& stdin_stream);

// The internal set refuses a storage class on object creation.
Result<void> check_upload_storage_class(agent::CommandSetKind command_set, std::string_view label,
                                        const std::optional<std::string>& storage_class);

// "COMPLIANCE" after trimming and upper-casing, else a validation error.
Result<std::string> normalize_object_retention_mode(std::string_view mode);

}  // namespace zib::jovzib::object
