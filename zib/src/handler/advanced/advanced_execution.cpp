/*
 * Turns a built operation into an HTTP request and sends it through the client. The endpoint kind
 * of the row splits the work: data-plane requests go to the bucket's endpoint, the others to the
 * control endpoint. In both cases the URL keeps the encoded path while the canonical path, which
 * the signature covers, holds the decoded one. Each client call that can fail ends the work with
 * its own error.
 */
#include "zib/src/handler/advanced/advanced_execution.hpp"

#include <string>

namespace zib::jovzib::advanced {
namespace {

using platform::Unexpected;

// Returns -1 for a character that is not a hex digit, which decoded_path uses to leave such a
// sequence alone.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The filled path with its placeholder values decoded again: the signer
// encodes the path it signs on its own.
std::string decoded_path(std::string_view path) {
  std::string out;
  for (std::size_t i = 0; i < path.size(); ++i) {
    // Decodes in a single pass: `%41` gives 4 * 16 + 1 = 65, the letter A, and `%2525` gives
    // `%25`, not `%`. A cut-off sequence such as `%4` at the end is copied as it stands.
    if (path[i] == '%' && i + 2 < path.size() && hex_value(path[i + 1]) >= 0 &&
        hex_value(path[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex_value(path[i + 1]) * 16 + hex_value(path[i + 2])));
      i += 2;
    } else {
      out.push_back(path[i]);
    }
  }
  return out;
}

// Adds no slash of its own, so `path` must begin with one: `/b/` and `/x` give `/b/x`. A base of
// `/` adds nothing.
std::string joined_path(std::string_view base, std::string_view path) {
  if (base.empty() || base == "/") return std::string(path);
  std::string out(base);
  while (!out.empty() && out.back() == '/') out.pop_back();
  return out + std::string(path);
}

}  // namespace

infra::ClientResult<infra::OutgoingRequest> advanced_outgoing_request(
    const infra::ZibClient& client, const AdvancedOperation& operation) {
  infra::OutgoingRequest request;
  request.method = std::string(method_name(operation.row.method));
  request.query = operation.query;
  request.headers = platform::HttpHeaders(operation.headers.begin(), operation.headers.end());
  request.body = operation.body;

  if (operation.row.endpoint == EndpointKind::DataPlane) {
    const std::string bucket = operation.bucket.value_or(std::string());
    auto endpoint = client.bucket_endpoint(bucket);
    if (!endpoint) return Unexpected(std::move(endpoint.error()));
    auto bucket_path = client.bucket_request_path(bucket);
    if (!bucket_path) return Unexpected(std::move(bucket_path.error()));
    // For the bucket itself the endpoint is already the full URL, so the operation's path is not
    // appended; appending it would name the bucket a second time.
    if (operation.row.path == "/{bucket}") {
      request.url = std::move(*endpoint);
      request.canonical_path = std::move(*bucket_path);
    } else {
      request.url = *endpoint + operation.path;
      request.canonical_path = joined_path(*bucket_path, decoded_path(operation.path));
    }
    return request;
  }

  auto endpoint = client.control_endpoint();
  if (!endpoint) return Unexpected(std::move(endpoint.error()));
  if (const auto& account = client.account_id(); account && !account->empty()) {
    request.headers.set("x-zib-account-id", *account);
  }
  std::string base = std::move(*endpoint);
  while (!base.empty() && base.back() == '/') base.pop_back();
  request.url = base + operation.path;
  request.canonical_path = decoded_path(operation.path);
  return request;
}

infra::ClientResult<infra::ZibResponse> execute_advanced_request(const infra::ZibClient& client,
                                                                 const AdvancedOperation& operation) {
  auto request = advanced_outgoing_request(client, operation);
  if (!request) return Unexpected(std::move(request.error()));
  auto response = client.client_retry_loop(*request);
  if (!response) return Unexpected(std::move(response.error()));
  return client.check_response(std::move(*response));
}

}  // namespace zib::jovzib::advanced
