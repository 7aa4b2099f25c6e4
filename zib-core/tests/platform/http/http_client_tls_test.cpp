// TLS is always verified: a server whose certificate nobody vouches for, or
// one that does not speak TLS at all, never gets a request. The first is a
// refused certificate, the second a connection that could not be made.

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "client_test_support.hpp"
#include "platform/http/http_client.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::platform {
namespace {

using namespace test_support;
namespace fs = std::filesystem;

// Writes a fresh self-signed certificate for 127.0.0.1 and its key as PEM.
void write_self_signed_certificate(const fs::path& certificate_file, const fs::path& key_file) {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
  std::unique_ptr<X509, decltype(&X509_free)> certificate(X509_new(), &X509_free);
  ASSERT_TRUE(key && certificate);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 1);
  X509_gmtime_adj(X509_getm_notBefore(certificate.get()), 0);
  X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 3600);
  X509_set_pubkey(certificate.get(), key.get());
  X509_NAME* name = X509_get_subject_name(certificate.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                             -1, 0);
  X509_set_issuer_name(certificate.get(), name);
  ASSERT_GT(X509_sign(certificate.get(), key.get(), EVP_sha256()), 0);

  FILE* out = std::fopen(certificate_file.c_str(), "w");
  ASSERT_NE(out, nullptr);
  PEM_write_X509(out, certificate.get());
  std::fclose(out);
  out = std::fopen(key_file.c_str(), "w");
  ASSERT_NE(out, nullptr);
  PEM_write_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(out);
}

TEST(HttpClientTls, UntrustedCertificateIsACertificateError) {
  const testkit::TempDir folder;
  write_self_signed_certificate(folder / "cert.pem", folder / "key.pem");

  bool served = false;
  {
    httplib::SSLServer server((folder / "cert.pem").c_str(), (folder / "key.pem").c_str());
    ASSERT_TRUE(server.is_valid());
    server.Get(".*", [&](const httplib::Request&, httplib::Response& response) {
      served = true;
      response.set_content("secret data", "text/plain");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread listener([&] { server.listen_after_bind(); });

    const HttpClient client(quick_options());
    HttpRequest request;
    request.url = "https://127.0.0.1:" + std::to_string(port) + "/";
    auto response = client.send(request);
    server.stop();
    listener.join();

    ASSERT_FALSE(response);
    EXPECT_EQ(response.error().kind, HttpErrorKind::Certificate);
    EXPECT_EQ(response.error().stage, HttpFailureStage::Connecting);
    EXPECT_TRUE(response.error().message.starts_with("TLS certificate refused: ")) << response.error().message;
  }
  EXPECT_FALSE(served);
}

TEST(HttpClientTls, PlainHttpPortFailsTheHandshake) {
  FakeHttpService service;
  const HttpClient client(quick_options());
  HttpRequest request;
  request.url = "https://127.0.0.1:" + std::to_string(service.port()) + "/";
  auto response = client.send(request);
  ASSERT_FALSE(response);
  EXPECT_EQ(response.error().kind, HttpErrorKind::Connect);
}

}  // namespace
}  // namespace zib::platform
