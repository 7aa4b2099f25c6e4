#pragma once

// Sends one ObjectCall through the request layer and gives back the printed
// envelope. A file body is opened afresh for every attempt, so a retry
// sends the same bytes under the same length and hash. An append is not
// idempotent: it is sent again only after a 429 or a failed connection,
// never after a 5xx answer that may have applied it
// (ObjectCall::resend_after_server_error).

#include <optional>
#include <ostream>
#include <string>

#include "agent/envelope.hpp"
#include "infra/client/zib_client.hpp"
#include "zib/src/handler/object/object_request.hpp"

namespace zib::jovzib::object {

// The request layer's rules, with the append exception above.
Result<agent::Envelope> send_object_call(const infra::ZibClient& client, const ObjectCall& call);

// The three download modes: to standard output ("-"), to a file through a
// partial file renamed into place, or inline in the envelope (at most
// 10 MiB; a larger body is reported as omitted, not read into memory).
Result<agent::Envelope> download_inline(const infra::ZibClient& client, const ObjectCall& call);
Result<agent::Envelope> download_to_file(const infra::ZibClient& client, const ObjectCall& call,
                                         const std::string& output);
Result<void> download_to_stream(const infra::ZibClient& client, const ObjectCall& call, std::ostream& out);

}  // namespace zib::jovzib::object
