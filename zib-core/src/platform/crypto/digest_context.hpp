#pragma once

// A streaming message digest over the crypto library, shared by the
// SHA-256 and MD5 hashers. Kept free of the library's headers.

#include <memory>
#include <string>
#include <string_view>

namespace zib::platform::crypto_detail {

enum class DigestAlgorithm { Sha256, Md5 };

class DigestContext {
 public:
  explicit DigestContext(DigestAlgorithm algorithm);
  ~DigestContext();
  DigestContext(DigestContext&&) noexcept;
  DigestContext& operator=(DigestContext&&) noexcept;
  DigestContext(const DigestContext&) = delete;
  DigestContext& operator=(const DigestContext&) = delete;

  void update(std::string_view data);
  // The raw digest of everything fed so far; the context then starts over.
  std::string finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// One-shot digest of `data`.
std::string digest_bytes(DigestAlgorithm algorithm, std::string_view data);

}  // namespace zib::platform::crypto_detail
