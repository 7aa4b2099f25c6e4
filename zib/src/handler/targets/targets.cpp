#include "zib/src/handler/targets/targets.hpp"

#include <filesystem>

#include "platform/env/environment.hpp"
#include "platform/text/whitespace.hpp"
#include "platform/text/wildcard.hpp"
#include "platform/unicode/utf8.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"
#include "handler_common/report_paths.hpp"

namespace zib::jovzib::handler {

namespace {

using agent::CliError;
using platform::Unexpected;

// Object keys know "*" and "?" (one byte); a "*" of the pattern first takes
// a "*" of the key as itself.
constexpr platform::WildcardRules kObjectKeyWildcards{.question_mark_matches_one_byte = true,
                                                      .star_meets_star_literally = true};

std::string_view trim_slashes_front(std::string_view text) {
  while (text.starts_with('/')) text.remove_prefix(1);
  return text;
}

}  // namespace

std::string_view trim_slashes_back(std::string_view text) {
  while (text.ends_with('/')) text.remove_suffix(1);
  return text;
}

bool is_remote_text(std::string_view text) { return text.starts_with(kZibScheme); }

namespace {

// Only for KeyRule::Required; key_given stays empty because a key is just what that rule asks for.
constexpr TargetMessages kKeyRequiredMessages{
    .not_zib_uri = "invalid ZIB URI '{}': expected zib://bucket/key",
    .missing_bucket = "invalid ZIB URI '{}': expected zib://bucket/key",
    .missing_key = "invalid ZIB URI '{}': expected zib://bucket/key",
    .key_given = {}};
// Shared by the Optional and Refused rules. Neither demands a key, so missing_key is empty, while
// key_given is the text for a key met under Refused.
constexpr TargetMessages kBucketAllowedMessages{
    .not_zib_uri = "invalid ZIB URI '{}': expected zib://bucket/key",
    .missing_bucket = "invalid ZIB URI '{}': expected zib://bucket or zib://bucket/key",
    .missing_key = {},
    .key_given = "bucket target must be zib://bucket; pass object/prefix parameters separately"};

HandlerResult<ZibUri> read_high_level_uri(std::string_view text, KeyRule key) {
  auto uri = read_zib_target(text, {.key = key, .skip_repeated_scheme = true});
  if (uri) return std::move(*uri);
  const auto& messages = key == KeyRule::Required ? kKeyRequiredMessages : kBucketAllowedMessages;
  return Unexpected(CliError::validation(target_fault_message(uri.error(), messages, text)));
}

}  // namespace

HandlerResult<ZibUri> parse_zib_uri(std::string_view text, bool allow_bucket_only) {
  return read_high_level_uri(text, allow_bucket_only ? KeyRule::Optional : KeyRule::Required);
}

HandlerResult<std::string> require_bucket_only_target(std::string_view text) {
  auto uri = read_high_level_uri(text, KeyRule::Refused);
  if (!uri) return Unexpected(std::move(uri).error());
  return std::move(uri->bucket);
}

HandlerResult<std::string> parse_bucket_target(std::string_view text) {
  // The scheme is tested first because a bare name may hold no "/", so a URI would otherwise fail
  // the name check and never reach the URI reader.
  if (text.starts_with(kZibScheme)) return require_bucket_only_target(text);
  if (read_bucket_name(text, false)) return std::string(text);
  return Unexpected(CliError::validation("bucket target must be a bucket name or zib://bucket"));
}

HandlerResult<std::string> resolve_high_level_target(const std::optional<std::string>& positional,
                                                     const std::optional<std::string>& bucket,
                                                     const std::optional<std::string>& key,
                                                     std::string_view label) {
  // The positional text wins over --bucket and --key and is not checked here, so the caller still
  // has to parse it.
  if (positional) return *positional;
  const std::string name(label);
  if (!bucket) {
    return Unexpected(CliError::validation(
        name + ": missing target; provide zib://bucket/key positional argument or --bucket"));
  }
  // The name is checked before it is pasted into a URI; otherwise a --bucket of "b/x" would turn
  // into bucket "b" with key "x".
  if (auto checked = read_bucket_name(*bucket, false); !checked) {
    if (checked.error() == BucketNameFault::ZibUri) {
      return Unexpected(CliError::validation(
          name +
          ": --bucket expects a bucket name only; use the positional zib://bucket/key form for URI "
          "targets"));
    }
    return Unexpected(CliError::validation(name + ": --bucket expects a bucket name only"));
  }
  std::string target = std::string(kZibScheme) + *bucket;
  if (key) target += "/" + *key;
  return target;
}

std::string join_key_path(std::string_view prefix, std::string_view name) {
  // The prefix is trimmed at both ends but the name only in front, so the trailing "/" of a folder
  // key survives. Slashes inside either part stay: ("a//b", "c") gives "a//b/c".
  const std::string_view trimmed_prefix = trim_slashes_back(trim_slashes_front(prefix));
  const std::string_view trimmed_name = trim_slashes_front(name);
  // Without this return an empty prefix would leave a "/" in front of the name.
  if (trimmed_prefix.empty()) return std::string(trimmed_name);
  std::string joined(trimmed_prefix);
  joined += '/';
  joined += trimmed_name;
  return joined;
}

std::string join_optional_prefix(std::string_view key, const std::optional<std::string>& prefix) {
  if (!prefix) return std::string(key);
  return join_key_path(*prefix, key);
}

std::string_view strip_key_prefix(std::string_view key, std::string_view prefix) {
  // Trailing slashes of the prefix are kept because they hold the match to a whole segment: "a/"
  // leaves "ab/c" alone, while "a" turns it into "b/c". A caller that means a folder passes the
  // form normalize_dir_prefix gives.
  const std::string_view trimmed = trim_slashes_front(prefix);
  if (key.starts_with(trimmed)) key.remove_prefix(trimmed.size());
  return trim_slashes_front(key);
}

std::string normalize_dir_prefix(const std::optional<std::string>& key) {
  if (!key) return {};
  std::string rest(trim_slashes_front(*key));
  // A key of slashes only stands for the bucket root, so it gets the same empty prefix as no key
  // at all.
  if (rest.empty()) return {};
  if (!rest.ends_with('/')) rest += '/';
  return rest;
}

bool glob_match(std::string_view text, std::string_view pattern) {
  // The matcher takes the pattern first, the reverse of this function's own order; swapping the
  // two views would still compile.
  return platform::wildcard_matches(pattern, text, kObjectKeyWildcards);
}

bool passes_include_exclude(std::string_view text, const std::optional<std::string>& include,
                            const std::optional<std::string>& exclude) {
  // Exclude has the last word: with include "*.log" and exclude "a*", the key "a.log" is dropped
  // although it matches both.
  if (exclude && glob_match(text, *exclude)) return false;
  if (include) return glob_match(text, *include);
  return true;
}

bool passes_restore_filter(std::string_view listed_key, std::string_view source_uri,
                           const std::optional<std::string>& include,
                           const std::optional<std::string>& exclude) {
  std::string_view text = listed_key;
  std::string dir;
  const auto uri = parse_zib_uri(source_uri, true);
  if (uri && uri->key) {
    dir = normalize_dir_prefix(uri->key);
    text = strip_key_prefix(listed_key, dir);
  }
  return passes_include_exclude(text, include, exclude);
}

std::size_t key_depth(std::string_view key) {
  key = trim_slashes_back(key);
  std::size_t depth = 0;
  std::size_t start = 0;
  while (start <= key.size()) {
    const auto slash = key.find('/', start);
    const auto end = slash == std::string_view::npos ? key.size() : slash;
    // An empty segment between two slashes is not counted: "a//b/" is trimmed to "a//b" and gives
    // 2. The empty key gives 0.
    if (end > start) ++depth;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return depth;
}

// Orders keys for sort_children_first, so it must stay a strict ordering, as std::stable_sort
// requires. "a/b/c" (depth 3) comes before "a/b/" (depth 2), which comes before "a/" (depth 1). At
// equal depth the longer text goes first, which puts "a/b/" before "a/b".
bool children_first_less(std::string_view a, std::string_view b) {
  const auto depth_a = key_depth(a);
  const auto depth_b = key_depth(b);
  if (depth_a != depth_b) return depth_a > depth_b;
  if (a.size() != b.size()) return a.size() > b.size();
  return a < b;
}

std::string version_source_uri(std::string_view bucket, std::string_view key,
                               std::string_view version_id) {
  std::string uri(kZibScheme);
  uri.append(bucket).append("/").append(key).append("?versionId=").append(version_id);
  return uri;
}

std::string scope_default_dir(std::string_view path, std::string_view default_dir,
                              agent::CommandSetKind command_set) {
  const std::string_view rest = trim_slashes_back(path);
  // Just the default folder itself is scoped; a folder below it is returned as written. The path
  // has lost its trailing slashes by now, so default_dir must be passed without one to be
  // recognised.
  if (rest != default_dir) return std::string(rest);
  std::string scoped(default_dir);
  scoped += '/';
  scoped += agent::set_word(command_set);
  return scoped;
}

std::string command_file_stem(std::string_view label) {
  return handler_common::report_label_slug(label, kObjectStorageSetWord);
}

std::string batch_report_file_name(std::string_view label, std::string_view pid, std::string_view millis) {
  return command_file_stem(label) + "-" + std::string(pid) + "-" + std::string(millis) + ".csv";
}

std::string path_file_name(std::string_view path) {
  std::string_view rest = path;
  while (!rest.empty() && (rest.back() == '/' || rest.back() == '\\')) rest.remove_suffix(1);
  const auto cut = rest.find_last_of("/\\");
  const std::string_view last = cut == std::string_view::npos ? rest : rest.substr(cut + 1);
  // Text made of separators alone leaves no component, and ".." names no file, so both give back
  // the input: "a/.." stays "a/..", while "a/b/" gives "b".
  if (last.empty() || last == "..") return std::string(path);
  return std::string(last);
}

std::string expand_home_path(std::string_view path) {
  if (path.size() < 2 || !path.starts_with("~/")) return std::string(path);
  const auto home = platform::env::get("HOME");
  if (!home) return std::string(path);
  // The rest is taken after the "/" of "~/": a right-hand side starting with "/" would count as
  // absolute, and the path operator would then discard HOME.
  return (std::filesystem::path(*home) / std::string(path.substr(2))).string();
}

HandlerResult<std::optional<std::string>> include_parent_prefix(std::string_view source,
                                                                bool include_parent) {
  // Without the flag the result is a success holding an empty optional, which callers must tell
  // apart from the error for a source lacking a usable segment.
  if (!include_parent) return std::optional<std::string>{};
  const auto missing = [] {
    return CliError::validation(
        "--include-parent requires a source directory or prefix with a final path segment");
  };
  if (is_remote_text(source)) {
    auto uri = parse_zib_uri(source, true);
    if (!uri) return Unexpected(std::move(uri).error());
    const std::string dir = normalize_dir_prefix(uri->key);
    const std::string_view trimmed = trim_slashes_back(dir);
    const auto cut = trimmed.rfind('/');
    const std::string_view last = cut == std::string_view::npos ? trimmed : trimmed.substr(cut + 1);
    if (last.empty()) return Unexpected(missing());
    return std::optional<std::string>(std::string(last));
  }
  const std::filesystem::path local{std::string(source)};
  std::string last = local.filename().string();
  // A trailing separator makes filename() empty: for "data/photos/" the name comes from the parent
  // path "data/photos", which gives "photos".
  if (last.empty()) last = local.parent_path().filename().string();
  // "." and ".." are refused because they point at a folder without giving its name.
  if (last.empty() || last == "." || last == ".." || !platform::is_valid_utf8(last)) {
    return Unexpected(missing());
  }
  return std::optional<std::string>(last);
}

}  // namespace zib::jovzib::handler
