#include "kelmor/src/domain/client/signing.hpp"

#include <algorithm>

#include "kelmor/src/domain/http/endpoint.hpp"
#include "platform/crypto/hmac.hpp"
#include "platform/crypto/sha256.hpp"
#include "platform/encoding/hex.hpp"
#include "platform/text/ascii_case.hpp"
#include "platform/text/percent_encoding.hpp"
#include "platform/text/whitespace.hpp"
#include "platform/time/format.hpp"
#include "platform/unicode/utf8.hpp"

namespace zib::kelmor::domain {
namespace {

constexpr std::string_view kAlgorithm = "HMAC-SHA256";
constexpr std::string_view kService = "zib";
constexpr std::string_view kTerminator = "request";

std::string collapse_words(std::string_view value) {
  std::string out;
  std::size_t offset = 0;
  bool in_word = false;
  bool pending_space = false;
  while (offset < value.size()) {
    std::size_t start = offset;
    auto scalar = platform::decode_utf8_scalar(value, offset);
    if (!scalar) {
      offset = start + 1;
      scalar = 0xFFFD;
    }
    if (platform::is_unicode_whitespace(*scalar)) {
      if (in_word) pending_space = true;
      in_word = false;
      continue;
    }
    if (pending_space) out.push_back(' ');
    pending_space = false;
    in_word = true;
    out.append(value.substr(start, offset - start));
  }
  return out;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::pair<std::string, std::string>> select_signed_headers(std::string_view name,
                                                                         std::string_view value) {
  if (name.empty()) return std::nullopt;
  std::string lowered = platform::ascii_lower(name);
  bool signed_name = lowered == "host" || lowered == "x-date" || lowered == "x-security-token" ||
                     lowered.rfind("x-fep-", 0) == 0;
  if (!signed_name) return std::nullopt;
  return std::make_pair(std::move(lowered), collapse_words(value));
}

std::string decode_query_component(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%' && i + 2 < bytes.size() &&
               hex_value(bytes[i + 1]) >= 0 && hex_value(bytes[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex_value(bytes[i + 1]) * 16 + hex_value(bytes[i + 2])));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return platform::replace_invalid_utf8(out);
}

std::string canonical_query(std::string_view url_text) {
  std::size_t question = url_text.find('?');
  if (question == std::string_view::npos) return {};
  std::string_view query = url_text.substr(question + 1);
  query = query.substr(0, query.find('#'));
  std::vector<std::pair<std::string, std::string>> pairs;
  std::size_t pos = 0;
  while (pos <= query.size()) {
    std::size_t amp = query.find('&', pos);
    std::string_view piece = query.substr(pos, amp == std::string_view::npos ? std::string_view::npos : amp - pos);
    if (!piece.empty()) {
      std::size_t eq = piece.find('=');
      std::string_view key = piece.substr(0, eq);
      std::string_view value = eq == std::string_view::npos ? std::string_view() : piece.substr(eq + 1);
      pairs.emplace_back(decode_query_component(key), decode_query_component(value));
    }
    if (amp == std::string_view::npos) break;
    pos = amp + 1;
  }
  std::stable_sort(pairs.begin(), pairs.end());
  std::string out;
  for (const auto& [key, value] : pairs) {
    if (!out.empty()) out.push_back('&');
    out += platform::percent_encode(key, platform::kUriComponent) + "=" +
           platform::percent_encode(value, platform::kUriComponent);
  }
  return out;
}

SignatureParts compute_fep_signature(const SigningCredentials& credentials, std::string_view region,
                                     std::string_view method, std::string_view path, std::string_view url_text,
                                     const platform::HttpHeaders& headers, std::string_view timestamp) {
  std::string date(timestamp.substr(0, 8));
  std::vector<std::pair<std::string, std::string>> signed_list;
  for (const auto& [name, value] : headers.entries()) {
    std::string_view visible = is_visible_text(value) ? std::string_view(value) : std::string_view();
    if (auto entry = select_signed_headers(name, visible)) signed_list.push_back(std::move(*entry));
  }
  auto has = [&](std::string_view name) {
    return std::any_of(signed_list.begin(), signed_list.end(), [&](const auto& e) { return e.first == name; });
  };
  if (!has("host")) {
    std::string_view host = url_text;
    if (std::size_t scheme_end = host.find("://"); scheme_end != std::string_view::npos) {
      host = host.substr(scheme_end + 3);
      host = host.substr(0, host.find('/'));
    }
    signed_list.emplace_back("host", std::string(host));
  }
  if (!has("x-date")) signed_list.emplace_back("x-date", std::string(timestamp));
  std::stable_sort(signed_list.begin(), signed_list.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });

  SignatureParts parts;
  std::string canonical_headers;
  for (const auto& [name, value] : signed_list) {
    if (!parts.signed_headers.empty()) parts.signed_headers.push_back(';');
    parts.signed_headers += name;
    canonical_headers += name + ":" + value + "\n";
  }
  std::string canonical_path = path.empty() ? std::string("/") : platform::percent_encode(path, platform::kUriPath);
  parts.canonical_request = std::string(method) + "\n" + canonical_path + "\n" + canonical_query(url_text) + "\n" +
                            canonical_headers + "\n" + parts.signed_headers + "\n" +
                            platform::sha256_hex("UNSIGNED-PAYLOAD");
  std::string scope = date + "/" + std::string(region) + "/" + std::string(kService) + "/" + std::string(kTerminator);
  parts.string_to_sign = std::string(kAlgorithm) + "\n" + std::string(timestamp) + "\n" + scope + "\n" +
                         platform::sha256_hex(parts.canonical_request);
  std::string k1 = platform::hmac_sha256(credentials.secret_access_key, date);
  std::string k2 = platform::hmac_sha256(k1, region);
  std::string k3 = platform::hmac_sha256(k2, kService);
  std::string k4 = platform::hmac_sha256(k3, kTerminator);
  parts.signature = platform::hmac_sha256_hex(k4, parts.string_to_sign);
  return parts;
}

platform::Expected<void, KelmorClientError> sign_fep_request(const SigningCredentials& credentials,
                                                             std::string_view region, std::string_view method,
                                                             std::string_view path, std::string_view url_text,
                                                             platform::HttpHeaders& headers,
                                                             std::chrono::system_clock::time_point now) {
  std::string timestamp = platform::format_compact_utc(now);
  if (!is_valid_header_value(timestamp)) {
    return platform::Unexpected(KelmorClientError::client("invalid x-date header: " + std::string(kHeaderValueError)));
  }
  headers.set("x-date", timestamp);
  if (credentials.security_token) {
    if (!is_valid_header_value(*credentials.security_token)) {
      return platform::Unexpected(
          KelmorClientError::client("invalid security token: " + std::string(kHeaderValueError)));
    }
    headers.set("x-security-token", *credentials.security_token);
  }
  SignatureParts parts = compute_fep_signature(credentials, region, method, path, url_text, headers, timestamp);
  std::string authorization = std::string(kAlgorithm) + " Credential=" + credentials.access_key_id + "/" +
                              timestamp.substr(0, 8) + "/" + std::string(region) + "/" + std::string(kService) +
                              "/request, SignedHeaders=" + parts.signed_headers + ", Signature=" + parts.signature;
  if (!is_valid_header_value(authorization)) {
    return platform::Unexpected(KelmorClientError::client("invalid authorization: " + std::string(kHeaderValueError)));
  }
  headers.set("authorization", std::move(authorization));
  return {};
}

}  // namespace zib::kelmor::domain
