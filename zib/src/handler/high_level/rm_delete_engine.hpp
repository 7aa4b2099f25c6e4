#pragma once

// The per-object deletes of `rm --recursive`: one DELETE per key, up to the
// batch concurrency at once, with plain objects before directory markers
// and markers deepest first when deleting bottom-up; and the streaming run
// of --no-manifest, which deletes while it lists.

#include <cstdint>
#include <string>
#include <vector>

#include "handler_common/endpoint_watch.hpp"
#include "handler_common/progress.hpp"
#include "zib/src/handler/batch/batch_report.hpp"
#include "zib/src/handler/high_level/rm_context.hpp"

namespace zib::jovzib::handler {

// The state every delete group of one run shares. Once a delete found the
// endpoint refusing every connection, the deletes not yet started fail at
// once with the one reason, which the command then ends with.
struct RmDeleteRun {
  const RmContext& context;
  BatchReport& report;
  handler_common::ProgressHandle progress;  // the bar or the items spinner
  std::uint64_t planned = 0;
  handler_common::EndpointWatch endpoint{};
};

// The markers (keys ending in "/") split from the plain keys, each in
// list order.
struct PartitionedKeys {
  std::vector<std::string> plain;
  std::vector<std::string> markers;
};
PartitionedKeys partition_rm_directory_markers(std::vector<std::string> keys);

// Runs of equal key depth, in the order given.
std::vector<std::vector<std::string>> split_runs_by_depth(const std::vector<std::string>& keys);

// Filters the keys (a filtered key is a skipped item) and deletes the rest:
// one concurrent group, or bottom-up plain keys first, then markers one
// depth run at a time, deepest first. With `count_planned` each key adds to
// `planned`. Fails only when the report could not take a row.
HandlerResult<void> rm_delete_keys(RmDeleteRun& run, std::vector<std::string> keys, bool bottom_up, bool count_planned);

// The --no-manifest run: prints the summary; 1 when an item failed.
HandlerResult<int> rm_recursive_streaming(const RmContext& context);

}  // namespace zib::jovzib::handler
