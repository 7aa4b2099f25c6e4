#pragma once

// The unified credential lookup handle: in the `unified` authentication mode
// neither client holds keys of its own, and every request asks this handle
// for the cloud account's current credentials. Copies share one lookup and
// whatever it caches, so one handle serves every request of a command.

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"

namespace zib::infra {

// One successful lookup. An empty session token means long-term keys.
struct UnifiedCredentials {
  std::string access_key_id;
  std::string secret_access_key;
  std::string session_token;
  std::string provider_name;
};

using UnifiedLookupResult = platform::Expected<UnifiedCredentials, agent::CliError>;

// A cheap-to-copy, thread-safe callable. The call may block (file reads,
// network requests), so async callers run it on a blocking worker.
class UnifiedCredentialLookup {
 public:
  using Function = std::function<UnifiedLookupResult()>;

  explicit UnifiedCredentialLookup(Function lookup)
      : lookup_(std::make_shared<const Function>(std::move(lookup))) {}

  UnifiedLookupResult operator()() const { return (*lookup_)(); }

 private:
  std::shared_ptr<const Function> lookup_;
};

}  // namespace zib::infra
