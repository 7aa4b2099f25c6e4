#pragma once

// A request body streamed from a byte range of a local file: each call of
// the factory opens the file anew, so every attempt sends the same bytes.

#include <cstdint>
#include <filesystem>

#include "infra/client/zib_client.hpp"

namespace zib::jovzib::handler::transfer {

infra::BodyFactory file_range_body(std::filesystem::path path, std::uint64_t offset, std::uint64_t length);

}  // namespace zib::jovzib::handler::transfer
