#pragma once

// `jov-zib restore`: asks the service to make archived objects readable
// again for some days, for one object, every object under a prefix
// (--recursive) or the keys of a file (--manifest). A batch gathers its keys
// and writes a planned manifest first, or with --no-manifest restores each
// key as the listing yields it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent/envelope.hpp"
#include "agent/global_args.hpp"
#include "infra/client/zib_client.hpp"
#include "platform/base/expected.hpp"
#include "zib/src/cli/zib_command.hpp"
#include "agent/command_set_kind.hpp"
#include "zib/src/handler/command/command_traits.hpp"
#include "zib/src/handler/run_setup/runtime.hpp"
#include "zib/src/handler/high_level/item_batch.hpp"

namespace zib::jovzib::handler {

// One POST ?restore of the object with the JSON body built from --days and
// --tier; "queryVersionID" carries a version id when given.
infra::ClientResult<agent::Envelope> restore_object(const infra::ZibClient& client, std::string_view bucket,
                                                    std::string_view key, const std::string& body,
                                                    const std::optional<std::string>& version_id);

// The keys of a manifest file: one a line, blank lines skipped, CR LF
// accepted; a "zib://" line must name `bucket` and gives its key, any other
// line is the key as written.
platform::Expected<std::vector<std::string>, agent::CliError> read_restore_manifest(const std::string& path,
                                                                                    std::string_view bucket);

// The settings of one batch, resolved before the first request.
struct RestoreBatch {
  const agent::GlobalArgs& args;
  const infra::ZibClient& client;
  const cli::RestoreArgs& restore;
  agent::CommandSetKind command_set = agent::CommandSetKind::Compatibility;
  BatchSettings settings{};
  std::string body{};  // the request body every restore of the batch sends
};

}  // namespace zib::jovzib::handler
