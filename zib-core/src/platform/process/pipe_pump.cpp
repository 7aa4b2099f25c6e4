#include "platform/process/pipe_pump.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace zib::platform::process_detail {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kWriteChunk = 64 * 1024;
constexpr auto kGraceAfterKill = std::chrono::milliseconds(500);
constexpr auto kStopCheckInterval = std::chrono::milliseconds(50);

void make_non_blocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// Blocks SIGPIPE on this thread while it lives, so writing to a child that
// closed its input gives EPIPE instead of ending the process. A SIGPIPE
// raised meanwhile is taken off the thread before the mask is restored.
class SigpipeBlock {
 public:
  SigpipeBlock() {
    sigset_t pipe_only;
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipe_only, &previous_);
    sigset_t pending;
    sigpending(&pending);
    was_pending_ = sigismember(&pending, SIGPIPE) == 1;
  }
  ~SigpipeBlock() {
    if (sigismember(&previous_, SIGPIPE) == 1) return;  // it was blocked already
    if (!was_pending_) {
      sigset_t pipe_only;
      sigemptyset(&pipe_only);
      sigaddset(&pipe_only, SIGPIPE);
      const timespec no_wait{0, 0};
      while (::sigtimedwait(&pipe_only, nullptr, &no_wait) == SIGPIPE) {
      }
    }
    ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  SigpipeBlock(const SigpipeBlock&) = delete;
  SigpipeBlock& operator=(const SigpipeBlock&) = delete;

 private:
  sigset_t previous_{};
  bool was_pending_ = false;
};

// Keeps what the limit allows of `chunk`, counts the rest as dropped; true
// when something had to be dropped.
bool keep_within_limit(std::string_view chunk, const std::optional<OutputLimit>& limit,
                       PumpedStream& stream) {
  const std::size_t room =
      limit ? limit->max_bytes - std::min(limit->max_bytes, stream.data.size()) : chunk.size();
  const std::size_t kept = std::min(room, chunk.size());
  stream.data.append(chunk.substr(0, kept));
  stream.dropped += chunk.size() - kept;
  return kept < chunk.size();
}

// Reads what is there; closes the descriptor at end of file or on error.
// True when the read passed the stream's limit.
bool read_available(UniqueFd& fd, const std::optional<OutputLimit>& limit, PumpedStream& stream) {
  char buffer[65536];
  const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
  if (count > 0) {
    return keep_within_limit(std::string_view(buffer, static_cast<std::size_t>(count)), limit, stream);
  }
  if (count == 0 || (errno != EINTR && errno != EAGAIN)) fd.reset();
  return false;
}

// Writes the next chunk; closes the descriptor when all is written or the
// child no longer reads.
void write_available(UniqueFd& fd, std::string_view& input) {
  const std::size_t size = std::min(input.size(), kWriteChunk);
  const ssize_t written = ::write(fd.get(), input.data(), size);
  if (written > 0) {
    input.remove_prefix(static_cast<std::size_t>(written));
  } else if (written < 0 && errno != EINTR && errno != EAGAIN) {
    fd.reset();  // EPIPE and the like: the rest of the input is dropped
    return;
  }
  if (input.empty()) fd.reset();
}

int poll_timeout_ms(std::optional<Clock::time_point> until) {
  if (!until) return -1;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*until - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

}  // namespace

PumpedOutput pump_pipes(UniqueFd to_stdin, std::string_view input, UniqueFd from_stdout,
                        UniqueFd from_stderr, std::optional<Clock::time_point> deadline,
                        const std::function<void()>& on_deadline,
                        const std::function<bool()>& stop_requested, const PipeLimits& limits) {
  SigpipeBlock sigpipe_block;
  PumpedOutput output;
  if (to_stdin.valid() && input.empty()) to_stdin.reset();
  for (UniqueFd* fd : {&to_stdin, &from_stdout, &from_stderr}) {
    if (fd->valid()) make_non_blocking(fd->get());
  }

  // Kills the child once, for whatever reason; its outputs are then read
  // for a short grace period at most.
  auto kill_child = [&](bool& reason) {
    reason = true;
    on_deadline();
    to_stdin.reset();
    deadline = Clock::now() + kGraceAfterKill;
  };
  auto killed = [&] { return output.stopped || output.deadline_passed || output.limit_stopped; };

  while (to_stdin.valid() || from_stdout.valid() || from_stderr.valid()) {
    if (stop_requested && !killed() && stop_requested()) kill_child(output.stopped);
    if (deadline && Clock::now() >= *deadline) {
      if (killed()) break;  // the grace period after the kill is over
      kill_child(output.deadline_passed);
      continue;
    }

    pollfd fds[3];
    nfds_t count = 0;
    UniqueFd* owners[3];
    for (auto [fd, events] : {std::pair{&to_stdin, POLLOUT}, std::pair{&from_stdout, POLLIN},
                              std::pair{&from_stderr, POLLIN}}) {
      if (!fd->valid()) continue;
      fds[count] = pollfd{fd->get(), static_cast<short>(events), 0};
      owners[count++] = fd;
    }
    std::optional<Clock::time_point> wake = deadline;
    if (stop_requested && !output.stopped) {
      const auto check = Clock::now() + kStopCheckInterval;
      if (!wake || check < *wake) wake = check;
    }
    const int ready = ::poll(fds, count, poll_timeout_ms(wake));
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;

    for (nfds_t i = 0; i < count; ++i) {
      if (fds[i].revents == 0) continue;
      if (owners[i] == &to_stdin) {
        if (fds[i].revents & (POLLERR | POLLHUP | POLLNVAL)) {
          to_stdin.reset();
        } else {
          write_available(to_stdin, input);
        }
      } else {
        const bool is_stdout = owners[i] == &from_stdout;
        const std::optional<OutputLimit>& limit = is_stdout ? limits.out : limits.err;
        const bool passed = read_available(*owners[i], limit, is_stdout ? output.out : output.err);
        if (passed && limit->stop_child && !killed()) kill_child(output.limit_stopped);
      }
    }
  }
  return output;
}

}  // namespace zib::platform::process_detail
