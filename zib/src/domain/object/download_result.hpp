#pragma once

// What `object download` reports after writing the object to a file.

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/http/http_headers.hpp"

namespace zib::jovzib::domain {

struct DownloadResult {
  std::string bucket;
  std::string key;
  std::string output;  // the destination path as the user gave it
  std::uint64_t bytes_written = 0;
  platform::HttpHeaders headers;  // the answer's headers by name
};

// {"bucket", "bytes_written", "headers", "key", "output"}.
nlohmann::json to_json(const DownloadResult& result);

}  // namespace zib::jovzib::domain
