#pragma once

// The local files the uploads of a folder move sent, by source as its
// rows name it, noted as each upload settles: the move removes a local
// source only while its name still leads to the file that was sent.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/fs/file_identity.hpp"

namespace zib::handler_common {

class SentFiles {
 public:
  void remember(std::string source, platform::FileIdentity sent) { files_.insert_or_assign(std::move(source), sent); }

  // None for a source no upload of this run sent.
  std::optional<platform::FileIdentity> of(std::string_view source) const {
    const auto found = files_.find(std::string(source));
    if (found == files_.end()) return std::nullopt;
    return found->second;
  }

 private:
  std::unordered_map<std::string, platform::FileIdentity> files_;
};

}  // namespace zib::handler_common
