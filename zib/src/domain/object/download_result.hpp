#pragma once

// What `object download` reports after writing the object to a file.

#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace zib::jovzib::domain {

struct DownloadResult {
  std::string bucket;
  std::string key;
  std::string output;  // the destination path as the user gave it
  std::uint64_t bytes_written = 0;
  std::map<std::string, std::string> headers;  // the answer's headers by name
};

// {"bucket", "bytes_written", "headers", "key", "output"}.
nlohmann::json to_json(const DownloadResult& result);

}  // namespace zib::jovzib::domain
