#pragma once

// A ZibClient signed for the shared fake object service, whose retry waits
// are recorded instead of slept, for the request-execution tests.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

#include <nlohmann/json.hpp>

#include "infra/client/zib_client.hpp"
#include "testkit/fake_object_service/fake_object_service.hpp"

namespace zib::jovzib::domain::testing {

struct FakeServiceClient {
  explicit FakeServiceClient(std::uint32_t retries = 3) {
    fake.add_access_key("AKTEST", "secret-test");
    infra::ZibClientSettings settings;
    settings.auth = infra::RequestSigner{infra::SigningScheme::V4, "AKTEST", "secret-test", fake.region(), "zib",
                                         std::nullopt};
    settings.endpoints.endpoint = fake.endpoint();
    settings.region = fake.region();
    settings.max_retry_count = retries;
    settings.http.connect_timeout = std::chrono::seconds(5);
    settings.http.read_timeout = std::chrono::seconds(30);
    settings.sleep = [this](std::chrono::milliseconds wait) {
      const std::lock_guard lock(mutex);
      waits.push_back(wait);
      return false;
    };
    client.emplace(std::move(settings));
  }

  std::vector<std::chrono::milliseconds> recorded_waits() {
    const std::lock_guard lock(mutex);
    return waits;
  }

  testkit::FakeObjectService fake;
  std::optional<infra::ZibClient> client;
  std::mutex mutex;
  std::vector<std::chrono::milliseconds> waits;
};

// The decoded value of a query parameter of a request the fake received.
inline std::optional<std::string> query_value(const testkit::ObjectRequest& request, const std::string& name) {
  for (const auto& [key, value] : request.query) {
    if (key == name) return value;
  }
  return std::nullopt;
}

inline testkit::ObjectReply json_answer(const nlohmann::json& value) {
  testkit::ObjectReply reply;
  reply.headers.emplace_back("Content-Type", "application/json");
  reply.body = value.dump();
  return reply;
}

}  // namespace zib::jovzib::domain::testing
