#pragma once

// Fakes of the two discovery services of the internal variant, on
// 127.0.0.1: a Consul agent answering "/v1/lookup/name" and the naming
// service answering "/dxr/GetPSMInfo" (and the fallback resolvers'
// "/obj/..." documents). Both log every query they receive.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testkit/fake_service/fake_http_service.hpp"

namespace zib::testkit {

using QueryPairs = std::vector<std::pair<std::string, std::string>>;

struct ConsulEntry {
  std::string host;
  std::uint16_t port = 0;
  std::optional<std::string> weight = std::nullopt;  // the "weight" tag, when given
};

class FakeConsulAgent {
 public:
  FakeConsulAgent();

  std::string address() const;  // "127.0.0.1:PORT"

  // The answer for a lookup of `name` (as sent, e.g. "svc.service.dc1");
  // unknown names get an empty array.
  void set_entries(const std::string& name, const std::vector<ConsulEntry>& entries);
  void set_answer(const std::string& name, int status, std::string body);

  std::vector<QueryPairs> lookups() const;
  std::size_t lookup_count(const std::string& name) const;

 private:
  FakeResponse answer(const RecordedRequest& request);

  FakeHttpService http_;
  mutable std::mutex mutex_;
  std::map<std::string, std::pair<int, std::string>> answers_;
  std::vector<QueryPairs> lookups_;
};

class FakeNamingService {
 public:
  FakeNamingService();

  std::string address() const;  // "127.0.0.1:PORT"
  std::string base_url() const;

  // "/dxr/GetPSMInfo" answers per bucket; 404 when none is set. Requests
  // without "x-zib-remote-psm: -" get 400.
  void set_answer(const std::string& bucket, int status, std::string body);
  // Answers of the fallback documents by their decoded path ("/obj/...").
  void set_document(const std::string& path, int status, std::string body);

  std::vector<RecordedRequest> requests() const;

 private:
  FakeResponse answer(const RecordedRequest& request);

  FakeHttpService http_;
  mutable std::mutex mutex_;
  std::map<std::string, std::pair<int, std::string>> answers_;
  std::map<std::string, std::pair<int, std::string>> documents_;
};

// {"psm_info": {"psm": [...], "update_time": T}} for (service, weight) entries.
std::string psm_answer(const std::vector<std::pair<std::string, double>>& services, std::int64_t update_time);

}  // namespace zib::testkit
