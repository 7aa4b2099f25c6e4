#pragma once

// The single-request high-level commands: ls, stat, cat, presign, mb, rb
// and mkdir; rm and restore have their own files, included here for the
// dispatcher.

#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "infra/client/zib_client.hpp"
#include "platform/base/expected.hpp"
#include "zib/src/cli/zib_command.hpp"
#include "zib/src/handler/common/listing.hpp"
#include "zib/src/handler/common/runtime.hpp"
#include "zib/src/handler/high_level/restore_command.hpp"
#include "zib/src/handler/high_level/rm_command.hpp"

namespace zib::jovzib::handler {

using CommandResult = platform::Expected<int, agent::CliError>;

// Writes the listing manifest of ls, find or du when a path is given
// (a leading "~/" is the home folder); nothing without one.
platform::Expected<void, agent::CliError> write_manifest_rows(const agent::RunContext& run,
                                                              const std::optional<std::string>& path,
                                                              std::string_view label,
                                                              std::vector<ListingManifestItem> rows);

CommandResult run_ls(const agent::GlobalArgs& args, const infra::ZibClient& client, const cli::LsArgs& ls);
CommandResult run_stat(const agent::GlobalArgs& args, const infra::ZibClient& client, const cli::StatArgs& stat);
CommandResult run_cat(const agent::GlobalArgs& args, const infra::ZibClient& client, const cli::CatArgs& cat);
CommandResult run_presign(const agent::GlobalArgs& args, const infra::ZibClient& client,
                          const cli::PresignArgs& presign);
// With --region the bucket is made through a client of the profile moved to
// that region.
CommandResult run_mb(const agent::GlobalArgs& args, const ZibRuntime& runtime, const infra::ZibClient& client,
                     const cli::MbArgs& mb);
CommandResult run_rb(const agent::GlobalArgs& args, const infra::ZibClient& client, const cli::RbArgs& rb);
CommandResult run_mkdir(const agent::GlobalArgs& args, const infra::ZibClient& client, const cli::MkdirArgs& mkdir);
}  // namespace zib::jovzib::handler
