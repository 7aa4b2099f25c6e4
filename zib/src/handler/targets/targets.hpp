#pragma once

// The text rules every high-level command shares for its remote side:
// reading "zib://bucket/key", turning the positional argument or
// --bucket/--key into one target, joining and stripping key prefixes, the
// --include/--exclude filter, the bottom-up delete order, and the default
// folders scoped by command set.

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"
#include "agent/command_set_kind.hpp"
#include "zib/src/cli/low_level/zib_target.hpp"

namespace zib::jovzib::handler {

template <typename T>
using HandlerResult = platform::Expected<T, agent::CliError>;

// "zib://b/k" gives bucket "b" and key "k"; repeated schemes are skipped;
// "zib://b" and "zib://b/" give no key and fail unless `allow_bucket_only`.
HandlerResult<ZibUri> parse_zib_uri(std::string_view text, bool allow_bucket_only);
// parse_zib_uri with a bucket alone allowed and a key refused: the bucket.
HandlerResult<std::string> require_bucket_only_target(std::string_view text);
// A bare bucket name (not blank, no "/") as given, or what
// require_bucket_only_target makes of a "zib://" text.
HandlerResult<std::string> parse_bucket_target(std::string_view text);

// The positional text unchanged when given, else "zib://{bucket}[/{key}]".
HandlerResult<std::string> resolve_high_level_target(const std::optional<std::string>& positional,
                                                     const std::optional<std::string>& bucket,
                                                     const std::optional<std::string>& key,
                                                     std::string_view label);

// The text without its trailing "/" characters.
std::string_view trim_slashes_back(std::string_view text);

// ("a/", "/b/") gives "a/b/"; ("/", "x") gives "x"; ("a", "") gives "a/".
std::string join_key_path(std::string_view prefix, std::string_view name);
// join_key_path with a prefix; the key unchanged without one.
std::string join_optional_prefix(std::string_view key, const std::optional<std::string>& prefix);
// The key without the prefix (a plain text prefix test) and without its
// leading "/".
std::string_view strip_key_prefix(std::string_view key, std::string_view prefix);
// The key's directory form: no leading "/", one trailing "/"; "" for none
// or "/".
std::string normalize_dir_prefix(const std::optional<std::string>& key);

// Whole-text wildcard match when the pattern holds "*" or "?", else a
// substring test (the empty pattern matches everything).
bool glob_match(std::string_view text, std::string_view pattern);
// Exclude first, then include; no pattern lets everything through.
bool passes_include_exclude(std::string_view text, const std::optional<std::string>& include,
                            const std::optional<std::string>& exclude);
// The restore filter: the listed key relative to the source URI's folder.
bool passes_restore_filter(std::string_view listed_key, std::string_view source_uri,
                           const std::optional<std::string>& include,
                           const std::optional<std::string>& exclude);

// Non-empty "/"-separated segments after trailing "/" are removed.
std::size_t key_depth(std::string_view key);
// Deepest first, then longest, then byte order: children before the folder
// marker. Stable; `key_of` gives each item's key.
template <typename Item, typename KeyOf>
void sort_children_first(std::vector<Item>& items, KeyOf key_of);
bool children_first_less(std::string_view a, std::string_view b);

// "zib://{bucket}/{key}?versionId={version id}", nothing encoded.
std::string version_source_uri(std::string_view bucket, std::string_view key,
                               std::string_view version_id);

// The path without trailing "/", or "{default}/{set word}" ("jov-zib",
// "zib") when that is the default folder itself.
std::string scope_default_dir(std::string_view path, std::string_view default_dir,
                              agent::CommandSetKind command_set);
// "jov-zib mv copy" gives "mv-copy".
std::string command_file_stem(std::string_view label);
// The name of a batch report written where no path was given:
// "{stem}-{pid}-{millis}.csv". A dry run, which cannot know the process id
// and time of the run, passes "{pid}" and "{millis}" as they stand.
std::string batch_report_file_name(std::string_view label, std::string_view pid, std::string_view millis);
// The last component of a local path ("/" or "\" separated); the whole text
// when it has none.
std::string path_file_name(std::string_view path);

// The last segment of the source folder or prefix with --include-parent;
// none without the flag.
HandlerResult<std::optional<std::string>> include_parent_prefix(std::string_view source,
                                                                bool include_parent);

bool is_remote_text(std::string_view text);

// A leading "~/" becomes HOME joined with the rest when HOME is set; "~"
// alone and "~user" stay as written.
std::string expand_home_path(std::string_view path);

template <typename Item, typename KeyOf>
void sort_children_first(std::vector<Item>& items, KeyOf key_of) {
  std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
    return children_first_less(key_of(a), key_of(b));
  });
}

}  // namespace zib::jovzib::handler
