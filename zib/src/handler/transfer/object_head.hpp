#pragma once

// The HEAD of an object as the transfers read it: its headers under
// lower-case names, or nothing when the object does not exist.

#include <optional>
#include <string_view>

#include "infra/client/zib_client.hpp"
#include "zib/src/handler/targets/header_lookup.hpp"
#include "zib/src/handler/targets/targets.hpp"

namespace zib::jovzib::handler::transfer {

HandlerResult<std::optional<platform::HttpHeaders>> head_object_headers(const infra::ZibClient& client,
                                                                        std::string_view bucket, std::string_view key);

// "content-length" as an unsigned decimal with an optional leading "+", at
// most 2^63-1 (no file holds more); nothing for any other value.
std::optional<std::uint64_t> head_content_length(const platform::HttpHeaders& headers);

// The same, but a whole number no file can have (below 0 or past 2^63-1)
// is the validation error that names `source`: the HEAD cannot be read.
HandlerResult<std::optional<std::uint64_t>> read_head_size(const platform::HttpHeaders& headers,
                                                           std::string_view source);

}  // namespace zib::jovzib::handler::transfer
