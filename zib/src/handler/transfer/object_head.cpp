/*
 * Fetches an object's headers with a HEAD and reads its size from them. A 404 comes back as an
 * empty optional while other failures stay errors, so a caller can tell a missing object from a
 * failed request. Of the two size readers, read_head_size adds one error case and leaves the rest
 * to head_content_length.
 */
#include "zib/src/handler/transfer/object_head.hpp"

#include <string>

#include "content_range/announced_length.hpp"
#include "zib/src/domain/core/raw_response.hpp"
#include "zib/src/domain/core/request_execution.hpp"

namespace zib::jovzib::handler::transfer {

HandlerResult<std::optional<platform::HttpHeaders>> head_object_headers(const infra::ZibClient& client,
                                                                        std::string_view bucket, std::string_view key) {
  auto answer = domain::send_object_request(client, "HEAD", bucket, key, {}, {}, std::nullopt);
  if (!answer) return platform::Unexpected(std::move(answer).error());
  // Tested before check_response, so a missing object takes its own branch whatever that check
  // makes of the status.
  if (answer->status == 404) return std::optional<platform::HttpHeaders>();
  auto checked = client.check_response(std::move(*answer));
  if (!checked) return platform::Unexpected(std::move(checked).error());
  return std::optional<platform::HttpHeaders>(domain::extract_headers(checked->headers));
}

std::optional<std::uint64_t> head_content_length(const platform::HttpHeaders& headers) {
  const auto found = headers.get("content-length");
  // Text such as "-0" gives nothing here, however the shared reader would class it.
  if (!found || found->starts_with('-')) return std::nullopt;
  const auto length = handler_common::read_announced_length(*found);
  if (length.kind != handler_common::AnnouncedLength::Kind::Count) return std::nullopt;
  return length.count;
}

HandlerResult<std::optional<std::uint64_t>> read_head_size(const platform::HttpHeaders& headers,
                                                           std::string_view source) {
  const auto found = headers.get("content-length");
  // A missing header passes this test and ends as an empty size.
  if (found && handler_common::read_announced_length(*found).kind == handler_common::AnnouncedLength::Kind::Impossible) {
    return platform::Unexpected(agent::CliError::validation("the Content-Length of '" + std::string(source) +
                                                            "' is not a byte count from 0 to 2^63-1: " + *found));
  }
  return head_content_length(headers);
}

}  // namespace zib::jovzib::handler::transfer
