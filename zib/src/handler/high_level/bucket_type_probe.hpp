#pragma once

// Whether a bucket is hierarchical: what the listing strategies depend on.

#include <string_view>

#include "infra/client/zib_client.hpp"

namespace zib::jovzib::handler {

// True when the bucket answers as hierarchical ("hns" in any case).
infra::ClientResult<bool> detect_bucket_type(const infra::ZibClient& client, std::string_view bucket);

}  // namespace zib::jovzib::handler
