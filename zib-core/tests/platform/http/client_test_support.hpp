#pragma once

// What the HTTP client tests share: the loopback fake service's names,
// quick timeouts, a port nobody listens on, and streamed bodies.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>

#include "platform/http/http_client.hpp"
#include "testkit/fake_service/fake_http_service.hpp"

namespace zib::platform::test_support {

using testkit::FakeFault;
using testkit::FakeHttpService;
using testkit::FakeResponse;
using testkit::RecordedRequest;

inline HttpClientOptions quick_options() {
  HttpClientOptions options;
  options.connect_timeout = std::chrono::seconds(2);
  options.read_timeout = std::chrono::seconds(5);
  return options;
}

// A loopback port that nobody listens on (bound once, then released).
inline int unused_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

// A body stream over `data` that hands out at most `piece` bytes per read.
inline BodyStream stream_over(std::string data, bool announce_size, std::size_t piece = 7000) {
  auto source = std::make_shared<std::string>(std::move(data));
  auto offset = std::make_shared<std::size_t>(0);
  BodyStream stream;
  if (announce_size) stream.size = source->size();
  stream.read = [source, offset, piece](char* buffer, std::size_t capacity) -> Expected<std::size_t, std::string> {
    const std::size_t count = std::min({piece, capacity, source->size() - *offset});
    std::memcpy(buffer, source->data() + *offset, count);
    *offset += count;
    return count;
  };
  stream.rewind = [offset]() -> Expected<void, std::string> {
    *offset = 0;
    return {};
  };
  return stream;
}

// A deterministic, non-repeating-looking payload of `size` bytes.
inline std::string patterned_bytes(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t state = 2463534242u;
  for (char& c : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    c = static_cast<char>(state & 0xff);
  }
  return bytes;
}

}  // namespace zib::platform::test_support
