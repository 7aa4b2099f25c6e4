#include "zib/src/handler/targets/request_input.hpp"

#include <istream>
#include <iterator>
#include <system_error>

#include "platform/fs/read_file.hpp"
#include "platform/json/json_io.hpp"
#include "platform/text/whitespace.hpp"
#include "zib/src/cli/low_level/zib_target.hpp"

namespace zib::jovzib::handler {

namespace {

using agent::CliError;
using platform::Unexpected;

std::string_view without_file_prefix(std::string_view text) {
  if (text.starts_with(kFilePrefix)) text.remove_prefix(kFilePrefix.size());
  return text;
}

bool something_exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec)) && !ec;
}

platform::Expected<std::string, CliError> read_stream(std::istream& in) {
  std::string all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) {
    return Unexpected(CliError::io({platform::IoErrorKind::Other, "failed to read standard input"}));
  }
  return all;
}

platform::Expected<std::string, CliError> read_whole_file(const std::filesystem::path& path) {
  auto content = platform::read_file(path);
  if (!content) return Unexpected(CliError::io(std::move(content).error()));
  return std::move(*content);
}

}  // namespace

QueryMap build_query(const std::vector<std::pair<std::string, std::optional<std::string>>>& pairs) {
  QueryMap query;
  for (const auto& [name, value] : pairs) {
    if (value) query[name] = *value;
  }
  return query;
}

nlohmann::json parse_kv_pairs(std::string_view text) {
  nlohmann::json pairs = nlohmann::json::object();
  std::size_t start = 0;
  while (start <= text.size()) {
    const auto amp = text.find('&', start);
    const auto piece = text.substr(start, amp == std::string_view::npos ? amp : amp - start);
    if (!piece.empty()) {
      const auto eq = piece.find('=');
      const auto key = platform::trim_ascii_whitespace(piece.substr(0, eq));
      const auto value = eq == std::string_view::npos ? std::string_view{}
                                                      : platform::trim_ascii_whitespace(piece.substr(eq + 1));
      if (!key.empty()) pairs[std::string(key)] = std::string(value);
    }
    if (amp == std::string_view::npos) break;
    start = amp + 1;
  }
  return pairs;
}

platform::Expected<std::string, CliError> read_body_input(std::string_view text,
                                                          std::istream& stdin_stream) {
  if (text == "-") return read_stream(stdin_stream);
  const std::filesystem::path path{std::string(without_file_prefix(text))};
  if (something_exists(path)) return read_whole_file(path);
  return std::string(text);
}

platform::Expected<nlohmann::json, CliError> read_json_input(std::string_view text) {
  const std::filesystem::path path{std::string(without_file_prefix(text))};
  std::string source(text);
  // "file://PATH" always names a file: a missing one is reported as such,
  // never parsed as inline JSON.
  if (text.starts_with(kFilePrefix) || something_exists(path)) {
    auto content = read_whole_file(path);
    if (!content) return Unexpected(std::move(content).error());
    source = std::move(*content);
  }
  auto parsed = platform::parse_json_strict(source);
  if (!parsed) {
    return Unexpected(CliError::validation("invalid JSON input '" + std::string(text) +
                                           "': " + parsed.error().message));
  }
  return std::move(*parsed);
}

platform::Expected<std::string, CliError> validate_bucket_flag_target(std::string_view value) {
  auto name = read_bucket_name(value, true);
  if (name) return std::string(*name);
  if (name.error() == BucketNameFault::Blank) {
    return Unexpected(CliError::validation("--bucket expects a non-empty bucket name"));
  }
  return Unexpected(CliError::validation(
      "invalid --bucket '" + std::string(value) +
      "': expected a bucket name only; use positional zib://bucket/key for URI style"));
}

platform::Expected<ObjectTarget, CliError> parse_object_target(
    const std::optional<std::string>& uri, const std::optional<std::string>& bucket,
    const std::optional<std::string>& key) {
  if (uri) {
    if (bucket || key) {
      return Unexpected(CliError::validation(
          "positional zib://bucket/key cannot be combined with --bucket or --key"));
    }
    auto read = read_zib_target(*uri, {.key = KeyRule::Required});
    if (!read) {
      return Unexpected(CliError::validation("invalid object uri '" + *uri + "': expected zib://bucket/key"));
    }
    return ObjectTarget{std::move(read->bucket), std::move(*read->key)};
  }
  if (!bucket) {
    return Unexpected(
        CliError::validation("missing object target: provide zib://bucket/key or --bucket"));
  }
  auto name = validate_bucket_flag_target(*bucket);
  if (!name) return Unexpected(std::move(name).error());
  if (!key || platform::is_ascii_blank(*key)) {
    return Unexpected(
        CliError::validation("missing object key: provide zib://bucket/key or --key"));
  }
  return ObjectTarget{std::move(*name), *key};
}

}  // namespace zib::jovzib::handler
