#pragma once

// A listed drive file with the fields the common-layer tests vary.

#include <cstdint>
#include <string>
#include <utility>

#include "kelmor/src/handler/listing/listed_entries.hpp"

namespace zib::kelmor::handler::testing {

inline ListedFile listed(std::string path, std::int64_t size = 0, std::int64_t updated_at = 0,
                         std::string type = "") {
  ListedFile file;
  file.file_path = std::move(path);
  file.size = size;
  file.updated_at = updated_at;
  file.file_type = std::move(type);
  return file;
}

}  // namespace zib::kelmor::handler::testing
