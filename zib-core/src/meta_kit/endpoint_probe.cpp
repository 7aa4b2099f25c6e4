/*
 * Times one HEAD request and turns its outcome into the doctor's "network" row. probe_endpoint
 * does the network work and fills a ProbeAnswer; probe_check uses that answer without any further
 * request. A set status means that an HTTP answer arrived, and the error fields have meaning only
 * when it is absent.
 */
#include "meta_kit/endpoint_probe.hpp"

#include <chrono>
#include <utility>

#include "meta_kit/doctor_kit.hpp"
#include "platform/text/url_password.hpp"

namespace zib::meta_kit {

ProbeAnswer probe_endpoint(const std::string& url, platform::HttpClientOptions options) {
  const platform::HttpClient client(std::move(options));
  platform::HttpRequest request;
  request.method = "HEAD";
  request.url = url;
  // A steady clock is not moved by changes to the system time. It starts after the client is
  // built, so that setup is not counted.
  const auto started = std::chrono::steady_clock::now();
  auto answer = client.send(request);
  ProbeAnswer probe;
  // Measured before the outcome is looked at, so failures carry a latency too. The cast cuts
  // fractions: 1.9 ms becomes 1.
  probe.latency_ms = static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
          .count());
  if (answer) {
    probe.status = answer->status;
    return probe;
  }
  probe.error = answer.error().message;
  probe.is_timeout = answer.error().kind == platform::HttpErrorKind::Timeout;
  probe.is_connect = answer.error().kind == platform::HttpErrorKind::Connect;
  return probe;
}

agent::DoctorCheck probe_check(const ProbeAnswer& answer, const std::string& url,
                               nlohmann::json details) {
  const std::string shown_url = platform::mask_url_password(url);
  const std::string latency = std::to_string(answer.latency_ms);
  details["live_check"] = true;
  details["url"] = shown_url;
  details["latency_ms"] = answer.latency_ms;
  if (answer.status) {
    const int status = *answer.status;
    details["http_status"] = status;
    // The row is about reachability: 404 passes because the endpoint did answer, while 503 gives a
    // warning.
    return doctor_row("network", status >= 500 && status <= 599 ? "warning" : "passed",
                      "reached " + shown_url + " in " + latency + "ms (HTTP " + std::to_string(status) + ")",
                      std::move(details));
  }
  details["error"] = answer.error;
  details["is_timeout"] = answer.is_timeout;
  details["is_connect"] = answer.is_connect;
  return doctor_row("network", "failed", "probe failed after " + latency + "ms: " + answer.error,
                    std::move(details));
}

}  // namespace zib::meta_kit
