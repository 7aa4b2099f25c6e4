#pragma once

// A TLS endpoint on 127.0.0.1 whose certificate is self-signed for
// 127.0.0.1 and made fresh for each endpoint, so that no client trusts it.
// It accepts connections, counts them and offers its certificate; it never
// answers a request.

#include <cstddef>
#include <memory>
#include <string>

namespace zib::testkit {

class TlsEndpoint {
 public:
  // Listens on a free port before returning; throws std::runtime_error when
  // no certificate can be made or no port bound.
  TlsEndpoint();
  // Stops accepting and waits for the connection in progress.
  ~TlsEndpoint();
  TlsEndpoint(const TlsEndpoint&) = delete;
  TlsEndpoint& operator=(const TlsEndpoint&) = delete;

  int port() const;
  std::string base_url() const;  // "https://127.0.0.1:PORT"

  // The connections accepted so far.
  std::size_t connection_count() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zib::testkit
