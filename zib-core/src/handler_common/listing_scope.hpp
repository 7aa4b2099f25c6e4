#pragma once

// The prefix that one paged listing asked for, and the check that each
// entry it answered lies below it. A service that answers with the key of
// another folder, a key with a leading "/" where the prefix has none, or a
// key whose ".." segments climb out of the prefix would have a walk delete,
// copy, download, show or count what the user never named; the walk checks
// every key and folder of every page as the page comes, and refuses the
// page instead. Both the drive and the object-storage pagers use it.

#include <string>
#include <string_view>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"

namespace zib::handler_common {

class ListingScope {
 public:
  // `listing` names the answer in the error, e.g. "ListObjects response" or
  // "Kelmor ListFiles response"; `prefix` is the prefix the request sent,
  // "" when it sent none.
  ListingScope(std::string listing, std::string prefix);

  // A listed key (object key, file path) lies below the prefix when it
  // starts with it and its "/"-separated segments, read from the prefix's
  // last "/" on, never climb above the prefix with ".." ("" and "." stay
  // where they are). Otherwise the validation error "{listing} listed
  // \"{key}\" outside the requested prefix \"{prefix}\"".
  platform::Expected<void, agent::CliError> check_key(std::string_view key) const;
  // A listed folder or common prefix: the same, except that the listed
  // folder itself, with or without its trailing "/", is no stray.
  platform::Expected<void, agent::CliError> check_folder(std::string_view folder) const;

  const std::string& prefix() const { return prefix_; }

 private:
  bool below_prefix(std::string_view key) const;

  std::string listing_;
  std::string prefix_;
};

}  // namespace zib::handler_common
