/*
 * Wraps an OpenSSL digest context for streaming and one-shot hashing. A context is ready for input
 * from construction on and again after each finish(), because both initialise it. Library failures
 * go to crypto_fatal instead of being returned to the caller.
 */
#include "platform/crypto/digest_context.hpp"

#include <openssl/evp.h>

#include "platform/crypto/fatal.hpp"

namespace zib::platform::crypto_detail {
namespace {

// The library looks an algorithm up by name on every initialisation of a
// context unless it is handed one it has looked up already; each lookup
// costs about as much as hashing a few KiB. Looked up once per process.
const EVP_MD* looked_up(const char* name, const EVP_MD* fallback) {
  // The fetched object is never freed: callers keep it in a static for the life of the process.
  // The fallback covers a failed fetch.
  const EVP_MD* md = EVP_MD_fetch(nullptr, name, nullptr);
  return md != nullptr ? md : fallback;
}

const EVP_MD* message_digest(DigestAlgorithm algorithm) {
  switch (algorithm) {
    case DigestAlgorithm::Sha256: {
      static const EVP_MD* const kSha256 = looked_up("SHA256", EVP_sha256());
      return kSha256;
    }
    case DigestAlgorithm::Md5: {
      static const EVP_MD* const kMd5 = looked_up("MD5", EVP_md5());
      return kMd5;
    }
  }
  crypto_fatal("unknown digest algorithm");
}

}  // namespace

struct DigestContext::State {
  struct Free {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
  };
  // Not owned; points at the process-wide algorithm object.
  const EVP_MD* md;
  std::unique_ptr<EVP_MD_CTX, Free> ctx;

  void restart() {
    if (EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1) crypto_fatal("digest initialisation failed");
  }
};

DigestContext::DigestContext(DigestAlgorithm algorithm)
    : state_(new State{message_digest(algorithm), {}}) {
  state_->ctx.reset(EVP_MD_CTX_new());
  if (!state_->ctx || state_->md == nullptr) crypto_fatal("digest context allocation failed");
  state_->restart();
}

// Defaulted here because unique_ptr needs the complete State to delete it.
DigestContext::~DigestContext() = default;
// A moved-from context has a null state_, so it must be assigned to before update() or finish() is
// called again.
DigestContext::DigestContext(DigestContext&&) noexcept = default;
DigestContext& DigestContext::operator=(DigestContext&&) noexcept = default;

void DigestContext::update(std::string_view data) {
  if (data.empty()) return;
  if (EVP_DigestUpdate(state_->ctx.get(), data.data(), data.size()) != 1) {
    crypto_fatal("digest update failed");
  }
}

std::string DigestContext::finish() {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(state_->ctx.get(), out, &length) != 1) crypto_fatal("digest finalisation failed");
  // A finalised context takes no more data until it is initialised again; the digest is already in
  // out.
  state_->restart();
  return std::string(reinterpret_cast<const char*>(out), length);
}

std::string digest_bytes(DigestAlgorithm algorithm, std::string_view data) {
  DigestContext context(algorithm);
  context.update(data);
  return context.finish();
}

}  // namespace zib::platform::crypto_detail
