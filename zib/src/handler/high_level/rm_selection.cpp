/*
 * Decides which keys rm deletes and builds the matching dry-run scan, which counts with the same
 * filter for a recursive run and by exact key for a single one.
 */
#include "zib/src/handler/high_level/rm_selection.hpp"

#include "zib/src/handler/high_level/item_batch.hpp"

namespace zib::jovzib::handler {

bool recursive_delete_selects(const cli::RmArgs& rm, std::string_view key) {
  return passes_include_exclude(key, rm.include, rm.exclude);
}

DryRunScan rm_delete_scan(const cli::RmArgs& rm, const ZibUri& target) {
  DryRunScan scan;
  scan.bucket = target.bucket;
  scan.list_mode = rm.recursive_list_mode;
  if (rm.recursive) {
    scan.prefix = batch_listing_prefix(target.key);
    // The arguments are captured by value because the returned scan may outlive the caller's copy.
    scan.counts = [rm](std::string_view key) { return recursive_delete_selects(rm, key); };
    scan.versions = rm.all_versions;
    return scan;
  }
  // The one key, listed under itself: its neighbours sharing the text are
  // not deleted.
  scan.prefix = target.key;
  scan.counts = [key = target.key.value_or("")](std::string_view listed) { return listed == key; };
  return scan;
}

}  // namespace zib::jovzib::handler
