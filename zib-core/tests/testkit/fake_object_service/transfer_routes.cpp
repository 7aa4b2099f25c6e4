/*
 * Answers the object requests of a fake storage service that need more than the plain store gives:
 * reads with ETag, CRC and ranges, copies, part uploads, multipart completion and conditional
 * deletes. add_transfer_routes() registers the handlers and hands back a shared state through
 * which a test injects faults and reads counters. A handler either builds the whole reply or
 * returns a marker status that leaves the request to the store. Part bytes are recorded on upload
 * and put together on completion, so parts must arrive before the completion that lists them. The
 * shared state is guarded by one mutex, since tests and handlers both touch it.
 */
#include "testkit/fake_object_service/transfer_routes.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/checksum/crc64.hpp"
#include "platform/crypto/sha256.hpp"
#include "testkit/fake_object_service/object_store.hpp"

namespace zib::testkit {

using fake_object_detail::error_reply;

// One-shot: the next successful GET without a range uses the flag up, even if the object is empty
// and has no byte to flip. HEAD and range requests leave it armed.
void TransferRouteState::flip_byte_of_next_get() {
  const std::lock_guard lock(mutex_);
  flip_next_get_ = true;
}

// Stays in force for every later GET without a range; an empty list turns chunked replies off
// again.
void TransferRouteState::send_whole_gets_in_chunks(std::vector<std::size_t> sizes) {
  const std::lock_guard lock(mutex_);
  whole_get_chunks_ = std::move(sizes);
}

// Overrides the checksum header on HEAD and GET replies until called again; nullopt goes back to
// the CRC computed from the stored data.
void TransferRouteState::advertise_crc64(std::optional<std::uint64_t> crc) {
  const std::lock_guard lock(mutex_);
  crc_ = crc;
}

// Offsets are matched against the first byte of a range only: with 100 in the set, "bytes=100-199"
// fails and "bytes=50-199" does not. The set is not used up, so a retry at the same offset fails
// too.
void TransferRouteState::fail_ranges_at(std::set<std::uint64_t> offsets) {
  const std::lock_guard lock(mutex_);
  failing_ = std::move(offsets);
}

// Takes effect once, after a HEAD that finds the object and passes its precondition, so the client
// plans with the old ETag and then reads new data.
void TransferRouteState::replace_after_head(std::string data) {
  const std::lock_guard lock(mutex_);
  replacement_ = std::move(data);
}

// Holds until replaced, so retries of these parts fail as well. Parts made by a copy are not
// affected, because record_part() branches off to copy() before it looks at this set.
void TransferRouteState::fail_parts(std::set<std::uint64_t> numbers) {
  const std::lock_guard lock(mutex_);
  failing_parts_ = std::move(numbers);
}

// Counts satisfiable range GETs, including those that then fail by injection; a 416 or a failed
// precondition is not counted.
std::size_t TransferRouteState::range_gets() const {
  const std::lock_guard lock(mutex_);
  return range_gets_;
}

// The quotes are part of the value: 34 characters in all, with 32 hex digits between them. Code
// that compares with an unquoted tag has to strip them first.
std::string object_etag(const std::string& data) { return "\"" + platform::sha256_hex(data).substr(0, 32) + "\""; }

namespace {

// The status is a marker for the service, not an HTTP status to send.
ObjectReply pass_to_store() {
  ObjectReply reply;
  reply.status = kPassToStore;
  return reply;
}


// Only the received key is lowercased, so the name must be passed in lower case or it never
// matches. The first matching field wins.
std::optional<std::string> header(const ObjectRequest& request, std::string_view name) {
  for (const auto& [key, value] : request.received.headers) {
    if (key.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < key.size() && same; ++i) {
      same = std::tolower(static_cast<unsigned char>(key[i])) == name[i];
    }
    if (same) return value;
  }
  return std::nullopt;
}

// Accepts only a complete unsigned decimal: empty text, a sign, trailing characters or a value
// beyond 64 bits give nullopt.
std::optional<std::uint64_t> number(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// "bytes=a-b" within the object: first and last, inclusive.
std::optional<std::pair<std::uint64_t, std::uint64_t>> parse_range(std::string_view text, std::uint64_t size) {
  if (!text.starts_with("bytes=")) return std::nullopt;
  text.remove_prefix(6);
  const auto dash = text.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  // Both ends must be given; "bytes=5-" and "bytes=-5" fail here because one side is empty.
  const auto first = number(text.substr(0, dash));
  auto last = number(text.substr(dash + 1));
  if (!first || !last || *first > *last || *first >= size) return std::nullopt;
  // An end past the object is clamped: "bytes=0-99" of 50 bytes becomes 0 to 49. The subtraction
  // cannot wrap, since a size of 0 was already refused by the check on first.
  if (*last >= size) *last = size - 1;
  return std::pair{*first, *last};
}

}  // namespace

// Key names are case-sensitive. A key that is present with an empty value still gives an engaged
// result, which is what the mere presence tests rely on.
std::optional<std::string> query_param(const ObjectRequest& request, const std::string& name) {
  for (const auto& [key, value] : request.query) {
    if (key == name) return value;
  }
  return std::nullopt;
}

namespace {

// The upload id under either surface's query key.
std::optional<std::string> upload_id_of(const ObjectRequest& request) {
  if (auto id = query_param(request, "uploadId")) return id;
  return query_param(request, "uploadID");
}

// The "/bucket/key" a copy source names. The public form is the name
// itself; the internal form encodes the key and then the whole value, so it
// is decoded twice. Internal copies are the POST ?copyobject and the part
// copies under "uploadID".
std::string copy_source_name(const ObjectRequest& request, const std::string& received) {
  // For example "a%252Fb" becomes "a%2Fb" and then "a/b".
  const bool internal_form = query_param(request, "copyobject") || query_param(request, "uploadID");
  return internal_form ? percent_decode(percent_decode(received)) : received;
}

}  // namespace

// The handlers behind the routes. Those returning pass_to_store() let the store do the work;
// copy() always replies itself and therefore has to write its result into the service.
struct TransferRoutes {
  // CopyObject and UploadPartCopy: "x-zib-copy-source" names "/bucket/key",
  // pinned by "x-zib-copy-source-if-match", a part's bytes by
  // "x-zib-copy-source-range".
  static ObjectReply copy(FakeObjectService& service, TransferRouteState& state, const ObjectRequest& request,
                          const std::string& source_text) {
    std::string source = copy_source_name(request, source_text);
    while (source.starts_with('/')) source.erase(0, 1);
    // Only the first slash separates: "b/dir/k" is bucket "b" and key "dir/k".
    const auto slash = source.find('/');
    if (slash == std::string::npos) return error_reply(400, "InvalidArgument", "bad copy source");
    const auto data = service.object(source.substr(0, slash), source.substr(slash + 1));
    if (!data) return error_reply(404, "NoSuchKey", "The specified key does not exist.");
    // Checked before any range is cut, against the tag of the whole source object.
    if (const auto wanted = header(request, "x-zib-copy-source-if-match"); wanted && *wanted != object_etag(*data)) {
      return error_reply(412, "PreconditionFailed", "At least one of the pre-conditions you specified did not hold");
    }
    std::string bytes = *data;
    const auto upload_id = upload_id_of(request);
    const auto part_number = number(query_param(request, "partNumber").value_or(""));
    if (const auto range_text = header(request, "x-zib-copy-source-range")) {
      const auto range = parse_range(*range_text, data->size());
      if (!range) return error_reply(416, "InvalidRange", "The requested range is not satisfiable");
      bytes = data->substr(range->first, range->second - range->first + 1);
    } else if (const auto offset = query_param(request, "startOffset")) {
      // The internal surface names a part's range in the query.
      const auto first = number(*offset);
      const auto length = number(query_param(request, "partSize").value_or(""));
      // Unlike the header form, a range running past the end is refused, not clamped: with 10
      // bytes, offset 4 and size 6 fit, while size 7 gives 416.
      if (!first || !length || *length == 0 || *first + *length > data->size()) {
        return error_reply(416, "InvalidRange", "The requested range is not satisfiable");
      }
      bytes = data->substr(*first, *length);
    }
    ObjectReply reply;
    // The tag covers the copied bytes, not the source object. For a ranged part this is the tag
    // the completion list must repeat.
    reply.headers.emplace_back("ETag", object_etag(bytes));
    reply.headers.emplace_back("Content-Type", "application/json");
    reply.body = nlohmann::json{{"ETag", object_etag(bytes)}}.dump();
    // An upload id together with a part number makes this a part copy; anything else writes a
    // whole object to the request's own bucket and key.
    if (upload_id && part_number) {
      service.put_part(*upload_id, static_cast<std::uint32_t>(*part_number), bytes);
      const std::lock_guard lock(state.mutex_);
      // Recorded here as well as in the store, because complete_json() builds the object from this
      // map. Copying a part number again replaces its bytes.
      state.parts_[{*upload_id, static_cast<std::uint32_t>(*part_number)}] = bytes;
      return reply;
    }
    if (!service.has_bucket(request.bucket)) {
      return error_reply(404, "NoSuchBucket", "The specified bucket does not exist.");
    }
    // "*" asks for creation only, so an existing target refuses the copy. A missing header
    // compares unequal and skips the check.
    if (header(request, "if-none-match") == "*" && service.object(request.bucket, request.key)) {
      return error_reply(412, "PreconditionFailed", "At least one of the pre-conditions you specified did not hold");
    }
    service.put_object(request.bucket, request.key, bytes);
    return reply;
  }

  // Watches a part upload; the store keeps the part as always.
  static ObjectReply record_part(FakeObjectService& service, TransferRouteState& state,
                                 const ObjectRequest& request) {
    if (const auto source = header(request, "x-zib-copy-source")) return copy(service, state, request, *source);
    const auto upload_id = upload_id_of(request);
    const auto part_number = number(query_param(request, "partNumber").value_or(""));
    // Applies to a plain object PUT only; a part upload always carries a query.
    if (!upload_id && request.query.empty() && header(request, "if-none-match") == "*" &&
        service.object(request.bucket, request.key)) {
      return error_reply(412, "PreconditionFailed", "At least one of the pre-conditions you specified did not hold");
    }
    if (upload_id && part_number) {
      const std::lock_guard lock(state.mutex_);
      // Returning before the part is recorded keeps it out of the map, so a completion listing it
      // fails unless it was uploaded at another time.
      if (state.failing_parts_.contains(*part_number)) return error_reply(500, "InternalError", "injected part failure");
      state.parts_[{*upload_id, static_cast<std::uint32_t>(*part_number)}] = request.received.body;
    }
    return pass_to_store();
  }

  // The completion list: {"Parts":[{"ETag","PartNumber"}]} on the public
  // surface, "1:etag,2:etag" on the internal one.
  static std::optional<std::vector<std::pair<std::uint32_t, std::string>>> completion_list(
      const ObjectRequest& request) {
    std::vector<std::pair<std::uint32_t, std::string>> parts;
    // Parsing without exceptions: the text form "1:etag" yields a discarded value, which is not an
    // object, and falls through to the parser below.
    const auto body = nlohmann::json::parse(request.received.body, nullptr, false);
    if (body.is_object()) {
      // An object without a usable list gives an empty list, which the caller answers with 400;
      // nullopt instead hands the request to the store.
      if (!body.contains("Parts") || !body["Parts"].is_array()) return parts;
      for (const auto& part : body["Parts"]) parts.emplace_back(part.value("PartNumber", 0u), part.value("ETag", ""));
      return parts;
    }
    if (!query_param(request, "uploadID")) return std::nullopt;
    std::string_view text = request.received.body;
    while (!text.empty()) {
      const std::string_view entry = text.substr(0, text.find(','));
      // Drops the entry and its comma, with min() covering the last entry, which has none.
      // "1:aa,2:bb" loses 5 characters, then the remaining 4.
      text.remove_prefix(std::min(text.size(), entry.size() + 1));
      const auto colon = entry.find(':');
      const auto part_number = number(entry.substr(0, colon));
      if (!part_number) return std::nullopt;
      parts.emplace_back(static_cast<std::uint32_t>(*part_number),
                         colon == std::string_view::npos ? "" : std::string(entry.substr(colon + 1)));
    }
    return parts;
  }

  // DeleteObject pinned by "if-match": an object with another ETag stays.
  static ObjectReply guarded_delete(FakeObjectService& service, const ObjectRequest& request) {
    const auto wanted = header(request, "if-match");
    // Deletes without the header, or with a query, such as those aimed at an upload, are not
    // object deletes to guard.
    if (!wanted || request.key.empty() || !request.query.empty()) return pass_to_store();
    const auto data = service.object(request.bucket, request.key);
    if (!data) return error_reply(404, "NoSuchKey", "The specified key does not exist.");
    const auto unquoted = [](std::string_view text) {
      return text.size() >= 2 && text.front() == '"' && text.back() == '"' ? text.substr(1, text.size() - 2) : text;
    };
    // Quotes are removed on both sides, so the tag matches in either form; "*" accepts whatever
    // object exists.
    if (unquoted(*wanted) != unquoted(object_etag(*data)) && *wanted != "*") {
      return error_reply(412, "PreconditionFailed", "At least one of the pre-conditions you specified did not hold");
    }
    return pass_to_store();
  }

  // Handles the POSTs on an object: internal copies and multipart completions. Others, such as one
  // that carries no upload id, go to the store.
  static ObjectReply complete_json(FakeObjectService& service, TransferRouteState& state,
                                   const ObjectRequest& request) {
    if (const auto source = header(request, "x-zib-copy-source"); source && query_param(request, "copyobject")) {
      return copy(service, state, request, *source);
    }
    const auto upload_id = upload_id_of(request);
    const auto listed = upload_id ? completion_list(request) : std::nullopt;
    if (!listed) return pass_to_store();
    if (!service.has_upload(*upload_id)) {
      return error_reply(404, "NoSuchUpload", "The specified multipart upload does not exist.");
    }
    if (listed->empty()) return error_reply(400, "MalformedXML", "The request body lists no parts.");
    std::string data;
    // Held through the whole assembly so that no part can be replaced between checking its tag and
    // appending its bytes.
    const std::lock_guard lock(state.mutex_);
    for (const auto& [part_number, etag] : *listed) {
      const auto found = state.parts_.find({*upload_id, part_number});
      // Listed tags are compared without quotes, hence the cut of the 32 digits between them.
      if (found == state.parts_.end() || etag != object_etag(found->second).substr(1, 32)) {
        return error_reply(400, "InvalidPart", "One or more of the specified parts could not be found.");
      }
      // Parts are joined in the order of the list, not sorted by number.
      data += found->second;
    }
    service.put_object(request.bucket, request.key, data);
    // A completed upload is no longer open, as after an abort.
    service.abort_upload(*upload_id);
    ObjectReply reply;
    reply.headers.emplace_back("Content-Type", "application/json");
    reply.body = nlohmann::json{{"Bucket", request.bucket}, {"Key", request.key}, {"ETag", object_etag(data)}}.dump();
    return reply;
  }

  // Serves HEAD and GET of a plain object. Missing objects and requests with a query go to the
  // store.
  static ObjectReply serve(FakeObjectService& service, TransferRouteState& state, const ObjectRequest& request) {
    if (request.key.empty() || !request.query.empty()) return pass_to_store();
    const auto data = service.object(request.bucket, request.key);
    if (!data) return pass_to_store();
    const std::string etag = object_etag(*data);
    std::uint64_t crc = platform::crc64(*data);
    {
      const std::lock_guard lock(state.mutex_);
      if (state.crc_) crc = *state.crc_;
    }
    if (const auto wanted = header(request, "if-match"); wanted && *wanted != etag && *wanted != "*") {
      return error_reply(412, "PreconditionFailed", "At least one of the pre-conditions you specified did not hold");
    }
    ObjectReply reply;
    reply.headers.emplace_back("ETag", etag);
    reply.headers.emplace_back("x-zib-hash-crc64ecma", std::to_string(crc));
    reply.headers.emplace_back("Last-Modified", "Wed, 16 Dec 2026 10:00:00 GMT");
    if (request.received.method == "HEAD") {
      reply.body = *data;
      // The reply already holds the old data and tag, so swapping the object now affects only
      // later requests.
      const std::lock_guard lock(state.mutex_);
      if (state.replacement_) {
        service.put_object(request.bucket, request.key, std::move(*state.replacement_));
        state.replacement_.reset();
      }
      return reply;
    }
    const auto range_text = header(request, "range");
    if (!range_text) {
      reply.body = *data;
      const std::lock_guard lock(state.mutex_);
      // Flips the lowest bit of the middle byte, index 2 of 5. The ETag and the CRC were computed
      // earlier from the intact data, so the damage shows when a client checks the body.
      if (state.flip_next_get_ && !reply.body.empty()) reply.body[reply.body.size() / 2] ^= 0x01;
      state.flip_next_get_ = false;
      reply.chunked = !state.whole_get_chunks_.empty();
      reply.chunk_sizes = state.whole_get_chunks_;
      return reply;
    }
    const auto range = parse_range(*range_text, data->size());
    if (!range) return error_reply(416, "InvalidRange", "The requested range is not satisfiable");
    {
      const std::lock_guard lock(state.mutex_);
      // Counted before the injected failure, so a test sees failed attempts too.
      ++state.range_gets_;
      if (state.failing_.contains(range->first)) return error_reply(500, "InternalError", "injected range failure");
    }
    // The HTTP layer cuts a 206 body down to the asked range itself and
    // adds the Content-Range header.
    reply.status = 206;
    reply.body = *data;
    return reply;
  }
};

// The handlers share ownership of the returned state, so it lives as long as they do even if the
// caller drops it. The service is captured by reference and must outlive them.
std::shared_ptr<TransferRouteState> add_transfer_routes(FakeObjectService& service) {
  auto state = std::make_shared<TransferRouteState>();
  for (const char* method : {"GET", "HEAD"}) {
    service.on(method, "/[^/]+/.+", [&service, state](const ObjectRequest& request) {
      return TransferRoutes::serve(service, *state, request);
    });
  }
  service.on("PUT", "/[^/]+/.+", [&service, state](const ObjectRequest& request) {
    return TransferRoutes::record_part(service, *state, request);
  });
  service.on("DELETE", "/[^/]+/.+", [&service](const ObjectRequest& request) {
    return TransferRoutes::guarded_delete(service, request);
  });
  service.on("POST", "/[^/]+/.+", [&service, state](const ObjectRequest& request) {
    return TransferRoutes::complete_json(service, *state, request);
  });
  return state;
}

}  // namespace zib::testkit
