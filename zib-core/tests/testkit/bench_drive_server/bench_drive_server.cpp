// bench_drive_server DATA_DIR: serves the drive file API on 127.0.0.1 at a
// free port, printed as the first line of standard output, until it gets
// SIGTERM or SIGINT. Uploaded bodies (whole files and multipart parts) are
// written to DATA_DIR as they arrive, with their CRC-64; a completed
// multipart upload is served from its part files without copying them.
// Signatures are not checked: this is a load target, not a fake.
#include <cstdint>
#include <iostream>
#include <limits>
#include <map>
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

using StoredFile = zib::testkit::bench::StoredBlob;
using zib::testkit::bench::etag_of;

void json_answer(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

// The code doubles as the message, and the request id is fixed.
void error_answer(httplib::Response& res, int status, const std::string& code) {
  json_answer(res, status, json{{"Error", {{"Code", code}, {"Message", code}, {"RequestId", "bench"}}}});
}

// Both timestamps are the constant 1, so a client cannot learn from them whether a file has
// changed; size, ETag and CRC-64 come from the stored content.
json file_json(const std::string& instance, const std::string& space, const std::string& path,
               const StoredFile& file) {
  return json{{"InstanceID", instance}, {"SpaceID", space},   {"FilePath", path},
              {"FileType", "file"},     {"Size", file.blob.size},  {"Etag", file.etag},
              {"HashCrc64Ecma", file.blob.crc}, {"CreatedAt", 1}, {"UpdatedAt", 1},
              {"StorageClass", "STANDARD"}, {"Meta", json::object()}};
}

// The length test has to come first, or the subtraction would wrap for a text shorter than `tail`.
bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: bench_drive_server DATA_DIR\n";
    return 2;
  }
  // The handlers below capture `folder` and `store` by reference. Both are declared before
  // `server`, so they are destroyed after it.
  DataFolder folder(argv[1]);
  zib::testkit::bench::BlobStore store;
  httplib::Server server;
  zib::testkit::bench::configure_for_load(server);
  // The last group also takes slashes, so a nested path such as `a/b.bin` arrives whole, together
  // with any action suffix like `:uploadPart`. The list route has nothing after `files`, so no
  // path matches both.
  const std::string files_route = R"(/v1/instances/([^/]+)/spaces/([^/]+)/files/(.+))";
  const std::string list_route = R"(/v1/instances/([^/]+)/spaces/([^/]+)/files)";

  // One route serves three operations, told apart by the end of the path: starting a multipart
  // upload, completing one, or, with neither suffix, storing the body as a whole file. With a
  // content reader the body is not read in advance, so a large upload can go to disk as it
  // arrives.
  server.Post(files_route, [&](const httplib::Request& req, httplib::Response& res,
                               const httplib::ContentReader& reader) {
    const std::string instance = req.matches[1], space = req.matches[2];
    std::string path = req.matches[3];
    const std::string key = instance + "/" + space + "/";
    if (ends_with(path, ":initiateMultipart")) {
      // Cutting the suffix leaves the real path: `a/b.bin:initiateMultipart` becomes `a/b.bin`,
      // the same key a plain upload would use.
      path.resize(path.size() - std::string(":initiateMultipart").size());
      // Nothing in this body is needed, but the handler has to consume it because the server
      // leaves reading to the handler.
      zib::testkit::bench::read_small_body(req, reader);
      const std::string id = folder.new_id("upload-");
      store.start_upload(id, key + path);
      return json_answer(res, 200, json{{"UploadId", id}, {"InstanceID", instance}, {"SpaceID", space}, {"FilePath", path}});
    }
    if (ends_with(path, ":completeMultipart")) {
      path.resize(path.size() - std::string(":completeMultipart").size());
      // Exceptions are turned off, so malformed JSON gives a discarded value, which fails the
      // object test and is answered with 400.
      json body = json::parse(zib::testkit::bench::read_small_body(req, reader), nullptr, false);
      if (!body.is_object()) return error_answer(res, 400, "InvalidParameter");
      auto upload = store.end_upload(body.value("UploadId", ""), false);
      if (!upload) return error_answer(res, 404, "NoSuchUpload");
      std::vector<Segment> segments;
      // The file is put together in the order the client lists the parts, with no sorting by
      // number. Uploaded parts that are not listed are left out. Each listed ETag must equal the
      // one recorded when the part was received.
      for (const json& listed : body["Parts"]) {
        auto part = upload->parts.find(listed.value("PartNumber", 0u));
        if (part == upload->parts.end() || part->second.second != listed.value("ETag", "")) {
          return error_answer(res, 400, "InvalidPart");
        }
        segments.push_back(part->second.first);
      }
      StoredFile file{zib::testkit::bench::join_segments(std::move(segments)), ""};
      // The ETag depends on the CRC and size of the joined content, so it can be filled in only
      // after joining.
      file.etag = etag_of(file.blob.crc, file.blob.size);
      // The file is stored under its key only after all listed parts have passed, so a rejected
      // completion does not replace an existing file.
      store.put(key + path, file);
      json answer = file_json(instance, space, path, file);
      return json_answer(res, 200, answer);
    }
    Segment body;
    // The body goes through `folder` first, and the store changes only on success. A failed upload
    // therefore leaves an earlier file under this key in place.
    if (!folder.receive(reader, body)) return error_answer(res, 500, "InternalError");
    StoredFile file{zib::testkit::bench::join_segments({body}), etag_of(body.crc, body.size)};
    store.put(key + path, file);
    json answer = file_json(instance, space, path, file);
    answer["VersionId"] = "v1";
    json_answer(res, 200, answer);
  });

  server.Put(files_route, [&](const httplib::Request& req, httplib::Response& res,
                              const httplib::ContentReader& reader) {
    std::string path = req.matches[3];
    // Other PUT requests are turned away before their body is received.
    if (!ends_with(path, ":uploadPart")) return error_answer(res, 405, "MethodNotAllowed");
    path.resize(path.size() - std::string(":uploadPart").size());
    const auto number = static_cast<std::uint32_t>(std::atoi(req.get_param_value("partNumber").c_str()));
    Segment part;
    if (!folder.receive(reader, part)) return error_answer(res, 500, "InternalError");
    const std::string etag = etag_of(part.crc, part.size);
    // The part is received before its upload is looked up, so an unknown upload id is reported
    // after the transfer. The lookup uses the id alone; the path is just repeated in the answer.
    if (!store.add_part(req.get_param_value("uploadId"), number, part, etag)) {
      return error_answer(res, 404, "NoSuchUpload");
    }
    // The client has to send this ETag back, with the part number, when it completes the upload.
    json_answer(res, 200, json{{"FilePath", path}, {"PartNumber", number}, {"ETag", etag}, {"HashCrc64Ecma", part.crc}});
  });

  server.Delete(files_route, [&](const httplib::Request& req, httplib::Response& res) {
    if (!req.has_param("uploadId")) return;
    // The result is not looked at, so aborting an unknown upload is answered with 204 too.
    store.end_upload(req.get_param_value("uploadId"), true);
    res.status = 204;
  });

  server.Get(list_route, [&](const httplib::Request& req, httplib::Response& res) {
    const std::string instance = req.matches[1], space = req.matches[2];
    const std::string prefix = req.get_param_value("prefix");
    const std::string delimiter = req.get_param_value("delimiter");
    const std::string key = instance + "/" + space + "/";
    json files = json::array();
    // A map lists each folder once, however many files lie below it, and keeps the names sorted.
    // The bool carries no information.
    std::map<std::string, bool> folders;
    // There is no limit on the page, so one answer holds all matches. This is why `IsTruncated` is
    // false and `NextMarker` empty below.
    for (const auto& [full, file] : store.page(key + prefix, "", std::numeric_limits<std::size_t>::max())) {
      const std::string path = full.substr(key.size());
      const std::string after = path.substr(prefix.size());
      // With prefix `a/` and delimiter `/`, the path `a/b/c.txt` leaves `b/c.txt`. The delimiter
      // is found at 1, so the entry becomes the folder `a/b/`. The path `a/d.txt` leaves `d.txt`,
      // which has no delimiter, and is listed as a file. Without a delimiter nothing is grouped.
      std::size_t cut = delimiter.empty() ? std::string::npos : after.find(delimiter);
      if (cut != std::string::npos) {
        folders[prefix + after.substr(0, cut + 1)] = true;
        continue;
      }
      files.push_back(file_json(instance, space, path, file));
    }
    json folder_list = json::array();
    for (const auto& [folder, unused] : folders) folder_list.push_back(json{{"Folder", folder}, {"UpdatedAt", 0}});
    json_answer(res, 200, json{{"Files", files}, {"Folders", folder_list}, {"NextMarker", ""}, {"IsTruncated", false}});
  });

  // httplib sends HEAD requests to GET handlers as well, so the metadata headers below also serve
  // clients that ask for no body.
  server.Get(files_route, [&](const httplib::Request& req, httplib::Response& res) {
    // The key must be built exactly as in the upload handler, as instance, space and path joined
    // by slashes.
    const std::string key = std::string(req.matches[1]) + "/" + std::string(req.matches[2]) + "/" +
                            std::string(req.matches[3]);
    auto file = store.get(key);
    if (!file) return error_answer(res, 404, "FileNotFound");
    // The condition is checked before any content is sent, so a client that reads a file in
    // several requests learns when it has been replaced. The header must equal the stored ETag as
    // a whole.
    if (req.has_header("If-Match") && req.get_header_value("If-Match") != file->etag) {
      return error_answer(res, 412, "PreconditionFailed");
    }
    res.set_header("x-fep-file-size", std::to_string(file->blob.size));
    res.set_header("x-fep-file-etag", file->etag);
    // The CRC-64 is sent as decimal text here, while the JSON answers carry it as a number.
    res.set_header("x-fep-file-hash-crc64-ecma", std::to_string(file->blob.crc));
    res.set_header("x-fep-file-type", "file");
    res.set_header("x-fep-file-is-folder", "false");
    res.set_header("x-fep-file-updated-at", "1");
    zib::testkit::bench::serve_blob(res, file->blob);
  });

  // All routes must be registered before this call, which runs the server and provides the exit
  // status.
  return zib::testkit::bench::serve_until_signalled(server, "bench_drive_server");
}
