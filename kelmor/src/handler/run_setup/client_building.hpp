#pragma once

// From the global options to the drive client of a command: the mode
// (aksk, oauth or unified), the effective profile in the form the mode
// needs, the credentials it requires, and the client with its connection
// settings, sharing the command's request-id tracker. Also the OAuth
// credential state of a profile and the bandwidth limiter of transfers.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "infra/config/config_records.hpp"
#include "kelmor/src/domain/client/kelmor_client.hpp"
#include "handler_common/bandwidth_limit.hpp"
#include "kelmor/src/domain/operations/rate_limiter.hpp"
#include "kelmor/src/handler/run_setup/auth_mode.hpp"
#include "kelmor/src/handler/run_setup/profile.hpp"

namespace zib::kelmor::handler {

template <typename T>
using BuildResult = platform::Expected<T, agent::CliError>;

// The OAuth tokens of a profile as `auth status`, `doctor` and the client
// building see them; never the tokens themselves.
struct OAuthCredentialStatus {
  std::string credential_source;    // "credentials_file", "environment" or "none"
  std::string access_token_expiry;  // "missing", "unknown", "valid", "expired" or "invalid"
  bool ready = false;
  bool has_access_token = false;
  bool has_refresh_token = false;
  std::optional<std::string> expires_at;
  std::optional<std::vector<std::string>> scope;
  std::optional<std::string> instance_id;
};

BuildResult<OAuthCredentialStatus> oauth_credential_status(const agent::GlobalArgs& args);

struct ClientInputs {
  std::optional<std::string> endpoint;
  std::optional<std::string> region;
  HttpSettings settings;
  domain::KelmorAuth auth;
  // Noted on the service's refusals: what the client signs with and where
  // each value came from (signing_sources_note).
  std::optional<std::string> signing_note{};
};

BuildResult<domain::KelmorClient> build_kelmor_client(const agent::GlobalArgs& args,
                                                      std::optional<KelmorAuthMode> requested);

struct CommandContext {
  infra::Profile profile;
  domain::KelmorClient client;
  ResolvedAuthMode mode;
};

BuildResult<CommandContext> build_command_context(const agent::GlobalArgs& args,
                                                  std::optional<KelmorAuthMode> requested);

// For plans, which must not fail for want of credentials: the mode, and in
// the unified mode the profile and, when it could be built, a client.
struct TransferContext {
  ResolvedAuthMode mode;
  std::optional<infra::Profile> profile;
  std::optional<domain::KelmorClient> client;
};

BuildResult<TransferContext> build_transfer_context(const agent::GlobalArgs& args,
                                                    std::optional<KelmorAuthMode> requested);

// No text, no limiter; else a limiter of that many bytes per second
// ("1MB": 1,048,576), or "invalid bandwidth limit '{}': expected
// <number>[B|KB|MB|GB|TB]". The object-storage commands share it.
using handler_common::build_bandwidth_limiter;

}  // namespace zib::kelmor::handler
