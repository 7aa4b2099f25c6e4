#pragma once

#include <cstddef>
#include <string>

namespace zib::platform {

// `count` bytes from the operating system's random source, suitable for
// keys, nonces and tokens. Never returns weaker bytes: if the source
// fails the process stops with a message on standard error.
std::string random_bytes(std::size_t count);

}  // namespace zib::platform
