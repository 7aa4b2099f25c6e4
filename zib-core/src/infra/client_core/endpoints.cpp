/*
 * Builds the URL a request is sent to and, separately, the path its signature covers, both from
 * one `EndpointSettings`. The functions keep no state. `is_virtual_host_endpoint` decides where
 * the bucket goes, and both the URL side and the signed-path side ask it, so a change to its rule
 * moves both together. The bucket name is validated in `bucket_endpoint` and again in the two
 * request path functions, so each can be called alone and in either order. Failures come back as
 * `CliError` values.
 */
#include "infra/client_core/endpoints.hpp"

#include "infra/client_core/url.hpp"
#include "infra/config/profile_resolution.hpp"
#include "platform/text/percent_encoding.hpp"
#include "platform/text/url_scheme.hpp"
#include "platform/text/whitespace.hpp"

namespace zib::infra {

namespace {

using agent::CliError;
using platform::Unexpected;

std::string_view trim(std::string_view text) { return platform::trim_unicode_whitespace(text); }

std::string_view strip_trailing_slashes(std::string_view text) {
  while (!text.empty() && text.back() == '/') text.remove_suffix(1);
  return text;
}

// The text without leading "https://" and then "http://" prefixes, cut at the first "/".
std::string_view bare_host(std::string_view text) {
  while (text.starts_with("https://")) text.remove_prefix(8);
  while (text.starts_with("http://")) text.remove_prefix(7);
  return text.substr(0, text.find('/'));
}

// Having no endpoint counts as bucket-host style here, so the signed path leaves the bucket out
// even though the placeholder URL from `bucket_endpoint` carries it as its first path segment.
bool uses_bucket_host(const EndpointSettings& settings) {
  return !settings.endpoint || is_virtual_host_endpoint(*settings.endpoint);
}

// `base` with its host replaced by "{label}.{host}", trailing "/" removed;
// `fallback` when it does not parse or has no host.
std::string prefix_host(std::string_view base, std::string_view label, std::string fallback) {
  auto url = parse_url(base);
  if (!url || url->host.empty()) return fallback;
  url->host = std::string(label) + "." + url->host;
  return std::string(strip_trailing_slashes(url->to_string()));
}

// The account id becomes the first label of the control host, so it must be
// exactly one DNS label: nothing in it may add labels, a port, user
// information or a path.
ClientResult<void> validate_account_label(std::string_view id) {
  // `id` must not be empty, since `front()` and `back()` need a character; `control_endpoint`
  // returns before this call when the id is empty.
  bool valid = id.size() <= 63 && id.front() != '-' && id.back() != '-';
  // Unlike a bucket name, an account id may hold upper-case letters. Once `valid` is false it
  // stays false.
  for (const char c : id) {
    valid = valid && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-');
  }
  if (valid) return {};
  return Unexpected(CliError::validation(
      "invalid account id: it must be one DNS label of letters, digits and '-' (1 to 63 characters, not "
      "starting or ending with '-')"));
}

}  // namespace

ClientResult<void> validate_bucket_name(std::string_view name) {
  // The length check comes first because `front()` and `back()` below need at least one character.
  if (name.size() < 3 || name.size() > 63) {
    return Unexpected(CliError::validation("invalid bucket name, the length must be [3, 63]"));
  }
  if (name.front() == '-' || name.back() == '-') {
    return Unexpected(CliError::validation(
        "invalid bucket name, the bucket name can be neither starting with '-' nor ending with '-'"));
  }
  // Refusing "." and "/" matters as much as refusing upper case: the name becomes a host label or
  // a path segment, where either character would change the URL's structure.
  for (const char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) {
      return Unexpected(CliError::validation("invalid bucket name, the character set is illegal"));
    }
  }
  return {};
}

std::string normalize_endpoint(std::string_view text) { return platform::with_https_scheme(trim(text)); }

// Takes the text after "zib-" up to the next dot. The marker counts only at the start of a host
// label: "zib-north.example.com" and "logs.zib-north.example.com" both give "north", while
// "myzib-north.example.com" gives nothing.
std::optional<std::string> region_from_endpoint(std::string_view endpoint) {
  const std::string_view trimmed = trim(endpoint);
  if (trimmed.empty()) return std::nullopt;
  std::string host;
  if (const auto url = parse_url(trimmed)) {
    host = url_host_name(*url);
  } else {
    // Text that does not parse as a URL, for which the host is cut out by hand instead.
    host = std::string(bare_host(trimmed));
  }
  const std::string_view view = host;
  if (view.starts_with("zib-")) {
    const std::string_view after = view.substr(4);
    return std::string(after.substr(0, after.find('.')));
  }
  if (const auto at = view.find(".zib-"); at != std::string_view::npos) {
    // The 5 skips ".zib-", its leading dot included.
    const std::string_view after = view.substr(at + 5);
    return std::string(after.substr(0, after.find('.')));
  }
  return std::nullopt;
}

bool is_virtual_host_endpoint(std::string_view endpoint) {
  if (trim(endpoint).empty()) return false;
  if (const auto url = parse_url(endpoint)) {
    const std::string_view path = std::string_view(url->rest).substr(0, url->rest.find_first_of("?#"));
    return (path.empty() || path == "/") && url->host.starts_with("zib-");
  }
  return bare_host(endpoint).starts_with("zib-");
}

ClientResult<std::string> bucket_endpoint(const EndpointSettings& settings, std::string_view bucket) {
  if (auto valid = validate_bucket_name(bucket); !valid) return Unexpected(std::move(valid.error()));
  if (!settings.endpoint) {
    // Without an endpoint a request can go out only through discovery, so a missing resolver is a
    // configuration error and not a reason to use the placeholder.
    if (!settings.has_resolver) {
      return Unexpected(CliError::config_missing("endpoint is required").with_remedy(agent::Remedy::SetEndpoint));
    }
    return std::string(kPlaceholderEndpoint) + "/" + std::string(bucket);
  }
  const std::string& endpoint = *settings.endpoint;
  if (is_virtual_host_endpoint(endpoint)) {
    std::string_view fallback_host = strip_trailing_slashes(endpoint);
    if (fallback_host.starts_with("https://")) fallback_host.remove_prefix(8);
    return prefix_host(endpoint, bucket, "https://" + std::string(bucket) + "." + std::string(fallback_host));
  }
  return std::string(strip_trailing_slashes(endpoint)) + "/" + std::string(bucket);
}

ClientResult<std::string> object_url(const EndpointSettings& settings, std::string_view bucket,
                                     std::string_view key) {
  auto base = bucket_endpoint(settings, bucket);
  if (!base) return base;
  // The key is encoded for the URL here, whereas `object_request_path` encodes it only in compat
  // mode; the two results are not interchangeable.
  return *base + "/" + platform::percent_encode(key, platform::kUriPath);
}

ClientResult<std::string> control_endpoint(const EndpointSettings& settings) {
  std::optional<std::string> base = settings.control_endpoint;
  if (!base) {
    // The placeholder yields no control endpoint, so discovery without an explicit
    // `control_endpoint` ends in the error below.
    base = derive_control_endpoint(settings.endpoint ? settings.endpoint : std::string(kPlaceholderEndpoint));
  }
  if (!base) {
    return Unexpected(CliError::config_missing(
        "control_endpoint is required when it cannot be derived from endpoint; run `jov-zib-cli config set "
        "control_endpoint <value>` or pass --control-endpoint")
                          .with_remedy(agent::Remedy::SetControlEndpoint));
  }
  // An absent or empty account id means the control host is used without a prefix.
  if (!settings.account_id || settings.account_id->empty()) return *base;
  if (auto valid = validate_account_label(*settings.account_id); !valid) {
    return Unexpected(std::move(valid.error()));
  }
  return prefix_host(*base, *settings.account_id, *settings.account_id + "." + *base);
}

std::string service_endpoint(const EndpointSettings& settings) {
  return settings.endpoint ? *settings.endpoint : std::string(kPlaceholderEndpoint);
}

ClientResult<std::string> bucket_request_path(const EndpointSettings& settings, std::string_view bucket) {
  if (auto valid = validate_bucket_name(bucket); !valid) return Unexpected(std::move(valid.error()));
  // Compat mode is tested first because it signs the bucket in the path even when the URL carries
  // it in the host.
  if (!settings.compat_mode && uses_bucket_host(settings)) return std::string("/");
  return "/" + std::string(bucket);
}

// For bucket "logs" and key "a b", compat mode gives "/logs/a%20b", bucket-host style "/a b" and
// path style "/logs/a b".
ClientResult<std::string> object_request_path(const EndpointSettings& settings, std::string_view bucket,
                                              std::string_view key) {
  if (auto valid = validate_bucket_name(bucket); !valid) return Unexpected(std::move(valid.error()));
  if (settings.compat_mode) return "/" + std::string(bucket) + "/" + platform::percent_encode(key, platform::kUriPath);
  if (uses_bucket_host(settings)) return "/" + std::string(key);
  return "/" + std::string(bucket) + "/" + std::string(key);
}

std::string build_query_string(bool compat_mode, const QueryMap& query) {
  std::string out;
  for (const auto& [key, value] : query) {
    // Each pair writes at least "=", so `out` is no longer empty after the first one, even if its
    // key and value are both empty.
    if (!out.empty()) out += '&';
    out += platform::percent_encode(key, platform::kUriComponent);
    out += '=';
    out += platform::percent_encode(value, compat_mode ? platform::kUriPath : platform::kUriComponent);
  }
  return out;
}

std::string psm_address_url(std::string_view address, std::string_view path) {
  if (path.starts_with('/')) return "http://" + std::string(address) + std::string(path);
  return "http://" + std::string(address) + "/" + std::string(path);
}

// "//logs/a/b" gives "logs", and a path without a further slash is taken whole. A path of slashes
// or blanks alone has no bucket and is an error.
ClientResult<std::string> bucket_from_v1_path(std::string_view path) {
  while (path.starts_with('/')) path.remove_prefix(1);
  const std::string_view bucket = trim(path.substr(0, path.find('/')));
  if (bucket.empty()) {
    return Unexpected(CliError::validation("PSM requests require a bucket in the QavrZIB V1 request path"));
  }
  return std::string(bucket);
}

}  // namespace zib::infra
