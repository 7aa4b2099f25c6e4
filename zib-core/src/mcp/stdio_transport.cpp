/*
 * Runs one MCP session over a pair of descriptors, one message per line. The calling thread reads
 * chunks, cuts them into lines and hands each line that is not blank to the session. Answers come
 * back through a callback into a writer whose lock keeps lines from different threads apart. A
 * read error ends the loop at once, while a write error is only remembered and reported after the
 * running calls have drained. The standard-stream entry point wraps this by moving the protocol to
 * a private descriptor for the session's duration.
 */
#include "mcp/stdio_transport.hpp"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

#include "mcp/call_runner.hpp"
#include "mcp/jsonrpc.hpp"
#include "mcp/session.hpp"
#include "platform/fs/fd_io.hpp"
#include "platform/fs/unique_fd.hpp"
#include "platform/json/json_io.hpp"
#include "platform/text/whitespace.hpp"

namespace zib::mcp {
namespace {

constexpr std::size_t kMaxParallelStdioToolCalls = 16;
constexpr std::size_t kReadChunk = 64 * 1024;
// A line longer than this is refused without being kept in memory.
constexpr std::size_t kMaxLineBytes = 32 * 1024 * 1024;

// Writes whole lines; several threads answer at once.
class LineWriter {
 public:
  explicit LineWriter(int fd) : fd_(fd) {}

  // The first write error sticks: later lines are dropped without another attempt, and callers
  // learn of it only through failure().
  void write_line(std::string text) {
    text.push_back('\n');
    std::lock_guard lock(mutex_);
    if (failure_) return;
    if (auto written = platform::write_all(fd_, text, "standard output"); !written) {
      failure_ = std::move(written).error();
    }
  }

  std::optional<platform::IoError> failure() const {
    std::lock_guard lock(mutex_);
    return failure_;
  }

 private:
  const int fd_;
  mutable std::mutex mutex_;
  std::optional<platform::IoError> failure_;
};

// Splits the input into lines and hands each to the session.
class LineReader {
 public:
  LineReader(McpSession& session, LineWriter& writer) : session_(session), writer_(writer) {}

  // Lines may span chunks: after "ab" and then "c\nd", the session has received "abc" and "d"
  // stays pending. While an overlong line is being skipped, its bytes are passed over up to the
  // next line feed.
  void feed(std::string_view chunk) {
    while (!chunk.empty()) {
      const auto end = chunk.find('\n');
      const auto segment = chunk.substr(0, end);
      if (!skipping_) pending_.append(segment);
      if (end == std::string_view::npos) {
        refuse_if_too_long();
        return;
      }
      finish_line();
      chunk.remove_prefix(end + 1);
    }
  }

  // Input ended: a last line without a line feed still counts.
  void finish() {
    // A skipped line leaves pending_ empty, so skipping_ is tested as well to reset the state.
    if (!pending_.empty() || skipping_) finish_line();
  }

 private:
  void refuse_if_too_long() {
    // The skipping_ test makes the refusal go out once per line, however many more chunks that
    // line fills.
    if (skipping_ || pending_.size() <= kMaxLineBytes) return;
    pending_.clear();
    // clear() alone would keep the large buffer allocated for the rest of the session.
    pending_.shrink_to_fit();
    skipping_ = true;
    // The id is null because the line was never parsed, so its request id is unknown.
    writer_.write_line(platform::dump_json(jsonrpc_error(
        nullptr, McpRpcError{kParseError, "Parse error: message too long", std::nullopt})));
  }

  void finish_line() {
    if (!skipping_ && !platform::is_ascii_blank(pending_)) session_.receive(pending_);
    pending_.clear();
    skipping_ = false;
  }

  McpSession& session_;
  LineWriter& writer_;
  std::string pending_;
  bool skipping_ = false;
};

platform::IoError stream_error(std::string message) {
  return platform::IoError{platform::IoErrorKind::Other, std::move(message)};
}

// Feeds the reader until the input ends; the error when reading fails.
std::optional<platform::IoError> read_to_end(int input_fd, LineReader& reader) {
  std::string chunk(kReadChunk, '\0');
  for (;;) {
    const ssize_t count = ::read(input_fd, chunk.data(), chunk.size());
    // A signal that interrupts the read is not an end of input, so the read is simply repeated.
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return platform::io_error_from_errno(errno, "read standard input");
    if (count == 0) break;
    reader.feed(std::string_view(chunk.data(), static_cast<std::size_t>(count)));
  }
  // Reached only at a regular end of input; after a read error a partial line is not handed to the
  // session.
  reader.finish();
  return std::nullopt;
}

}  // namespace

platform::Expected<void, platform::IoError> serve_mcp_stream(const McpServerHandler& handler,
                                                             int input_fd, int output_fd) {
  // Declared outside the block so that it outlives the runner and the session, whose callback
  // holds a reference to it.
  LineWriter writer(output_fd);
  std::optional<platform::IoError> read_failure;
  bool initialized = false;
  {
    ToolCallRunner runner(kMaxParallelStdioToolCalls);
    auto session = McpSession::create(
        handler, runner, [&writer](std::string text) { writer.write_line(std::move(text)); });
    LineReader reader(*session, writer);
    read_failure = read_to_end(input_fd, reader);
    // Calls still running are answered before the session ends.
    runner.drain();
    // Copied out because the session is gone once the block ends.
    initialized = session->initialized();
  }
  // Read errors take precedence over write errors, and both over a missing initialize, which may
  // just be their consequence.
  if (read_failure) return platform::Unexpected(stream_error(read_failure->message));
  if (auto failure = writer.failure()) return platform::Unexpected(stream_error(failure->message));
  if (!initialized) {
    return platform::Unexpected(stream_error("the client closed the connection before initialize"));
  }
  return {};
}

platform::Expected<void, platform::IoError> serve_mcp_stdio(const McpServerHandler& handler) {
  // A client that goes away must end the session, not the process.
  std::signal(SIGPIPE, SIG_IGN);
  // Text buffered before the switch still belongs to the real standard output, so it is flushed
  // before descriptor 1 changes.
  std::cout.flush();
  std::fflush(stdout);
  // The minimum of 3 keeps the copy clear of the standard descriptors, and close-on-exec keeps
  // executed child programs from inheriting the protocol stream.
  platform::UniqueFd protocol_out(::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3));
  if (!protocol_out.valid()) {
    return platform::Unexpected(platform::io_error_from_errno(errno, "duplicate standard output"));
  }
  if (::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
    return platform::Unexpected(platform::io_error_from_errno(errno, "redirect standard output"));
  }
  auto served = serve_mcp_stream(handler, STDIN_FILENO, protocol_out.get());
  // Stray text still in the buffers must leave while descriptor 1 points to standard error;
  // flushed after the restore, it would land in the protocol stream.
  std::cout.flush();
  std::fflush(stdout);
  ::dup2(protocol_out.get(), STDOUT_FILENO);
  return served;
}

}  // namespace zib::mcp
