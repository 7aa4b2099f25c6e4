/*
 * Checks the signature of a received request against keys supplied by a lookup callback and
 * returns either who signed it and how, or a text saying why it was refused. Control enters at
 * verify_signature, which first insists on the exact wire encoding and then picks one of four
 * schemes: V4 or V1, each carried in a header or in the query. A scheme parses its fields, finds
 * the secret, checks token and time, rebuilds the signed text from the request and compares
 * signatures. Form policies enter separately through verify_form_signature. No state is kept
 * between calls; the clock comes in with the settings.
 */
#include "testkit/fake_object_service/signature_verifier.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <sstream>

#include "platform/crypto/hmac.hpp"
#include "platform/crypto/sha256.hpp"
#include "platform/encoding/base64.hpp"
#include "platform/time/format.hpp"
#include "platform/time/parse.hpp"

namespace zib::testkit {

namespace {

using platform::Unexpected;
using Pairs = std::vector<std::pair<std::string, std::string>>;
using Clock = std::chrono::system_clock;

// Allowed distance between signing time and settings.now, in either direction, for requests
// without an expiry of their own. Exactly 15 minutes still passes, because check_fresh compares
// with a strict greater-than.
constexpr auto kMaxSkew = std::chrono::minutes(15);

// The cast to unsigned char is required: std::tolower is undefined for negative values, which
// plain char can give for bytes from 0x80 up.
std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Cuts spaces and tabs at both ends and leaves inner ones alone. For " ab " the first kept index
// is 1 and the last is 2, so the length is 2 - 1 + 1 = 2. Blank text returns early, since there is
// no first index to count from.
std::string strip(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// RFC 3986 unreserved characters stay; everything else is %XX (upper case).
std::string service_encode(const std::string& text, bool keep_slash) {
  // Works byte by byte, so a multi-byte character becomes several escapes. The loop variable is
  // unsigned so that the shift gives a digit index from 0 to 15 for bytes above 0x7F too. A space,
  // 0x20, gives digits 2 and 0, hence "%20".
  std::ostringstream out;
  for (const unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || (keep_slash && c == '/')) {
      out << static_cast<char>(c);
    } else {
      static const char* digits = "0123456789ABCDEF";
      out << '%' << digits[c >> 4] << digits[c & 15];
    }
  }
  return out.str();
}

// Header names match without regard to case, and the first match wins when a name is repeated. The
// value comes back untrimmed; signed_header_value does the trimming for V4.
std::optional<std::string> header(const ReceivedRequest& request, const std::string& name) {
  for (const auto& [key, value] : request.headers) {
    if (lower(key) == lower(name)) return value;
  }
  return std::nullopt;
}

// Unlike header(), this match is case-sensitive. The dispatch depends on that: "X-Zib-Signature"
// in a query means V4, "zib-signature" means V1. With repeated names the first value is returned.
std::optional<std::string> param(const Pairs& pairs, const std::string& name) {
  for (const auto& [key, value] : pairs) {
    if (key == name) return value;
  }
  return std::nullopt;
}

// Keeps empty pieces, so piece counts can be relied on: "a/b/" gives "a", "b" and "". Empty text
// gives no pieces at all, not one empty piece.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream stream(text);
  while (std::getline(stream, part, separator)) parts.push_back(part);
  // std::getline does not report the empty piece after a final separator, so it is added here.
  // Without it "a/b/" would count as two pieces and read_credential could miscount.
  if (!text.empty() && text.back() == separator) parts.emplace_back();
  return parts;
}

// Key first, data second. The result is raw bytes, not hex: v4_key feeds it straight back as the
// next key, and the callers turn the last result into text.
std::string hmac(const std::string& key, const std::string& data) { return platform::hmac_sha256(key, data); }

std::string to_hex(const std::string& bytes) {
  std::ostringstream out;
  for (const unsigned char c : bytes) {
    static const char* digits = "0123456789abcdef";
    out << digits[c >> 4] << digits[c & 15];
  }
  return out.str();
}

// Derives the V4 signing key by chaining HMACs: the secret keys the date, that result keys the
// region, then the service, then the literal "request". The order is part of the scheme; swapping
// two steps gives a different key. Signed requests and form policies share this derivation.
std::string v4_key(const std::string& secret, const std::string& date, const std::string& region,
                   const std::string& service) {
  return hmac(hmac(hmac(hmac(secret, date), region), service), "request");
}

// The path of a request as the service signs it: the wire path itself,
// which must be in the service's encoding (see wire_encoding_problem).
std::string canonical_path_of(const std::string& raw_path) { return raw_path.empty() ? "/" : raw_path; }

// A query piece "key=value" in the service's encoding: the key with nothing
// kept, the value with "/" kept too when the scheme keeps it.
bool is_encoded_query_piece(const std::string& piece, bool slash_kept_in_values) {
  // Splits at the first "=". A further raw "=" lands in the value and fails the round trip below,
  // since it re-encodes as "%3D". A piece with no "=" is refused, including the empty piece that
  // "a=1&&b=2" contains.
  const auto equals = piece.find('=');
  if (equals == std::string::npos) return false;
  const std::string key = piece.substr(0, equals);
  const std::string value = piece.substr(equals + 1);
  // Decoding and re-encoding must give back the same text, so one spelling per value is accepted.
  // "%2f" fails because it comes back as "%2F", or as "/" when slashes are kept; a raw "+" fails
  // because it comes back as "%2B".
  return service_encode(percent_decode(key), false) == key &&
         service_encode(percent_decode(value), slash_kept_in_values) == value;
}

// Why the request target is not in the exact encoding the clients send and
// sign: every byte outside A-Z a-z 0-9 - . _ ~ (and "/" in the path) as an
// upper-case %XX, every query entry as "key=value".
std::optional<std::string> wire_encoding_problem(const ReceivedRequest& request, bool slash_kept_in_values) {
  // Slashes are kept when re-encoding a path, so an escaped slash is refused here: "/a%2Fb"
  // decodes and comes back as "/a/b". An empty path passes and is signed as "/" under V4.
  if (service_encode(percent_decode(request.raw_path), true) != request.raw_path) {
    return "path not in the service's encoding: " + request.raw_path;
  }
  if (request.raw_query.empty()) return std::nullopt;
  for (const auto& piece : split(request.raw_query, '&')) {
    if (!is_encoded_query_piece(piece, slash_kept_in_values)) {
      return "query not in the service's encoding: " + request.raw_query;
    }
  }
  return std::nullopt;
}

// Under V4 the client signs every header it sets: an x-zib-* header outside
// the signed list was added or changed after signing.
std::optional<std::string> unsigned_zib_header(const ReceivedRequest& request, const std::vector<std::string>& signed_names) {
  // Returns the lower-case name of the first such header, or nothing when all are listed. The
  // listed names are compared as they stand, so they have to be lower case already.
  for (const auto& [name, value] : request.headers) {
    const std::string key = lower(name);
    if (key.starts_with("x-zib-") && std::find(signed_names.begin(), signed_names.end(), key) == signed_names.end()) {
      return key;
    }
  }
  return std::nullopt;
}

// The signed query: every pair, an empty key among them, except the
// parameter named `skip` (the signature itself, when there is one).
std::string canonical_query_of(Pairs pairs, const std::string& skip) {
  // An empty skip means nothing is removed, which is what header signing needs. A presigned query
  // has to drop its signature, because the signature was computed before it could be added.
  if (!skip.empty()) std::erase_if(pairs, [&](const auto& p) { return p.first == skip; });
  // Sorting happens on the decoded pairs, by key and then by value, so the order in which the
  // parameters arrived does not matter: "b=2&a=1" is signed as "a=1&b=2".
  std::sort(pairs.begin(), pairs.end());
  std::string out;
  for (const auto& [key, value] : pairs) {
    // Testing the output instead of an index works even when the first key is empty, since a
    // written pair leaves at least "=" behind.
    if (!out.empty()) out += '&';
    out += service_encode(key, false) + "=" + service_encode(value, false);
  }
  return out;
}

// The canonical value of one signed header; "host" is the name without port.
std::optional<std::string> signed_header_value(const ReceivedRequest& request, const std::string& name) {
  auto value = header(request, name);
  if (!value) return std::nullopt;
  if (name == "host") {
    std::string host = *value;
    // A bracketed IPv6 host has colons of its own, so it is cut after the bracket: "[::1]:9000"
    // gives "[::1]". Other hosts are cut at the first colon, and one without a port stays whole.
    if (host.starts_with('[')) return host.substr(0, host.find(']') + 1);
    return host.substr(0, host.find(':'));
  }
  return strip(*value);
}

platform::Expected<std::string, std::string> v4_canonical(const ReceivedRequest& request, const Pairs& query,
                                                          const std::string& skip_param,
                                                          const std::string& signed_names,
                                                          const std::string& payload_hash) {
  // Builds one "name:value" line per signed header, in the order the request lists them; nothing
  // is sorted here. A listed header that the request lacks is an error, as the text cannot be
  // rebuilt without it.
  std::string headers_block;
  for (const auto& name : split(signed_names, ';')) {
    if (name.empty()) continue;
    auto value = signed_header_value(request, name);
    // A presigned URL carries its token in the query; the holder need not repeat it as a header.
    if (!value && name == "x-zib-security-token") value = param(query, "X-Zib-Security-Token");
    if (!value) return Unexpected("signed header " + name + " is missing");
    headers_block += (headers_block.empty() ? "" : "\n") + name + ":" + *value;
  }
  // This newline ends the last header line, and the one added in the return leaves a blank line
  // before the name list: "host:h\nx-zib-date:D\n\nhost;x-zib-date\nHASH".
  headers_block += "\n";
  return request.method + "\n" + canonical_path_of(request.raw_path) + "\n" +
         canonical_query_of(query, skip_param) + "\n" + headers_block + "\n" + signed_names + "\n" + payload_hash;
}

// The members follow the order of the slash-separated pieces, because read_credential fills them
// by position. The terminator is "request" in V4 credentials and "sig_request" in V1 ones.
struct Credential {
  std::string access_key_id, date, region, service, terminator;
};

// The piece count must match exactly, so an access key id containing "/" is refused. Pieces 0 to 4
// are read without further checks, so parts must be at least 5; the callers pass 5.
platform::Expected<Credential, std::string> read_credential(const std::string& text, std::size_t parts) {
  const auto pieces = split(text, '/');
  if (pieces.size() != parts) return Unexpected("malformed credential " + text);
  Credential credential{pieces[0], pieces[1], pieces[2], pieces[3], pieces[4]};
  return credential;
}

// The hex signature the service expects for a canonical request.
std::string v4_expected(const AccessKeyRecord& record, const Credential& credential, const std::string& datetime,
                        const std::string& canonical) {
  // The scope is rebuilt from the credential and must name the same date, region and service as
  // the key derivation below. The canonical request enters the signed text as its SHA-256 hex, so
  // a change to one byte of it changes the signature.
  const std::string scope = credential.date + "/" + credential.region + "/" + credential.service + "/request";
  const std::string to_sign = "ZIB4-HMAC-SHA256\n" + datetime + "\n" + scope + "\n" + platform::sha256_hex(canonical);
  return to_hex(hmac(v4_key(record.secret_access_key, credential.date, credential.region, credential.service),
                     to_sign));
}

// Region and service are compared before the lookup, so a request aimed elsewhere is reported as
// such even when its key is unknown. The returned record holds the secret used for the signature.
platform::Expected<AccessKeyRecord, std::string> key_for(const AccessKeyLookup& keys, const Credential& credential,
                                                         const VerifierSettings& settings) {
  if (credential.region != settings.region) return Unexpected("wrong region " + credential.region);
  if (credential.service != settings.service) return Unexpected("wrong service " + credential.service);
  auto record = keys(credential.access_key_id);
  if (!record) return Unexpected("unknown access key " + credential.access_key_id);
  return *record;
}

// The token has to equal the one on the record exactly; a request that sends none does not match a
// record that holds one.
platform::Expected<void, std::string> check_token(const AccessKeyRecord& record, const std::optional<std::string>& token) {
  if (record.security_token != token) return Unexpected(std::string("security token does not match"));
  return {};
}

// Without settings.now there is no time check, and the date is not even parsed. With an expiry,
// the limit is signing time plus that many seconds: signed at 12:00:00 with 900, a URL is still
// accepted at 12:15:00. Without one, kMaxSkew applies.
platform::Expected<void, std::string> check_fresh(const std::string& datetime, const VerifierSettings& settings,
                                                  std::optional<std::uint64_t> expires) {
  if (!settings.now) return {};
  const auto signed_at = platform::parse_compact_utc(datetime);
  if (!signed_at) return Unexpected("bad date " + datetime);
  if (expires) {
    if (*settings.now > *signed_at + std::chrono::seconds(*expires)) return Unexpected(std::string("URL expired"));
  } else if (*settings.now - *signed_at > kMaxSkew || *signed_at - *settings.now > kMaxSkew) {
    return Unexpected(std::string("request time too skewed"));
  }
  return {};
}

// Builds the V1 text from method, path, sorted query, headers and expiration, and signs it with
// the secret directly, with no derived key. Query values go in as given, without re-encoding.
// Empty query or headers add no line: "GET", "/b/k" and 1700000000 give "GET\n/b/k\n\n1700000000".
// Headers are not sorted here, so the caller must do it.
std::string v1_sign(const std::string& secret, const std::string& method, const std::string& path, Pairs query,
                    const Pairs& headers, const std::string& expiration) {
  std::string text = method + "\n" + path + "\n";
  std::sort(query.begin(), query.end());
  if (!query.empty()) {
    std::string joined;
    for (const auto& [key, value] : query) joined += (joined.empty() ? "" : "&") + key + "=" + value;
    text += joined + "\n";
  }
  if (!headers.empty()) {
    std::string joined;
    for (const auto& [name, value] : headers) joined += (joined.empty() ? "" : "\n") + name + ":" + value;
    text += joined + "\n";
  }
  text += "\n" + expiration;
  // The 32-byte HMAC becomes 43 base64url characters without padding, and the scheme uses the
  // first 30. Signatures are compared in this shortened form.
  return platform::base64url_encode_nopad(hmac(secret, text)).substr(0, 30);
}

// "ZIB-HMAC-SHA256 expiration=E,signame=,signature=S,credentials=C"
platform::Expected<std::map<std::string, std::string>, std::string> read_v1_value(const std::string& value) {
  const std::string prefix = "ZIB-HMAC-SHA256 ";
  if (!value.starts_with(prefix)) return Unexpected("not a ZIB-HMAC-SHA256 value: " + value);
  std::map<std::string, std::string> fields;
  // Fields may come in any order, and a repeated one keeps its last value. Splitting at the first
  // "=" lets a value contain "=" itself.
  for (const auto& part : split(value.substr(prefix.size()), ',')) {
    const auto equals = part.find('=');
    if (equals == std::string::npos) return Unexpected("malformed field " + part);
    fields[part.substr(0, equals)] = part.substr(equals + 1);
  }
  // Presence is what counts, so an empty "signame=" passes. Callers then read these four with
  // operator[], which would quietly insert an empty string for an absent name.
  for (const char* name : {"expiration", "signame", "signature", "credentials"}) {
    if (!fields.count(name)) return Unexpected(std::string("missing field ") + name);
  }
  return fields;
}

platform::Expected<void, std::string> check_expiration(const std::string& expiration, const VerifierSettings& settings) {
  // The empty test is needed because all_of is true for an empty range, and std::stoll throws on
  // text without digits.
  if (expiration.empty() || !std::all_of(expiration.begin(), expiration.end(), ::isdigit)) {
    return Unexpected("bad expiration " + expiration);
  }
  // The expiration is an absolute time in Unix seconds, not a duration as in V4. The second it
  // names is still valid: 1700000000 is refused from 1700000001 on.
  if (settings.now && std::stoll(expiration) < Clock::to_time_t(*settings.now)) {
    return Unexpected(std::string("signature expired"));
  }
  return {};
}

platform::Expected<VerifiedSignature, std::string> verify_v4_header(const ReceivedRequest& request,
                                                                    const std::string& authorization,
                                                                    const AccessKeyLookup& keys,
                                                                    const VerifierSettings& settings) {
  const std::string prefix = "ZIB4-HMAC-SHA256 Credential=";
  if (!authorization.starts_with(prefix)) return Unexpected("bad Authorization " + authorization);
  const auto signed_at = authorization.find(", SignedHeaders=");
  const auto signature_at = authorization.find(", Signature=");
  if (signed_at == std::string::npos || signature_at == std::string::npos) {
    return Unexpected("bad Authorization " + authorization);
  }
  auto credential = read_credential(authorization.substr(prefix.size(), signed_at - prefix.size()), 5);
  if (!credential) return Unexpected(credential.error());
  if (credential->terminator != "request") return Unexpected(std::string("bad credential scope"));
  // 16 is the length of ", SignedHeaders=" and 12 that of ", Signature="; both must change if the
  // markers do. The signature runs to the end of the header value.
  const std::string names = authorization.substr(signed_at + 16, signature_at - signed_at - 16);
  const std::string signature = authorization.substr(signature_at + 12);
  auto record = key_for(keys, *credential, settings);
  if (!record) return Unexpected(record.error());

  const auto datetime = header(request, "x-zib-date");
  const auto payload_hash = header(request, "x-zib-content-sha256");
  if (!datetime || !payload_hash) return Unexpected(std::string("x-zib-date or x-zib-content-sha256 missing"));
  // The signing key is derived from the credential's date, so the request time must fall on that
  // day: "20240102T030405Z" fits the scope date "20240102".
  if (!datetime->starts_with(credential->date)) return Unexpected(std::string("date outside the credential scope"));
  const auto name_list = split(names, ';');
  // These three tie the signature to the host, the time and the body. If one were left out of the
  // signed list, it could change without changing the signature.
  for (const char* required : {"host", "x-zib-date", "x-zib-content-sha256"}) {
    if (std::find(name_list.begin(), name_list.end(), required) == name_list.end()) {
      return Unexpected(std::string(required) + " is not signed");
    }
  }
  if (const auto left_out = unsigned_zib_header(request, name_list)) return Unexpected(*left_out + " is not signed");
  const auto token = header(request, "x-zib-security-token");
  if (auto ok = check_token(*record, token); !ok) return Unexpected(ok.error());
  // The canonical request contains the declared hash, not the body, so this comparison is what
  // links the body to the signature. The literal "UNSIGNED-PAYLOAD" skips it, and is itself signed
  // as the hash.
  if (*payload_hash != "UNSIGNED-PAYLOAD" && *payload_hash != platform::sha256_hex(request.body)) {
    return Unexpected(std::string("x-zib-content-sha256 does not match the body"));
  }
  if (auto fresh = check_fresh(*datetime, settings, std::nullopt); !fresh) return Unexpected(fresh.error());

  auto canonical = v4_canonical(request, decode_query(request.raw_query), "", names, *payload_hash);
  if (!canonical) return Unexpected(canonical.error());
  if (v4_expected(*record, *credential, *datetime, *canonical) != signature) {
    // The rebuilt canonical request goes into the message so that a failing client can compare it
    // with its own, line by line.
    return Unexpected("V4 signature mismatch; canonical request:\n" + *canonical);
  }
  return VerifiedSignature{SignatureKind::V4Header, credential->access_key_id, false};
}

platform::Expected<VerifiedSignature, std::string> verify_v4_query(const ReceivedRequest& request, const Pairs& query,
                                                                   const AccessKeyLookup& keys,
                                                                   const VerifierSettings& settings) {
  const auto algorithm = param(query, "X-Zib-Algorithm");
  const auto credential_text = param(query, "X-Zib-Credential");
  const auto datetime = param(query, "X-Zib-Date");
  const auto expires = param(query, "X-Zib-Expires");
  const auto names = param(query, "X-Zib-SignedHeaders");
  const auto signature = param(query, "X-Zib-Signature");
  // An absent algorithm is an empty optional, which compares unequal to the literal, so it needs
  // no test of its own. Past this point the other five can be dereferenced.
  if (algorithm != "ZIB4-HMAC-SHA256" || !credential_text || !datetime || !expires || !names || !signature) {
    return Unexpected(std::string("incomplete presigned query"));
  }
  auto credential = read_credential(*credential_text, 5);
  if (!credential) return Unexpected(credential.error());
  auto record = key_for(keys, *credential, settings);
  if (!record) return Unexpected(record.error());
  if (auto ok = check_token(*record, param(query, "X-Zib-Security-Token")); !ok) return Unexpected(ok.error());
  // Digits are checked first because std::stoull below throws on text that does not start with a
  // number.
  if (expires->empty() || !std::all_of(expires->begin(), expires->end(), ::isdigit)) {
    return Unexpected(std::string("bad X-Zib-Expires"));
  }
  if (const auto left_out = unsigned_zib_header(request, split(*names, ';'))) {
    return Unexpected(*left_out + " is not signed");
  }
  if (auto fresh = check_fresh(*datetime, settings, std::stoull(*expires)); !fresh) return Unexpected(fresh.error());
  // The signature parameter is left out of the query, while the token, date and expiry stay in and
  // are therefore signed. The body is not covered: the fixed "UNSIGNED-PAYLOAD" stands where a
  // header request has its hash.
  auto canonical = v4_canonical(request, query, "X-Zib-Signature", *names, "UNSIGNED-PAYLOAD");
  if (!canonical) return Unexpected(canonical.error());
  if (v4_expected(*record, *credential, *datetime, *canonical) != *signature) {
    return Unexpected("V4 presigned signature mismatch; canonical request:\n" + *canonical);
  }
  return VerifiedSignature{SignatureKind::V4Presigned, credential->access_key_id, false};
}

// V1 credentials have the V4 layout but end in "sig_request", so a credential of one scheme does
// not pass for the other here. Once this succeeds, the text is known to have five pieces, and
// callers take piece 0 as the access key id.
platform::Expected<AccessKeyRecord, std::string> v1_key(const std::string& credentials, const AccessKeyLookup& keys,
                                                        const VerifierSettings& settings) {
  auto credential = read_credential(credentials, 5);
  if (!credential) return Unexpected(credential.error());
  if (credential->terminator != "sig_request") return Unexpected(std::string("bad V1 credential"));
  return key_for(keys, *credential, settings);
}

platform::Expected<VerifiedSignature, std::string> verify_v1_header(const ReceivedRequest& request,
                                                                    const std::string& value,
                                                                    const AccessKeyLookup& keys,
                                                                    const VerifierSettings& settings) {
  auto fields = read_v1_value(value);
  if (!fields) return Unexpected(fields.error());
  auto record = v1_key((*fields)["credentials"], keys, settings);
  if (!record) return Unexpected(record.error());
  if (auto ok = check_token(*record, header(request, "x-zib-security-token")); !ok) return Unexpected(ok.error());
  if (auto ok = check_expiration((*fields)["expiration"], settings); !ok) return Unexpected(ok.error());
  // The request signature covers the copy source, the copy destination and
  // the range, as received.
  Pairs selected;
  for (const auto& [name, field_value] : request.headers) {
    const std::string key = lower(name);
    if (key == "x-zib-copy-source" || key == "x-zib-copy-destination" || key == "range") {
      selected.emplace_back(key, field_value);
    }
  }
  // v1_sign joins headers in the order given, so sorting by lower-case name makes the text
  // independent of arrival order.
  std::sort(selected.begin(), selected.end());
  if (v1_sign(record->secret_access_key, request.method, request.raw_path, decode_query(request.raw_query), selected,
              (*fields)["expiration"]) != (*fields)["signature"]) {
    return Unexpected(std::string("V1 signature mismatch"));
  }

  VerifiedSignature verified{SignatureKind::V1Header, split((*fields)["credentials"], '/')[0], false};
  // A copy needs a second signature for its source. It uses the same secret and method, with the
  // copy-source value in place of the path, no query or headers, and an expiration of its own. The
  // copy_source_signed flag is set after that signature matches.
  if (const auto copy_source = header(request, "x-zib-copy-source")) {
    const auto copy_signature = header(request, "X-Zib-Copy-Signature");
    if (!copy_signature) return Unexpected(std::string("X-Zib-Copy-Signature missing"));
    auto copy_fields = read_v1_value(*copy_signature);
    if (!copy_fields) return Unexpected(copy_fields.error());
    if (auto ok = check_expiration((*copy_fields)["expiration"], settings); !ok) return Unexpected(ok.error());
    const std::string copy_expected =
        v1_sign(record->secret_access_key, request.method, *copy_source, {}, {}, (*copy_fields)["expiration"]);
    if (copy_expected != (*copy_fields)["signature"]) return Unexpected(std::string("copy-source signature mismatch"));
    verified.copy_source_signed = true;
  }
  return verified;
}

platform::Expected<VerifiedSignature, std::string> verify_v1_query(const ReceivedRequest& request, Pairs query,
                                                                   const AccessKeyLookup& keys,
                                                                   const VerifierSettings& settings) {
  const auto signature = param(query, "zib-signature");
  const auto credentials = param(query, "zib-credentials");
  const auto expiration = param(query, "zib-expiration");
  if (param(query, "zib-algorithm") != "ZIB-HMAC-SHA256" || !signature || !credentials || !expiration ||
      !param(query, "zib-signame")) {
    return Unexpected(std::string("incomplete V1 presigned query"));
  }
  auto record = v1_key(*credentials, keys, settings);
  if (!record) return Unexpected(record.error());
  if (auto ok = check_token(*record, param(query, "x-zib-security-token")); !ok) return Unexpected(ok.error());
  if (auto ok = check_expiration(*expiration, settings); !ok) return Unexpected(ok.error());
  // The signature cannot be part of its own text, and the V1 scheme leaves the token out as well;
  // check_token has already compared it. The remaining parameters stay signed, so the expiration
  // occurs twice: in the query and as the last line. The query is taken by value to allow this
  // erasure.
  std::erase_if(query, [](const auto& p) { return p.first == "zib-signature" || p.first == "x-zib-security-token"; });
  const std::string expected = v1_sign(record->secret_access_key, request.method, request.raw_path, query, {}, *expiration);
  if (expected != *signature) return Unexpected(std::string("V1 presigned signature mismatch"));
  return VerifiedSignature{SignatureKind::V1Presigned, split(*credentials, '/')[0], false};
}

}  // namespace

std::string percent_decode(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An escape needs two hex digits after the "%"; otherwise the "%" is copied as it is, so "%zz"
    // and a final "%4" stay unchanged. The check also keeps std::stoi from throwing.
    if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> decode_query(const std::string& raw_query) {
  Pairs pairs;
  if (raw_query.empty()) return pairs;
  // Splitting comes before decoding, so escaped separators stay inside values: "a=1%262" gives "a"
  // with "1&2". Order and repeated keys are kept, a piece without "=" gets an empty value, and "+"
  // is not turned into a space.
  for (const auto& piece : split(raw_query, '&')) {
    if (piece.empty()) continue;
    const auto equals = piece.find('=');
    if (equals == std::string::npos) {
      pairs.emplace_back(percent_decode(piece), "");
    } else {
      pairs.emplace_back(percent_decode(piece.substr(0, equals)), percent_decode(piece.substr(equals + 1)));
    }
  }
  return pairs;
}

// The signed text is the base64 policy itself, with no canonical request around it. The policy is
// neither decoded nor checked for time here; success gives back the access key id.
platform::Expected<std::string, std::string> verify_form_signature(const std::string& policy_base64,
                                                                   const std::string& credential_text,
                                                                   const std::string& signature,
                                                                   const AccessKeyLookup& keys,
                                                                   const VerifierSettings& settings) {
  auto credential = read_credential(credential_text, 5);
  if (!credential) return Unexpected(credential.error());
  if (credential->terminator != "request") return Unexpected(std::string("bad credential scope"));
  auto record = key_for(keys, *credential, settings);
  if (!record) return Unexpected(record.error());
  const std::string key =
      v4_key(record->secret_access_key, credential->date, credential->region, credential->service);
  if (to_hex(hmac(key, policy_base64)) != signature) return Unexpected(std::string("form signature mismatch"));
  return credential->access_key_id;
}

platform::Expected<VerifiedSignature, std::string> verify_signature(const ReceivedRequest& request,
                                                                    const AccessKeyLookup& keys,
                                                                    const VerifierSettings& settings) {
  // The encoding check runs before a scheme is chosen because the signers work on decoded query
  // pairs, where different spellings of a value look the same.
  const Pairs query = decode_query(request.raw_query);
  // The internal variant's V1 requests keep "/" in query values.
  const bool v1 = header(request, "X-Zib-Signature") || param(query, "zib-signature");
  if (const auto problem = wire_encoding_problem(request, v1)) return Unexpected(*problem);
  // The first signature found decides, and headers come before the query. The name
  // "X-Zib-Signature" means V1 as a header but V4 as a query parameter, so the two lookups must
  // not be merged.
  if (const auto authorization = header(request, "Authorization")) {
    return verify_v4_header(request, *authorization, keys, settings);
  }
  if (const auto v1_value = header(request, "X-Zib-Signature")) {
    return verify_v1_header(request, *v1_value, keys, settings);
  }
  if (param(query, "X-Zib-Signature")) return verify_v4_query(request, query, keys, settings);
  if (param(query, "zib-signature")) return verify_v1_query(request, query, keys, settings);
  return Unexpected(std::string("the request carries no signature"));
}

}  // namespace zib::testkit
