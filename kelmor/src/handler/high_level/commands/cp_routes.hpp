#pragma once

// The four routes of `jov-kelmor cp` after the body has resolved names and
// settings: one local file up, one drive file down, one drive file copied
// on the service inside an instance, and a folder tree in any of those
// directions. Each prints its own envelope labelled "jov-kelmor cp" (a
// single file skipped by the overwrite strategy prints nothing) and
// returns the exit code.

#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "agent/global_args.hpp"
#include "kelmor/src/cli/cp_options.hpp"
#include "kelmor/src/handler/batch/batch_report.hpp"
#include "kelmor/src/handler/run_setup/client_building.hpp"
#include "kelmor/src/handler/run_setup/transfer_settings.hpp"
#include "kelmor/src/handler/high_level/commands/high_level_commands.hpp"

namespace zib::kelmor::handler {

inline constexpr const char* kCpLabel = "jov-kelmor cp";

CommandOutcome kelmor_cp_upload(const agent::GlobalArgs& args, const CommandContext& context,
                                const cli::CpArgs& cp, const TransferSettings& settings, std::ostream& out);
CommandOutcome kelmor_cp_download(const agent::GlobalArgs& args, const CommandContext& context,
                                  const cli::CpArgs& cp, const TransferSettings& settings, std::ostream& out);
CommandOutcome kelmor_cp_remote_copy(const agent::GlobalArgs& args, const CommandContext& context,
                                     const cli::CpArgs& cp, const TransferSettings& settings, std::ostream& out);
CommandOutcome kelmor_cp_recursive(const agent::GlobalArgs& args, const CommandContext& context,
                                   const cli::CpArgs& cp, const TransferSettings& settings, std::ostream& out);

// Prints the success envelope of "jov-kelmor cp" and gives `code`.
CommandOutcome print_cp_result(const agent::GlobalArgs& args, nlohmann::json data, std::ostream& out, int code = 0);

// The one-row report of a single-file copy ("skipped" or "succeeded"); no
// file without --report-path.
platform::Expected<void, agent::CliError> write_cp_single_report(const cli::CpArgs& cp,
                                                                 const std::string& operation,
                                                                 const std::string& source,
                                                                 const std::string& destination,
                                                                 const std::string& status);

}  // namespace zib::kelmor::handler
