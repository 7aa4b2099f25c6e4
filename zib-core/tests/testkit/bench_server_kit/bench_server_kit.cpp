#include "testkit/bench_server_kit/bench_server_kit.hpp"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pthread.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <iostream>
#include <limits>
#include <memory>
#include <thread>

#include "platform/checksum/crc64.hpp"

namespace zib::testkit::bench {

namespace {
constexpr int kListenBacklog = 1024;
}  // namespace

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

std::string etag_of(std::uint64_t crc, std::uint64_t size) {
  return "\"" + std::to_string(crc) + "-" + std::to_string(size) + "\"";
}

void BlobStore::put(const std::string& name, StoredBlob stored) {
  std::lock_guard lock(mutex_);
  StoredBlob& slot = stored_[name];
  discard(slot.blob.segments);
  slot = std::move(stored);
}

std::optional<StoredBlob> BlobStore::get(const std::string& name) {
  std::lock_guard lock(mutex_);
  const auto found = stored_.find(name);
  if (found == stored_.end()) return std::nullopt;
  return found->second;
}

void BlobStore::remove(const std::string& name) {
  std::lock_guard lock(mutex_);
  const auto found = stored_.find(name);
  if (found == stored_.end()) return;
  discard(found->second.blob.segments);
  stored_.erase(found);
}

std::vector<std::pair<std::string, StoredBlob>> BlobStore::page(const std::string& prefix, const std::string& after,
                                                               std::size_t limit) {
  std::lock_guard lock(mutex_);
  std::vector<std::pair<std::string, StoredBlob>> out;
  auto it = after.empty() ? stored_.lower_bound(prefix) : stored_.upper_bound(after);
  for (; it != stored_.end() && it->first.starts_with(prefix) && out.size() < limit; ++it) out.push_back(*it);
  return out;
}

void BlobStore::start_upload(const std::string& id, const std::string& name) {
  std::lock_guard lock(mutex_);
  uploads_[id] = PartUpload{name, {}};
}

bool BlobStore::add_part(const std::string& id, std::uint32_t number, Segment part, std::string etag) {
  std::lock_guard lock(mutex_);
  const auto found = uploads_.find(id);
  if (found == uploads_.end()) return false;
  auto& slot = found->second.parts[number];
  discard({slot.first});
  slot = {std::move(part), std::move(etag)};
  return true;
}

std::optional<PartUpload> BlobStore::upload(const std::string& id) {
  std::lock_guard lock(mutex_);
  const auto found = uploads_.find(id);
  if (found == uploads_.end()) return std::nullopt;
  return found->second;
}

std::optional<PartUpload> BlobStore::end_upload(const std::string& id, bool aborted) {
  std::lock_guard lock(mutex_);
  const auto found = uploads_.find(id);
  if (found == uploads_.end()) return std::nullopt;
  PartUpload ended = std::move(found->second);
  uploads_.erase(found);
  if (aborted) {
    for (const auto& [number, part] : ended.parts) discard({part.first});
  }
  return ended;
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
  // The reader is false when the body ended before its announced length: a
  // cut upload must never be stored as a complete one.
  const bool complete = reader([&](const char* data, std::size_t length) {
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
  if (!complete) ::unlink(out.path.c_str());
  return ok && complete;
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
  // A provider of length zero would be sent chunked without an end on a
  // kept-alive connection; an empty body is plain content.
  if (blob.size == 0) {
    res.set_content(std::string(), "application/octet-stream");
    return;
  }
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

bool has_body(const httplib::Request& req) {
  return req.has_header("Content-Length") || req.has_header("Transfer-Encoding");
}

std::string read_small_body(const httplib::Request& req, const httplib::ContentReader& reader) {
  std::string text;
  // Without a length or chunking there is no body to wait for.
  if (!has_body(req)) return text;
  reader([&](const char* data, std::size_t length) {
    text.append(data, length);
    return text.size() < (16u << 20);
  });
  return text;
}

namespace {

// The connected socket of this process whose peer is addr:port, or -1.
int socket_of_peer(const std::string& addr, int port) {
  DIR* fds = ::opendir("/proc/self/fd");
  if (fds == nullptr) return -1;
  int found = -1;
  while (const dirent* entry = ::readdir(fds)) {
    const int fd = std::atoi(entry->d_name);
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    if (fd <= 2 || ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0 || peer.sin_family != AF_INET) {
      continue;
    }
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
    if (ntohs(peer.sin_port) == port && addr == text) {
      found = fd;
      break;
    }
  }
  ::closedir(fds);
  return found;
}

// The library answers "Expect: 100-continue" only in that exact case, so a
// client that writes "100-Continue" waits out its own timeout before every
// body. Such a request gets its interim answer here, before its handler
// reads the body.
void answer_expect_in_any_case(httplib::Server& server) {
  server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
    const std::string expect = req.get_header_value("Expect");
    if (expect != "100-continue" && ::strcasecmp(expect.c_str(), "100-continue") == 0) {
      const int fd = socket_of_peer(req.remote_addr, req.remote_port);
      static constexpr char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
      if (fd >= 0) ::send(fd, kContinue, sizeof kContinue - 1, MSG_NOSIGNAL);
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
}

}  // namespace

void configure_for_load(httplib::Server& server) {
  answer_expect_in_any_case(server);
  server.new_task_queue = [] { return new httplib::ThreadPool(96); };
  server.set_tcp_nodelay(true);
  server.set_keep_alive_max_count(1000000);
  server.set_keep_alive_timeout(30);
  // A client that pauses under load keeps its connection; the library's
  // 5 s read timeout would cut it mid-body.
  server.set_read_timeout(120, 0);
  server.set_payload_max_length(std::numeric_limits<std::size_t>::max());
}

int serve_until_signalled(httplib::Server& server, const char* name) {
  // The library listens with a backlog of 5, so a burst of parallel
  // connections overflows the queue and waits out a SYN retry; listening
  // again on the bound socket raises the backlog.
  int listening_socket = -1;
  server.set_socket_options([&listening_socket](socket_t sock) {
    httplib::default_socket_options(sock);
    listening_socket = sock;
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0 || ::listen(listening_socket, kListenBacklog) != 0) {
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
