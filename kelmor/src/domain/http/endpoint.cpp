/*
 * Turns configured endpoint text into a normalized base with a region, and builds the URL of a
 * request from an endpoint and a path. resolve_kelmor_endpoint normalizes the text before parsing
 * it, so its checks see the same string it returns. Failures come back as errors of kind Client.
 */
#include "kelmor/src/domain/http/endpoint.hpp"

#include <cctype>

#include "platform/text/percent_encoding.hpp"
#include "platform/text/whitespace.hpp"

namespace zib::kelmor::domain {
namespace {

bool has_scheme(std::string_view text) {
  std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  if (!std::isalpha(static_cast<unsigned char>(text[0]))) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    char c = text[i];
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
  }
  std::string_view after = text.substr(colon + 1);
  std::size_t end = after.find_first_of("/?#");
  std::string_view port = after.substr(0, end);
  if (port.empty()) return true;
  for (unsigned char c : port) {
    if (!std::isdigit(c)) return true;
  }
  return false;  // "host:8443" is a host and a port, not a scheme
}

}  // namespace

std::string normalize_endpoint_text(std::string_view text) {
  std::string_view trimmed = platform::trim_ascii_whitespace(text);
  while (!trimmed.empty() && trimmed.back() == '/') trimmed.remove_suffix(1);
  if (has_scheme(trimmed)) return std::string(trimmed);
  return "https://" + std::string(trimmed);
}

platform::Expected<ResolvedEndpoint, KelmorClientError> resolve_kelmor_endpoint(
    const std::optional<std::string>& endpoint, const std::optional<std::string>& region) {
  if (!endpoint || platform::is_ascii_blank(*endpoint)) {
    return platform::Unexpected(KelmorClientError::client(
        "KELMOR_ENDPOINT is required; configure --endpoint, [profile.kelmor].endpoint, or KELMOR_ENDPOINT"));
  }
  std::string normalized = normalize_endpoint_text(*endpoint);
  auto url = infra::parse_normalized_url(normalized);
  if (!url || (url->scheme != "http" && url->scheme != "https") || url->host.empty()) {
    return platform::Unexpected(
        KelmorClientError::client("Kelmor resource endpoint must use HTTP or HTTPS and include a host"));
  }
  // A region that is not blank wins over one derived from the host.
  if (region && !platform::is_ascii_blank(*region)) {
    return ResolvedEndpoint{normalized, std::string(platform::trim_ascii_whitespace(*region))};
  }
  // The rfind at position 0 is a prefix test. "fep-eu1.example.com" loses its first four
  // characters and is cut at the first dot, giving "eu1".
  if (url->host.rfind("fep-", 0) == 0) {
    std::string rest = url->host.substr(4);
    return ResolvedEndpoint{normalized, rest.substr(0, rest.find('.'))};
  }
  return platform::Unexpected(
      KelmorClientError::client("KELMOR_REGION is required when region cannot be derived from KELMOR_ENDPOINT"));
}

platform::Expected<infra::NormalizedUrl, KelmorClientError> build_request_url(std::string_view endpoint, std::string_view path,
                                                             const std::optional<QueryPairs>& query) {
  // Segments are compared whole and before encoding: "a/../b" is refused, "a/..b" passes.
  std::size_t pos = 0;
  while (pos <= path.size()) {
    std::size_t slash = path.find('/', pos);
    std::string_view segment = path.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
    if (segment == "." || segment == "..") {
      return platform::Unexpected(KelmorClientError::client("invalid url: " + std::string(path)));
    }
    if (slash == std::string_view::npos) break;
    pos = slash + 1;
  }
  std::string encoded = path.empty() ? std::string("/") : platform::percent_encode(path, platform::kUriPath);
  auto url = infra::parse_normalized_url(std::string(endpoint) + encoded);
  if (!url) return platform::Unexpected(KelmorClientError::client("invalid url: " + url.error()));
  if (query) {
    std::string text;
    for (const auto& [name, value] : *query) {
      if (!text.empty()) text.push_back('&');
      text += platform::percent_encode(name, platform::kFormUrlencoded) + "=" +
              platform::percent_encode(value, platform::kFormUrlencoded);
    }
    // A list that is given but empty still sets the query, to an empty string; only an absent list
    // leaves it alone.
    url->query = text;
  }
  return std::move(*url);
}

}  // namespace zib::kelmor::domain
