#include "zib/src/handler/transfer/file_body.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/io/io_error.hpp"

namespace zib::jovzib::handler::transfer {

namespace {

// The most a shown body hands out at once, so that its bar follows the
// bytes that go rather than what the transport buffers.
constexpr std::size_t kShownStep = 64 * 1024;

struct OpenRange {
  std::FILE* file = nullptr;
  std::uint64_t offset = 0;
  std::uint64_t left = 0;
  std::uint64_t length = 0;
  ~OpenRange() {
    if (file != nullptr) std::fclose(file);
  }
  bool seek_start() {
    left = length;
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
  }
};

}  // namespace

infra::BodyFactory file_range_body(std::filesystem::path path, std::uint64_t offset, std::uint64_t length) {
  return [path = std::move(path), offset, length]() -> infra::ClientResult<platform::BodyStream> {
    auto range = std::make_shared<OpenRange>();
    range->file = std::fopen(path.c_str(), "rb");
    range->offset = offset;
    range->length = length;
    if (range->file == nullptr || !range->seek_start()) {
      return platform::Unexpected(agent::CliError::io(platform::io_error_from_errno(errno, "open " + path.string())));
    }
    platform::BodyStream stream;
    stream.size = length;
    stream.read = [range](char* buffer, std::size_t capacity) -> platform::Expected<std::size_t, std::string> {
      const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, range->left));
      if (want == 0) return std::size_t{0};
      const std::size_t got = std::fread(buffer, 1, want, range->file);
      if (got == 0) return platform::Unexpected(std::string("local file ended early or could not be read"));
      range->left -= got;
      return got;
    };
    stream.rewind = [range]() -> platform::Expected<void, std::string> {
      if (!range->seek_start()) return platform::Unexpected(std::string("local file could not be rewound"));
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
