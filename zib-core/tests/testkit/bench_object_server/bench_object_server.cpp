// bench_object_server DATA_DIR: serves the object-storage API (path style,
// /bucket/key) on 127.0.0.1 at a free port, printed as the first line of
// standard output, until it gets SIGTERM or SIGINT. PutObject and UploadPart
// bodies are written to DATA_DIR as they arrive, with their CRC-64; a
// completed multipart upload is served from its part files without copying
// them. Buckets exist as soon as they are named. Signatures are not checked:
// this is a load target, not a fake.
#include <algorithm>
#include <cstdint>
#include <iostream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "testkit/bench_server_kit/bench_server_kit.hpp"

namespace {

using nlohmann::json;
using zib::testkit::bench::Blob;
using zib::testkit::bench::DataFolder;
using zib::testkit::bench::Segment;

// Each object and part reports this one time, so a client can tell versions apart only by ETag or
// CRC. The object listing writes the same moment again in ISO form, and the two must be changed
// together.
constexpr const char* kLastModified = "Wed, 16 Dec 2026 10:00:00 GMT";

using StoredObject = zib::testkit::bench::StoredBlob;
using zib::testkit::bench::PartUpload;
using zib::testkit::bench::etag_of;

// Lets ETags be compared whether or not the client kept the quotes: "5-3" with quotes and 5-3
// without both come out as 5-3. Text quoted on one side only comes back as it was.
std::string unquoted(std::string text) {
  // The size check keeps a lone quote character from counting as both the opening and the closing
  // one.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
  return text;
}

// Works in one pass over the input, so the ampersand of an entity just written is not escaped
// again.
std::string xml_escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// The entities a client writes in an ETag ("&quot;").
std::string xml_unescape(std::string text) {
  // The ampersand entity must stay last. Decoded earlier, "&amp;lt;" would become "&lt;" and then
  // "<", one level too far.
  const std::pair<const char*, const char*> entities[] = {
      {"&quot;", "\""}, {"&apos;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&#34;", "\""}, {"&amp;", "&"}};
  for (const auto& [entity, character] : entities) {
    // The search resumes one past the replacement, which is a single character, so decoded text is
    // not read again as the start of the same entity.
    for (auto at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
      text.replace(at, std::string(entity).size(), character);
    }
  }
  return text;
}

// Only the value is escaped. Nested elements therefore have to be joined by hand around the
// results, as the CommonPrefixes entries are; passing markup as the value would turn it into text.
std::string element(const std::string& name, const std::string& value) {
  return "<" + name + ">" + xml_escape(value) + "</" + name + ">";
}

// The content goes in as it is, so callers must build it from element() or other finished markup.
void xml_answer(httplib::Response& res, const std::string& root, const std::string& content) {
  res.status = 200;
  res.set_content("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + ">" + content + "</" + root + ">",
                  "application/xml");
}

// Errors are JSON on every route, even those that answer success in XML.
void error_answer(httplib::Response& res, int status, const std::string& code) {
  res.status = status;
  res.set_header("x-zib-request-id", "bench");
  res.set_content(json{{"Code", code}, {"Message", code}}.dump(), "application/json");
}

void object_headers(httplib::Response& res, const StoredObject& object) {
  res.set_header("ETag", object.etag);
  res.set_header("x-zib-hash-crc64ecma", std::to_string(object.blob.crc));
  res.set_header("Last-Modified", kLastModified);
  res.set_header("x-zib-request-id", "bench");
}

// The upload id under either surface's key.
std::string upload_id_of(const httplib::Request& req) {
  return req.has_param("uploadId") ? req.get_param_value("uploadId") : req.get_param_value("uploadID");
}

// Ask this before upload_id_of, which gives an empty string when neither key is present.
bool has_upload_id(const httplib::Request& req) { return req.has_param("uploadId") || req.has_param("uploadID"); }

// Part numbers and ETags of a completion body: JSON {"Parts":[...]}, XML
// <Part><PartNumber>..<ETag>.., or the plain "n:etag,..." list.
std::optional<std::vector<std::pair<std::uint32_t, std::string>>> completion_list(const std::string& text) {
  std::vector<std::pair<std::uint32_t, std::string>> parts;
  // With exceptions turned off, text that is not JSON gives a discarded value. That value is not
  // an object, so the code falls through to the XML and plain forms.
  const json body = json::parse(text, nullptr, false);
  if (body.is_object() && body.contains("Parts") && body["Parts"].is_array()) {
    // A part without a number becomes 0, which no stored part can have, so the completion later
    // fails as InvalidPart. An empty Parts array gives an empty list, which the caller rejects.
    for (const json& part : body["Parts"]) parts.emplace_back(part.value("PartNumber", 0u), part.value("ETag", ""));
    return parts;
  }
  // Each <Part> holds its number and ETag in either order, among other
  // elements (a checksum, say).
  static const std::regex xml_part(R"(<Part>([\s\S]*?)</Part>)");
  static const std::regex xml_number(R"(<PartNumber>\s*([0-9]+)\s*</PartNumber>)");
  static const std::regex xml_etag(R"(<ETag>([^<]*)</ETag>)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), xml_part); it != std::sregex_iterator(); ++it) {
    const std::string inner = (*it)[1].str();
    std::smatch number, etag;
    // One part without a number rejects the whole list, so an object is not put together with a
    // piece silently left out.
    if (!std::regex_search(inner, number, xml_number)) return std::nullopt;
    std::regex_search(inner, etag, xml_etag);
    // A missing ETag becomes an empty string. Stored ETags are not empty, so such a part is
    // refused when the caller compares them.
    parts.emplace_back(static_cast<std::uint32_t>(std::stoul(number[1])), xml_unescape(etag.empty() ? "" : etag[1].str()));
  }
  if (!parts.empty()) return parts;
  // "1:abc,2:def" gives (1, abc) and (2, def); a bare "3" gives part 3 with an empty ETag. This
  // form matches any digits, so it has to be tried last.
  static const std::regex plain_part(R"(([0-9]+)(?::([^,]*))?)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), plain_part); it != std::sregex_iterator(); ++it) {
    parts.emplace_back(static_cast<std::uint32_t>(std::stoul((*it)[1])), (*it)[2].str());
  }
  if (parts.empty()) return std::nullopt;
  return parts;
}

void list_objects(zib::testkit::bench::BlobStore& store, const std::string& bucket, const httplib::Request& req, httplib::Response& res) {
  const std::string prefix = req.get_param_value("prefix");
  const std::string delimiter = req.get_param_value("delimiter");
  std::size_t max_keys = 1000;
  // Clamped to 1..1000: 0 becomes 1 and 5000 becomes 1000. At least one entry per answer means a
  // client following the tokens makes progress.
  if (req.has_param("max-keys")) max_keys = std::clamp<std::size_t>(std::stoul(req.get_param_value("max-keys")), 1, 1000);
  const std::string root = bucket + "/";
  // A token is simply the last key consumed, so it works the same way as start-after and marker;
  // the first one that is not empty wins.
  std::string after = req.get_param_value("continuation-token");
  if (after.empty() && req.has_param("start-after")) after = req.get_param_value("start-after");
  if (after.empty() && req.has_param("marker")) after = req.get_param_value("marker");  // the first listing version
  std::string contents;
  std::string prefixes;
  std::string last_prefix;
  std::string consumed;
  std::size_t count = 0;
  bool truncated = false;
  // Pages of the store, folded by the delimiter until the answer is full.
  std::string cursor = after.empty() ? "" : root + after;
  while (!truncated) {
    // The store is locked for each page, not for the whole listing, so writes made between two
    // pages can show up in one answer.
    const auto batch = store.page(root + prefix, cursor, 1000);
    if (batch.empty()) break;
    for (const auto& [name, object] : batch) {
      cursor = name;
      const std::string key = name.substr(root.size());
      std::string rolled;
      if (!delimiter.empty()) {
        // The search starts after the prefix, so delimiters inside it do not count: with prefix
        // "a/" and delimiter "/", key "a/b/c" rolls up to "a/b/".
        const auto cut = key.find(delimiter, prefix.size());
        if (cut != std::string::npos) rolled = key.substr(0, cut + delimiter.size());
      }
      // Names arrive sorted, so keys with the same rolled prefix are neighbours and comparing with
      // the last one is enough. This test comes before the limit test so that a full answer still
      // swallows the rest of its last group.
      if (!rolled.empty() && rolled == last_prefix) {
        consumed = key;
        continue;
      }
      // Truncation is set only when a further entry really exists. With max-keys 1 and keys a/1,
      // a/2, b under "/", a/1 fills the answer, a/2 is folded in, and b stops it with token a/2;
      // the next request starts at b.
      if (count == max_keys) {
        truncated = true;
        break;
      }
      ++count;
      consumed = key;
      if (!rolled.empty()) {
        last_prefix = rolled;
        prefixes += "<CommonPrefixes>" + element("Prefix", rolled) + "</CommonPrefixes>";
      } else {
        contents += "<Contents>" + element("Key", key) + element("LastModified", "2026-12-16T10:00:00.000Z") +
                    element("ETag", object.etag) + element("Size", std::to_string(object.blob.size)) +
                    element("StorageClass", "STANDARD") + "</Contents>";
      }
    }
  }
  // KeyCount covers rolled prefixes as well as keys, since both use up max-keys.
  std::string body = element("Name", bucket) + element("Prefix", prefix) + element("MaxKeys", std::to_string(max_keys)) +
                     element("KeyCount", std::to_string(count));
  if (!delimiter.empty()) body += element("Delimiter", delimiter);
  body += element("IsTruncated", truncated ? "true" : "false");
  if (truncated) body += element("NextContinuationToken", consumed) + element("NextMarker", consumed);
  xml_answer(res, "ListBucketResult", body + contents + prefixes);
}

// All parts go out in one answer without paging, in ascending number order because the map is
// sorted by number.
void list_parts(const PartUpload& upload, const std::string& id, httplib::Response& res) {
  std::string entries;
  for (const auto& [number, part] : upload.parts) {
    entries += "<Part>" + element("PartNumber", std::to_string(number)) + element("LastModified", kLastModified) +
               element("ETag", part.second) + element("Size", std::to_string(part.first.size)) + "</Part>";
  }
  xml_answer(res, "ListPartsResult",
             element("Key", upload.name) + element("UploadId", id) + element("PartNumberMarker", "0") +
                 element("MaxParts", "10000") + element("IsTruncated", "false") + entries);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: bench_object_server DATA_DIR\n";
    return 2;
  }
  DataFolder folder(argv[1]);
  zib::testkit::bench::BlobStore store;
  httplib::Server server;
  zib::testkit::bench::configure_for_load(server);
  // The bucket ends at the first slash and the key keeps the rest: "/b/k/1" is bucket b, key
  // "k/1". A key needs at least one character, so "/b/" falls to the bucket route.
  const std::string object_route = R"(/([^/]+)/(.+))";
  const std::string bucket_route = R"(/([^/]+)/?)";

  server.Put(object_route, [&](const httplib::Request& req, httplib::Response& res,
                               const httplib::ContentReader& reader) {
    const std::string name = std::string(req.matches[1]) + "/" + std::string(req.matches[2]);
    Segment body;
    // Fails both when the file cannot be written and when the body ends early, so a cut upload
    // never reaches the store.
    if (!folder.receive(reader, body)) return error_answer(res, 500, "InternalError");
    const std::string etag = etag_of(body.crc, body.size);
    res.set_header("ETag", etag);
    res.set_header("x-zib-hash-crc64ecma", std::to_string(body.crc));
    res.set_header("x-zib-request-id", "bench");
    if (has_upload_id(req)) {
      // The leading "0" turns a missing or non-numeric part number into 0, which the range check
      // answers with 400, where std::stoul would throw on an empty string.
      const auto number = static_cast<std::uint32_t>(std::stoul("0" + req.get_param_value("partNumber")));
      if (number < 1 || number > 10000) return error_answer(res, 400, "InvalidArgument");
      // Sending the same part number again replaces the earlier part and deletes its file.
      if (!store.add_part(upload_id_of(req), number, body, etag)) return error_answer(res, 404, "NoSuchUpload");
      return;
    }
    store.put(name, StoredObject{zib::testkit::bench::join_segments({body}), etag});
  });

  server.Post(object_route, [&](const httplib::Request& req, httplib::Response& res,
                                const httplib::ContentReader& reader) {
    const std::string bucket = req.matches[1], key = req.matches[2];
    const std::string name = bucket + "/" + key;
    // Read ahead of the branches, so a request that starts an upload has its body consumed too.
    const std::string text = zib::testkit::bench::read_small_body(req, reader);
    if (req.has_param("uploads")) {
      const std::string id = folder.new_id("upload-");
      store.start_upload(id, name);
      return xml_answer(res, "InitiateMultipartUploadResult",
                        element("Bucket", bucket) + element("Key", key) + element("UploadId", id));
    }
    if (!has_upload_id(req)) return error_answer(res, 405, "MethodNotAllowed");
    const std::string id = upload_id_of(req);
    // This is a copy, so its parts can be walked without holding the store's lock.
    auto upload = store.upload(id);
    if (!upload || upload->name != name) return error_answer(res, 404, "NoSuchUpload");
    const auto listed = completion_list(text);
    if (!listed || listed->empty()) return error_answer(res, 400, "MalformedXML");
    std::vector<Segment> segments;
    // Segments follow the order of the client's list, not the part numbers, and only listed parts
    // enter the object.
    for (const auto& [number, etag] : *listed) {
      const auto part = upload->parts.find(number);
      if (part == upload->parts.end() || unquoted(part->second.second) != unquoted(etag)) {
        return error_answer(res, 400, "InvalidPart");
      }
      segments.push_back(part->second.first);
    }
    StoredObject object{zib::testkit::bench::join_segments(std::move(segments)), ""};
    // Built from the combined CRC and total size, so the same bytes get the same ETag whether sent
    // whole or in parts.
    object.etag = etag_of(object.blob.crc, object.blob.size);
    store.put(name, object);
    // The part files now belong to the stored object. Passing true here would delete them from
    // under it.
    store.end_upload(id, false);
    res.set_header("x-zib-hash-crc64ecma", std::to_string(object.blob.crc));
    res.set_header("x-zib-request-id", "bench");
    // An XML completion is answered in XML, a JSON one in JSON.
    if (text.find("<Part>") != std::string::npos) {
      return xml_answer(res, "CompleteMultipartUploadResult",
                        element("Location", "/" + name) + element("Bucket", bucket) + element("Key", key) +
                            element("ETag", object.etag));
    }
    res.set_content(json{{"Bucket", bucket}, {"Key", key}, {"ETag", object.etag}}.dump(), "application/json");
  });

  server.Delete(object_route, [&](const httplib::Request& req, httplib::Response& res) {
    if (has_upload_id(req)) {
      store.end_upload(upload_id_of(req), true);
    } else {
      // Removing an unknown name does nothing, so the answer is 204 whether or not the object
      // existed.
      store.remove(std::string(req.matches[1]) + "/" + std::string(req.matches[2]));
    }
    res.status = 204;
  });

  // HEAD is answered by the GET route: httplib sends the headers and the
  // length without the body.
  server.Get(object_route, [&](const httplib::Request& req, httplib::Response& res) {
    const std::string name = std::string(req.matches[1]) + "/" + std::string(req.matches[2]);
    if (has_upload_id(req)) {
      auto upload = store.upload(upload_id_of(req));
      if (!upload || upload->name != name) return error_answer(res, 404, "NoSuchUpload");
      return list_parts(*upload, upload_id_of(req), res);
    }
    auto object = store.get(name);
    if (!object) return error_answer(res, 404, "NoSuchKey");
    // Lets a client that reads in several ranges notice that the object was replaced between them.
    if (req.has_header("If-Match") && req.get_header_value("If-Match") != object->etag) {
      return error_answer(res, 412, "PreconditionFailed");
    }
    // The CRC and ETag describe the whole object, even when a Range request gets only some of its
    // bytes.
    object_headers(res, *object);
    zib::testkit::bench::serve_blob(res, object->blob);
  });

  // Buckets exist as soon as they are named: creating one just succeeds.
  server.Put(bucket_route, [&](const httplib::Request&, httplib::Response& res) { res.status = 200; });

  server.Get(bucket_route, [&](const httplib::Request& req, httplib::Response& res) {
    const std::string bucket = req.matches[1];
    if (req.has_param("location")) {
      res.set_content(json{{"Region", "bench"}}.dump(), "application/json");
      return;
    }
    list_objects(store, bucket, req, res);
  });

  // Blocks until serving ends, which keeps the folder and store alive for the handlers that hold
  // references to them.
  return zib::testkit::bench::serve_until_signalled(server, "bench_object_server");
}
