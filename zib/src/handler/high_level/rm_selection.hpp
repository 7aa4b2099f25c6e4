#pragma once

// Which objects `rm` deletes, read the same way by the run and by its dry
// run: a recursive delete lists the target read as a folder
// (`batch_listing_prefix`) and deletes the listed keys that pass
// --include and --exclude; a single delete removes exactly the key named.

#include <optional>
#include <string>
#include <string_view>

#include "zib/src/cli/zib_command.hpp"
#include "zib/src/handler/high_level/dry_run_estimate.hpp"
#include "zib/src/handler/targets/targets.hpp"

namespace zib::jovzib::handler {

// True when a recursive delete deletes the listed `key` rather than skipping
// it.
bool recursive_delete_selects(const cli::RmArgs& rm, std::string_view key);

// What the dry run of `rm` on `target` lists, and of that what it counts:
// the objects the run deletes (with --all-versions the versions and delete
// markers).
DryRunScan rm_delete_scan(const cli::RmArgs& rm, const ZibUri& target);

}  // namespace zib::jovzib::handler
