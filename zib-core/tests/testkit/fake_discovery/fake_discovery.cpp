/*
 * Answers discovery lookups from tables that a test fills in while the HTTP fake is serving. A
 * request goes from the registered route to the answer method of its class, which looks up the
 * stored status and body under the mutex that the setters also take. Answers can therefore be
 * replaced between requests.
 */
#include "testkit/fake_discovery/fake_discovery.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace zib::testkit {

namespace {

// The first pair with the name wins when a parameter is repeated.
std::optional<std::string> param(const RecordedRequest& request, const std::string& name) {
  for (const auto& [key, value] : request.params) {
    if (key == name) return value;
  }
  return std::nullopt;
}

FakeResponse json_response(int status, std::string body) {
  FakeResponse response;
  response.status = status;
  response.headers.emplace_back("Content-Type", "application/json");
  response.body = std::move(body);
  return response;
}

}  // namespace

FakeConsulAgent::FakeConsulAgent() {
  // The handler keeps a pointer to this object, so the object must stay at the same address for as
  // long as requests may arrive.
  http_.on("GET", "/v1/lookup/name", [this](const RecordedRequest& request) { return answer(request); });
}

std::string FakeConsulAgent::address() const { return "127.0.0.1:" + std::to_string(http_.port()); }

void FakeConsulAgent::set_entries(const std::string& name, const std::vector<ConsulEntry>& entries) {
  nlohmann::json array = nlohmann::json::array();
  for (const auto& entry : entries) {
    nlohmann::json element{{"Host", entry.host}, {"Port", entry.port}};
    // Without a weight the element has no "Tags" key at all, which differs from a weight that is
    // empty.
    if (entry.weight) element["Tags"] = nlohmann::json{{"weight", *entry.weight}};
    array.push_back(std::move(element));
  }
  // set_answer takes the mutex, so this method must not hold it here.
  set_answer(name, 200, array.dump());
}

void FakeConsulAgent::set_answer(const std::string& name, int status, std::string body) {
  std::lock_guard lock(mutex_);
  answers_[name] = {status, std::move(body)};
}

std::vector<QueryPairs> FakeConsulAgent::lookups() const {
  std::lock_guard lock(mutex_);
  return lookups_;
}

std::size_t FakeConsulAgent::lookup_count(const std::string& name) const {
  std::lock_guard lock(mutex_);
  // This counts queries, not pairs: a query that repeats the same name still counts once.
  return static_cast<std::size_t>(std::count_if(lookups_.begin(), lookups_.end(), [&](const QueryPairs& query) {
    return std::find(query.begin(), query.end(), std::make_pair(std::string("name"), name)) != query.end();
  }));
}

FakeResponse FakeConsulAgent::answer(const RecordedRequest& request) {
  std::lock_guard lock(mutex_);
  // The query is logged before the table is searched, so lookups of unknown names are counted too.
  lookups_.push_back(request.params);
  const auto found = answers_.find(param(request, "name").value_or(""));
  if (found == answers_.end()) return json_response(200, "[]");
  return json_response(found->second.first, found->second.second);
}

FakeNamingService::FakeNamingService() {
  const auto serve = [this](const RecordedRequest& request) { return answer(request); };
  http_.on("GET", "/dxr/GetPSMInfo", serve);
  http_.on("GET", "/obj/.*", serve);
}

std::string FakeNamingService::address() const { return "127.0.0.1:" + std::to_string(http_.port()); }
std::string FakeNamingService::base_url() const { return http_.base_url(); }

void FakeNamingService::set_answer(const std::string& bucket, int status, std::string body) {
  std::lock_guard lock(mutex_);
  answers_[bucket] = {status, std::move(body)};
}

void FakeNamingService::set_document(const std::string& path, int status, std::string body) {
  std::lock_guard lock(mutex_);
  documents_[path] = {status, std::move(body)};
}

std::vector<RecordedRequest> FakeNamingService::requests() const { return http_.requests(); }

FakeResponse FakeNamingService::answer(const RecordedRequest& request) {
  // The header is checked before either table, for documents as well as lookups. A missing header
  // compares unequal to "-" just as a wrong value does.
  if (request.headers.get("x-zib-remote-psm") != std::optional<std::string>("-")) {
    return json_response(400, R"({"error":"x-zib-remote-psm is required"})");
  }
  std::lock_guard lock(mutex_);
  const bool lookup = request.path == "/dxr/GetPSMInfo";
  const auto& table = lookup ? answers_ : documents_;
  // Lookups are keyed by their bucket parameter and documents by the whole request path.
  const auto found = table.find(lookup ? param(request, "bucket").value_or("") : request.path);
  if (found == table.end()) return json_response(404, R"({"error":"not found"})");
  return json_response(found->second.first, found->second.second);
}

// One service "a" with weight 1.5 and time 7 gives
// {"psm_info":{"psm":[{"psm":"a","weight":1.5}],"update_time":7}}.
std::string psm_answer(const std::vector<std::pair<std::string, double>>& services, std::int64_t update_time) {
  nlohmann::json entries = nlohmann::json::array();
  for (const auto& [name, weight] : services) entries.push_back({{"psm", name}, {"weight", weight}});
  return nlohmann::json{{"psm_info", {{"psm", entries}, {"update_time", update_time}}}}.dump();
}

}  // namespace zib::testkit
