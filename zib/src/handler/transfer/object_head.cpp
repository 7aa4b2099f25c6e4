#include "zib/src/handler/transfer/object_head.hpp"

#include <charconv>

#include "zib/src/domain/core/raw_response.hpp"
#include "zib/src/domain/core/request_execution.hpp"

namespace zib::jovzib::handler::transfer {

HandlerResult<std::optional<platform::HttpHeaders>> head_object_headers(const infra::ZibClient& client,
                                                                        std::string_view bucket, std::string_view key) {
  auto answer = domain::send_object_request(client, "HEAD", bucket, key, {}, {}, std::nullopt);
  if (!answer) return platform::Unexpected(std::move(answer).error());
  if (answer->status == 404) return std::optional<platform::HttpHeaders>();
  auto checked = client.check_response(std::move(*answer));
  if (!checked) return platform::Unexpected(std::move(checked).error());
  return std::optional<platform::HttpHeaders>(domain::extract_headers(checked->headers));
}

std::optional<std::uint64_t> head_content_length(const platform::HttpHeaders& headers) {
  const auto found = headers.get("content-length");
  if (!found) return std::nullopt;
  std::string_view text = *found;
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace zib::jovzib::handler::transfer
