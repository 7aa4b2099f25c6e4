#pragma once

// What the transfer commands ask about one object besides moving it: its
// size for a bar, a delete guarded by its ETag, and the response headers of
// a raw request envelope.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "agent/envelope.hpp"
#include "infra/client/zib_client.hpp"
#include "zib/src/handler/command/command_traits.hpp"
#include "zib/src/handler/targets/targets.hpp"

namespace zib::jovzib::handler {

// The bytes of one transfer's source, for its bar: a local file's size,
// else the object's size from a HEAD; 0 when neither can be had.
std::uint64_t single_transfer_size(const infra::ZibClient& client, std::string_view source);

// DELETE of one object, with "if-match" when the ETag is known: an object
// changed since it was seen answers 412 (a conflict) and stays.
HandlerResult<agent::Envelope> delete_object_if_match(const infra::ZibClient& client, std::string_view label,
                                                      std::string_view bucket, std::string_view key,
                                                      const std::optional<std::string>& etag);

// The response headers of a raw request envelope.
platform::HttpHeaders envelope_headers(const agent::Envelope& envelope);

}  // namespace zib::jovzib::handler
