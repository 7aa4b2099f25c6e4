#pragma once

// The SHA-256 of each part of a multipart upload, computed ahead of the
// part's send. The signature of an upload-part request needs the hash of
// its payload before the first byte goes out, so hashing cannot ride along
// with the send; instead, whenever a part asks for its hash, the hashes of
// the next `ahead` parts start in the background, and a part taken later
// finds its hash ready while the parts before it were on the wire; the
// first `ahead` parts start at once, while the upload is set up. Every
// hash reads its byte range from disk 1 MiB at a time: nothing is held.

#include <cstdint>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "handler_common/range_parts.hpp"
#include "zib/src/handler/targets/targets.hpp"

namespace zib::jovzib::handler::transfer {

class PartHashes {
 public:
  PartHashes(std::filesystem::path source, std::vector<handler_common::RangePart> plan, std::uint32_t ahead);
  ~PartHashes();
  PartHashes(const PartHashes&) = delete;
  PartHashes& operator=(const PartHashes&) = delete;

  // The hex SHA-256 of the part (one of the plan's), or the read error;
  // starts the hashes of the parts that follow it.
  HandlerResult<std::string> take(const handler_common::RangePart& part);

 private:
  using Hash = std::shared_future<HandlerResult<std::string>>;
  Hash start_locked(const handler_common::RangePart& part);

  std::filesystem::path source_;
  std::vector<handler_common::RangePart> plan_;
  std::uint32_t ahead_;
  std::mutex mutex_;
  std::map<std::uint32_t, Hash> started_;  // by part number, until taken
};

}  // namespace zib::jovzib::handler::transfer
