/*
 * Helpers around a transfer, each a thin layer over shared request code: sizing a source, deleting
 * an object under a condition, and reading headers back out of a result. Sizing turns each failure
 * it checks for into 0, while the delete hands its result to the caller.
 */
#include "zib/src/handler/high_level/transfer_object_requests.hpp"

#include <filesystem>

#include "zib/src/domain/core/headers_json.hpp"
#include "zib/src/domain/core/request_execution.hpp"
#include "zib/src/handler/targets/targets.hpp"
#include "zib/src/handler/transfer/object_head.hpp"

namespace zib::jovzib::handler {

std::uint64_t single_transfer_size(const infra::ZibClient& client, std::string_view source) {
  if (!is_remote_text(source)) {
    std::error_code error;
    const std::uint64_t size = std::filesystem::file_size(std::filesystem::path(std::string(source)), error);
    // On failure file_size returns the largest uintmax_t value and sets the error code, so the
    // code is checked before the size is used.
    return error ? 0 : size;
  }
  auto uri = parse_zib_uri(source, false);
  if (!uri || !uri->key) return 0;
  auto headers = transfer::head_object_headers(client, uri->bucket, *uri->key);
  if (!headers || !*headers) return 0;
  return transfer::head_content_length(**headers).value_or(0);
}

HandlerResult<agent::Envelope> delete_object_if_match(const infra::ZibClient& client, std::string_view label,
                                                      std::string_view bucket, std::string_view key,
                                                      const std::optional<std::string>& etag) {
  platform::HttpHeaders headers;
  // Without an ETag no condition is sent, and the delete applies to whatever object the key holds.
  if (etag) headers.set("if-match", *etag);
  return domain::execute_object_request(client, label, "DELETE", bucket, key, {}, headers, std::nullopt);
}

platform::HttpHeaders envelope_headers(const agent::Envelope& envelope) {
  const nlohmann::json* data = envelope.data();
  if (data == nullptr || !data->contains("headers")) return {};
  return domain::headers_of_json((*data)["headers"]);
}

}  // namespace zib::jovzib::handler
