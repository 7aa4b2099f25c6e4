#pragma once

// Sends one advanced operation through the object-storage client: a
// data-plane action to its bucket's endpoint, a control-plane action to the
// control endpoint with the account id header when the client knows one.

#include "infra/client/zib_client.hpp"
#include "zib/src/handler/advanced/request_builder.hpp"

namespace zib::jovzib::advanced {

// The request as it leaves: URL, the path the signature covers, query,
// headers and body. Fails with the client's endpoint errors.
infra::ClientResult<infra::OutgoingRequest> advanced_outgoing_request(
    const infra::ZibClient& client, const AdvancedOperation& operation);

// Sends the request (with the client's retries) and checks the answer: a
// 2xx response, or the CliError of its status.
infra::ClientResult<infra::ZibResponse> execute_advanced_request(const infra::ZibClient& client,
                                                                 const AdvancedOperation& operation);

}  // namespace zib::jovzib::advanced
