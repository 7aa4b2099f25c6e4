#include "testkit/bench_server_kit/bench_server_kit.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <iostream>
#include <limits>
#include <memory>
#include <thread>

#include "platform/checksum/crc64.hpp"

namespace zib::testkit::bench {

Blob join_segments(std::vector<Segment> segments) {
  Blob blob;
  for (const Segment& segment : segments) {
    blob.crc = blob.size == 0 ? segment.crc : platform::crc64_combine(blob.crc, segment.crc, segment.size);
    blob.size += segment.size;
  }
  blob.segments = std::move(segments);
  return blob;
}

void discard(const std::vector<Segment>& segments) {
  for (const Segment& segment : segments) ::unlink(segment.path.c_str());
}

DataFolder::DataFolder(std::filesystem::path dir) : dir_(std::move(dir)) {
  std::filesystem::create_directories(dir_);
}

std::string DataFolder::new_id(const char* prefix) {
  std::lock_guard lock(mutex_);
  return prefix + std::to_string(++counter_);
}

bool DataFolder::receive(const httplib::ContentReader& reader, Segment& out) {
  out = Segment{(dir_ / new_id("blob-")).string(), 0, 0};
  const int fd = ::open(out.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = true;
  reader([&](const char* data, std::size_t length) {
    out.crc = platform::crc64(std::string_view(data, length), out.crc);
    out.size += length;
    while (length > 0) {
      const ssize_t n = ::write(fd, data, length);
      if (n <= 0) {
        ok = false;
        return false;
      }
      data += n;
      length -= static_cast<std::size_t>(n);
    }
    return true;
  });
  ::close(fd);
  return ok;
}

namespace {

// Writes bytes [offset, offset + length) of one segment to the sink.
bool send_segment(const Segment& segment, std::uint64_t at, std::size_t& length, std::vector<char>& buffer,
                  httplib::DataSink& sink) {
  const int fd = ::open(segment.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = true;
  while (ok && length > 0 && at < segment.size) {
    const std::size_t want = std::min<std::uint64_t>({buffer.size(), length, segment.size - at});
    const ssize_t n = ::pread(fd, buffer.data(), want, static_cast<off_t>(at));
    ok = n > 0 && sink.write(buffer.data(), static_cast<std::size_t>(n));
    if (ok) {
      at += static_cast<std::size_t>(n);
      length -= static_cast<std::size_t>(n);
    }
  }
  ::close(fd);
  return ok;
}

}  // namespace

void serve_blob(httplib::Response& res, const Blob& blob) {
  auto segments = std::make_shared<std::vector<Segment>>(blob.segments);
  res.set_content_provider(
      blob.size, "application/octet-stream",
      [segments](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        std::vector<char> buffer(std::min<std::size_t>(length, 1 << 20));
        std::uint64_t base = 0;
        for (const auto& segment : *segments) {
          if (length == 0) break;
          if (offset < base + segment.size) {
            const std::size_t before = length;
            if (!send_segment(segment, offset - base, length, buffer, sink)) return false;
            offset += before - length;
          }
          base += segment.size;
        }
        return length == 0;
      });
}

std::string read_small_body(const httplib::ContentReader& reader) {
  std::string text;
  reader([&](const char* data, std::size_t length) {
    text.append(data, length);
    return text.size() < (16u << 20);
  });
  return text;
}

void configure_for_load(httplib::Server& server) {
  server.new_task_queue = [] { return new httplib::ThreadPool(96); };
  server.set_tcp_nodelay(true);
  server.set_keep_alive_max_count(1000000);
  server.set_keep_alive_timeout(30);
  server.set_payload_max_length(std::numeric_limits<std::size_t>::max());
}

int serve_until_signalled(httplib::Server& server, const char* name) {
  const int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0) {
    std::cerr << name << ": cannot bind\n";
    return 1;
  }
  std::cout << port << std::endl;
  // SIGTERM and SIGINT are taken by one thread that stops the server; every
  // other thread has them blocked.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  std::thread stopper([&] {
    int signal_number = 0;
    sigwait(&stop_signals, &signal_number);
    server.stop();
  });
  server.listen_after_bind();
  if (stopper.joinable()) {
    pthread_kill(stopper.native_handle(), SIGTERM);  // a listen that ended by itself
    stopper.join();
  }
  return 0;
}

}  // namespace zib::testkit::bench
