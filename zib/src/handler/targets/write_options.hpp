#pragma once

// The checks of the upload options --content-type, --storage-class, --acl
// and --meta, and the refusal of --storage-class for uploads on the
// compatibility set.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent/command_set_kind.hpp"
#include "zib/src/handler/targets/targets.hpp"
#include "zib/src/handler/targets/transfer_request.hpp"

namespace zib::jovzib::handler {

using ObjectWriteOptions = UploadOptions;

// Absent or one of `allowed` (exact); else "invalid --{name} '{value}':
// expected one of {allowed joined by ', '}".
HandlerResult<void> validate_choice(std::string_view name, const std::optional<std::string>& value,
                                    const std::vector<std::string_view>& allowed);

HandlerResult<ObjectWriteOptions> validate_object_write_options(
    const std::optional<std::string>& content_type, const std::optional<std::string>& storage_class,
    const std::optional<std::string>& acl, const std::optional<std::string>& meta);

// On the compatibility set an upload of local data or standard input into
// the service may not name a storage class.
HandlerResult<void> reject_internal_upload_storage_class(std::string_view label,
                                                         const std::optional<std::string>& source,
                                                         std::string_view destination,
                                                         bool storage_class_given,
                                                         agent::CommandSetKind command_set);

}  // namespace zib::jovzib::handler
