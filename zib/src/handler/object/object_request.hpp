#pragma once

// One request of the `object` group as data: label, method, bucket or
// object path, query, headers and body. Every action builds one of these
// from its options; the same record is sent, planned and described, so what
// runs and what is shown never drift apart.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/error.hpp"
#include "agent/command_set_kind.hpp"
#include "infra/auth/request_signer.hpp"
#include "platform/base/expected.hpp"
#include "platform/http/http_headers.hpp"
#include "zib/src/domain/core/raw_response.hpp"

namespace zib::jovzib::object {

template <typename T>
using Result = platform::Expected<T, agent::CliError>;

// A failure to read or write a local file or stream, with its message as given.
agent::CliError object_io_error(std::string message);

// Request headers whose names are compared without regard to case: setting
// "Content-Type" replaces an earlier "content-type", so a request never
// carries two values of one header. The name keeps the case it was last
// set with; entries are sent in byte order of their names.
class RequestHeaders {
 public:
  void set(std::string_view name, std::string value);
  void set_optional(std::string_view name, const std::optional<std::string>& value);
  void set_flag(std::string_view name, bool on);  // "true" when on, nothing otherwise
  std::optional<std::string> get(std::string_view name) const;
  const platform::HttpHeaders& fields() const { return fields_; }
  bool operator==(const RequestHeaders& other) const = default;

 private:
  platform::HttpHeaders fields_;
};

// A body streamed from a regular file, opened afresh for every attempt.
struct FileBody {
  std::filesystem::path path;
  std::uint64_t length = 0;
  bool operator==(const FileBody&) const = default;
};
using RequestBody = std::variant<std::monostate, std::string, FileBody>;

enum class Scope { Object, Bucket };

struct ObjectCall {
  std::string label;   // "jov-zib object upload"
  std::string method;  // "PUT"
  Scope scope = Scope::Object;
  std::string bucket;
  std::string key;
  infra::QueryMap query;
  RequestHeaders headers;
  RequestBody body;
  // False for a write that a 5xx answer may already have applied (an
  // append): it is sent again only after a 429 or a failed connection.
  bool resend_after_server_error = true;
  // The set the call is built for (the internal one refuses a storage
  // class on object creation).
  agent::CommandSetKind command_set = agent::CommandSetKind::Compatibility;
  // How the answer's body keys are printed: as sent for the tag set the
  // user wrote, snake_case for the service's own records.
  domain::BodyKeys answer_keys = domain::BodyKeys::SnakeCase;
};

// "--body": "-" is standard input; "file://PATH" must name a readable
// regular file; an existing path must be a regular file; any other text is
// sent as its own bytes. A directory or a missing "file://" path is an I/O
// error, never uploaded as text.
Result<RequestBody> classify_body(std::string_view text, std::istream& stdin_stream);

// The text, or the content of the file it names ("file://" optional), as
// JSON. When the text names an existing file, that file's read or parse
// error is the result; otherwise inline JSON, else "k=v&k2=v2" pairs.
Result<nlohmann::json> parse_json_or_kv(std::string_view text);

// MD5 of the bytes, base64 with padding (24 characters).
std::string content_md5_base64(std::string_view bytes);

// Lower-case hex SHA-256 of a file, read in chunks.
Result<std::string> file_sha256(const std::filesystem::path& path);

// "x-zib-acl", the six grant headers and, when given, "x-tagging".
struct AclOptions {
  std::optional<std::string> acl, grant_full_control, grant_read, grant_read_non_list, grant_read_acp,
      grant_write, grant_write_acp, tagging;
};
void insert_acl_headers(RequestHeaders& headers, const AclOptions& acl);

// content-type, x-zib-storage-class, x-zib-meta-{key} per pair, x-zib-net-speed-test.
RequestHeaders object_write_headers(const std::optional<std::string>& content_type,
                                    const std::optional<std::string>& storage_class,
                                    const std::optional<std::string>& meta,
                                    const std::optional<std::string>& net_speed_test);

// The target of `object list`: bucket and optional prefix.
struct ListTarget {
  std::string bucket;
  std::optional<std::string> prefix;
};
Result<ListTarget> parse_object_list_uri(std::string_view address);
Result<ListTarget> object_list_target(const std::optional<std::string>& uri, const std::optional<std::string>& bucket,
                                      const std::optional<std::string>& prefix);
// "zib://bucket" or "zib://bucket/prefix" without the prefix's leading "/".
std::string list_target_text(const ListTarget& target);

}  // namespace zib::jovzib::object
