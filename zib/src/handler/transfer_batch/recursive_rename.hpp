#pragma once

// A recursive mv inside one hierarchical bucket done by one rename
// request: its one-step plan, the query of the request and the two
// endings that record, report and print the result.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "agent/global_args.hpp"
#include "zib/src/cli/transfer_options.hpp"
#include "zib/src/handler/batch/batch_report.hpp"
#include "zib/src/handler/output/output.hpp"
#include "zib/src/handler/run_setup/runtime.hpp"
#include "zib/src/handler/transfer_batch/transfer_plans.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"

namespace zib::jovzib::handler {

inline constexpr RegistryCommandLabel kRecursiveRenameLabel{"mv recursive rename"};

// One "rename-recursive" step, action id 1, size 0.
TransferPlan plan_recursive_rename(const SameBucketPrefixMove& move);

// ("rename", ""), ("name", destination prefix), ("recursive", "true").
std::vector<std::pair<std::string, std::string>> recursive_rename_query(
    const SameBucketPrefixMove& move);

struct RenameEnding {
  const agent::GlobalArgs& args;
  const ZibRuntime& runtime;
  const cli::MvArgs& options;
  const SameBucketPrefixMove& move;
  const std::optional<std::string>& report_path;
  const std::optional<std::string>& manifest_path;
  OutputTarget output;
};

// A refused rename is an outcome: one failed row, the batch summary, exit 1.
HandlerResult<int> finish_recursive_rename_failure(const RenameEnding& ending,
                                                   BatchReport& report,
                                                   const agent::CliError& error);
// The rename envelope with the service's request id when it sent one; exit 0.
HandlerResult<int> finish_recursive_rename_success(const RenameEnding& ending,
                                                   BatchReport& report,
                                                   const std::optional<std::string>& request_id);

}  // namespace zib::jovzib::handler
