/*
 * Serves TLS handshakes on a loopback port with a certificate made at start-up. The constructor
 * prepares the context and the listening socket, then starts one thread that accepts connections
 * and handles them one after another. The thread shares an atomic stop flag and an atomic counter
 * with the owner. Destruction raises the flag, joins the thread and only then closes the listening
 * socket.
 */
#include "testkit/tls_endpoint/tls_endpoint.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace zib::testkit {

namespace {

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using CertificatePtr = std::unique_ptr<X509, decltype(&X509_free)>;
using ContextPtr = std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)>;

// Gives a null pointer when the certificate cannot be allocated or signed; the caller checks for
// it.
CertificatePtr self_signed_certificate(EVP_PKEY* key) {
  CertificatePtr certificate(X509_new(), &X509_free);
  if (!certificate) return certificate;
  ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 1);
  X509_gmtime_adj(X509_getm_notBefore(certificate.get()), 0);
  // Valid from now for 3600 seconds, one hour.
  X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 3600);
  X509_set_pubkey(certificate.get(), key);
  X509_NAME* name = X509_get_subject_name(certificate.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                             0);
  // Issuer and subject are the same name, and the key signs its own certificate, which makes it
  // self-signed.
  X509_set_issuer_name(certificate.get(), name);
  if (X509_sign(certificate.get(), key, EVP_sha256()) <= 0) certificate.reset();
  return certificate;
}

ContextPtr server_context() {
  KeyPtr key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
  if (!key) throw std::runtime_error("tls endpoint: no key");
  CertificatePtr certificate = self_signed_certificate(key.get());
  ContextPtr context(SSL_CTX_new(TLS_server_method()), &SSL_CTX_free);
  // The context takes its own references to certificate and key, so the local owners may release
  // theirs on return.
  if (!certificate || !context || SSL_CTX_use_certificate(context.get(), certificate.get()) != 1 ||
      SSL_CTX_use_PrivateKey(context.get(), key.get()) != 1) {
    throw std::runtime_error("tls endpoint: no certificate");
  }
  return context;
}

int listen_on_loopback(int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("tls endpoint: no socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port in the address is still 0, so the system picks a free one at bind; getsockname then
  // writes the chosen port back into `address`.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd, 16) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    throw std::runtime_error("tls endpoint: cannot listen");
  }
  port = ntohs(address.sin_port);
  return fd;
}

}  // namespace

struct TlsEndpoint::Impl {
  Impl() : context(server_context()) {
    listen_fd = listen_on_loopback(port);
    // Started last, because the loop uses the context and the listening socket at once.
    acceptor = std::thread([this] { accept_loop(); });
  }

  ~Impl() {
    stopping = true;
    acceptor.join();
    ::close(listen_fd);
  }

  void accept_loop() {
    while (!stopping) {
      pollfd waiting{listen_fd, POLLIN, 0};
      // Waits at most 50 ms at a time, so an idle loop soon notices `stopping`.
      if (::poll(&waiting, 1, 50) <= 0) continue;
      const int fd = ::accept(listen_fd, nullptr, nullptr);
      if (fd < 0) continue;
      // Counted before the handshake, so a client that refuses the certificate counts too.
      ++connections;
      offer_certificate(fd);
      ::close(fd);
    }
  }

  // Runs the server side of the handshake, which the client ends when it
  // refuses the certificate.
  void offer_certificate(int fd) {
    // Five seconds for a blocked read or write, so a silent client cannot hold up the loop, and
    // with it the destructor, forever.
    timeval limit{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    SSL* session = SSL_new(context.get());
    if (session == nullptr) return;
    SSL_set_fd(session, fd);
    // The closing notice is sent only after a completed handshake.
    if (SSL_accept(session) == 1) SSL_shutdown(session);
    SSL_free(session);
    // OpenSSL keeps errors in a queue per thread; a refused handshake must not leave its entries
    // for the next connection.
    ERR_clear_error();
  }

  ContextPtr context;
  int listen_fd = -1;
  int port = 0;
  std::atomic<bool> stopping{false};
  std::atomic<std::size_t> connections{0};
  std::thread acceptor;
};

TlsEndpoint::TlsEndpoint() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is a complete type, as unique_ptr needs to delete it.
TlsEndpoint::~TlsEndpoint() = default;

int TlsEndpoint::port() const { return impl_->port; }
std::string TlsEndpoint::base_url() const { return "https://127.0.0.1:" + std::to_string(impl_->port); }
std::size_t TlsEndpoint::connection_count() const { return impl_->connections; }

}  // namespace zib::testkit
