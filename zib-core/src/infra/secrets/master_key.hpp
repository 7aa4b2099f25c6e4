#pragma once

// The master key that protects the "ENC:" values of a folder's files: 32
// random bytes in the file ".key" of that folder. The key file is created
// only on write paths (when a file with secrets is saved), exclusively and
// readable by its owner alone; it is never rewritten. Read paths never create
// it: without the key there is nothing to decrypt with.

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "infra/result.hpp"

namespace zib::infra {

class MasterKey {
 public:
  static constexpr std::size_t kSize = 32;

  // Exactly kSize bytes; anything else is a programming error.
  explicit MasterKey(std::string_view bytes);
  MasterKey(const MasterKey&) = default;
  MasterKey& operator=(const MasterKey&) = default;
  ~MasterKey();

  std::string_view bytes() const {
    return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()};
  }

 private:
  std::array<unsigned char, kSize> bytes_{};
};

// "<directory>/.key"
std::filesystem::path master_key_path(const std::filesystem::path& directory);

// For saves: reads the key of `directory`, or, when there is none, creates the
// folder (mode 0700, with missing parents) and a new key file (mode 0600)
// holding 32 random bytes. The new file appears whole or not at all; when
// another process creates the key at the same moment, both use the one that
// was created first.
Result<MasterKey> load_or_create_master_key(const std::filesystem::path& directory);

// For reads: the key of `directory`; a missing key file is a configuration-
// missing error that names it, and nothing is created.
//
// Both loaders read ".key" only as a regular file of its own: a symbolic
// link, a device, a FIFO or a file of more than 16 MiB is a configuration-
// missing error "Failed to read master key at {}: {}". A key that another
// user owns or that users other than its owner may write is refused with
// the permission-denied error of refuse_untrusted_file (store_trust.hpp);
// one that others may only read is still used, with the warning
// "warning: " + master_key_exposure() on standard error, once per process.
Result<MasterKey> load_master_key(const std::filesystem::path& directory);

// What is wrong with the permissions of the key of `directory`: "master key
// {path} is accessible to other users (mode 0644); run chmod 600 {path}"
// when its group or others have any access; nullopt when the key is
// private, missing or not a regular file. For the warning above and for
// `doctor`.
std::optional<std::string> master_key_exposure(const std::filesystem::path& directory);

}  // namespace zib::infra
