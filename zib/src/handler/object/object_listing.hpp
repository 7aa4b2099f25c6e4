#pragma once

// The two listing actions: one page of objects or of versions, decoded,
// with the pagination the next run continues from.

#include "agent/envelope.hpp"
#include "infra/client/zib_client.hpp"
#include "zib/src/cli/low_level/action_args.hpp"
#include "zib/src/handler/output/table_rendering.hpp"
#include "zib/src/handler/object/object_request.hpp"

namespace zib::jovzib::object {

inline const handler::ColumnList kObjectListColumns = {"key", "size", "last_modified", "storage_class", "etag"};
inline const handler::ColumnList kObjectListVersionsColumns = {"key",           "version_id", "size",
                                                               "last_modified", "is_latest",  "storage_class"};

Result<agent::Envelope> list_objects(const infra::ZibClient& client, const cli::ActionArgs& args);
Result<agent::Envelope> list_object_versions(const infra::ZibClient& client, const cli::ActionArgs& args);

}  // namespace zib::jovzib::object
