#pragma once

// The object reads a transfer relies on, served over the store's objects:
// HEAD and GET answer with the object's ETag, its CRC-64 in
// "x-zib-hash-crc64ecma", honour "if-match" (412 PreconditionFailed when
// the object changed) and "range: bytes=a-b" (206 with Content-Range). The
// test can advertise a wrong CRC-64, fail the ranges that start at chosen
// offsets, replace the object right after the next HEAD, flip one byte
// of the next whole-object GET, or send whole-object GETs in chunks of
// chosen sizes. A DELETE with
// "if-match" (quoted or not) removes only the object of that ETag; a plain
// PUT with "if-none-match: *" never replaces an existing object. Part uploads
// are watched so that a JSON CompleteMultipartUpload body
// ({"Parts":[{"ETag","PartNumber"}]}) is answered too: the upload must be
// open (404 NoSuchUpload otherwise) and each part must have been uploaded
// with that ETag; the completion ends the upload.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "testkit/fake_object_service/fake_object_service.hpp"

namespace zib::testkit {

class TransferRouteState {
 public:
  void advertise_crc64(std::optional<std::uint64_t> crc);
  // Ranged GETs starting at this offset answer 500 until cleared.
  void fail_ranges_at(std::set<std::uint64_t> offsets);
  // Part uploads of these part numbers answer 500 until cleared.
  void fail_parts(std::set<std::uint64_t> numbers);
  // The object is replaced by `data` right after the next HEAD of it.
  void replace_after_head(std::string data);
  // The next whole-object GET answers with one byte of the body flipped;
  // its headers (ETag, CRC-64) stay those of the stored object.
  void flip_byte_of_next_get();
  // Whole-object GETs answer with the chunked transfer coding, the body cut
  // into chunks of these sizes, the rest in one chunk (FakeResponse's
  // `chunk_sizes`); empty: as a plain body again.
  void send_whole_gets_in_chunks(std::vector<std::size_t> sizes);

  std::size_t range_gets() const;

 private:
  friend struct TransferRoutes;
  mutable std::mutex mutex_;
  std::optional<std::uint64_t> crc_;
  std::set<std::uint64_t> failing_;
  std::set<std::uint64_t> failing_parts_;
  std::optional<std::string> replacement_;
  bool flip_next_get_ = false;
  std::vector<std::size_t> whole_get_chunks_;
  std::size_t range_gets_ = 0;
  std::map<std::pair<std::string, std::uint32_t>, std::string> parts_;  // (upload id, number) -> body
};

// The quoted ETag the store's listings give for this content.
std::string object_etag(const std::string& data);

std::shared_ptr<TransferRouteState> add_transfer_routes(FakeObjectService& service);

}  // namespace zib::testkit
