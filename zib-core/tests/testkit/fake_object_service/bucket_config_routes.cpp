/*
 * Installs one handler on a fake object service that stores, returns, lists and deletes bucket
 * configurations by sub-resource. A request is first validated, then its query is turned into a
 * slot name, and the method decides what happens to the body kept under that bucket and slot. The
 * stored bodies are not interpreted per resource; they come back as they were sent. The handler
 * and the returned BucketConfigRoutes share one State, so a test can look up through stored() what
 * requests have written.
 */
#include "testkit/fake_object_service/bucket_config_routes.hpp"

#include <map>
#include <mutex>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/crypto/md5.hpp"
#include "platform/http/http_headers.hpp"
#include "platform/encoding/base64.hpp"

namespace zib::testkit {
namespace {

// The sub-resources the service knows on a bucket.
constexpr std::string_view kResources[] = {
    "acl", "policy", "quota", "requestPayment", "rename", "cors", "object-lock", "tagging",
    "max-age", "trash", "logging", "website", "mirror", "inventory", "lifecycle", "storageClass",
    "versioning", "replication", "encryption", "customdomain", "notification_v2", "realtimeLog",
    "accessmonitor", "intelligenttiering", "transferAcceleration", "cdn_notification",
    "httpsConfig", "payByTraffic", "redundancyTransition", "estimatedRemainingTime"};

// An engaged result means the key is present, even with an empty value; that is how a bare "?cors"
// is recognised.
std::optional<std::string> query_value(const ObjectRequest& request, std::string_view key) {
  for (const auto& [name, value] : request.query) {
    if (name == key) return value;
  }
  return std::nullopt;
}

std::optional<std::string> header_value(const ObjectRequest& request, std::string_view name) {
  for (const auto& [key, value] : request.received.headers) {
    if (platform::header_name_equals(key, name)) return value;
  }
  return std::nullopt;
}

ObjectReply error(int status, const std::string& code, const std::string& message) {
  ObjectReply reply;
  reply.status = status;
  reply.headers = {{"Content-Type", "application/json"}};
  reply.body = service_error_body(code, message);
  return reply;
}

ObjectReply json_reply(int status, std::string body) {
  ObjectReply reply;
  reply.status = status;
  reply.headers = {{"Content-Type", "application/json"}};
  reply.body = std::move(body);
  return reply;
}

}  // namespace

// Bodies are keyed by bucket and slot, where a slot is a sub-resource name, optionally followed by
// "|" and discriminators, such as "inventory|a". The mutex guards both other fields.
struct BucketConfigRoutes::State {
  mutable std::mutex mutex;
  std::map<std::pair<std::string, std::string>, std::string> bodies;
  int next_task = 0;
};

// The resource must be the full slot name, since only an exact match is found: a configuration put
// with id "a" is under "inventory|a", not "inventory".
std::optional<std::string> BucketConfigRoutes::stored(const std::string& bucket,
                                                      const std::string& resource) const {
  std::lock_guard lock(state_->mutex);
  auto found = state_->bodies.find({bucket, resource});
  if (found == state_->bodies.end()) return std::nullopt;
  return found->second;
}

std::shared_ptr<BucketConfigRoutes> install_bucket_config_routes(FakeObjectService& fake) {
  auto routes = std::shared_ptr<BucketConfigRoutes>(new BucketConfigRoutes());
  routes->state_ = std::make_shared<BucketConfigRoutes::State>();
  // The handler captures this shared pointer, so the state lives on while a copy of the handler
  // exists, even after the caller drops the returned object. The service is held only as a plain
  // pointer.
  auto state = routes->state_;
  FakeObjectService* service = &fake;
  auto handler = [state, service](const ObjectRequest& request) -> ObjectReply {
    std::string resource;
    // The order of the table decides, not the order of the query: the first known name present is
    // taken.
    for (std::string_view known : kResources) {
      if (query_value(request, known)) {
        resource = std::string(known);
        break;
      }
    }
    if (resource.empty()) return error(400, "InvalidRequest", "missing bucket sub-resource");
    if (!service->has_bucket(request.bucket)) {
      return error(404, "NoSuchBucket", "The specified bucket does not exist");
    }
    const std::string& body = request.received.body;
    // The digest is checked only when the client sent one, and over the body exactly as received.
    if (auto md5 = header_value(request, "Content-MD5")) {
      if (*md5 != platform::base64_encode(platform::md5_bytes(body))) {
        return error(400, "BadDigest", "The Content-MD5 you specified did not match what we received");
      }
    }
    auto type = header_value(request, "content-type");
    // The prefix test also accepts a type with parameters, such as a charset. Parsing without
    // exceptions reports bad JSON as a discarded value.
    if (!body.empty() && type && type->starts_with("application/json") &&
        nlohmann::json::parse(body, nullptr, false).is_discarded()) {
      return error(400, "MalformedJSON", "The request body is not valid JSON");
    }
    // One configuration per discriminator where the resource holds several.
    std::string slot = resource;
    for (std::string_view part : {"id", "x-zib-redundancy-transition-taskid"}) {
      if (auto value = query_value(request, part)) slot += "|" + *value;
    }
    // The domain is the value of the sub-resource key itself, so "customdomain=d1&token" gives the
    // slot "customdomain|d1|token", separate from the domain's own entry.
    if (resource == "customdomain") {
      const std::string domain = query_value(request, "customdomain").value_or("");
      if (!domain.empty()) slot += "|" + domain;
      if (query_value(request, "token")) slot += "|token";
    }
    const std::string& method = request.received.method;
    std::lock_guard lock(state->mutex);
    const std::pair<std::string, std::string> key{request.bucket, slot};
    if (method == "PUT" || method == "POST") {
      std::string stored = body;
      // Some settings arrive in headers with no body. They are kept as a JSON object of header
      // names and values, so a later GET has something to return; with no matching header that is
      // "{}".
      if (stored.empty()) {
        nlohmann::json headers = nlohmann::json::object();
        for (const auto& [name, value] : request.received.headers) {
          if (name.starts_with("x-zib-") && !name.starts_with("x-zib-content") &&
              !name.starts_with("x-zib-date") && !name.starts_with("x-zib-security")) {
            headers[name] = value;
          }
        }
        stored = headers.dump();
      }
      if (method == "POST") {
        const std::string task = "task-" + std::to_string(++state->next_task);
        // Each POST adds a new entry instead of replacing one. The first is stored as
        // "redundancyTransition|task-1", the same slot a GET builds from the task id in its query.
        // The counter runs across all buckets and resources.
        state->bodies[{request.bucket, slot + "|" + task}] = stored;
        return json_reply(200, nlohmann::json{{"TaskId", task}}.dump());
      }
      state->bodies[key] = stored;
      return json_reply(200, "{}");
    }
    if (method == "DELETE") {
      state->bodies.erase(key);  // deleting an absent configuration succeeds too
      ObjectReply reply;
      reply.status = 204;
      return reply;
    }
    auto found = state->bodies.find(key);
    if (found != state->bodies.end()) return json_reply(200, found->second);
    // A listing: every stored configuration of the sub-resource.
    nlohmann::json items = nlohmann::json::array();
    for (const auto& [stored_key, stored_body] : state->bodies) {
      // The "|" in the prefix keeps out resources whose names merely begin with the same letters.
      if (stored_key.first == request.bucket && stored_key.second.starts_with(resource + "|")) {
        items.push_back(nlohmann::json::parse(stored_body, nullptr, false));
      }
    }
    // These four answer an empty listing with 200 and no items, while other resources get a 404
    // when nothing is stored.
    if (!items.empty() || resource == "inventory" || resource == "customdomain" ||
        resource == "redundancyTransition" || resource == "estimatedRemainingTime") {
      return json_reply(200, nlohmann::json{{"Items", items}}.dump());
    }
    return error(404, "NoSuchConfiguration", "no " + slot + " configuration");
  };
  // The pattern describes a single path segment, with or without slashes around it, such as "/b1"
  // or "/b1/".
  for (const char* method : {"GET", "PUT", "POST", "DELETE"}) fake.on(method, "/?[^/]+/?", handler);
  return routes;
}

}  // namespace zib::testkit
