/*
 * Holds the path, size and time filters for drive listings and the planning steps built on them.
 * Patterns go through wildcard_match, and is_folder_entry decides for the page splitting and
 * delete planning alike whether an entry is a folder. For a recursive delete, entries are
 * classified, filtered and sorted into a plan that becomes manifest rows. For sync, source path
 * sets are built first and destination folders are then compared with them. The functions share no
 * mutable state; results travel through return values or the vectors passed in.
 */
#include "kelmor/src/handler/common/listing_filters.hpp"

#include <algorithm>
#include <sys/stat.h>

#include "platform/text/ascii_case.hpp"
#include "handler_common/size_text.hpp"
#include "kelmor/src/handler/common/local_paths.hpp"
#include "platform/text/whitespace.hpp"
#include "platform/text/wildcard.hpp"

namespace zib::kelmor::handler {

namespace {

using agent::CliError;
using platform::Unexpected;

// Drive paths know one wildcard, "*"; a "?" is a literal byte.
constexpr platform::WildcardRules kDrivePathWildcards{.question_mark_matches_one_byte = false,
                                                      .star_meets_star_literally = false};

std::string_view trim_slashes(std::string_view text) {
  while (!text.empty() && text.front() == '/') text.remove_prefix(1);
  while (!text.empty() && text.back() == '/') text.remove_suffix(1);
  return text;
}

// Inserts every running prefix of the folder's segments (a, a/b, a/b/c).
void add_folder_chain(std::set<std::string>& folders, std::string_view path) {
  for (std::string& prefix : running_path_prefixes(path)) folders.insert(std::move(prefix));
}

// Outer slashes are dropped first, so "a/b/" gives "a" and not "a/b". A single segment gives an
// empty string.
std::string parent_of(std::string_view path) {
  path = trim_slashes(path);
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

std::string under_root(const std::optional<std::string>& root_name, std::string_view relative) {
  return root_name ? join_remote_path(*root_name, relative) : std::string(relative);
}

// A folder path relative to a prefix, both without "/" at either end.
std::string folder_relative_to(std::string_view folder, std::string_view prefix) {
  folder = trim_slashes(folder);
  prefix = trim_slashes(prefix);
  // Equal paths give an empty result, which callers read as the prefix folder itself. A folder
  // outside the prefix comes back whole, only without its outer slashes.
  if (!prefix.empty() && folder == prefix) return {};
  if (!prefix.empty() && folder.starts_with(prefix) && folder.size() > prefix.size() &&
      folder[prefix.size()] == '/') {
    return std::string(folder.substr(prefix.size() + 1));
  }
  return std::string(folder);
}

std::int64_t saturating_sub(std::int64_t a, std::uint64_t b) {
  // The 128-bit type holds the exact difference of a signed and an unsigned 64-bit value. Since b
  // is never negative the result cannot exceed a, so only the lower bound needs a clamp: 0 minus
  // UINT64_MAX gives INT64_MIN.
  const __int128 difference = static_cast<__int128>(a) - static_cast<__int128>(b);
  if (difference < INT64_MIN) return INT64_MIN;
  return static_cast<std::int64_t>(difference);
}

}  // namespace

// Name, include and exclude patterns all pass through here, which keeps "?" literal in each of
// them.
bool wildcard_match(std::string_view pattern, std::string_view subject) {
  return platform::wildcard_matches(pattern, subject, kDrivePathWildcards);
}

bool passes_include_exclude(std::string_view subject, const Pattern& include,
                            const Pattern& exclude) {
  // Exclude is tested first, so a path that matches both patterns is rejected. An absent pattern
  // sets no limit.
  if (exclude && wildcard_match(*exclude, subject)) return false;
  if (include) return wildcard_match(*include, subject);
  return true;
}

bool filter_matches_entry(const PlannedDelete& entry, const Pattern& include,
                          const Pattern& exclude) {
  if (entry.kind == PlannedDelete::Kind::File) {
    return passes_include_exclude(entry.path, include, exclude);
  }
  const std::string with_slash = entry.path + "/";
  if (exclude && (wildcard_match(*exclude, entry.path) || wildcard_match(*exclude, with_slash))) {
    return false;
  }
  if (include) return wildcard_match(*include, entry.path) || wildcard_match(*include, with_slash);
  return true;
}

// An optional sign picks the comparison and the remainder must parse as a size. Without a sign the
// comparison keeps the default that SizeFilter gives it.
platform::Expected<SizeFilter, CliError> parse_size_filter(std::string_view text) {
  SizeFilter filter;
  std::string_view rest = text;
  if (rest.starts_with('+')) {
    filter.comparison = SizeFilter::Comparison::AtLeast;
    rest.remove_prefix(1);
  } else if (rest.starts_with('-')) {
    filter.comparison = SizeFilter::Comparison::AtMost;
    rest.remove_prefix(1);
  }
  const std::optional<std::uint64_t> bytes = handler_common::parse_size_text(rest);
  if (!bytes) {
    // The message quotes the full text, sign included, not the stripped remainder.
    return Unexpected(CliError::validation("invalid --size filter '" + std::string(text) +
                                           "': expected [+|-]<number>[B|KB|MB|GB|TB]"));
  }
  filter.bytes = *bytes;
  return filter;
}

// Reads an optional sign, a whole number and an optional unit, and stores the age in milliseconds
// with the length of one unit. For "2h" age_ms is 7,200,000 and unit_ms is 3,600,000. The unit is
// kept because the Window comparison needs its width.
platform::Expected<MtimeFilter, CliError> parse_mtime_filter(std::string_view text) {
  const auto failure = [&] {
    return Unexpected(CliError::validation(
        "invalid --mtime filter '" + std::string(text) +
        "': expected [+|-]<number>[s|m|h|d] or <number>[s|m|h|d]"));
  };
  MtimeFilter filter;
  std::string_view rest = text;
  if (rest.starts_with('+')) {
    filter.comparison = MtimeFilter::Comparison::Older;
    rest.remove_prefix(1);
  } else if (rest.starts_with('-')) {
    filter.comparison = MtimeFilter::Comparison::Newer;
    rest.remove_prefix(1);
  }
  // Whitespace is allowed after the sign but not before it: "+ 5d" parses, while " +5d" is trimmed
  // to "+5d" too late for the sign test and fails for lack of a leading digit.
  rest = platform::trim_unicode_whitespace(rest);
  std::size_t digits = 0;
  std::uint64_t number = 0;
  while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') {
    const std::uint64_t digit = static_cast<std::uint64_t>(rest[digits] - '0');
    // Tests before multiplying, so number never wraps. With 1844674407370955161 read so far, a
    // next digit of 5 gives exactly UINT64_MAX and passes, while 6 fails.
    if (number > (UINT64_MAX - digit) / 10) return failure();
    number = number * 10 + digit;
    ++digits;
  }
  if (digits == 0) return failure();
  // Lowercasing makes "5 Min" and "5min" equal. With no unit the number counts seconds.
  const std::string unit = platform::ascii_lower(platform::trim_unicode_whitespace(rest.substr(digits)));
  std::uint64_t unit_ms = 0;
  if (unit.empty() || unit == "s" || unit == "sec" || unit == "secs" || unit == "second" ||
      unit == "seconds") {
    unit_ms = 1000;
  } else if (unit == "m" || unit == "min" || unit == "mins" || unit == "minute" ||
             unit == "minutes") {
    unit_ms = 60'000;
  } else if (unit == "h" || unit == "hr" || unit == "hrs" || unit == "hour" || unit == "hours") {
    unit_ms = 3'600'000;
  } else if (unit == "d" || unit == "day" || unit == "days") {
    unit_ms = 86'400'000;
  } else {
    return failure();
  }
  // Guards the product below against overflow; the zero test comes first to avoid dividing by
  // zero.
  if (number != 0 && unit_ms > UINT64_MAX / number) return failure();
  filter.age_ms = number * unit_ms;
  filter.unit_ms = unit_ms;
  return filter;
}

// Each filter that is present must pass, and an absent one is ignored. now_ms and updated_at have
// to be on the same millisecond clock, since the age is subtracted directly from now_ms.
bool find_entry_matches(const ListedFile& entry, const Pattern& name,
                        const std::optional<SizeFilter>& size,
                        const std::optional<MtimeFilter>& mtime, std::int64_t now_ms) {
  if (name && !wildcard_match(*name, entry.file_path)) return false;
  if (size) {
    // A negative size counts as 0; a plain cast would turn it into a huge unsigned number.
    const std::uint64_t bytes = entry.size < 0 ? 0 : static_cast<std::uint64_t>(entry.size);
    switch (size->comparison) {
      case SizeFilter::Comparison::AtLeast:
        if (bytes < size->bytes) return false;
        break;
      case SizeFilter::Comparison::AtMost:
        if (bytes > size->bytes) return false;
        break;
      case SizeFilter::Comparison::Exactly:
        if (bytes != size->bytes) return false;
        break;
    }
  }
  if (mtime) {
    // An entry without a positive timestamp fails every time filter, whichever way it compares.
    if (entry.updated_at <= 0) return false;
    // The cutoff is the moment that lies exactly age_ms before now. Older and Newer both include
    // it, so an entry updated at that moment passes either one.
    const std::int64_t cutoff = saturating_sub(now_ms, mtime->age_ms);
    switch (mtime->comparison) {
      case MtimeFilter::Comparison::Older:
        return entry.updated_at <= cutoff;
      case MtimeFilter::Comparison::Newer:
        return entry.updated_at >= cutoff;
      case MtimeFilter::Comparison::Window:
        // Accepts ages from age_ms up to, but not including, one unit more. With an age of 2h, a
        // unit of 1h and now_ms 20,000,000, the cutoff is 12,800,000 and the entry must be later
        // than 9,200,000: two hours old or more, but under three.
        return saturating_sub(cutoff, mtime->unit_ms) < entry.updated_at &&
               entry.updated_at <= cutoff;
    }
  }
  return true;
}

bool is_folder_entry(const ListedFile& entry) {
  return entry.file_path.ends_with('/') || platform::ascii_lower(entry.file_type) == "folder";
}

std::optional<FolderEntry> folder_marker_entry(const ListedFile& entry) {
  if (!is_folder_entry(entry)) return std::nullopt;
  // A path that is empty or made only of slashes names no folder, so it yields none.
  if (entry.file_path.find_first_not_of('/') == std::string::npos) return std::nullopt;
  return FolderEntry{entry.file_path, entry.updated_at};
}

// Splits a page into files and folders, keeping the given folders first and adding each folder
// marker whose path is not yet known. Paths are compared without trailing slashes, so the marker
// "a/" does not repeat a folder "a".
FoldedPage group_common_prefixes(std::vector<ListedFile> entries, std::vector<FolderEntry> folders,
                                 const std::optional<std::string>& prefix) {
  const std::string trimmed_prefix =
      prefix && !prefix->empty() ? trim_trailing_slashes(*prefix) : std::string();
  FoldedPage page;
  std::set<std::string> known;
  // Must run before folders is moved into the page on the next line.
  for (const FolderEntry& folder : folders) known.insert(trim_trailing_slashes(folder.path));
  page.folders = std::move(folders);
  for (ListedFile& entry : entries) {
    if (!is_folder_entry(entry)) {
      page.files.push_back(std::move(entry));
      continue;
    }
    const std::string trimmed = trim_trailing_slashes(entry.file_path);
    // The marker of the listed prefix is the folder being shown, not one of its children.
    if (!trimmed_prefix.empty() && trimmed == trimmed_prefix) continue;
    if (!known.insert(trimmed).second) continue;
    page.folders.push_back(FolderEntry{entry.file_path, entry.updated_at});
  }
  return page;
}

// Collects the folders to descend into, each once and with one trailing slash, and hands the files
// back separately.
RemotePageSplit plan_remote_folders(std::vector<ListedFile> entries,
                                    const std::vector<FolderEntry>& folders,
                                    std::string_view prefix) {
  const std::string current = trim_trailing_slashes(prefix);
  RemotePageSplit split;
  std::set<std::string> seen;
  const auto visit = [&](std::string_view path) {
    const std::string trimmed = trim_trailing_slashes(path);
    // Skipping the current prefix matters for a caller that follows the returned prefixes: it
    // would otherwise list the same folder again. The set is updated only for paths that pass the
    // first two tests.
    if (trimmed.empty() || trimmed == current || !seen.insert(trimmed).second) return;
    split.prefixes.push_back(trimmed + "/");
  };
  for (const FolderEntry& folder : folders) visit(folder.path);
  for (ListedFile& entry : entries) {
    if (is_folder_entry(entry)) {
      visit(entry.file_path);
    } else {
      split.files.push_back(std::move(entry));
    }
  }
  return split;
}

// Only folder paths lose their trailing slashes; a file path is kept byte for byte.
PlannedDelete classify_delete_entry(const ListedFile& entry) {
  if (is_folder_entry(entry)) {
    return PlannedDelete{PlannedDelete::Kind::Folder, trim_trailing_slashes(entry.file_path)};
  }
  return PlannedDelete{PlannedDelete::Kind::File, entry.file_path};
}

void add_unique_folder(std::vector<PlannedDelete>& plan, std::string_view folder) {
  std::string path = trim_trailing_slashes(folder);
  // An empty path, such as the root after trimming, never enters the plan.
  if (path.empty()) return;
  for (const PlannedDelete& entry : plan) {
    // The kind is compared too, so a file with the same path does not keep the folder out.
    if (entry.kind == PlannedDelete::Kind::Folder && entry.path == path) return;
  }
  plan.push_back(PlannedDelete{PlannedDelete::Kind::Folder, std::move(path)});
}

void sort_dedup_paths(std::vector<PlannedDelete>& plan) {
  std::stable_sort(plan.begin(), plan.end(), [](const PlannedDelete& a, const PlannedDelete& b) {
    const std::size_t da = count_path_segments(a.path);
    const std::size_t db = count_path_segments(b.path);
    // A folder can only go once its contents are gone, so "a/b/c" has to come before "a/b", and
    // that before "a".
    if (da != db) return da > db;
    if (a.path.size() != b.path.size()) return a.path.size() > b.path.size();
    if (a.kind != b.kind) return a.kind == PlannedDelete::Kind::File;
    return a.path < b.path;
  });
  // std::unique drops only neighbouring equals. The comparator ends on kind and path, the two
  // fields that equality uses, so duplicates are adjacent by now. A file and a folder with one
  // path differ in kind and both stay.
  plan.erase(std::unique(plan.begin(), plan.end()), plan.end());
}

void retain_matching_items(std::vector<PlannedDelete>& plan, const Pattern& include,
                           const Pattern& exclude) {
  std::erase_if(plan, [&](const PlannedDelete& entry) {
    return !filter_matches_entry(entry, include, exclude);
  });
}

// Writes one row per planned entry in plan order, so the plan should be filtered and sorted
// beforehand.
std::vector<ManifestItem> delete_manifest_items(const std::vector<PlannedDelete>& plan,
                                                std::string_view instance, std::string_view space) {
  std::vector<ManifestItem> items;
  items.reserve(plan.size());
  for (const PlannedDelete& entry : plan) {
    ManifestItem item;
    item.operation = entry.kind == PlannedDelete::Kind::File ? "delete_file" : "delete_folder";
    item.source = "kelmor://" + std::string(instance) + "/" + std::string(space) + "/" + entry.path;
    items.push_back(std::move(item));
  }
  return items;
}

// Any one sign is enough: the recursive flag, an empty path or a trailing slash.
bool is_directory_target(const cli::RmArgs& args, const KelmorUri& target) {
  return args.recursive || target.path.empty() || target.path.ends_with('/');
}

platform::Expected<SourcePathSets, CliError> plan_sync_uploads(
    const std::filesystem::path& root, const std::optional<std::string>& root_name,
    const Pattern& include, const Pattern& exclude) {
  SourcePathSets sets;
  auto tree = list_local_files(root);  // links are never entered
  if (!tree) return Unexpected(std::move(tree).error());
  // Builds the key that stands for a local entry in the sets. An entry with no relative form under
  // root is an error rather than a skip, because a missing key could make a destination folder
  // look extra.
  const auto key_of = [&](const std::filesystem::path& entry) -> platform::Expected<std::string, CliError> {
    const std::filesystem::path relative = entry.lexically_relative(root);
    if (relative.empty() || relative.native().starts_with("..")) {
      return Unexpected(CliError::validation("failed to derive relative path: prefix not found"));
    }
    auto text = normalize_local_path(relative);
    if (!text) return Unexpected(std::move(text).error());
    return under_root(root_name, *text);
  };
  for (const auto& folder : tree->folders) {
    auto path = key_of(folder);
    if (!path) return Unexpected(std::move(path).error());
    if (passes_include_exclude(*path, include, exclude)) add_folder_chain(sets.folders, *path);
  }
  for (const auto& file : tree->files) {
    auto path = key_of(file);
    if (!path) return Unexpected(std::move(path).error());
    if (!passes_include_exclude(*path, include, exclude)) continue;
    sets.files.insert(*path);
    // The parents of a kept file join the set even if the filters rejected them as folders.
    add_folder_chain(sets.folders, parent_of(*path));
  }
  return sets;
}

SourcePathSets plan_sync_from_listing(const std::vector<ListedFile>& files,
                                      const std::vector<FolderEntry>& folders,
                                      std::string_view source_prefix,
                                      const std::optional<std::string>& root_name,
                                      const Pattern& include, const Pattern& exclude) {
  SourcePathSets sets;
  for (const ListedFile& file : files) {
    std::string_view rest = file.file_path;
    if (rest.starts_with(source_prefix)) rest.remove_prefix(source_prefix.size());
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    const std::string path = under_root(root_name, rest);
    if (!passes_include_exclude(path, include, exclude)) continue;
    sets.files.insert(path);
    add_folder_chain(sets.folders, parent_of(path));
  }
  for (const FolderEntry& folder : folders) {
    const std::string relative = folder_relative_to(folder.path, source_prefix);
    // The source folder itself gets a key only when root_name supplies one; otherwise it is
    // skipped below.
    const std::string path = relative.empty() && !root_name ? std::string()
                                                            : under_root(root_name, relative);
    if (path.empty() || !passes_include_exclude(path, include, exclude)) continue;
    add_folder_chain(sets.folders, path);
  }
  return sets;
}

void plan_sync_deletions(const std::vector<FolderEntry>& destination_folders,
                         std::string_view instance, std::string_view space,
                         std::string_view destination_prefix, const SourcePathSets& source,
                         const Pattern& include, const Pattern& exclude,
                         std::vector<ManifestItem>& out) {
  for (const FolderEntry& folder : destination_folders) {
    // Reducing the path to the form of the source keys is what makes the contains test below
    // meaningful.
    const std::string relative = folder_relative_to(folder.path, destination_prefix);
    if (relative.empty() || !passes_include_exclude(relative, include, exclude) ||
        source.folders.contains(relative)) {
      continue;
    }
    ManifestItem item;
    item.operation = "delete-extra-folder";
    item.source = "kelmor://" + std::string(instance) + "/" + std::string(space) + "/" +
                  trim_trailing_slashes(folder.path);
    out.push_back(std::move(item));
  }
}

ManifestItem new_listing_entry(std::string operation, std::string source,
                               std::optional<std::string> destination, const ListedFile& entry) {
  ManifestItem item;
  item.operation = std::move(operation);
  item.source = std::move(source);
  item.destination = std::move(destination);
  item.size = non_negative_count(entry.size);
  // An empty etag or a zero crc64 leaves its field unset, so the row does not present it as a real
  // value.
  if (!entry.etag.empty()) item.etag = entry.etag;
  if (entry.crc64 != 0) item.crc64 = entry.crc64;
  return item;
}

// True means the local copy can stay as it is. A path that cannot be read by stat, for instance a
// missing file, gives false and not an error; only a failed read of the modification time is
// returned as one.
platform::Expected<bool, CliError> local_file_is_current(
    const std::filesystem::path& local, std::optional<std::int64_t> remote_updated_at,
    handler_common::OverwriteStrategy strategy) {
  // Overwriting anyway: no need to look at the file.
  if (strategy == handler_common::OverwriteStrategy::Force) return false;
  struct stat info {};
  if (::stat(local.c_str(), &info) != 0) return false;
  // With NoClobber existence alone decides, so the times are not compared.
  if (strategy == handler_common::OverwriteStrategy::NoClobber) return true;
  if (!remote_updated_at) return false;
  auto local_ms = file_mtime_millis(local);
  if (!local_ms) return Unexpected(std::move(local_ms).error());
  // Equal times count as current; only a strictly newer remote entry makes the local file stale.
  return *remote_updated_at <= *local_ms;
}

}  // namespace zib::kelmor::handler
