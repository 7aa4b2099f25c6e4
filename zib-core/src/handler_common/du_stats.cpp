/*
 * Gathers the totals, tallies and sample lists of a listing. add_file turns one file into a tally
 * of one and its size, adds that to four maps, two of them through the category cap, and offers
 * the file's sample to the sorted lists. merge passes another object's results through the same
 * helpers, so the cap, the folder set and the sample limit hold for the sum too. Nothing here
 * locks, so an object must not be changed from two threads at once.
 */
#include "handler_common/du_stats.hpp"

#include <algorithm>

#include "platform/text/ascii_case.hpp"

namespace zib::handler_common {

namespace {

void add_tally(Tally& into, const Tally& tally) {
  into.count += tally.count;
  into.bytes += tally.bytes;
}

bool larger_first(const DuSample& a, const DuSample& b) {
  if (a.size != b.size) return a.size > b.size;
  return a.path < b.path;
}

// Equal times fall back to the path, so the order does not depend on which file was listed first.
bool older_first(const DuSample& a, const DuSample& b) {
  const std::int64_t ta = a.time_ms.value_or(INT64_MAX);
  const std::int64_t tb = b.time_ms.value_or(INT64_MAX);
  if (ta != tb) return ta < tb;
  return a.path < b.path;
}

// Keeps the list sorted and at most `top_k` long after each insertion: with a limit of 3, adding
// size 8 to 9, 7, 5 gives 9, 8, 7, 5, and the 5 is cut.
template <typename Less>
void insert_sample(std::vector<DuSample>& list, DuSample sample, std::uint64_t top_k, Less less) {
  if (top_k == 0) return;
  list.push_back(std::move(sample));
  std::stable_sort(list.begin(), list.end(), less);
  if (list.size() > top_k) list.resize(static_cast<std::size_t>(top_k));
}

}  // namespace

DuStats::DuStats(std::uint64_t top_k, std::optional<std::size_t> category_cap)
    : top_k_(top_k), category_cap_(category_cap) {
  // Seeded so that a range without files still appears with zeros. The labels must equal those
  // du_size_bucket returns, or add_file would open further keys.
  for (const std::string_view label : {"0-1K", "1K-1M", "1M-100M", ">100M"}) {
    size_histogram_[std::string(label)] = Tally{};
  }
}

void DuStats::add_capped(TallyMap& map, const std::string& key, const Tally& tally) {
  auto found = map.find(key);
  if (found != map.end()) {
    add_tally(found->second, tally);
    return;
  }
  // The catch-all key is exempt from the cap, so a map can hold one entry more: with a cap of 2
  // and "a" and "b" present, "c" goes to "(other)", the third entry, while "a" still counts as
  // itself.
  if (category_cap_ && map.size() >= *category_cap_ && key != kOtherCategory) {
    add_tally(map[std::string(kOtherCategory)], tally);
    return;
  }
  add_tally(map[key], tally);
}

void DuStats::add_file(const DuFile& file) {
  const Tally one{1, file.size};
  ++files_;
  total_bytes_ += file.size;
  add_capped(file_types_, file.file_type, one);
  add_capped(groups_, file.group, one);
  add_tally(size_histogram_[std::string(du_size_bucket(file.size))], one);
  add_tally(storage_classes_[file.storage_class], one);
  if (file.sample.time_ms) push_oldest(file.sample);
  push_largest(file.sample);
}

bool DuStats::add_folder(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  if (path.empty()) return false;
  if (!folder_set_.insert(std::string(path)).second) return false;
  ++folders_;
  return true;
}

void DuStats::push_largest(DuSample sample) {
  insert_sample(largest_, std::move(sample), top_k_, larger_first);
}

void DuStats::push_oldest(DuSample sample) {
  if (!sample.time_ms) return;
  insert_sample(oldest_, std::move(sample), top_k_, older_first);
}

void DuStats::merge(DuStats&& other) {
  files_ += other.files_;
  total_bytes_ += other.total_bytes_;
  // Folder counts are not summed, since both sides may have seen the same folder; add_folder
  // counts just the new ones.
  for (const std::string& folder : other.folder_set_) add_folder(folder);
  for (const auto& [key, tally] : other.file_types_) add_capped(file_types_, key, tally);
  for (const auto& [key, tally] : other.groups_) add_capped(groups_, key, tally);
  for (const auto& [key, tally] : other.size_histogram_) add_tally(size_histogram_[key], tally);
  for (const auto& [key, tally] : other.storage_classes_) add_tally(storage_classes_[key], tally);
  for (DuSample& sample : other.largest_) push_largest(std::move(sample));
  for (DuSample& sample : other.oldest_) push_oldest(std::move(sample));
  // The samples were moved out, so `other` is reset to an empty state with its own limits.
  other = DuStats(other.top_k_, other.category_cap_);
}

std::string_view du_size_bucket(std::uint64_t size) {
  if (size <= 1024) return "0-1K";
  if (size <= 1'048'576) return "1K-1M";
  if (size <= 104'857'600) return "1M-100M";
  return ">100M";
}

std::string du_file_type(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // Searched in the last segment alone, so "a.b/README" gives "(none)"; "x.tar.GZ" gives "gz" and
  // ".bashrc" gives "bashrc".
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot + 1 == name.size()) return "(none)";
  return platform::ascii_lower(name.substr(dot + 1));
}

std::string du_storage_class(std::string_view storage_class) {
  if (storage_class.empty()) return "STANDARD";
  return platform::ascii_upper(storage_class);
}

nlohmann::json tally_map_json(const TallyMap& map, std::string_view count_member) {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [key, tally] : map) {
    out[key] = nlohmann::json{{"bytes", tally.bytes}, {std::string(count_member), tally.count}};
  }
  return out;
}

}  // namespace zib::handler_common
