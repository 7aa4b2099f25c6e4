/*
 * Serves role credentials in two steps: a PUT hands out a session token, and a GET for a role is
 * answered only if its header carries a token issued that way. Both routes ask the scripted queue
 * first and compute an answer only when it is empty. The issued tokens and the role table sit
 * behind one mutex, which the setters and the computed answers share.
 */
#include "testkit/fake_signin_services/fake_instance_metadata_service.hpp"

#include <nlohmann/json.hpp>

namespace zib::testkit {

namespace {

constexpr const char* kRolePrefix = "/marnstack/latest/iam/security_credentials/";

FakeResponse plain(int status, std::string body) {
  FakeResponse response;
  response.status = status;
  response.headers = {{"Content-Type", "text/plain"}, {"x-zx-logid", "fake-imds-log"}};
  response.body = std::move(body);
  return response;
}

}  // namespace

FakeInstanceMetadataService::FakeInstanceMetadataService() {
  service_.on("PUT", "/latest/api/token", [this](const RecordedRequest& request) {
    // Runs before token() locks mutex_, so a scripted handler may itself call set_role or
    // tokens_issued without deadlocking.
    if (auto scripted = scripted_.next(request)) return *scripted;
    return token(request);
  });
  service_.on("GET", std::string(kRolePrefix) + "(.+)", [this](const RecordedRequest& request) {
    if (auto scripted = scripted_.next(request)) return *scripted;
    // Cutting off the prefix leaves the role name: a path ending in "security_credentials/demo"
    // looks up "demo".
    return credentials(request, request.path.substr(std::string(kRolePrefix).size()));
  });
}

std::string FakeInstanceMetadataService::address() const {
  return "127.0.0.1:" + std::to_string(service_.port());
}

void FakeInstanceMetadataService::set_role(const std::string& role_name, FakeImdsCredentials credentials) {
  std::lock_guard lock(mutex_);
  roles_[role_name] = std::move(credentials);
}

std::size_t FakeInstanceMetadataService::tokens_issued() const {
  std::lock_guard lock(mutex_);
  return tokens_.size();
}

FakeResponse FakeInstanceMetadataService::token(const RecordedRequest& request) {
  std::lock_guard lock(mutex_);
  const auto ttl = request.headers.get("X-marn-ecs-metadata-token-ttl-seconds");
  // A missing, unparsable or overflowing TTL becomes 0, which the range check below refuses.
  int seconds = 0;
  try {
    seconds = ttl ? std::stoi(*ttl) : 0;
  } catch (const std::exception&) {
    seconds = 0;
  }
  if (seconds < 1 || seconds > 21600) return plain(400, "invalid token TTL");
  // Tokens are not removed from the set, so its size gives a fresh number: the first is
  // "imds-token-1".
  const std::string issued = "imds-token-" + std::to_string(tokens_.size() + 1);
  tokens_.insert(issued);
  // The body ends in a newline that the stored token lacks, so a client has to strip it before
  // presenting the token.
  return plain(200, issued + "\n");
}

FakeResponse FakeInstanceMetadataService::credentials(const RecordedRequest& request, const std::string& role) {
  std::lock_guard lock(mutex_);
  const auto presented = request.headers.get("X-marn-ecs-metadata-token");
  if (!presented || tokens_.count(*presented) == 0) return plain(401, "Unauthorized");
  const auto found = roles_.find(role);
  if (found == roles_.end()) return plain(404, "Not Found");
  nlohmann::ordered_json answer;
  answer["AccessKeyId"] = found->second.access_key_id;
  answer["SecretAccessKey"] = found->second.secret_access_key;
  answer["SessionToken"] = found->second.session_token;
  answer["ExpiredTime"] = found->second.expired_time;
  return json_answer(200, answer.dump());
}

}  // namespace zib::testkit
