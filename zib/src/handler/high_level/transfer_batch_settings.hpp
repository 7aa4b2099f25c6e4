#pragma once

// What a cp, mv or sync settles before its first item: whether it is
// local only, the settings of every item transfer, the buckets of its remote
// ends, its write options and its report and manifest paths.

#include <optional>
#include <string>
#include <string_view>

#include "agent/global_args.hpp"
#include "handler_common/transfer_settings.hpp"
#include "zib/src/cli/transfer_options.hpp"
#include "zib/src/handler/command/command_traits.hpp"
#include "zib/src/handler/run_setup/runtime.hpp"
#include "zib/src/handler/targets/targets.hpp"
#include "zib/src/handler/targets/write_options.hpp"
#include "zib/src/handler/transfer/item_settings.hpp"

namespace zib::jovzib::handler {

// A cp, mv or sync with no "zib://" side runs without the service.
bool is_local_only_transfer(std::string_view source, std::string_view destination);

// The settings of every item transfer of one command; `progress_on`: the
// command shows its progress (and the progress lines of finished parts).
transfer::TransferItemSettings item_settings(const UploadOptions& options,
                                             const handler_common::TransferSettings& settings,
                                             bool checkpoint, const std::optional<std::string>& checkpoint_dir,
                                             const agent::GlobalArgs& args, bool progress_on);

// The settings of a recursive batch toward `destination`: a local folder
// becomes the folder every created folder must stay below.
transfer::TransferItemSettings contained_in(transfer::TransferItemSettings item, std::string_view destination);
// The same, and a local `source` folder becomes the folder every source
// file is read below.
transfer::TransferItemSettings contained_in(transfer::TransferItemSettings item, std::string_view source,
                                            std::string_view destination);

// The bucket names of a batch's remote ends, checked before anything is
// listed or sent: a name no bucket can have fails the command once, not
// every item of it.
HandlerResult<void> check_batch_buckets(std::string_view source, std::string_view destination);

// The settings and options shared by every write of mv, cp and sync.
handler_common::BatchOnlyOptions batch_only_options_of(const cli::TransferFields& fields);
HandlerResult<UploadOptions> upload_options_of(const cli::TransferFields& fields);

// The report file and the planned manifest of a batch (none with --no-manifest).
struct BatchPaths {
  std::optional<std::string> report;
  std::optional<std::string> manifest;
};
HandlerResult<BatchPaths> resolve_batch_paths(const ZibRuntime& runtime, const cli::TransferFields& fields,
                                              std::string_view label);

}  // namespace zib::jovzib::handler
