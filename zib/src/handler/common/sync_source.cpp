#include "zib/src/handler/common/sync_source.hpp"

#include <utility>

namespace zib::jovzib::handler {

HandlerResult<ListedObject> sync_source_record(const TransferItem& item) {
  auto uri = parse_zib_uri(item.source, false);
  if (!uri) return platform::Unexpected(std::move(uri).error());
  ListedObject object;
  object.key = std::move(*uri->key);
  object.size = item.size;
  object.last_modified = item.last_modified;
  object.etag = item.etag;
  return object;
}

}  // namespace zib::jovzib::handler
