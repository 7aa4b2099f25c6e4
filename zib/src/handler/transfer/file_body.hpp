#pragma once

// A request body streamed from a byte range of a local file: each call of
// the factory opens the file anew, so every attempt sends the same bytes.

#include <cstdint>
#include <filesystem>

#include "handler_common/progress.hpp"
#include "infra/client/zib_client.hpp"

namespace zib::jovzib::handler::transfer {

infra::BodyFactory file_range_body(std::filesystem::path path, std::uint64_t offset, std::uint64_t length);

// The same bodies, each also putting `bar` at the bytes it has handed out
// (at most 64 KiB at a time): a retry (or a rewind) starts again from
// nothing, and so does the bar. The factory unchanged when there is no bar.
infra::BodyFactory body_shown_on(infra::BodyFactory factory, handler_common::ProgressHandle bar);

}  // namespace zib::jovzib::handler::transfer
