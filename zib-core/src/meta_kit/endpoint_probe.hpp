#pragma once

// The doctor's live probe of a service endpoint: one HEAD request timed,
// and the "network" row that reports it.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "agent/doctor.hpp"
#include "platform/http/http_client.hpp"

namespace zib::meta_kit {

// One HEAD request's outcome: a status, or the transport error.
struct ProbeAnswer {
  std::optional<int> status;
  std::uint64_t latency_ms = 0;
  std::string error;
  bool is_timeout = false;
  bool is_connect = false;
};


// Sends HEAD `url` with a client of `options` and times it.
ProbeAnswer probe_endpoint(const std::string& url, platform::HttpClientOptions options);

// "reached <url> in <n>ms (HTTP <status>)", a warning for a 5xx status, or
// "probe failed after <n>ms: <error>", failed; `details` gains live_check,
// url, latency_ms and the status or the error's kind. The URL shows with
// its password masked.
agent::DoctorCheck probe_check(const ProbeAnswer& answer, const std::string& url,
                               nlohmann::json details);

}  // namespace zib::meta_kit
