/*
 * Turns option texts into the parts of an object request: body, headers, JSON input and listing
 * target. Body and JSON options share one rule for telling a file name from inline text, and files
 * meant as a body are checked for kind, size and readability before a request is built on them.
 * Header helpers add a field only for an option that was given. Listing targets come either from a
 * URI or from separate bucket and prefix options, and both end in the same ListTarget.
 */
#include "zib/src/handler/object/object_request.hpp"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "platform/crypto/md5.hpp"
#include "platform/crypto/sha256.hpp"
#include "platform/encoding/base64.hpp"
#include "platform/fs/read_file.hpp"
#include "zib/src/cli/low_level/zib_target.hpp"
#include "zib/src/handler/targets/request_input.hpp"

namespace zib::jovzib::object {
namespace {

using agent::CliError;
using platform::Unexpected;

// The regular file "--body" names: "file://PATH" always names one, any
// other text only when something exists at that path.
struct NamedPath {
  std::filesystem::path path;
  bool explicit_scheme = false;
};

std::optional<NamedPath> named_path(std::string_view text) {
  if (text.starts_with(handler::kFilePrefix)) {
    return NamedPath{std::filesystem::path(std::string(text.substr(handler::kFilePrefix.size()))), true};
  }
  if (text.empty()) return std::nullopt;
  // The error_code overload of exists() returns false instead of throwing when the path cannot be
  // examined. Inline text longer than a file name may be, such as a large JSON document, is
  // therefore treated as text.
  std::error_code ec;
  const std::filesystem::path path{std::string(text)};
  if (std::filesystem::exists(path, ec)) return NamedPath{path, false};
  return std::nullopt;
}

// The checks run from missing file to wrong kind to size to opening, so each fault gets its own
// message. status() follows symbolic links, so a link to a regular file is accepted.
Result<std::uint64_t> regular_file_length(const std::filesystem::path& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) {
    return Unexpected(object_io_error("cannot read body file '" + path.string() + "': no such file"));
  }
  if (!std::filesystem::is_regular_file(status)) {
    return Unexpected(object_io_error("cannot read body file '" + path.string() + "': not a regular file"));
  }
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return Unexpected(object_io_error("cannot read body file '" + path.string() + "': " + ec.message()));
  // The size can be known for a file that may not be read, so opening it here finds a permission
  // problem while the body is still being classified.
  std::ifstream probe(path, std::ios::binary);
  if (!probe) return Unexpected(object_io_error("cannot open body file '" + path.string() + "'"));
  return static_cast<std::uint64_t>(size);
}

}  // namespace

CliError object_io_error(std::string message) {
  return CliError::io(platform::IoError{platform::IoErrorKind::Other, std::move(message)});
}

void RequestHeaders::set(std::string_view name, std::string value) { fields_.set(std::string(name), std::move(value)); }

// Only a missing value leaves the header out; a value that is present but empty still sets it.
void RequestHeaders::set_optional(std::string_view name, const std::optional<std::string>& value) {
  if (value) set(name, *value);
}

void RequestHeaders::set_flag(std::string_view name, bool on) {
  if (on) set(name, "true");
}

std::optional<std::string> RequestHeaders::get(std::string_view name) const { return fields_.get(name); }

Result<RequestBody> classify_body(std::string_view text, std::istream& stdin_stream) {
  if (text == "-") {
    // Stream buffer iterators copy every byte, blanks and line ends included, where formatted
    // input would skip them. The whole input is held in memory.
    std::string bytes{std::istreambuf_iterator<char>(stdin_stream), std::istreambuf_iterator<char>()};
    if (stdin_stream.bad()) return Unexpected(object_io_error("failed to read standard input"));
    return RequestBody{std::move(bytes)};
  }
  if (auto named = named_path(text)) {
    auto length = regular_file_length(named->path);
    if (!length) return Unexpected(std::move(length).error());
    return RequestBody{FileBody{named->path, *length}};
  }
  return RequestBody{std::string(text)};
}

Result<nlohmann::json> parse_json_or_kv(std::string_view text) {
  if (auto named = named_path(text)) {
    auto content = platform::read_file(named->path);
    if (!content) return Unexpected(CliError::io(std::move(content).error()));
    // With exceptions turned off, a failed parse gives a discarded value, which the next check
    // turns into a validation error naming the file.
    auto value = nlohmann::json::parse(*content, nullptr, false);
    if (value.is_discarded()) {
      return Unexpected(CliError::validation("invalid JSON input '" + std::string(text) + "': file '" +
                                             named->path.string() + "' does not hold JSON"));
    }
    return value;
  }
  // JSON is tried before pairs, so the text 123 comes back as a JSON number, while "k=v" fails to
  // parse and goes on to the pair parser.
  auto value = nlohmann::json::parse(text, nullptr, false);
  if (!value.is_discarded()) return value;
  return handler::parse_kv_pairs(text);
}

std::string content_md5_base64(std::string_view bytes) { return platform::base64_encode(platform::md5_bytes(bytes)); }

Result<std::string> file_sha256(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Unexpected(object_io_error("cannot open body file '" + path.string() + "'"));
  platform::Sha256Hasher hasher;
  std::string buffer(1 << 16, '\0');
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    // The last read usually comes up short and sets failbit, yet gcount() still tells how many
    // bytes arrived. A file of 70000 bytes is hashed as 65536 and then 4464, so the update has to
    // come before the loop tests the stream again.
    hasher.update(std::string_view(buffer.data(), static_cast<std::size_t>(in.gcount())));
  }
  // Reaching the end of the file sets eofbit and failbit but not badbit, so only a real read error
  // is reported here.
  if (in.bad()) return Unexpected(object_io_error("failed to read body file '" + path.string() + "'"));
  return hasher.finish_hex();
}

void insert_acl_headers(RequestHeaders& headers, const AclOptions& acl) {
  headers.set_optional("x-zib-acl", acl.acl);
  headers.set_optional("x-zib-grant-full-control", acl.grant_full_control);
  headers.set_optional("x-zib-grant-read", acl.grant_read);
  headers.set_optional("x-zib-grant-read-non-list", acl.grant_read_non_list);
  headers.set_optional("x-zib-grant-read-acp", acl.grant_read_acp);
  headers.set_optional("x-zib-grant-write", acl.grant_write);
  headers.set_optional("x-zib-grant-write-acp", acl.grant_write_acp);
  headers.set_optional("x-tagging", acl.tagging);
}

RequestHeaders object_write_headers(const std::optional<std::string>& content_type,
                                    const std::optional<std::string>& storage_class,
                                    const std::optional<std::string>& meta,
                                    const std::optional<std::string>& net_speed_test) {
  RequestHeaders headers;
  headers.set_optional("content-type", content_type);
  headers.set_optional("x-zib-storage-class", storage_class);
  if (meta) {
    const nlohmann::json pairs = handler::parse_kv_pairs(*meta);
    for (auto it = pairs.begin(); it != pairs.end(); ++it) {
      // "a=1&b=2" gives x-zib-meta-a with 1 and x-zib-meta-b with 2. get<std::string>() throws for
      // a value that is not a JSON string, so the pair parser must deliver text values.
      headers.set("x-zib-meta-" + it.key(), it.value().get<std::string>());
    }
  }
  headers.set_optional("x-zib-net-speed-test", net_speed_test);
  return headers;
}

Result<ListTarget> parse_object_list_uri(std::string_view address) {
  // The two key messages stay empty because the key is optional below, so neither its presence nor
  // its absence is a fault. A stricter KeyRule would need texts here.
  constexpr TargetMessages kMessages{.not_zib_uri = "invalid object list URI '{}': expected zib://bucket[/prefix]",
                                     .missing_bucket = "invalid object list URI '{}': missing bucket name",
                                     .missing_key = {},
                                     .key_given = {}};
  auto read = read_zib_target(address, {.key = KeyRule::Optional, .trim_blanks = true});
  if (!read) return Unexpected(CliError::validation(target_fault_message(read.error(), kMessages, address)));
  // What the target reader calls the key serves as the listing prefix.
  return ListTarget{std::move(read->bucket), std::move(read->key)};
}

Result<ListTarget> object_list_target(const std::optional<std::string>& uri, const std::optional<std::string>& bucket,
                                      const std::optional<std::string>& prefix) {
  if (uri) {
    // Presence decides, not content: a URI together with an empty prefix option is refused as
    // well.
    if (bucket || prefix) {
      return Unexpected(CliError::validation(
          "object list target styles cannot be mixed: use either zib://bucket[/prefix] or --bucket <bucket> "
          "[--prefix <prefix>]"));
    }
    return parse_object_list_uri(*uri);
  }
  if (!bucket) {
    return Unexpected(
        CliError::validation("missing bucket for object list: provide zib://bucket[/prefix] or --bucket"));
  }
  auto name = handler::validate_bucket_flag_target(*bucket);
  if (!name) return Unexpected(std::move(name).error());
  return ListTarget{std::move(*name), prefix};
}

std::string list_target_text(const ListTarget& target) {
  if (!target.prefix || target.prefix->empty()) return "zib://" + target.bucket;
  std::string_view prefix = *target.prefix;
  while (prefix.starts_with('/')) prefix.remove_prefix(1);
  return "zib://" + target.bucket + "/" + std::string(prefix);
}

}  // namespace zib::jovzib::object
