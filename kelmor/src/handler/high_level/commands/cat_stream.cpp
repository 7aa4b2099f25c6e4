#include "kelmor/src/handler/high_level/commands/cat_stream.hpp"

#include <algorithm>
#include <cerrno>
#include <ostream>

#include "kelmor/src/handler/run_setup/client_errors.hpp"
#include "platform/checksum/crc64.hpp"
#include "platform/io/io_error.hpp"

namespace zib::kelmor::handler {
namespace {

using domain::KelmorClientError;

// What the attempts of one download share.
struct StreamState {
  std::ostream& out;
  std::uint64_t written = 0;      // bytes on the output so far
  std::uint64_t written_crc = 0;  // their CRC-64
};

// Errors raised here travel as a carried CliError, which the client never
// retries and which reaches the command unchanged.
KelmorClientError carried_io(platform::IoError error) {
  return KelmorClientError::auth(agent::CliError::io(std::move(error)));
}

class OutputConsumer final : public domain::DownloadConsumer {
 public:
  explicit OutputConsumer(StreamState& state) : state_(state) {}

  platform::Expected<void, KelmorClientError> write(std::string_view chunk) override {
    if (skipped_ < state_.written) {
      const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), state_.written - skipped_));
      skipped_crc_ = platform::crc64(chunk.substr(0, take), skipped_crc_);
      skipped_ += take;
      chunk.remove_prefix(take);
      if (skipped_ == state_.written) {
        if (auto same = check_resumed_prefix(); !same) return same;
      }
      if (chunk.empty()) return {};
    }
    errno = 0;
    state_.out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    if (!state_.out) return platform::Unexpected(output_error());
    state_.written += chunk.size();
    state_.written_crc = platform::crc64(chunk, state_.written_crc);
    skipped_ = state_.written;
    return {};
  }

  platform::Expected<void, KelmorClientError> finish() override {
    if (skipped_ < state_.written) {
      return platform::Unexpected(carried_io(platform::IoError{
          platform::IoErrorKind::UnexpectedEof, "the file ended before the bytes already written"}));
    }
    errno = 0;
    state_.out.flush();
    if (!state_.out) return platform::Unexpected(output_error());
    return {};
  }

 private:
  platform::Expected<void, KelmorClientError> check_resumed_prefix() const {
    if (skipped_crc_ == state_.written_crc) return {};
    return platform::Unexpected(carried_io(domain::crc64_mismatch(skipped_crc_, state_.written_crc)));
  }

  static KelmorClientError output_error() {
    if (errno != 0) return carried_io(platform::io_error_from_errno(errno, "failed to write standard output"));
    return carried_io(platform::IoError{platform::IoErrorKind::WriteZero, "write zero"});
  }

  StreamState& state_;
  std::uint64_t skipped_ = 0;
  std::uint64_t skipped_crc_ = 0;
};

// A body whose CRC-64 differs from the file's once the retries are spent:
// the bytes on the output are not the file's, an I/O error of invalid data
// rather than a transfer to try again.
agent::CliError streaming_error(domain::KelmorClientError error) {
  if (error.kind() == KelmorClientError::Kind::BodyIo && domain::is_crc64_mismatch(*error.io_error())) {
    return agent::CliError::io(*error.io_error());
  }
  return map_client_error(std::move(error));
}

}  // namespace

HighLevelResult<domain::FileMeta> stream_file_to(const domain::KelmorClient& client,
                                                 const domain::GetFileInput& input, std::ostream& out) {
  StreamState state{out};
  auto meta = domain::get_file(
      client, input,
      [&state](const domain::FileMeta&)
          -> platform::Expected<std::unique_ptr<domain::DownloadConsumer>, KelmorClientError> {
        return std::unique_ptr<domain::DownloadConsumer>(std::make_unique<OutputConsumer>(state));
      });
  if (!meta) return platform::Unexpected(streaming_error(meta.error()));
  return std::move(*meta);
}

}  // namespace zib::kelmor::handler
