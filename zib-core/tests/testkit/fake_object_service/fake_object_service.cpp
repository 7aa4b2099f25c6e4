/*
 * Runs an in-memory object service behind a loopback HTTP server. Requests reach Impl::serve,
 * which parses them and verifies the signature, logs them, takes the next queued fault, calls the
 * observer and builds the reply. Unless a fault replaces the answer, the newest matching test
 * route replies, or else the object store. The public methods seed, inspect and steer the same
 * state while requests are running, so log, routes, faults and store share one mutex. That mutex
 * is not recursive and is released before an observer or route handler is called.
 */
#include "testkit/fake_object_service/fake_object_service.hpp"

#include <algorithm>
#include <atomic>
#include <deque>
#include <iterator>
#include <map>
#include <mutex>
#include <regex>

#include <nlohmann/json.hpp>

#include "platform/crypto/sha256.hpp"
#include "testkit/fake_object_service/object_store.hpp"

namespace zib::testkit {

// Named, not anonymous: the service's Impl holds it, and it is seen from
// more than one translation unit in a unity build.
namespace fake_object_detail {

struct Route {
  std::string method;
  std::regex path;
  ObjectHandler handler;
};

}  // namespace fake_object_detail

namespace {

using fake_object_detail::error_reply;
using fake_object_detail::Route;

}  // namespace

// Each factory sets only the fields its kind uses; serve reads them by kind_, so a new kind needs
// a branch there.
ObjectFault ObjectFault::status(int code, std::optional<std::string> retry_after) {
  ObjectFault fault;
  fault.kind_ = Kind::Status;
  fault.code_ = code;
  fault.retry_after_ = std::move(retry_after);
  return fault;
}

ObjectFault ObjectFault::drop() {
  ObjectFault fault;
  fault.kind_ = Kind::Drop;
  return fault;
}

ObjectFault ObjectFault::slow_body(std::chrono::milliseconds stall) {
  ObjectFault fault;
  fault.kind_ = Kind::SlowBody;
  fault.wait_ = stall;
  return fault;
}

ObjectFault ObjectFault::answer(ObjectReply reply) {
  ObjectFault fault;
  fault.kind_ = Kind::Answer;
  fault.reply_ = std::move(reply);
  return fault;
}

ObjectFault ObjectFault::delay(std::chrono::milliseconds wait) {
  ObjectFault fault;
  fault.kind_ = Kind::Delay;
  fault.wait_ = wait;
  return fault;
}

ObjectFault ObjectFault::cut_body(std::size_t bytes) {
  ObjectFault fault;
  fault.kind_ = Kind::CutBody;
  fault.cut_after_ = bytes;
  return fault;
}

// dump() throws on text that is not valid UTF-8, so both strings must be UTF-8.
std::string service_error_body(const std::string& code, const std::string& message) {
  return nlohmann::json{{"Code", code}, {"Message", message}}.dump();
}

struct FakeObjectService::Impl {
  explicit Impl(std::string region_name) : region(std::move(region_name)) { store.region = region; }

  FakeResponse serve(const RecordedRequest& recorded) {
    ObjectRequest request = describe(recorded);
    std::optional<ObjectFault> fault;
    {
      // Logging and taking a fault under one lock pairs them in order: with two faults queued, the
      // next two logged requests get them. A request with a bad signature uses up a fault as well.
      std::lock_guard lock(mutex);
      log.push_back(request);
      if (!faults.empty()) {
        fault = faults.front();
        faults.pop_front();
      }
    }
    std::function<void(const ObjectRequest&)> watch;
    {
      // The observer is copied and then called unlocked: it may block, or call methods such as
      // requests() that lock mutex themselves, and replacing it meanwhile does not destroy the
      // running copy.
      std::lock_guard lock(mutex);
      watch = observer;
    }
    if (watch) watch(request);
    ObjectReply reply;
    if (fault && fault->kind_ == ObjectFault::Kind::Status) {
      reply = error_reply(fault->code_, "InjectedFault", "injected fault");
      if (fault->retry_after_) reply.headers.emplace_back("Retry-After", *fault->retry_after_);
    } else if (fault && fault->kind_ == ObjectFault::Kind::Answer) {
      reply = fault->reply_;
    } else if (fault && fault->kind_ == ObjectFault::Kind::Drop) {
      // A request dropped here never reaches the store, unlike a lost completion below, which is
      // carried out first.
      reply.status = 200;
      reply.body = "cut";
      reply.drop_connection = true;
    } else {
      reply = answer(request);
      // The counter is tested last, so only a completion that succeeded uses it up: with one loss
      // pending, a completion answered 400 leaves it pending and the next successful one loses its
      // answer.
      if (completes_upload(request) && reply.status >= 200 && reply.status < 300 && take_lost_completion()) {
        reply.drop_connection = true;
      }
      if (fault && fault->kind_ == ObjectFault::Kind::SlowBody) reply.body_stall = fault->wait_;
      // Added, not assigned, so a route's own delay stays: 100 ms from the route and 50 ms here
      // make 150 ms.
      if (fault && fault->kind_ == ObjectFault::Kind::Delay) reply.delay += fault->wait_;
      if (fault && fault->kind_ == ObjectFault::Kind::CutBody) reply.cut_after = fault->cut_after_;
    }
    // Injected replies get an id too; the counter starts at 0 and is raised first, so the first id
    // is fake-1.
    reply.headers.emplace_back("x-zib-request-id", "fake-" + std::to_string(++next_request_id));
    return reply;
  }

  // A POST naming an upload (under either surface's query key).
  static bool completes_upload(const ObjectRequest& request) {
    if (request.received.method != "POST") return false;
    return std::any_of(request.query.begin(), request.query.end(),
                       [](const auto& entry) { return entry.first == "uploadId" || entry.first == "uploadID"; });
  }

  bool take_lost_completion() {
    std::lock_guard lock(mutex);
    if (lost_completions == 0) return false;
    --lost_completions;
    return true;
  }

  ObjectRequest describe(const RecordedRequest& recorded) {
    ObjectRequest request;
    request.received.method = recorded.method;
    request.received.raw_path = recorded.raw_path;
    request.received.raw_query = recorded.query;
    for (const auto& [name, value] : recorded.headers.entries()) request.received.headers.emplace_back(name, value);
    request.received.body = recorded.body;
    request.query = decode_query(recorded.query);
    // Decoding comes before the split: /photos/dir/a%20b gives bucket photos and key "dir/a b".
    // With no slash after the bucket, substr(0, npos) takes the whole path and key stays empty.
    std::string path = percent_decode(recorded.raw_path);
    while (path.starts_with('/')) path.erase(0, 1);
    const auto slash = path.find('/');
    request.bucket = path.substr(0, slash);
    if (slash != std::string::npos) request.key = path.substr(slash + 1);
    // Verification runs even when signatures are not required, so the log still shows whether the
    // check passed. The fields of received must be filled by now, because the verifier reads them.
    auto verified = verify_signature(request.received, access_keys(),
                                     VerifierSettings{region, "zib", std::chrono::system_clock::now()});
    if (verified) {
      request.signature = *verified;
    } else {
      request.signature_error = verified.error();
    }
    return request;
  }

  ObjectReply answer(const ObjectRequest& request) {
    // Comes before the routes, so a handler sees a wrongly signed request only after
    // require_signatures(false).
    if (!request.signature && signatures_required) {
      return error_reply(403, "SignatureDoesNotMatch", request.signature_error);
    }
    ObjectHandler handler;
    {
      std::lock_guard lock(mutex);
      // Searched from the back so that a later route overrides an earlier one. The handler is
      // copied out and called without the lock, which lets it call the fake's own methods.
      for (auto it = routes.rbegin(); it != routes.rend(); ++it) {
        const std::string path = percent_decode(request.received.raw_path);
        if (it->method == request.received.method && route_matches(path, it->path)) {
          handler = it->handler;
          break;
        }
      }
    }
    if (handler) {
      ObjectReply reply = handler(request);
      // Passing on goes straight to the store; older routes that also match are not tried.
      if (reply.status != kPassToStore) return reply;
    }
    return store_operation(request);
  }

  ObjectReply store_operation(const ObjectRequest& request) {
    // Held for the whole operation, so concurrent requests and the test's own calls do not
    // interleave with it.
    std::lock_guard lock(mutex);
    return store.serve(request);
  }

  AccessKeyLookup access_keys() {
    // The function captures this, so it must not be used after the service is gone. It returns a
    // copy of the record, which stays usable once keys_mutex is released.
    return [this](const std::string& access_key_id) -> std::optional<AccessKeyRecord> {
      std::lock_guard lock(keys_mutex);
      const auto found = keys.find(access_key_id);
      if (found == keys.end()) return std::nullopt;
      return found->second;
    };
  }

  std::string region;
  FakeHttpService http;
  std::atomic<std::uint64_t> next_request_id{0};
  std::atomic<bool> signatures_required{true};

  std::mutex keys_mutex;
  std::map<std::string, AccessKeyRecord> keys;

  mutable std::mutex mutex;
  std::vector<Route> routes;
  std::deque<ObjectFault> faults;
  std::function<void(const ObjectRequest&)> observer;
  std::size_t lost_completions = 0;
  std::vector<ObjectRequest> log;
  fake_object_detail::ObjectStore store;
};

FakeObjectService::FakeObjectService(std::string region) : impl_(std::make_unique<Impl>(std::move(region))) {
  for (const char* method : {"GET", "POST", "PUT", "PATCH", "DELETE", "OPTIONS", "HEAD"}) {
    // Captures the address of the heap-allocated Impl, which does not move, rather than this.
    impl_->http.on(method, ".*", [impl = impl_.get()](const RecordedRequest& recorded) {
      return impl->serve(recorded);
    });
  }
}

FakeObjectService::~FakeObjectService() = default;

int FakeObjectService::port() const { return impl_->http.port(); }
void FakeObjectService::stop() { impl_->http.stop(); }
std::string FakeObjectService::endpoint() const { return impl_->http.base_url(); }
const std::string& FakeObjectService::region() const { return impl_->region; }

void FakeObjectService::add_access_key(const std::string& access_key_id, const std::string& secret_access_key,
                                       std::optional<std::string> security_token) {
  std::lock_guard lock(impl_->keys_mutex);
  impl_->keys[access_key_id] = AccessKeyRecord{secret_access_key, std::move(security_token)};
}

void FakeObjectService::require_signatures(bool required) { impl_->signatures_required = required; }

void FakeObjectService::put_object(const std::string& bucket, const std::string& key, std::string data) {
  std::lock_guard lock(impl_->mutex);
  impl_->store.objects[{bucket, key}] = std::move(data);
}

void FakeObjectService::create_bucket(const std::string& bucket) {
  std::lock_guard lock(impl_->mutex);
  // try_emplace leaves a bucket that is already there as it was.
  impl_->store.buckets.try_emplace(bucket);
}

bool FakeObjectService::has_bucket(const std::string& bucket) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->store.bucket_exists(bucket);
}

void FakeObjectService::put_object_version(const std::string& bucket, const std::string& key,
                                           const std::string& version_id, std::string data) {
  std::lock_guard lock(impl_->mutex);
  impl_->store.versions[bucket].push_back({key, version_id, false, std::move(data)});
}

void FakeObjectService::put_delete_marker(const std::string& bucket, const std::string& key,
                                          const std::string& version_id) {
  std::lock_guard lock(impl_->mutex);
  impl_->store.versions[bucket].push_back({key, version_id, true, {}});
}

bool FakeObjectService::has_version(const std::string& bucket, const std::string& key,
                                    const std::string& version_id) const {
  std::lock_guard lock(impl_->mutex);
  const auto found = impl_->store.versions.find(bucket);
  if (found == impl_->store.versions.end()) return false;
  return std::any_of(found->second.begin(), found->second.end(), [&](const auto& version) {
    return version.key == key && version.version_id == version_id;
  });
}

std::string FakeObjectService::create_upload(const std::string& bucket, const std::string& key) {
  std::lock_guard lock(impl_->mutex);
  // The counter is raised first and not lowered when an upload ends, so this method does not reuse
  // an id.
  const std::string id = "upload-" + std::to_string(++impl_->store.next_upload);
  impl_->store.uploads[id] = {bucket, key, id, {}};
  return id;
}

void FakeObjectService::put_part(const std::string& upload_id, std::uint32_t part_number, std::string data) {
  std::lock_guard lock(impl_->mutex);
  // at() throws std::out_of_range for an id that is not open; a part number given twice keeps the
  // later data.
  impl_->store.uploads.at(upload_id).parts[part_number] = std::move(data);
}

bool FakeObjectService::has_upload(const std::string& upload_id) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->store.uploads.contains(upload_id);
}

std::vector<std::string> FakeObjectService::open_uploads() const {
  std::lock_guard lock(impl_->mutex);
  std::vector<std::string> ids;
  for (const auto& [id, upload] : impl_->store.uploads) ids.push_back(id);
  return ids;
}

bool FakeObjectService::abort_upload(const std::string& upload_id) {
  std::lock_guard lock(impl_->mutex);
  return impl_->store.uploads.erase(upload_id) > 0;
}

void FakeObjectService::lose_completion_answers(std::size_t count) {
  std::lock_guard lock(impl_->mutex);
  // Calls add up: 1 and then 2 leave three completions to lose.
  impl_->lost_completions += count;
}

void FakeObjectService::set_page_limit(std::optional<std::size_t> limit) {
  std::lock_guard lock(impl_->mutex);
  impl_->store.page_limit = limit;
}

void FakeObjectService::add_listing_strays(const std::string& bucket, const std::string& prefix,
                                           std::vector<std::string> entries, Listing listing) {
  std::lock_guard lock(impl_->mutex);
  auto& strays = impl_->store.listing_strays[{listing, bucket, prefix}];
  std::move(entries.begin(), entries.end(), std::back_inserter(strays));
}

std::optional<std::string> FakeObjectService::object(const std::string& bucket, const std::string& key) const {
  std::lock_guard lock(impl_->mutex);
  const auto found = impl_->store.objects.find({bucket, key});
  if (found == impl_->store.objects.end()) return std::nullopt;
  return found->second;
}

void FakeObjectService::on(const std::string& method, const std::string& path_regex, ObjectHandler handler) {
  std::lock_guard lock(impl_->mutex);
  // A malformed path_regex throws std::regex_error here, in the calling test, before the route is
  // added.
  impl_->routes.push_back(Route{method, std::regex(path_regex), std::move(handler)});
}

void FakeObjectService::inject_faults(std::vector<ObjectFault> faults) {
  std::lock_guard lock(impl_->mutex);
  // Appended behind faults still waiting, so two calls take effect in call order.
  for (auto& fault : faults) impl_->faults.push_back(std::move(fault));
}

void FakeObjectService::observe_requests(std::function<void(const ObjectRequest&)> observer) {
  std::lock_guard lock(impl_->mutex);
  impl_->observer = std::move(observer);
}

std::vector<ObjectRequest> FakeObjectService::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->log;
}

std::size_t FakeObjectService::request_count() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->log.size();
}

void FakeObjectService::clear_log() {
  std::lock_guard lock(impl_->mutex);
  // Only the log is emptied; queued faults, pending lost completions and the request id counter
  // stay.
  impl_->log.clear();
}

AccessKeyLookup FakeObjectService::access_keys() const { return impl_->access_keys(); }

}  // namespace zib::testkit
