/*
 * Defines what a raw request may contain and where it goes. Text, given inline or read from a
 * file, is parsed into a request; the force gate and validation then judge it, and the resolver
 * turns it into a URL and a canonical path. The same small normalisers for kind, path and method
 * serve both checking and resolving, so the two stages agree on what a field means. Problems in
 * the request come back as validation errors, and nothing here sends anything.
 */
#include "zib/src/handler/meta/raw_api_contract.hpp"

#include <array>
#include <filesystem>

#include "platform/text/ascii_case.hpp"
#include "platform/fs/read_file.hpp"
#include "platform/json/json_io.hpp"
#include "platform/text/whitespace.hpp"

namespace zib::jovzib::handler {
namespace {

using platform::ascii_lower;
using platform::ascii_upper;
using agent::CliError;
using nlohmann::json;
using platform::Unexpected;

constexpr std::string_view kFileScheme = "file://";

// Compared with lower-cased names, so entries must be lower case. A caller's own value for one of
// these would conflict with what the signer sets.
constexpr std::array<std::string_view, 5> kSignerHeaders = {
    "host", "x-zib-date", "authorization", "x-zib-content-sha256", "x-zib-security-token"};

// The characters HTTP allows in a token. Explicit ranges keep the test independent of the locale.
bool is_token_char(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Has three outcomes: an error for a wrong type, an empty optional for a missing or null field, or
// the text, which may be empty.
RawApiResult<std::optional<std::string>> optional_text(const json& object, const char* name) {
  auto found = object.find(name);
  if (found == object.end() || found->is_null()) return std::optional<std::string>();
  if (!found->is_string()) {
    return Unexpected(CliError::validation(std::string("invalid --request JSON: `") + name +
                                           "` must be a string or null"));
  }
  return std::optional<std::string>(found->get<std::string>());
}

// Removes every trailing slash, not just one: "host//" becomes "host", and "/" becomes the empty
// string.
std::string strip_trailing_slashes(std::string_view text) {
  while (!text.empty() && text.back() == '/') text.remove_suffix(1);
  return std::string(text);
}

}  // namespace

RawApiResult<RawApiRequest> parse_raw_api_request(std::string_view json_text) {
  auto parsed = platform::parse_json_strict(json_text);
  if (!parsed) return Unexpected(CliError::validation("invalid --request JSON: " + parsed.error().message));
  const json& object = *parsed;
  if (!object.is_object()) {
    return Unexpected(CliError::validation("invalid --request JSON: the request must be a JSON object"));
  }
  // The two names are aliases for one field. Presence alone counts, so giving both is an error
  // even when one of them is null.
  if (object.contains("endpoint_kind") && object.contains("endpoint_rule")) {
    return Unexpected(
        CliError::validation("invalid --request JSON: duplicate field `endpoint_kind`"));
  }
  RawApiRequest request;
  auto method = optional_text(object, "method");
  if (!method) return Unexpected(std::move(method.error()));
  // A missing or null method leaves the value that RawApiRequest starts with.
  if (*method) request.method = **method;
  // Pairs each JSON name with the field it fills. The first entry uses the spelling the caller
  // chose, so a type error names the field as it was written.
  const std::pair<const char*, std::optional<std::string>*> texts[] = {
      {object.contains("endpoint_rule") ? "endpoint_rule" : "endpoint_kind", &request.endpoint_kind},
      {"bucket", &request.bucket},
      {"key", &request.key},
      {"path", &request.path}};
  for (const auto& [name, field] : texts) {
    auto value = optional_text(object, name);
    if (!value) return Unexpected(std::move(value.error()));
    *field = std::move(*value);
  }
  // A missing map keeps its initial value. Null is not accepted here, unlike for the text fields,
  // because it is not an object.
  for (const char* name : {"query", "headers"}) {
    auto found = object.find(name);
    if (found == object.end()) continue;
    if (!found->is_object()) {
      return Unexpected(CliError::validation(std::string("invalid --request JSON: `") + name +
                                             "` must be an object"));
    }
    (std::string_view(name) == "query" ? request.query : request.headers) = *found;
  }
  // A null body counts as no body, so a literal JSON null cannot be sent as one.
  if (auto body = object.find("body"); body != object.end() && !body->is_null()) request.body = *body;
  return request;
}

RawApiResult<RawApiRequest> load_raw_api_request(std::string_view text, RawRequestSource source) {
  if (source == RawRequestSource::CommandLine && text.size() > kFileScheme.size() &&
      text.starts_with(kFileScheme)) {
    // The scheme always names a file: a missing one is reported as such.
    const std::filesystem::path path(std::string(text.substr(kFileScheme.size())));
    auto content = platform::read_file(path);
    if (!content) return Unexpected(CliError::io(std::move(content.error())));
    return parse_raw_api_request(*content);
  }
  return parse_raw_api_request(text);
}

namespace {

// The methods that may run without force, in any letter case. Every other method, including
// unknown ones, counts as mutating.
bool is_safe_raw_api_method(std::string_view method) {
  const std::string upper = ascii_upper(method);
  return upper == "GET" || upper == "HEAD" || upper == "OPTIONS";
}

// Reduces the accepted spellings to five words. Case, dashes and underscores are ignored, so
// "Control-Plane" and "control_plane" both become "control". Callers compare with the reduced
// words only.
RawApiResult<std::string> normalize_endpoint_kind(std::string_view kind) {
  std::string word;
  for (char c : ascii_lower(kind)) {
    if (c != '-' && c != '_') word += c;
  }
  if (word == "data" || word == "dataplane") return std::string("data");
  if (word == "control" || word == "controlplane") return std::string("control");
  if (word == "bucket" || word == "object" || word == "service") return word;
  return Unexpected(CliError::validation("unsupported raw API endpoint_kind '" + word + "'"));
}

// Returns a path that starts with "/". A missing or empty path becomes "/", which the join
// functions read as "nothing to add".
RawApiResult<std::string> normalize_raw_api_path(const std::optional<std::string>& path) {
  if (!path) return std::string("/");
  // Tested before the leading slash, so a full URL gets this message. The path is appended to an
  // endpoint chosen elsewhere, and query parameters have their own field, so neither a scheme nor
  // a "?" belongs here.
  if (path->find("://") != std::string::npos || path->find('\\') != std::string::npos ||
      path->find('?') != std::string::npos) {
    return Unexpected(CliError::validation(
        "raw API path must be an absolute path without scheme, backslash, or query string"));
  }
  if (path->empty()) return std::string("/");
  if (path->front() != '/') return Unexpected(CliError::validation("raw API path must start with '/'"));
  return *path;
}

}  // namespace

// Lets a request through when its method is read-only or force is set. The endpoint kind only
// selects the wording of the refusal.
RawApiResult<void> ensure_force_for_raw_api(const RawApiRequest& request, bool force) {
  std::optional<std::string> kind;
  if (request.endpoint_kind) {
    // Normalised before the early return, so an unsupported kind is an error even for a GET or
    // with force.
    auto normalized = normalize_endpoint_kind(*request.endpoint_kind);
    if (!normalized) return Unexpected(std::move(normalized.error()));
    kind = *normalized;
  }
  if (is_safe_raw_api_method(request.method) || force) return {};
  const std::string method = ascii_upper(request.method);
  // An empty optional never equals a word, so a request without a kind gets the general message
  // below.
  if (kind == "control") {
    return Unexpected(CliError::validation(
        "raw API method '" + method +
        "' on the control plane requires --force because it mutates control-plane state"));
  }
  return Unexpected(CliError::validation("raw API method '" + method +
                                         "' requires --force because it may mutate remote state"));
}

// Returns the method in upper case, so "get" becomes "GET". Any non-empty HTTP token passes, not
// just the well-known methods; the force gate deals with those separately.
RawApiResult<std::string> parse_raw_api_method(std::string_view method) {
  const std::string upper = ascii_upper(method);
  bool valid = !upper.empty();
  for (char c : upper) valid = valid && is_token_char(c);
  if (!valid) return Unexpected(CliError::validation("invalid raw API method: invalid HTTP method"));
  return upper;
}

// Flattens a JSON object to text values. `kind` names the map in error messages, and the exact
// word "headers" also turns on the signer and line-break checks. Null becomes an empty value but
// keeps its name, true becomes "true", 10 becomes "10", and arrays and objects are refused.
RawApiResult<std::map<std::string, std::string>> raw_api_string_map(std::string_view kind,
                                                                   const json& map) {
  std::map<std::string, std::string> out;
  const bool headers = kind == "headers";
  for (const auto& [name, value] : map.items()) {
    const std::string lower = ascii_lower(name);
    // Header names are case-insensitive in HTTP, so "Host" is refused just like "host".
    if (headers && std::find(kSignerHeaders.begin(), kSignerHeaders.end(), lower) != kSignerHeaders.end()) {
      return Unexpected(CliError::validation("raw API header '" + name +
                                             "' is managed by the signer and cannot be overridden"));
    }
    std::string text;
    if (value.is_null()) {
      text = "";
    } else if (value.is_boolean()) {
      text = value.get<bool>() ? "true" : "false";
    } else if (value.is_number()) {
      text = value.dump();
    } else if (value.is_string()) {
      text = value.get<std::string>();
    } else {
      return Unexpected(CliError::validation("raw API " + std::string(kind) + " value for '" + name +
                                             "' must be string, number, bool, or null"));
    }
    // A line break or NUL in a header value would end the header early and
    // let the text that follows become headers or a request of its own.
    if (headers && text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
      return Unexpected(CliError::validation("raw API header value for '" + name +
                                             "' must not contain CR, LF, or NUL"));
    }
    // Names keep the caller's spelling, and the map is case-sensitive: "Range" and "range" stay
    // two entries.
    out.emplace(name, std::move(text));
  }
  return out;
}

// Checks a request without changing it. The converted maps are thrown away here, so execution
// converts them again and gets the same errors.
RawApiResult<void> validate_raw_api_request(const RawApiRequest& request) {
  auto method = parse_raw_api_method(request.method);
  if (!method) return Unexpected(std::move(method.error()));
  if (auto path = normalize_raw_api_path(request.path); !path) return Unexpected(std::move(path.error()));
  if (auto headers = raw_api_string_map("headers", request.headers); !headers) {
    return Unexpected(std::move(headers.error()));
  }
  if (auto query = raw_api_string_map("query", request.query); !query) {
    return Unexpected(std::move(query.error()));
  }
  std::optional<std::string> kind;
  if (request.endpoint_kind) {
    auto normalized = normalize_endpoint_kind(*request.endpoint_kind);
    if (!normalized) return Unexpected(std::move(normalized.error()));
    kind = *normalized;
  }
  for (const auto& [name, value] : request.headers.items()) {
    if (platform::is_ascii_blank(name)) {
      return Unexpected(CliError::validation("raw API header keys must not be empty"));
    }
    // The length is given explicitly because the set contains a NUL, which would otherwise end the
    // literal early. A colon would end the header name and turn the rest into its value.
    if (name.find_first_of(std::string("\r\n:\0", 4)) != std::string::npos) {
      return Unexpected(
          CliError::validation("raw API header key '" + name + "' contains forbidden characters"));
    }
  }
  for (const auto& [name, value] : request.query.items()) {
    if (platform::is_ascii_blank(name)) {
      return Unexpected(CliError::validation("raw API query keys must not be empty"));
    }
  }
  // A mutating call to the service or control endpoint must say which path it means; a POST to
  // "control" with "/" or no path is refused even with force. Bucket and object requests already
  // name their target through other fields. Without a kind neither comparison holds, so `kind` has
  // a value wherever it is dereferenced below.
  if ((kind == "service" || kind == "control") && !is_safe_raw_api_method(request.method) &&
      (!request.path || request.path->empty() || *request.path == "/")) {
    return Unexpected(CliError::validation("raw API method '" + *method + "' on endpoint_rule=" +
                                           *kind + " requires an explicit non-root path"));
  }
  return {};
}

// Produces the URL to call and the path to sign. The two are built side by side from the same kind
// and path, because a signature over a different path than the one requested would not match.
RawApiResult<RawApiTarget> resolve_raw_api_target(const infra::ZibClient& client,
                                                  const RawApiRequest& request) {
  std::string kind;
  if (request.endpoint_kind) {
    auto normalized = normalize_endpoint_kind(*request.endpoint_kind);
    if (!normalized) return Unexpected(std::move(normalized.error()));
    kind = *normalized;
  } else {
    // Without a kind, the most specific field given decides: a key means object, else a bucket
    // means bucket, else data. A key without a bucket is therefore an object request and fails
    // below for lack of a bucket.
    kind = request.key ? "object" : request.bucket ? "bucket" : "data";
  }
  auto normalized_path = normalize_raw_api_path(request.path);
  if (!normalized_path) return Unexpected(std::move(normalized_path.error()));
  const std::string& path = *normalized_path;
  RawApiTarget target{kind, "", ""};
  if (kind == "bucket" || kind == "object") {
    if (!request.bucket) {
      return Unexpected(CliError::validation("raw API endpoint_kind=" + kind + " requires bucket"));
    }
    if (kind == "object" && !request.key) {
      return Unexpected(CliError::validation("raw API endpoint_kind=object requires key"));
    }
    auto base = kind == "bucket" ? client.bucket_endpoint(*request.bucket)
                                 : client.object_url(*request.bucket, *request.key);
    if (!base) return Unexpected(std::move(base.error()));
    // Must make the same choice between bucket and object as the URL above, or the signed path
    // would belong to another resource.
    auto signed_base = kind == "bucket" ? client.bucket_request_path(*request.bucket)
                                        : client.object_request_path(*request.bucket, *request.key);
    if (!signed_base) return Unexpected(std::move(signed_base.error()));
    target.url = join_raw_api_url(*base, path);
    target.canonical_path = join_raw_api_canonical_path(*signed_base, path);
    return target;
  }
  if (kind == "control") {
    // Validation demands a path on the control plane only for mutating methods, so a GET without
    // one is stopped here.
    if (path == "/") return Unexpected(CliError::validation("raw API endpoint_kind=control requires path"));
    auto base = client.control_endpoint();
    if (!base) return Unexpected(std::move(base.error()));
    target.url = strip_trailing_slashes(*base) + path;
  } else {
    // Both "data" and "service" arrive here and use the service endpoint.
    target.url = strip_trailing_slashes(client.service_endpoint()) + path;
  }
  // For these kinds the request path itself is what gets signed.
  target.canonical_path = path;
  return target;
}

// A root path leaves the base untouched, including any trailing slash. Otherwise exactly one slash
// joins the two: "host/b/" and "/x" give "host/b/x".
std::string join_raw_api_url(std::string_view base, std::string_view path) {
  if (path == "/") return std::string(base);
  return strip_trailing_slashes(base) + std::string(path);
}

// Follows the same rule as the URL join, so both sides gain the same suffix: "/b/" and "/x" give
// "/b/x", and a root base gives just "/x".
std::string join_raw_api_canonical_path(std::string_view base, std::string_view path) {
  if (path == "/") return std::string(base);
  if (base == "/") return std::string(path);
  return strip_trailing_slashes(base) + std::string(path);
}

// Scans all names because the map keeps the caller's spelling; a direct lookup of "content-type"
// would miss "Content-Type" and the default would be added as a second header.
bool content_type_header_present(const std::map<std::string, std::string>& headers) {
  for (const auto& [name, value] : headers) {
    if (ascii_lower(name) == "content-type") return true;
  }
  return false;
}

}  // namespace zib::jovzib::handler
