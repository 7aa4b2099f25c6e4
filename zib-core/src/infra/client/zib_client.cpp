/*
 * Builds a ZibClient from a profile and supplies what its requests need: addresses, signers and
 * bodies. Both public factories go through from_profile, which fills one settings object and stops
 * at the first thing missing. The address methods pass those settings to free functions of the
 * same name. Credentials are resolved on demand from either a fixed signer or a lookup. The last
 * request id is shared state, read here under its mutex.
 */
#include "infra/client/zib_client.hpp"

#include <utility>

#include "infra/client/client_debug.hpp"
#include "infra/user_agent/user_agent.hpp"
#include "infra/config/config_section.hpp"
#include "platform/text/whitespace.hpp"

namespace zib::infra {

namespace {

using agent::CliError;
using platform::Unexpected;

// These four apply only where the profile leaves a value out; an explicit 0 in the profile is
// kept.
constexpr std::uint64_t kDefaultConnectTimeoutSeconds = 10;
constexpr std::uint64_t kDefaultReadTimeoutSeconds = 300;
constexpr std::uint64_t kDefaultMaxConnections = 100;
constexpr std::uint32_t kDefaultMaxRetryCount = 3;

std::string trimmed(std::string_view text) { return std::string(platform::trim_unicode_whitespace(text)); }

platform::HttpClientOptions transport_options(const Profile& profile, std::string_view user_agent_name) {
  platform::HttpClientOptions options;
  options.user_agent = user_agent(user_agent_name);
  // Connect and read (no-progress) limits only: a large transfer that keeps
  // moving must never be cut at a fixed total time.
  options.connect_timeout = std::chrono::seconds(profile.connect_timeout.value_or(kDefaultConnectTimeoutSeconds));
  // The profile's request_timeout limits how long a read may stall, not how long the whole request
  // may take.
  options.read_timeout = std::chrono::seconds(profile.request_timeout.value_or(kDefaultReadTimeoutSeconds));
  options.max_connections = static_cast<std::size_t>(profile.max_connections.value_or(kDefaultMaxConnections));
  return options;
}

// Has three endings: an error for a bad target, a null pointer when the profile names no target,
// and a resolver. Callers must test the pointer as well as the result.
ClientResult<std::shared_ptr<PsmResolver>> discovery_resolver(const Profile& profile) {
  auto target = build_psm_target(profile.psm, profile.idc, profile.cluster, profile.addr_family);
  if (!target) return Unexpected(std::move(target.error()));
  if (!*target) return std::shared_ptr<PsmResolver>();
  return PsmResolver::create(std::move(**target), read_discovery_environment());
}

}  // namespace

RequestSigner build_request_signer(SigningScheme scheme, std::string region, std::string service,
                                   const UnifiedCredentials& credentials) {
  RequestSigner signer;
  signer.scheme = scheme;
  signer.access_key_id = credentials.access_key_id;
  signer.secret_access_key = credentials.secret_access_key;
  signer.region = std::move(region);
  signer.service = std::move(service);
  // An empty token stays unset, because check_token_transport goes by presence and would otherwise
  // refuse plain HTTP for a token that is not there.
  if (!credentials.session_token.empty()) signer.security_token = credentials.session_token;
  return signer;
}

namespace {

// Runs the unified lookup; a lookup that throws gives the unknown error
// "[UnifiedCredentialJoin] unified login credential task failed".
ClientResult<UnifiedCredentials> join_unified_credentials(const UnifiedCredentialLookup& lookup) {
  // The lookup is the caller's function and may throw; catching here keeps every failure in the
  // ClientResult that the sending code checks.
  try {
    return lookup();
  } catch (...) {
    return Unexpected(CliError::unknown("[UnifiedCredentialJoin] unified login credential task failed")
                          .with_remedy(agent::Remedy::UnifiedLogin));
  }
}

}  // namespace

// A body that can be sent a single time; the second take fails.
StreamBody StreamBody::once(platform::BodyStream stream) {
  StreamBody body;
  body.once_ = std::move(stream);
  return body;
}

// The factory is called for each take and must return a stream from the start of the same data
// each time, since the payload hash does not change between attempts.
StreamBody StreamBody::replayable(BodyFactory factory) {
  StreamBody body;
  body.factory_ = std::move(factory);
  return body;
}

ClientResult<platform::BodyStream> StreamBody::take() {
  if (factory_) return factory_();
  if (!once_) return Unexpected(CliError::unknown("the request body stream was already sent and cannot be replayed"));
  platform::BodyStream stream = std::move(*once_);
  // Moving out of an optional does not empty it. Without the reset a second take would hand out
  // the moved-from stream instead of the error above.
  once_.reset();
  return stream;
}

// http_ is built from settings_, so settings_ must be declared first in the class. The wrapped
// options go to http_ alone; settings_.http stays as given, so clean_up_client does not wrap the
// debug sink twice.
ZibClient::ZibClient(ZibClientSettings settings)
    : settings_(std::move(settings)), http_(platform::stopping_on_shutdown(with_redacted_debug(settings_.http))) {}

// A second client with the same settings but its own cancellation token, so cancelling this one's
// requests does not stop it. The constructor still applies stopping_on_shutdown to it, and its
// last request id starts empty.
std::shared_ptr<ZibClient> ZibClient::clean_up_client() const {
  ZibClientSettings settings = settings_;
  settings.http.cancel = platform::CancellationToken();  // never cancelled
  return std::make_shared<ZibClient>(std::move(settings));
}

ClientResult<std::shared_ptr<ZibClient>> ZibClient::with_static_credentials(
    const Profile& profile, std::string_view service, const agent::RunContext& run,
    std::shared_ptr<agent::RequestIdTracker> request_ids) {
  const bool compat = run.set == agent::CommandSetKind::Compatibility;
  return from_profile(profile, service, compat, std::move(request_ids), run.user_agent_name, std::nullopt);
}

// Passes false for compat mode whatever the command set, so these clients sign with V4 and never
// use discovery.
ClientResult<std::shared_ptr<ZibClient>> ZibClient::with_unified_credentials(
    const Profile& profile, std::string_view service, const agent::RunContext& run,
    std::shared_ptr<agent::RequestIdTracker> request_ids, UnifiedCredentialLookup lookup) {
  return from_profile(profile, service, false, std::move(request_ids), run.user_agent_name, std::move(lookup));
}

// Checks the endpoint first, then the region, then the keys, so a profile lacking several is told
// of the first only. The endpoint has to be settled before the region, which may be derived from
// it.
ClientResult<std::shared_ptr<ZibClient>> ZibClient::from_profile(
    const Profile& profile, std::string_view service, bool compat_mode,
    std::shared_ptr<agent::RequestIdTracker> request_ids, std::string_view user_agent_name,
    std::optional<UnifiedCredentialLookup> lookup) {
  ZibClientSettings settings;
  settings.endpoints.compat_mode = compat_mode;
  if (profile.endpoint && !platform::is_blank(*profile.endpoint)) {
    settings.endpoints.endpoint = normalize_endpoint(*profile.endpoint);
  }
  const bool discovery_allowed = service == "zib" && compat_mode;
  // A configured endpoint wins: discovery is not even tried then, and faulty discovery fields in
  // the profile go unnoticed.
  if (!settings.endpoints.endpoint && discovery_allowed) {
    auto resolver = discovery_resolver(profile);
    if (!resolver) return Unexpected(std::move(resolver.error()));
    settings.resolver = std::move(*resolver);
    // The resolver may be null without an error, so the flag is taken from the pointer and not
    // from the success of the call.
    settings.endpoints.has_resolver = settings.resolver != nullptr;
  }
  if (!settings.endpoints.endpoint && !settings.resolver) {
    return Unexpected(CliError::config_missing(
        discovery_allowed
            ? "endpoint or psm is required; configure the active profile or a QAVR_ZIB_* environment variable"
            : "endpoint is required; configure --endpoint, the active profile endpoint, or ZIB_ENDPOINT")
                          .with_remedy(agent::Remedy::SetEndpoint));
  }

  std::optional<std::string> region;
  if (profile.region && !platform::is_blank(*profile.region)) region = trimmed(*profile.region);
  // Only a fixed endpoint can supply the region. With discovery the profile must name it, or the
  // check below fails.
  if (!region && settings.endpoints.endpoint) region = region_from_endpoint(*settings.endpoints.endpoint);
  if (!region) {
    return Unexpected(CliError::config_missing("region is required").with_remedy(agent::Remedy::SetRegion));
  }
  settings.region = *region;

  const SigningScheme scheme = compat_mode ? SigningScheme::V1 : SigningScheme::V4;
  // With a lookup the profile's own keys are not read, so they may be absent.
  if (lookup) {
    settings.auth = UnifiedAuth{scheme, settings.region, std::string(service), std::move(*lookup)};
  } else {
    if (!profile.access_key_id) return Unexpected(CliError::config_missing("access_key_id is required"));
    if (!profile.secret_access_key) return Unexpected(CliError::config_missing("secret_access_key is required"));
    settings.auth = RequestSigner{scheme, *profile.access_key_id, *profile.secret_access_key, settings.region,
                                  std::string(service), profile.security_token};
  }

  settings.http = transport_options(profile, user_agent_name);
  if (profile.control_endpoint) settings.endpoints.control_endpoint = normalize_endpoint(*profile.control_endpoint);
  settings.endpoints.account_id = profile.account_id;
  settings.max_retry_count = profile.max_retry_count.value_or(kDefaultMaxRetryCount);
  settings.request_ids = std::move(request_ids);
  return std::make_shared<ZibClient>(std::move(settings));
}

ClientResult<std::string> ZibClient::bucket_endpoint(std::string_view bucket) const {
  return infra::bucket_endpoint(settings_.endpoints, bucket);
}

ClientResult<std::string> ZibClient::object_url(std::string_view bucket, std::string_view key) const {
  return infra::object_url(settings_.endpoints, bucket, key);
}

ClientResult<std::string> ZibClient::control_endpoint() const { return infra::control_endpoint(settings_.endpoints); }

std::string ZibClient::service_endpoint() const { return infra::service_endpoint(settings_.endpoints); }

ClientResult<std::string> ZibClient::bucket_request_path(std::string_view bucket) const {
  return infra::bucket_request_path(settings_.endpoints, bucket);
}

ClientResult<std::string> ZibClient::object_request_path(std::string_view bucket, std::string_view key) const {
  return infra::object_request_path(settings_.endpoints, bucket, key);
}

std::string ZibClient::build_query_string(const QueryMap& query) const {
  return infra::build_query_string(settings_.endpoints.compat_mode, query);
}

// Called for every attempt. A fixed signer is copied; a lookup runs again each time, so
// credentials renewed between two retries are picked up.
ClientResult<RequestSigner> ZibClient::resolve_request_credentials() const {
  if (const auto* signer = std::get_if<RequestSigner>(&settings_.auth)) return *signer;
  const auto& unified = std::get<UnifiedAuth>(settings_.auth);
  auto credentials = join_unified_credentials(unified.lookup);
  if (!credentials) return Unexpected(std::move(credentials.error()));
  return build_request_signer(unified.scheme, unified.region, unified.service, *credentials);
}

// The credentials are resolved once and moved into the FormAuth, which does not follow later
// renewals by itself.
ClientResult<FormAuth> ZibClient::prepare_form_auth() const {
  auto signer = resolve_request_credentials();
  if (!signer) return Unexpected(std::move(signer.error()));
  return FormAuth(std::move(*signer));
}

std::optional<std::string> ZibClient::last_request_id() const {
  const std::lock_guard lock(last_id_mutex_);
  // Returns a copy made under the lock, so a later answer cannot change what the caller holds.
  return last_request_id_;
}

}  // namespace zib::infra
