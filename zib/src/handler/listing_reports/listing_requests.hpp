#pragma once

// The ListObjects query, the --max-keys check and cut of ls, and the folds
// that turn one listed page into objects and child prefixes so that every
// directory is listed once and never inside itself.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent/run_context.hpp"
#include "zib/src/handler/listing_reports/du_level.hpp"
#include "zib/src/handler/targets/request_input.hpp"
#include "zib/src/handler/targets/targets.hpp"

namespace zib::jovzib::handler {

// {"list-type": "2", "max-keys": page size}.
QueryMap build_list_objects_query(std::uint32_t page_size);
// The one --max-keys rule of ls: 0 is refused with "{set's ls} --max-keys
// must be greater than 0".
HandlerResult<void> check_ls_max_keys(const agent::RunContext& run, std::uint32_t max_keys);

template <typename Entry>
std::vector<Entry> truncate_to_max_keys(std::vector<Entry> entries, std::uint32_t max_keys) {
  if (entries.size() > max_keys) entries.resize(max_keys);
  return entries;
}

// Trailing slashes removed and one appended; none for "" or slashes only.
std::optional<std::string> child_prefix_form(std::string_view text);

// The level fold of du: the same split as split_listing_level.
inline ListingLevelSplit fold_prefix_level_page(std::vector<ListedObject> objects,
                                                const std::vector<std::string>& common_prefixes,
                                                const std::optional<std::string>& current) {
  return split_listing_level(common_prefixes, std::move(objects), current.value_or(""));
}

struct LsPageFold {
  std::vector<ListedObject> objects;
  std::vector<std::string> prefixes;
};
// The fold of ls: directory objects become prefixes after the common
// prefixes; the requested directory's own object and repeats are dropped.
// Keys are compared exactly as received.
LsPageFold fold_ls_page(std::vector<ListedObject> objects,
                        const std::vector<std::string>& common_prefixes,
                        const std::optional<std::string>& requested_prefix);

}  // namespace zib::jovzib::handler
