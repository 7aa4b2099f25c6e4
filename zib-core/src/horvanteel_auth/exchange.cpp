#include "horvanteel_auth/exchange.hpp"

#include <algorithm>
#include <thread>

#include "horvanteel_auth/json_tree.hpp"
#include "platform/crypto/random.hpp"
#include "platform/unicode/utf8.hpp"

namespace horvanteel::auth {

void SignInSettings::pause(std::chrono::milliseconds how_long) const {
  if (sleep) {
    sleep(how_long);
  } else {
    std::this_thread::sleep_for(how_long);
  }
}

std::string base_url_for_region(std::string_view base_template, std::string_view region) {
  std::string out(base_template);
  const std::string_view marker = "{region}";
  for (auto at = out.find(marker); at != std::string::npos; at = out.find(marker, at + region.size())) {
    out.replace(at, marker.size(), region);
  }
  return out;
}

zib::platform::HttpClient make_client(std::chrono::milliseconds limit) {
  zib::platform::HttpClientOptions options;
  options.connect_timeout = limit;
  options.read_timeout = limit;
  options.total_timeout = limit;
  options.max_connections = 2;
  return zib::platform::HttpClient(std::move(options));
}

zib::platform::Expected<zib::platform::HttpResponse, HttpFailure> send_request(
    const zib::platform::HttpClient& client, const zib::platform::HttpRequest& request) {
  auto response = client.send(request);
  if (!response) return zib::platform::Unexpected(http_failure_from_transport(std::move(response).error()));
  return std::move(response).value();
}

std::string log_id_of(const zib::platform::HttpHeaders& headers) {
  auto value = headers.get("x-zx-logid");
  if (!value || !is_visible_ascii_or_tab(*value)) return {};
  return *value;
}

std::string body_text(std::string_view body) { return zib::platform::replace_invalid_utf8(body); }

bool oauth_retryable(const HttpFailure& failure) {
  if (failure.transport) {
    const auto kind = failure.transport->kind;
    return kind != zib::platform::HttpErrorKind::Timeout && kind != zib::platform::HttpErrorKind::Certificate;
  }
  return failure.status == 408 || failure.status == 429 || (failure.status >= 500 && failure.status <= 599);
}

std::chrono::milliseconds oauth_backoff(int n) {
  const long base = std::min(200L << n, 2000L);
  const auto jitter = static_cast<unsigned char>(zib::platform::random_bytes(1)[0]) % 100;
  return std::chrono::milliseconds(base + jitter);
}

zib::platform::Expected<void, HttpFailure> exchange_json(
    const zib::platform::HttpClient& client, const zib::platform::HttpRequest& request,
    const std::function<HttpFailure(const zib::platform::HttpResponse&)>& error_of,
    const std::function<std::optional<std::string>(const JsonNode&)>& read) {
  auto response = send_request(client, request);
  if (!response) return zib::platform::Unexpected(std::move(response).error());
  if (response->status < 200 || response->status > 299) return zib::platform::Unexpected(error_of(*response));
  auto decoded = decode_json_record(response->body, read);
  if (!decoded) {
    HttpFailure failure;
    failure.message = "failed to decode response: " + decoded.error().message;
    return zib::platform::Unexpected(std::move(failure));
  }
  return {};
}

HttpFailure oauth_error_failure(const zib::platform::HttpResponse& response) {
  HttpFailure failure;
  failure.status = static_cast<std::uint16_t>(response.status);
  failure.request_id = log_id_of(response.headers);
  std::string error;
  std::string description;
  const auto decoded = decode_json_record(response.body, [&](const JsonNode& root) {
    return read_record(root, "StandardError",
                       {{"error", read_text_into(error)}, {"error_description", read_text_into(description)}});
  });
  if (decoded) {
    if (!error.empty()) failure.error_code = error;
    failure.message = description;
  }
  if (failure.message.empty()) failure.message = body_text(response.body);
  return failure;
}

}  // namespace horvanteel::auth
