#pragma once

// The fake object-storage service on 127.0.0.1 that every object-storage
// test shares. Path-style requests (/bucket/key) are checked the way the
// service checks them: the signature of whichever scheme the request carries
// (V4 or V1, header or presigned query, the copy-source signature) is
// recomputed from the request exactly as received (path and query must be
// in the clients' encoding; under V4 every x-zib-* header must be signed),
// and the body's SHA-256 from x-zib-content-sha256. Like the service, it
// refuses a PUT into a bucket never created (NoSuchBucket), a PUT or DELETE
// of an object with a sub-resource it has no route for, and an XML multipart
// completion whose part ETags do not match. It keeps buckets, objects,
// versions and multipart uploads in memory, answers the listings (buckets
// in JSON; objects, versions, uploads and parts in XML, paged by
// continuation tokens and markers), answers errors with the service's JSON
// error body and an x-zib-request-id, deletes one version alone (DELETE
// ?versionId=), deletes a directory object of a hierarchical bucket with
// everything below it (DELETE ?recursive=true), and injects faults: error
// statuses with Retry-After, dropped connections, bodies stalled or cut
// short, replies of the test's own, completions whose answers are lost.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testkit/fake_object_service/signature_verifier.hpp"
#include "testkit/fake_service/fake_http_service.hpp"

namespace zib::testkit {

// What a handler sees of one request that passed the signature check.
struct ObjectRequest {
  ReceivedRequest received;
  std::string bucket;  // first path segment, decoded; empty for "/"
  std::string key;     // the rest of the path, decoded
  std::vector<std::pair<std::string, std::string>> query;  // decoded, in order
  std::optional<VerifiedSignature> signature;  // absent when the check failed
  std::string signature_error;
};

// The answer of a handler: status, headers, body, and the faults a
// FakeResponse can carry (delay, dropped connection, stalled body).
using ObjectReply = FakeResponse;

using ObjectHandler = std::function<ObjectReply(const ObjectRequest&)>;

// A route that answers with this status hands the request on to the store.
inline constexpr int kPassToStore = -1;

// A fault for one request, applied after the request was logged.
class ObjectFault {
 public:
  // Answers with the status, an optional Retry-After, and a JSON error body.
  static ObjectFault status(int code, std::optional<std::string> retry_after = std::nullopt);
  static ObjectFault drop();
  // Answers as the route would, with the body stalled half-way.
  static ObjectFault slow_body(std::chrono::milliseconds stall);
  static ObjectFault delay(std::chrono::milliseconds wait);
  // Answers as the route would, announcing the whole body but sending only
  // its first `bytes` bytes before the connection closes.
  static ObjectFault cut_body(std::size_t bytes);
  // Answers with this reply instead of the route (e.g. a 200 whose body
  // cannot be decoded).
  static ObjectFault answer(ObjectReply reply);

 private:
  friend class FakeObjectService;
  enum class Kind { Status, Drop, SlowBody, Delay, Answer, CutBody };
  ObjectReply reply_;
  Kind kind_ = Kind::Status;
  int code_ = 0;
  std::size_t cut_after_ = 0;
  std::optional<std::string> retry_after_;
  std::chrono::milliseconds wait_{0};
};

class FakeObjectService {
 public:
  // Listens on a free port of 127.0.0.1; throws std::runtime_error otherwise.
  explicit FakeObjectService(std::string region = "cn-north-1");
  ~FakeObjectService();
  FakeObjectService(const FakeObjectService&) = delete;
  FakeObjectService& operator=(const FakeObjectService&) = delete;

  int port() const;
  std::string endpoint() const;  // "http://127.0.0.1:PORT"
  // Goes away (FakeHttpService::stop): connections are refused from then on.
  void stop();
  const std::string& region() const;

  // Accepts signatures by this key; with a token, requests must carry it.
  void add_access_key(const std::string& access_key_id, const std::string& secret_access_key,
                      std::optional<std::string> security_token = std::nullopt);
  // When off, unsigned or wrongly signed requests are served too (default on).
  void require_signatures(bool required);

  void put_object(const std::string& bucket, const std::string& key, std::string data);
  std::optional<std::string> object(const std::string& bucket, const std::string& key) const;

  // Buckets exist once created (or once they hold an object). The bucket
  // list, head, location, stat and bucketInfo answer from them; deleting a
  // bucket that holds objects is refused with 409 BucketNotEmpty.
  void create_bucket(const std::string& bucket);
  bool has_bucket(const std::string& bucket) const;

  // Versions listed by ?versions (newest first per key); an object put
  // without versions lists as version "null".
  void put_object_version(const std::string& bucket, const std::string& key, const std::string& version_id,
                          std::string data);
  void put_delete_marker(const std::string& bucket, const std::string& key, const std::string& version_id);
  // Whether that version or delete marker of the key is still stored.
  bool has_version(const std::string& bucket, const std::string& key, const std::string& version_id) const;

  // Multipart uploads, also made through POST ?uploads and PUT ?partNumber.
  std::string create_upload(const std::string& bucket, const std::string& key);
  void put_part(const std::string& upload_id, std::uint32_t part_number, std::string data);
  // Open: created, and neither completed nor aborted.
  bool has_upload(const std::string& upload_id) const;
  std::vector<std::string> open_uploads() const;
  // Ends the upload as an abort does (its parts go); false when it was not
  // open. Later requests naming it answer 404 NoSuchUpload.
  bool abort_upload(const std::string& upload_id);
  // The next `count` multipart completions are carried out (the object is
  // stored, the upload ends) but their answers are lost: the connection
  // closes after the headers, before the body.
  void lose_completion_answers(std::size_t count);

  // Listing pages (objects, versions, uploads, parts) hold at most this many
  // entries, whatever the request asks; nullopt: as asked, at most 1000.
  void set_page_limit(std::optional<std::size_t> limit);

  // A service that answers outside the prefix it was asked for: the
  // `listing` pages of `bucket` asked for exactly `prefix` ("" when no
  // prefix is asked) carry, on their last page, these entries as well. An
  // entry ending with "/" is listed as a common prefix; any other as the
  // stored object of that key (its true ETag and size), its versions or its
  // open uploads, and left out when there is none. Calls add to the entries
  // of their listing and prefix.
  enum class Listing { Objects, Versions, Uploads };
  void add_listing_strays(const std::string& bucket, const std::string& prefix, std::vector<std::string> entries,
                          Listing listing = Listing::Objects);

  // Serves `method` requests whose decoded path matches `path_regex`; the
  // route added last wins; unmatched requests reach the object store.
  void on(const std::string& method, const std::string& path_regex, ObjectHandler handler);

  void inject_faults(std::vector<ObjectFault> faults);

  // Called with every request before it is answered, on the request's own
  // thread and outside the service's lock, so a test can hold requests
  // there (e.g. to see how many a client sends at once). Replaces the
  // previous observer; an empty function removes it.
  void observe_requests(std::function<void(const ObjectRequest&)> observer);

  std::vector<ObjectRequest> requests() const;
  std::size_t request_count() const;
  void clear_log();

  // The verifier's key table, for checking requests outside the service.
  AccessKeyLookup access_keys() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The service's error body: {"Code": code, "Message": message}.
std::string service_error_body(const std::string& code, const std::string& message);

}  // namespace zib::testkit
