/*
 * Serves bucket, object, version and multipart requests from in-memory maps, as the store behind a
 * fake object service. ObjectStore::serve builds an Operations object for one request, which
 * branches on whether bucket and key are empty, then on method and query. Handlers read and change
 * the store's maps directly and reply in XML for object, version and multipart listings and in
 * JSON for bucket facts and errors. The paged listings share one scheme: filter, resume after a
 * marker, stop when the page is full, and name the last entry consumed as the next marker.
 */
#include "testkit/fake_object_service/object_store.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <regex>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/crypto/sha256.hpp"

namespace zib::testkit::fake_object_detail {

namespace {

// One fixed time for all entries keeps listings the same from run to run.
constexpr const char* kLastModified = "2026-01-01T00:00:00.000Z";
// Both the page size when none is asked for and the most a request can get.
constexpr std::size_t kDefaultPage = 1000;

// The first 32 hex digits of the SHA-256, inside double quotes that are part of the value. Equal
// data gives equal tags, which complete_upload relies on when it recomputes them.
std::string etag_of(const std::string& data) { return "\"" + platform::sha256_hex(data).substr(0, 32) + "\""; }

// Works character by character into a new string, so the ampersands it writes are not escaped
// again. "a&b" grows from 3 to 7 characters.
std::string xml_escape(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

// Escapes the value but not the name. Nested elements must be joined by hand as the callers do,
// since passing them as a value would turn their tags into text.
std::string element(const std::string& name, const std::string& value) {
  return "<" + name + ">" + xml_escape(value) + "</" + name + ">";
}

// The content goes in as it is, so it must already be built from escaped elements.
ObjectReply xml_reply(const std::string& root, const std::string& content) {
  ObjectReply reply;
  reply.headers.emplace_back("Content-Type", "application/xml");
  reply.body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + ">" + content + "</" + root + ">";
  return reply;
}

ObjectReply json_reply(const nlohmann::json& value) {
  ObjectReply reply;
  reply.headers.emplace_back("Content-Type", "application/json");
  reply.body = value.dump();
  return reply;
}

// Returns the first entry of that name, and an entry with an empty value is still present.
// has_param relies on this for bare markers such as "uploads".
std::optional<std::string> param(const ObjectRequest& request, const std::string& name) {
  for (const auto& [key, value] : request.query) {
    if (key == name) return value;
  }
  return std::nullopt;
}

bool has_param(const ObjectRequest& request, const std::string& name) { return param(request, name).has_value(); }

std::optional<std::string> header(const ObjectRequest& request, const std::string& name) {
  for (const auto& [key, value] : request.received.headers) {
    if (platform::header_name_equals(key, name)) return value;
  }
  return std::nullopt;
}

// Makes a continuation token from a key, so that any byte of it passes through a URL and XML
// unchanged: "a/2" becomes "612f32". The unsigned char keeps both digit indexes between 0 and 15.
std::string hex_encode(const std::string& text) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (const unsigned char c : text) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

// Undoes hex_encode, and gives nullopt for an odd length or a non-hex character. Comparing end
// catches pairs such as "6g", where from_chars would succeed after a single digit.
std::optional<std::string> hex_decode(const std::string& text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
    if (ec != std::errc() || end != text.data() + i + 2) return std::nullopt;
    out.push_back(static_cast<char>(value));
  }
  return out;
}

// A page size from the request's own limit, the store's cap and the default.
std::optional<std::size_t> page_size(const ObjectRequest& request, const char* name, std::optional<std::size_t> cap) {
  // A missing limit means the default, while one that is empty, not a number or too large to hold
  // gives nullopt, which callers answer with 400. With a cap of 3, asking for 5000 gives 3 and
  // asking for 2 gives 2.
  std::size_t size = kDefaultPage;
  if (const auto asked = param(request, name)) {
    std::size_t value = 0;
    const auto [end, ec] = std::from_chars(asked->data(), asked->data() + asked->size(), value);
    if (ec != std::errc() || end != asked->data() + asked->size()) return std::nullopt;
    size = std::min(value, kDefaultPage);
  }
  if (cap) size = std::min(size, *cap);
  // Never 0, even if 0 is asked for. The listings read their last consumed entry when a page is
  // cut short, and a page of 0 would be cut before there was one.
  return std::max<std::size_t>(size, 1);
}

// The whole text must be digits that fit 32 bits; an empty text, trailing characters or overflow
// give nullopt.
std::optional<std::uint32_t> parse_u32(const std::string& text) {
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Brings the forms a client may send to one: element escapes the quotes of a listed ETag, so they
// can come back as entities, as plain quotes or not at all. The size check keeps a single quote
// character from counting as both ends.
std::string unquoted_etag(std::string etag) {
  for (std::size_t at; (at = etag.find("&quot;")) != std::string::npos;) etag.replace(at, 6, "\"");
  if (etag.size() >= 2 && etag.front() == '"' && etag.back() == '"') etag = etag.substr(1, etag.size() - 2);
  return etag;
}

// Accepts two spellings of the entry; "uploadId" wins if both are present.
std::optional<std::string> upload_id_param(const ObjectRequest& request) {
  if (auto id = param(request, "uploadId")) return id;
  return param(request, "uploadID");
}

}  // namespace

// Errors are JSON even for operations whose successful reply is XML.
ObjectReply error_reply(int status, const std::string& code, const std::string& message) {
  ObjectReply reply;
  reply.status = status;
  reply.headers.emplace_back("Content-Type", "application/json");
  reply.body = service_error_body(code, message);
  return reply;
}

namespace {

// Lives for one request only. It holds references to the store and the request, so both must
// outlive it.
class Operations {
 public:
  Operations(ObjectStore& store, const ObjectRequest& request) : store_(store), request_(request) {}

  ObjectReply serve() {
    const std::string& method = request_.received.method;
    // Without a bucket only GET has content to give; HEAD, PUT and DELETE get an unfilled reply
    // and other methods a 405.
    if (request_.bucket.empty()) {
      if (method == "GET") return list_buckets();
      if (method == "HEAD" || method == "PUT" || method == "DELETE") return ObjectReply{};
      return not_allowed();
    }
    if (request_.key.empty()) return bucket_operation(method);
    return object_operation(method);
  }

 private:
  static ObjectReply not_allowed() { return error_reply(405, "MethodNotAllowed", "no such operation"); }

  bool bucket_exists(const std::string& bucket) const { return store_.bucket_exists(bucket); }

  ObjectReply no_such_bucket() const {
    return error_reply(404, "NoSuchBucket", "The specified bucket does not exist.");
  }

  ObjectReply list_buckets() const {
    const auto project = header(request_, "x-zib-project-name");
    const auto type = header(request_, "x-zib-bucket-type");
    // Works on a copy, since buckets that exist only through their objects must be listed but not
    // created. try_emplace leaves the settings of a declared bucket as they are.
    std::map<std::string, StoredBucket> all = store_.buckets;
    for (const auto& [name, data] : store_.objects) all.try_emplace(name.first);
    nlohmann::json buckets = nlohmann::json::array();
    for (const auto& [name, bucket] : all) {
      // A bucket without a project compares unequal to the one asked for, so the filter drops it
      // too. The type filter works alike, and a bucket must pass both.
      if (project && bucket.project_name != project) continue;
      if (type && bucket.bucket_type != type) continue;
      nlohmann::json entry{{"Name", name},
                           {"Location", store_.region},
                           {"CreationDate", kLastModified},
                           {"ExtranetEndpoint", "zib-" + store_.region + ".example.com"},
                           {"IntranetEndpoint", "zib-" + store_.region + ".internal.example.com"}};
      if (bucket.project_name) entry["ProjectName"] = *bucket.project_name;
      if (bucket.bucket_type) entry["BucketType"] = *bucket.bucket_type;
      buckets.push_back(std::move(entry));
    }
    return json_reply({{"Buckets", buckets}, {"Owner", {{"ID", "fake-owner"}}}});
  }

  // The order matters. Creation must come before the existence check, and the upload listing also
  // precedes it, so an unknown bucket yields an empty list there instead of a 404. A GET without a
  // known marker ends as an object listing.
  ObjectReply bucket_operation(const std::string& method) {
    const std::string& bucket = request_.bucket;
    if (method == "PUT" && request_.query.empty()) return create_bucket();
    if (method == "GET" && has_param(request_, "uploads")) return list_uploads();
    if (!bucket_exists(bucket)) return no_such_bucket();
    if (method == "HEAD") return head_bucket();
    if (method == "DELETE") return delete_bucket();
    if (method != "GET") return not_allowed();
    if (has_param(request_, "location")) {
      return json_reply({{"Region", store_.region},
                         {"ExtranetEndpoint", "zib-" + store_.region + ".example.com"},
                         {"IntranetEndpoint", "zib-" + store_.region + ".internal.example.com"}});
    }
    if (has_param(request_, "stat")) return bucket_stat();
    if (has_param(request_, "bucketInfo")) {
      return json_reply({{"BucketInfo", {{"Name", bucket}, {"Location", store_.region}}}});
    }
    if (has_param(request_, "versions")) return list_versions();
    return list_objects_v2();
  }

  ObjectReply create_bucket() {
    // Only declared buckets conflict. A bucket known merely from its objects can still be created,
    // which gives it settings.
    if (store_.buckets.contains(request_.bucket)) {
      return error_reply(409, "BucketAlreadyExists", "The requested bucket name is not available.");
    }
    StoredBucket bucket;
    // Without the header the storage class keeps the default of StoredBucket; the other three
    // settings stay unset.
    if (auto value = header(request_, "x-zib-storage-class")) bucket.storage_class = *value;
    bucket.project_name = header(request_, "x-zib-project-name");
    bucket.bucket_type = header(request_, "x-zib-bucket-type");
    bucket.az_redundancy = header(request_, "x-zib-az-redundancy");
    store_.buckets[request_.bucket] = bucket;
    ObjectReply reply;
    reply.headers.emplace_back("Location", "/" + request_.bucket);
    return reply;
  }

  ObjectReply head_bucket() const {
    ObjectReply reply;
    const auto found = store_.buckets.find(request_.bucket);
    // A bucket known only from its objects has no entry, so default settings stand in for it.
    const StoredBucket bucket = found == store_.buckets.end() ? StoredBucket{} : found->second;
    reply.headers.emplace_back("x-zib-bucket-region", store_.region);
    reply.headers.emplace_back("x-zib-storage-class", bucket.storage_class);
    if (bucket.az_redundancy) reply.headers.emplace_back("x-zib-az-redundancy", *bucket.az_redundancy);
    if (bucket.bucket_type) reply.headers.emplace_back("x-zib-bucket-type", *bucket.bucket_type);
    if (bucket.project_name) reply.headers.emplace_back("x-zib-project-name", *bucket.project_name);
    return reply;
  }

  ObjectReply delete_bucket() {
    // An object left behind would keep the bucket in existence through bucket_exists, so the
    // bucket must be empty before its entry goes.
    const bool has_objects = std::any_of(store_.objects.begin(), store_.objects.end(),
                                         [&](const auto& entry) { return entry.first.first == request_.bucket; });
    if (has_objects) return error_reply(409, "BucketNotEmpty", "The bucket you tried to delete is not empty.");
    store_.buckets.erase(request_.bucket);
    ObjectReply reply;
    reply.status = 204;
    return reply;
  }

  ObjectReply bucket_stat() const {
    std::uint64_t size = 0;
    std::uint64_t count = 0;
    for (const auto& [name, data] : store_.objects) {
      if (name.first != request_.bucket) continue;
      size += data.size();
      ++count;
    }
    return json_reply({{"StorageSize", size}, {"ObjectCount", count}});
  }

  // The entries a hostile answer adds to the last page of this listing.
  std::vector<std::string> strays(FakeObjectService::Listing listing, const std::string& prefix) const {
    // Strays are registered under the exact prefix of the request, so a listing with a different
    // prefix does not get them.
    const auto found = store_.listing_strays.find({listing, request_.bucket, prefix});
    return found == store_.listing_strays.end() ? std::vector<std::string>() : found->second;
  }

  // An entry ending in "/" is added as a common prefix without any lookup, while another is listed
  // only if that object is stored. Entries are not held against the requested prefix, so they can
  // lie outside it.
  std::string stray_objects(const std::string& prefix) const {
    std::string listed;
    for (const std::string& entry : strays(FakeObjectService::Listing::Objects, prefix)) {
      if (entry.ends_with('/')) {
        listed += "<CommonPrefixes>" + element("Prefix", entry) + "</CommonPrefixes>";
        continue;
      }
      const auto object = store_.objects.find({request_.bucket, entry});
      if (object == store_.objects.end()) continue;
      listed += "<Contents>" + element("Key", entry) + element("LastModified", kLastModified) +
                element("ETag", etag_of(object->second)) + element("Size", std::to_string(object->second.size())) +
                element("StorageClass", "STANDARD") + "</Contents>";
    }
    return listed;
  }

  std::string stray_versions(const std::string& prefix, const std::vector<StoredVersion>& all) const {
    std::string listed;
    for (const std::string& entry : strays(FakeObjectService::Listing::Versions, prefix)) {
      if (entry.ends_with('/')) {
        listed += "<CommonPrefixes>" + element("Prefix", entry) + "</CommonPrefixes>";
        continue;
      }
      // Adds all versions of the named key, in the order the caller's list has them.
      for (const StoredVersion& version : all) {
        if (version.key == entry) listed += version_element(version);
      }
    }
    return listed;
  }

  std::string stray_uploads(const std::string& prefix) const {
    std::string listed;
    for (const std::string& entry : strays(FakeObjectService::Listing::Uploads, prefix)) {
      for (const auto& [id, upload] : store_.uploads) {
        if (upload.bucket == request_.bucket && upload.key == entry) listed += upload_element(upload);
      }
    }
    return listed;
  }

  static std::string version_element(const StoredVersion& version) {
    // A delete marker stands for no data, so it has no ETag, size or storage class.
    if (version.delete_marker) {
      return "<DeleteMarker>" + element("Key", version.key) + element("VersionId", version.version_id) +
             element("IsLatest", "false") + element("LastModified", kLastModified) + "</DeleteMarker>";
    }
    return "<Version>" + element("Key", version.key) + element("VersionId", version.version_id) +
           element("IsLatest", "false") + element("LastModified", kLastModified) +
           element("ETag", etag_of(version.data)) + element("Size", std::to_string(version.data.size())) +
           element("StorageClass", "STANDARD") + "</Version>";
  }

  static std::string upload_element(const StoredUpload& upload) {
    return "<Upload>" + element("Key", upload.key) + element("UploadId", upload.upload_id) +
           element("Initiated", kLastModified) + element("StorageClass", "STANDARD") + "</Upload>";
  }

  // Pages through the bucket in key order, rolling keys that share a delimiter-ended prefix into
  // one entry that counts once. With delimiter "/", a limit of 1 and keys a/1, a/2 and b, the
  // first page holds the prefix "a/" and its token encodes "a/2"; the second page holds b.
  ObjectReply list_objects_v2() const {
    const std::string prefix = param(request_, "prefix").value_or("");
    const std::string delimiter = param(request_, "delimiter").value_or("");
    const auto max_keys = page_size(request_, "max-keys", store_.page_limit);
    if (!max_keys) return error_reply(400, "InvalidArgument", "max-keys is not a number");
    std::optional<std::string> after;
    if (const auto token = param(request_, "continuation-token")) {
      // The token is the last key consumed, so no state is kept between pages, and a key removed
      // in between does no harm: the listing goes on after its position.
      after = hex_decode(*token);
      if (!after) return error_reply(400, "InvalidArgument", "The continuation token provided is incorrect");
    }
    std::string contents;
    std::string prefixes;
    std::size_t count = 0;
    std::optional<std::string> last_prefix;
    std::optional<std::string> consumed;
    bool truncated = false;
    for (const auto& [name, data] : store_.objects) {
      const auto& [bucket, key] = name;
      // Keys up to and including the token's key were covered by earlier pages.
      if (bucket != request_.bucket || !key.starts_with(prefix) || (after && key <= *after)) continue;
      std::optional<std::string> rolled;
      if (!delimiter.empty()) {
        // The search starts behind the requested prefix, so delimiters inside it do not count.
        // With prefix "a/" and key "a/b/c" the cut is at index 3 and the rolled prefix is "a/b/".
        const auto cut = key.find(delimiter, prefix.size());
        if (cut != std::string::npos) rolled = key.substr(0, cut + delimiter.size());
      }
      // Further keys of the prefix just listed move the token on but take no place on the page.
      // Without that, the next page would list the same prefix again. Remembering one prefix is
      // enough, because in key order its keys are neighbours.
      if (rolled && rolled == last_prefix) {
        consumed = key;
        continue;
      }
      // Tested after the roll-up check, so more keys under an already listed prefix do not mark a
      // full page as truncated. Only an entry that needs a new place does.
      if (count == *max_keys) {
        truncated = true;
        break;
      }
      ++count;
      consumed = key;
      if (rolled) {
        last_prefix = rolled;
        prefixes += "<CommonPrefixes>" + element("Prefix", *rolled) + "</CommonPrefixes>";
      } else {
        contents += "<Contents>" + element("Key", key) + element("LastModified", kLastModified) +
                    element("ETag", etag_of(data)) + element("Size", std::to_string(data.size())) +
                    element("StorageClass", "STANDARD") + "</Contents>";
      }
    }
    std::string body = element("Name", request_.bucket) + element("Prefix", prefix) +
                       element("MaxKeys", std::to_string(*max_keys)) + element("KeyCount", std::to_string(count));
    if (!delimiter.empty()) body += element("Delimiter", delimiter);
    body += element("IsTruncated", truncated ? "true" : "false");
    if (const auto token = param(request_, "continuation-token")) body += element("ContinuationToken", *token);
    // consumed is set here: the page size is at least 1, so a truncated page has taken at least
    // one key.
    if (truncated) body += element("NextContinuationToken", hex_encode(*consumed));
    // Strays go on the last page only, and KeyCount, already written, does not include them.
    if (!truncated) contents += stray_objects(prefix);
    return xml_reply("ListBucketResult", body + contents + prefixes);
  }

  // Every version of the bucket in listing order: by key, newest first; a
  // stored object without versions of its own lists as version "null".
  std::vector<StoredVersion> ordered_versions() const {
    // The map puts the keys in order, while each key's list keeps the order in which its versions
    // are added.
    std::map<std::string, std::vector<StoredVersion>> by_key;
    const auto found = store_.versions.find(request_.bucket);
    if (found != store_.versions.end()) {
      // Read backwards because the newest version is at the end of the stored list.
      for (auto it = found->second.rbegin(); it != found->second.rend(); ++it) by_key[it->key].push_back(*it);
    }
    for (const auto& [name, data] : store_.objects) {
      // Runs after the versions are collected, so an object whose key has versions is not listed a
      // second time as "null".
      if (name.first == request_.bucket && !by_key.contains(name.second)) {
        by_key[name.second].push_back(StoredVersion{name.second, "null", false, data});
      }
    }
    std::vector<StoredVersion> ordered;
    for (auto& [key, list] : by_key) std::move(list.begin(), list.end(), std::back_inserter(ordered));
    return ordered;
  }

  // Works like the object listing, but resumes by key and version together, since one key can have
  // versions on two pages.
  ObjectReply list_versions() const {
    const std::string prefix = param(request_, "prefix").value_or("");
    const std::string delimiter = param(request_, "delimiter").value_or("");
    const auto max_keys = page_size(request_, "max-keys", store_.page_limit);
    if (!max_keys) return error_reply(400, "InvalidArgument", "max-keys is not a number");
    const auto key_marker = param(request_, "key-marker");
    const auto version_marker = param(request_, "version-id-marker");
    const std::vector<StoredVersion> all = ordered_versions();
    std::size_t start = 0;
    if (key_marker) {
      while (start < all.size() && all[start].key < *key_marker) ++start;
      // With versions a:v2, a:v1 and b:v3 in that order, key marker a and version marker v2 resume
      // at a:v1. A version marker that matches none of a's versions, or no version marker at all,
      // resumes at b.
      if (version_marker) {
        std::size_t at = start;
        while (at < all.size() && all[at].key == *key_marker && all[at].version_id != *version_marker) ++at;
        start = at < all.size() && all[at].key == *key_marker ? at + 1 : at;
      } else {
        while (start < all.size() && all[start].key == *key_marker) ++start;
      }
    }
    std::string entries;
    std::set<std::string> rolled_up;
    std::size_t count = 0;
    std::optional<StoredVersion> last;
    bool truncated = false;
    for (std::size_t i = start; i < all.size(); ++i) {
      const StoredVersion& version = all[i];
      if (!version.key.starts_with(prefix)) continue;
      std::optional<std::string> rolled;
      if (!delimiter.empty()) {
        const auto cut = version.key.find(delimiter, prefix.size());
        if (cut != std::string::npos) rolled = version.key.substr(0, cut + delimiter.size());
      }
      // Versions under a listed prefix take no place, but last still moves on, so the next page
      // starts behind them.
      if (rolled && rolled_up.contains(*rolled)) {
        last = version;
        continue;
      }
      if (count == *max_keys) {
        truncated = true;
        break;
      }
      ++count;
      last = version;
      if (rolled) {
        rolled_up.insert(*rolled);
        entries += "<CommonPrefixes>" + element("Prefix", *rolled) + "</CommonPrefixes>";
      } else {
        entries += version_element(version);
      }
    }
    std::string body = element("Name", request_.bucket) + element("Prefix", prefix) +
                       element("MaxKeys", std::to_string(*max_keys));
    if (!delimiter.empty()) body += element("Delimiter", delimiter);
    body += element("IsTruncated", truncated ? "true" : "false");
    // Both markers are needed to resume within a key. last is set, as a page holds at least one
    // entry before it can be truncated.
    if (truncated) body += element("NextKeyMarker", last->key) + element("NextVersionIdMarker", last->version_id);
    if (!truncated) entries += stray_versions(prefix, all);
    return xml_reply("ListVersionsResult", body + entries);
  }

  ObjectReply list_uploads() const {
    const auto max_uploads = page_size(request_, "max-uploads", store_.page_limit);
    if (!max_uploads) return error_reply(400, "InvalidArgument", "max-uploads is not a number");
    const std::string prefix = param(request_, "prefix").value_or("");
    const auto key_marker = param(request_, "key-marker");
    const auto id_marker = param(request_, "upload-id-marker");
    // Pointers into the store avoid copying the uploaded parts; nothing changes the uploads while
    // they are in use.
    std::vector<const StoredUpload*> uploads;
    for (const auto& [id, upload] : store_.uploads) {
      if (upload.bucket == request_.bucket && upload.key.starts_with(prefix)) uploads.push_back(&upload);
    }
    // The store keys uploads by id, but the listing goes by object key and then id. Ids compare as
    // text, so "upload-10" comes before "upload-2"; the marker test below uses the same order.
    std::sort(uploads.begin(), uploads.end(), [](const StoredUpload* a, const StoredUpload* b) {
      return std::tie(a->key, a->upload_id) < std::tie(b->key, b->upload_id);
    });
    std::string entries;
    std::size_t count = 0;
    const StoredUpload* last = nullptr;
    bool truncated = false;
    for (const StoredUpload* upload : uploads) {
      // A key marker alone skips all uploads of that key. With an id marker only ids up to it are
      // skipped: for a with upload-1 and upload-2, the marker upload-1 resumes at upload-2.
      if (key_marker && (upload->key < *key_marker ||
                         (upload->key == *key_marker && (!id_marker || upload->upload_id <= *id_marker)))) {
        continue;
      }
      if (count == *max_uploads) {
        truncated = true;
        break;
      }
      ++count;
      last = upload;
      entries += upload_element(*upload);
    }
    std::string body = element("Bucket", request_.bucket) + element("Prefix", prefix) +
                       element("MaxUploads", std::to_string(*max_uploads)) +
                       element("IsTruncated", truncated ? "true" : "false");
    // last is not null here, because at least one upload is listed before a page counts as full.
    if (truncated) body += element("NextKeyMarker", last->key) + element("NextUploadIdMarker", last->upload_id);
    if (!truncated) entries += stray_uploads(prefix);
    return xml_reply("ListMultipartUploadsResult", body + entries);
  }

  // An id is good only for the bucket and key it was opened for; otherwise it is treated as
  // unknown. The pointer is into the store and ends with the erase of that upload.
  StoredUpload* find_upload(const std::string& id) {
    const auto found = store_.uploads.find(id);
    if (found == store_.uploads.end() || found->second.bucket != request_.bucket ||
        found->second.key != request_.key) {
      return nullptr;
    }
    return &found->second;
  }

  static ObjectReply no_such_upload() {
    return error_reply(404, "NoSuchUpload", "The specified multipart upload does not exist.");
  }

  ObjectReply list_parts(const StoredUpload& upload) const {
    const auto max_parts = page_size(request_, "max-parts", store_.page_limit);
    if (!max_parts) return error_reply(400, "InvalidArgument", "max-parts is not a number");
    // Part numbers start at 1, so 0 lets all parts through when no marker is given.
    std::uint32_t marker = 0;
    if (const auto given = param(request_, "part-number-marker")) {
      const auto parsed = parse_u32(*given);
      if (!parsed) return error_reply(400, "InvalidArgument", "part-number-marker is not a number");
      marker = *parsed;
    }
    std::string entries;
    std::size_t count = 0;
    std::uint32_t last = 0;
    bool truncated = false;
    for (const auto& [number, data] : upload.parts) {
      // The marker is the last number already listed. With parts 1, 2 and 3 and a limit of 2, the
      // first page names 2 as its marker and the next starts at 3.
      if (number <= marker) continue;
      if (count == *max_parts) {
        truncated = true;
        break;
      }
      ++count;
      last = number;
      entries += "<Part>" + element("PartNumber", std::to_string(number)) + element("LastModified", kLastModified) +
                 element("ETag", etag_of(data)) + element("Size", std::to_string(data.size())) + "</Part>";
    }
    std::string body = element("Bucket", upload.bucket) + element("Key", upload.key) +
                       element("UploadId", upload.upload_id) + element("StorageClass", "STANDARD") +
                       element("PartNumberMarker", std::to_string(marker)) +
                       element("MaxParts", std::to_string(*max_parts)) +
                       element("IsTruncated", truncated ? "true" : "false");
    if (truncated) body += element("NextPartNumberMarker", std::to_string(last));
    return xml_reply("ListPartsResult", body + entries);
  }

  // The XML completion list: each <Part> names a stored part by number and
  // carries that part's ETag, quoted or not.
  ObjectReply complete_upload(StoredUpload& upload) {
    // The class matches line breaks, which a plain dot would not, and the lazy repeat stops at the
    // first closing tag, so each match covers one part.
    static const std::regex part_entry("<Part>([\\s\\S]*?)</Part>");
    static const std::regex part_number("<PartNumber>\\s*([0-9]+)\\s*</PartNumber>");
    static const std::regex part_etag("<ETag>\\s*([^<]*?)\\s*</ETag>");
    const auto invalid_part = [] {
      return error_reply(400, "InvalidPart", "One or more of the specified parts could not be found.");
    };
    std::string data;
    const std::string& body = request_.received.body;
    for (auto it = std::sregex_iterator(body.begin(), body.end(), part_entry); it != std::sregex_iterator(); ++it) {
      const std::string entry = (*it)[1].str();
      std::smatch number_match;
      std::smatch etag_match;
      if (!std::regex_search(entry, number_match, part_number) || !std::regex_search(entry, etag_match, part_etag)) {
        return invalid_part();
      }
      const auto number = parse_u32(number_match[1].str());
      // A number too large for 32 bits is treated as a part that was not uploaded.
      const auto found = number ? upload.parts.find(*number) : upload.parts.end();
      // Both sides lose their quotes before the comparison. A wrong tag gets the same answer as a
      // missing part.
      if (found == upload.parts.end() || unquoted_etag(etag_match[1].str()) != unquoted_etag(etag_of(found->second))) {
        return invalid_part();
      }
      data += found->second;
    }
    store_.objects[{upload.bucket, upload.key}] = data;
    // upload refers to the entry erased below, so the names needed for the reply are copied first.
    const std::string key = upload.key;
    const std::string bucket = upload.bucket;
    store_.uploads.erase(upload.upload_id);
    return xml_reply("CompleteMultipartUploadResult",
                     element("Bucket", bucket) + element("Key", key) + element("ETag", etag_of(data)));
  }

  // The first query entry that names no sub-resource a plain PUT or DELETE
  // of an object has (multipart steps, with their upload id, are judged by
  // their own routes); the signing entries of a presigned URL name none.
  std::optional<std::string> unknown_subresource(const std::string& method) const {
    // Stops a PUT or DELETE with an unhandled marker from acting as a plain one: without it, a PUT
    // with such a marker would replace the object's data with its body, and a DELETE would remove
    // the object. Other methods are not judged.
    if ((method != "PUT" && method != "DELETE") || upload_id_param(request_)) return std::nullopt;
    const std::set<std::string> known =
        method == "PUT" ? std::set<std::string>{} : std::set<std::string>{"versionId", "recursive"};
    for (const auto& [key, value] : request_.query) {
      const bool signing = key.starts_with("X-Zib-") || key.starts_with("zib-") || key == "x-zib-security-token";
      if (!signing && !known.contains(key)) return key;
    }
    return std::nullopt;
  }

  // The steps go from special to plain: unknown markers, a missing bucket, multipart requests,
  // then the object itself. An upload id sends the request to its upload whatever the other
  // entries say.
  ObjectReply object_operation(const std::string& method) {
    if (const auto unknown = unknown_subresource(method)) {
      return error_reply(400, "InvalidArgument", "unsupported sub-resource " + *unknown + " for " + method);
    }
    const auto upload_id = upload_id_param(request_);
    // Only requests that bring in new data need the bucket to exist. A part PUT is left out
    // because its upload is looked up instead, and reads answer for the key.
    const bool creates_data = (method == "PUT" && !upload_id) || (method == "POST" && has_param(request_, "uploads"));
    if (creates_data && !bucket_exists(request_.bucket)) return no_such_bucket();
    if (method == "POST" && has_param(request_, "uploads")) {
      StoredUpload upload{request_.bucket, request_.key, "upload-" + std::to_string(++store_.next_upload), {}};
      // Copied before the upload is moved into the map, since the reply still needs it.
      const std::string id = upload.upload_id;
      store_.uploads[id] = std::move(upload);
      return xml_reply("InitiateMultipartUploadResult", element("Bucket", request_.bucket) +
                                                            element("Key", request_.key) + element("UploadId", id));
    }
    if (upload_id) {
      StoredUpload* upload = find_upload(*upload_id);
      if (upload == nullptr) return no_such_upload();
      if (method == "GET") return list_parts(*upload);
      if (method == "DELETE") {
        store_.uploads.erase(*upload_id);
        ObjectReply reply;
        reply.status = 204;
        return reply;
      }
      if (method == "POST") return complete_upload(*upload);
      if (method == "PUT") {
        // A missing part number becomes an empty text, which fails to parse and gets the same 400
        // as one out of range.
        const auto number = parse_u32(param(request_, "partNumber").value_or(""));
        if (!number || *number < 1 || *number > 10000) {
          return error_reply(400, "InvalidArgument", "Part number must be an integer between 1 and 10000.");
        }
        // Sending a number again replaces that part. The object itself does not change until the
        // upload is completed.
        upload->parts[*number] = request_.received.body;
        ObjectReply reply;
        reply.headers.emplace_back("ETag", etag_of(request_.received.body));
        return reply;
      }
      return not_allowed();
    }
    const auto name = std::make_pair(request_.bucket, request_.key);
    if (method == "PUT") {
      store_.objects[name] = request_.received.body;
      ObjectReply reply;
      reply.headers.emplace_back("ETag", etag_of(request_.received.body));
      return reply;
    }
    const auto found = store_.objects.find(name);
    // The marked deletes must come before the plain one, which would remove the object whatever
    // the markers ask. If both markers are given, recursive wins.
    if (method == "DELETE" && has_param(request_, "recursive")) return delete_directory_recursively();
    if (method == "DELETE" && has_param(request_, "versionId")) return delete_version(*param(request_, "versionId"));
    if (method == "DELETE") {
      // Deleting a key that is not stored also answers 204.
      if (found != store_.objects.end()) store_.objects.erase(found);
      ObjectReply reply;
      reply.status = 204;
      return reply;
    }
    if (method == "GET" || method == "HEAD") {
      if (found == store_.objects.end()) return error_reply(404, "NoSuchKey", "The specified key does not exist.");
      ObjectReply reply;
      reply.body = found->second;
      return reply;
    }
    return not_allowed();
  }

  // A bucket known only from its objects, or created without a type, is not hierarchical. The type
  // is compared without regard to case.
  bool bucket_is_hierarchical() const {
    const auto found = store_.buckets.find(request_.bucket);
    if (found == store_.buckets.end() || !found->second.bucket_type) return false;
    std::string type = *found->second.bucket_type;
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
    return type == "hns";
  }

  // DELETE ?recursive=true: only a directory object ("/" at the end) of a
  // hierarchical bucket, which goes with everything below it.
  ObjectReply delete_directory_recursively() {
    if (param(request_, "recursive") != "true") {
      return error_reply(400, "InvalidArgument", "recursive must be true");
    }
    if (!bucket_is_hierarchical()) {
      return error_reply(400, "InvalidArgument", "recursive delete is only supported on hierarchical buckets");
    }
    // The final slash also bounds the match below: "dir/" takes "dir/x" but not "dir2/x".
    if (!request_.key.ends_with('/')) {
      return error_reply(400, "InvalidArgument", "recursive delete needs a directory object");
    }
    std::size_t removed = 0;
    // The directory object itself starts with the key, so it goes in the same pass. erase returns
    // the next entry, which is why only the other branch steps forward.
    for (auto it = store_.objects.begin(); it != store_.objects.end();) {
      if (it->first.first == request_.bucket && it->first.second.starts_with(request_.key)) {
        it = store_.objects.erase(it);
        ++removed;
      } else {
        ++it;
      }
    }
    // Unlike a plain delete, this fails when nothing matched.
    if (removed == 0) return error_reply(404, "NoSuchKey", "The specified key does not exist.");
    ObjectReply reply;
    reply.status = 204;
    return reply;
  }

  // That version alone goes. An object put without versions lists as
  // version "null", so "null" removes it; other versions stay.
  ObjectReply delete_version(const std::string& version_id) {
    const auto found = store_.versions.find(request_.bucket);
    const bool has_versions =
        found != store_.versions.end() &&
        std::any_of(found->second.begin(), found->second.end(),
                    [&](const StoredVersion& version) { return version.key == request_.key; });
    // Whether the key has versions decides where to look. If it has, only the version list is
    // touched, and an id that matches none of them removes nothing.
    if (has_versions) {
      std::erase_if(found->second, [&](const StoredVersion& version) {
        return version.key == request_.key && version.version_id == version_id;
      });
    } else if (version_id == "null") {
      store_.objects.erase({request_.bucket, request_.key});
    }
    // The answer is 204 whether or not a version was removed.
    ObjectReply reply;
    reply.status = 204;
    return reply;
  }

  ObjectStore& store_;
  const ObjectRequest& request_;
};

}  // namespace

// A bucket exists if it was created or if any object is stored under its name, so objects can be
// put into the store without first declaring their bucket.
bool ObjectStore::bucket_exists(const std::string& bucket) const {
  if (buckets.contains(bucket)) return true;
  return std::any_of(objects.begin(), objects.end(), [&](const auto& entry) { return entry.first.first == bucket; });
}

// The temporary lasts until serve has returned, and the reply comes back by value, so nothing
// refers to it afterwards.
ObjectReply ObjectStore::serve(const ObjectRequest& request) { return Operations(*this, request).serve(); }

}  // namespace zib::testkit::fake_object_detail
