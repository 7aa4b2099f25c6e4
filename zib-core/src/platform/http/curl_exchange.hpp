#pragma once

// One request/response exchange on a lent libcurl handle.

#include <curl/curl.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/expected.hpp"
#include "platform/concurrency/cancellation_token.hpp"
#include "platform/http/http_error.hpp"
#include "platform/http/http_request.hpp"
#include "platform/http/http_response.hpp"

namespace zib::platform::http_detail {

using HeadHandler = std::function<Expected<void, std::string>(const HttpResponseHead&)>;
using BodySink = std::function<Expected<void, std::string>(std::string_view chunk)>;
using DebugSink = std::function<void(std::string_view)>;

struct ExchangeSettings {
  std::chrono::milliseconds connect_timeout{0};  // 0: the library's default
  std::chrono::milliseconds read_timeout{0};     // 0: none
  std::chrono::milliseconds total_timeout{0};    // 0: none
  std::optional<std::string> user_agent;
  const DebugSink* debug_sink = nullptr;         // null: no diagnostics
  const CancellationToken* cancel = nullptr;     // null: never cancelled
};

// Sends `request` (already checked) on `handle`. `on_head` (may be empty)
// sees the final answer's head before its first body byte; `on_body` gets
// the body as it arrives. An error of either stops the transfer.
Expected<HttpResponseHead, HttpError> perform_exchange(CURL* handle, const HttpRequest& request,
                                                       const ExchangeSettings& settings,
                                                       const HeadHandler& on_head, const BodySink& on_body);

}  // namespace zib::platform::http_detail
