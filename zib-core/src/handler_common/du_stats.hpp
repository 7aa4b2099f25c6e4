#pragma once

// The statistics of `du`: counts and bytes, tallies by file type, group,
// size range and storage class, distinct folders, and bounded samples of
// the largest and oldest files. Each listing task keeps its own DuStats and
// the command merges them. What a group is and how a sample prints are
// each side's choice; they hand them in ready-made.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace zib::handler_common {

struct Tally {
  std::uint64_t count = 0;
  std::uint64_t bytes = 0;

  bool operator==(const Tally&) const = default;
};

using TallyMap = std::map<std::string, Tally>;

// One file in a sample list. `view` is the JSON the side prints for it.
struct DuSample {
  std::string path;
  std::uint64_t size = 0;
  std::optional<std::int64_t> time_ms;  // only when known
  nlohmann::json view;
};

// The facts of one counted file.
struct DuFile {
  std::uint64_t size = 0;
  std::string file_type;      // see du_file_type
  std::string group;          // chosen by the side
  std::string storage_class;  // see du_storage_class
  DuSample sample;
};

inline constexpr std::string_view kOtherCategory = "(other)";

class DuStats {
 public:
  // `category_cap`: when set, the file-type and group maps take new keys
  // only while they hold fewer; later new keys count under "(other)".
  explicit DuStats(std::uint64_t top_k, std::optional<std::size_t> category_cap = std::nullopt);

  void add_file(const DuFile& file);
  // Counts a folder once: trailing "/" removed, an empty path ignored.
  // True when it was new.
  bool add_folder(std::string_view path);
  void push_largest(DuSample sample);
  void push_oldest(DuSample sample);
  // Adds another task's statistics into these.
  void merge(DuStats&& other);

  std::uint64_t files() const { return files_; }
  std::uint64_t folders() const { return folders_; }
  std::uint64_t total_bytes() const { return total_bytes_; }
  std::uint64_t top_k() const { return top_k_; }
  const TallyMap& file_types() const { return file_types_; }
  const TallyMap& groups() const { return groups_; }
  const TallyMap& size_histogram() const { return size_histogram_; }
  const TallyMap& storage_classes() const { return storage_classes_; }
  const std::vector<DuSample>& largest() const { return largest_; }
  const std::vector<DuSample>& oldest() const { return oldest_; }

 private:
  void add_capped(TallyMap& map, const std::string& key, const Tally& tally);

  std::uint64_t top_k_;
  std::optional<std::size_t> category_cap_;
  std::uint64_t files_ = 0;
  std::uint64_t folders_ = 0;
  std::uint64_t total_bytes_ = 0;
  std::set<std::string> folder_set_;
  TallyMap file_types_;
  TallyMap groups_;
  TallyMap size_histogram_;
  TallyMap storage_classes_;
  std::vector<DuSample> largest_;
  std::vector<DuSample> oldest_;
};

// "0-1K" (up to 1,024), "1K-1M" (to 1,048,576), "1M-100M" (to 104,857,600)
// or ">100M".
std::string_view du_size_bucket(std::uint64_t size);

// The lower-cased text after the last "." of the path's last "/"-segment;
// "(none)" when the name has no "." or ends with one.
std::string du_file_type(std::string_view path);

// Upper-cased (ASCII); an empty class is "STANDARD".
std::string du_storage_class(std::string_view storage_class);

// {key: {"bytes": b, "<count_member>": c}} in key order.
nlohmann::json tally_map_json(const TallyMap& map, std::string_view count_member);

}  // namespace zib::handler_common
