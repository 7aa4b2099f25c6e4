#pragma once

// Whole-buffer reads and writes on a blocking descriptor.

#include <string>
#include <string_view>

#include "platform/base/expected.hpp"
#include "platform/io/io_error.hpp"

namespace zib::platform {

// Writes every byte, repeating after short writes and EINTR. A write that
// accepts nothing fails with WriteZero. `what` names the file in errors.
Expected<void, IoError> write_all(int fd, std::string_view data, std::string_view what);

// Reads until end of file, appending to `out`; repeats after EINTR.
Expected<void, IoError> read_all(int fd, std::string& out, std::string_view what);

}  // namespace zib::platform
