#include "zib/src/handler/transfer/file_body.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>

#include "platform/fs/unique_fd.hpp"
#include "platform/io/io_error.hpp"

namespace zib::jovzib::handler::transfer {

namespace {

// The most a shown body hands out at once, so that its bar follows the
// bytes that go rather than what the transport buffers.
constexpr std::size_t kShownStep = 64 * 1024;

// The range read with positioned reads on a descriptor of its own: no
// stream buffer to copy through, no seek, and nothing shared with the
// other uploads of the process.
struct OpenRange {
  platform::UniqueFd fd;
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
  std::uint64_t sent = 0;  // bytes of the range handed out by this attempt

  platform::Expected<std::size_t, std::string> read(char* buffer, std::size_t capacity) {
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, length - sent));
    if (want == 0) return std::size_t{0};
    ssize_t got = 0;
    do {
      got = ::pread(fd.get(), buffer, want, static_cast<off_t>(offset + sent));
    } while (got < 0 && errno == EINTR);
    if (got <= 0) return platform::Unexpected(std::string("local file ended early or could not be read"));
    sent += static_cast<std::uint64_t>(got);
    return static_cast<std::size_t>(got);
  }
};

}  // namespace

infra::BodyFactory file_range_body(std::filesystem::path path, std::uint64_t offset, std::uint64_t length) {
  return [path = std::move(path), offset, length]() -> infra::ClientResult<platform::BodyStream> {
    auto range = std::make_shared<OpenRange>();
    range->fd = platform::UniqueFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!range->fd.valid()) {
      return platform::Unexpected(agent::CliError::io(platform::io_error_from_errno(errno, "open " + path.string())));
    }
    range->offset = offset;
    range->length = length;
    platform::BodyStream stream;
    stream.size = length;
    stream.read = [range](char* buffer, std::size_t capacity) { return range->read(buffer, capacity); };
    stream.rewind = [range]() -> platform::Expected<void, std::string> {
      range->sent = 0;
      return {};
    };
    return stream;
  };
}

infra::BodyFactory body_shown_on(infra::BodyFactory factory, handler_common::ProgressHandle bar) {
  if (!bar) return factory;
  return [factory = std::move(factory), bar = std::move(bar)]() -> infra::ClientResult<platform::BodyStream> {
    auto stream = factory();
    if (!stream) return stream;
    bar->set_position(0);
    auto handed = std::make_shared<std::uint64_t>(0);
    stream->read = [read = std::move(stream->read), bar, handed](
                       char* buffer, std::size_t capacity) -> platform::Expected<std::size_t, std::string> {
      // The transport may ask for far more than a step at once; a paced
      // upload would then count its whole body before sending most of it.
      auto got = read(buffer, std::min(capacity, kShownStep));
      if (!got) return got;
      *handed += *got;
      bar->set_position(*handed);
      return got;
    };
    if (stream->rewind) {
      stream->rewind = [rewind = std::move(stream->rewind), bar, handed]() -> platform::Expected<void, std::string> {
        auto rewound = rewind();
        if (!rewound) return rewound;
        *handed = 0;
        bar->set_position(0);
        return rewound;
      };
    }
    return stream;
  };
}

}  // namespace zib::jovzib::handler::transfer
