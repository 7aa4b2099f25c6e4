#pragma once

// Shared by the loopback benchmark servers (never run by ctest): request
// bodies are streamed to files of a data folder as they arrive, with their
// CRC-64; a stored body is one or more such files, served back without
// being copied. Signatures are never checked: these are load targets, not
// fakes.

#include <cstdint>
#include <cstddef>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <httplib.h>

namespace zib::testkit::bench {

// One file of the data folder holding a received body.
struct Segment {
  std::string path;
  std::uint64_t size = 0;
  std::uint64_t crc = 0;
};

// A stored body: its segments back to back (one for a whole upload, one per
// part for a completed multipart upload).
struct Blob {
  std::vector<Segment> segments;
  std::uint64_t size = 0;
  std::uint64_t crc = 0;
};

Blob join_segments(std::vector<Segment> segments);

// Deletes the files of segments no longer served (a replaced object or
// part, an aborted upload), so repeated runs do not pile up data.
void discard(const std::vector<Segment>& segments);

// A stored body and its quoted ETag.
struct StoredBlob {
  Blob blob;
  std::string etag;
};

// "\"{crc}-{size}\"": changes whenever the bytes do.
std::string etag_of(std::uint64_t crc, std::uint64_t size);

// A multipart upload in progress: the name it will complete into and its
// parts by number, each with its ETag.
struct PartUpload {
  std::string name;
  std::map<std::uint32_t, std::pair<Segment, std::string>> parts;
};

// Stored bodies by name and the uploads in progress, shared by the request
// threads. Replaced bodies and parts, and the parts of an aborted upload,
// lose their files.
class BlobStore {
 public:
  void put(const std::string& name, StoredBlob stored);
  std::optional<StoredBlob> get(const std::string& name);
  void remove(const std::string& name);
  // Up to `limit` entries whose names start with the prefix, in name order,
  // after the name `after` (from the first when empty).
  std::vector<std::pair<std::string, StoredBlob>> page(const std::string& prefix, const std::string& after,
                                                       std::size_t limit);

  void start_upload(const std::string& id, const std::string& name);
  // False when there is no such upload.
  bool add_part(const std::string& id, std::uint32_t number, Segment part, std::string etag);
  std::optional<PartUpload> upload(const std::string& id);
  // Ends the upload and returns it; `aborted` also deletes its parts (a
  // completion hands them over to the stored body).
  std::optional<PartUpload> end_upload(const std::string& id, bool aborted);

 private:
  std::mutex mutex_;
  std::map<std::string, StoredBlob> stored_;
  std::map<std::string, PartUpload> uploads_;
};

class DataFolder {
 public:
  explicit DataFolder(std::filesystem::path dir);

  // Streams the request body into a new file; false when writing fails.
  bool receive(const httplib::ContentReader& reader, Segment& out);
  // A fresh name with the prefix ("upload-7").
  std::string new_id(const char* prefix);

 private:
  std::mutex mutex_;
  std::filesystem::path dir_;
  std::uint64_t counter_ = 0;
};

// Answers with the blob as the body; httplib cuts a Range request down to
// the asked bytes.
void serve_blob(httplib::Response& res, const Blob& blob);

// True when the request announces a body (a length or chunking).
bool has_body(const httplib::Request& req);

// Reads a small request body (a completion list) into memory; empty at once
// when the request announces none.
std::string read_small_body(const httplib::Request& req, const httplib::ContentReader& reader);

// Thread pool, keep-alive and no payload limit, tuned for many parallel
// connections on loopback.
void configure_for_load(httplib::Server& server);

// Binds 127.0.0.1 on a free port, prints the port as the first line of
// standard output and serves until SIGTERM or SIGINT. Returns the exit code.
int serve_until_signalled(httplib::Server& server, const char* name);

}  // namespace zib::testkit::bench
