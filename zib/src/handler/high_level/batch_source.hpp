#pragma once

// The source of a recursive cp, mv or sync: planned whole and held compact,
// or found group by group as it is listed or walked.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent/global_args.hpp"
#include "handler_common/transfer_settings.hpp"
#include "infra/client/zib_client.hpp"
#include "zib/src/cli/transfer_options.hpp"
#include "zib/src/handler/command/command_traits.hpp"
#include "zib/src/handler/targets/targets.hpp"
#include "zib/src/handler/transfer_batch/compact_transfer_items.hpp"
#include "zib/src/handler/transfer_batch/transfer_items.hpp"

namespace zib::jovzib::handler {

// The planning of a recursive command: the source tree listed or walked
// behind a scan spinner, the items kept by --include/--exclude, then the
// path-traversal check over them.
struct SourcePlanning {
  std::string_view label;  // "jov-zib cp"
  std::string_view source;
  std::string_view destination;
  bool include_parent = false;
  std::optional<cli::RecursiveListMode> list_mode;
  std::uint64_t list_concurrency = 4;
  std::optional<std::string> include;
  std::optional<std::string> exclude;
  bool force = false;
  bool destructive = false;      // mv and sync --delete only warn at a terminal
  std::string_view confirm_target;
  bool list_echo = false;
};
// The planning of a command's source, destination, filters and listing
// mode; `settings` gives the listing concurrency.
SourcePlanning source_planning(std::string_view label, const cli::TransferFields& fields,
                               const handler_common::TransferSettings& settings, bool force, bool destructive,
                               std::string_view confirm_target, bool list_echo);

// The same plan held compact: a flat listing or a local walk goes into it
// as it is read; a level-by-level listing is collected (and sorted) first.
struct CompactSource {
  CompactTransferItems items;
  std::vector<SkippedLink> links;
};
HandlerResult<CompactSource> plan_compact_source(const agent::GlobalArgs& args, const infra::ZibClient& client,
                                                 const SourcePlanning& planning);

// The source of a batch without a plan, found group by group as it is
// listed or walked: each page of a flat listing, each level of a
// level-by-level one (a folder marker met twice is handed over once), or
// each thousand files of a local walk, its links (never followed) as a last
// group. An error of `on_group` ends the walk with that error; the groups
// handed over before it stay handed over.
struct StreamedSource {
  std::string_view source;
  std::string_view destination;
  bool include_parent = false;
  std::optional<cli::RecursiveListMode> list_mode;
  std::uint64_t list_concurrency = 4;
};
using SourceGroupSink = std::function<HandlerResult<void>(SourceItems)>;
HandlerResult<void> stream_source_groups(const agent::RunContext& run, const infra::ZibClient& client,
                                         const StreamedSource& source,
                                         const SourceGroupSink& on_group);

}  // namespace zib::jovzib::handler
