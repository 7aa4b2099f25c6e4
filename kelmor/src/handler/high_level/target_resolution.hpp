#pragma once
// Names to identifiers for `--by-name`: the instance and space segments of
// a target, or the --instance and --space values, are looked up by name and
// replaced by identifiers. A name the service does not know is taken to be
// an identifier already.
#include <optional>
#include <string>
#include <vector>

#include "agent/error.hpp"
#include "kelmor/src/cli/kelmor_cli.hpp"

#include "kelmor/src/domain/client/kelmor_client.hpp"
#include "kelmor/src/domain/types/namespace_records.hpp"
#include "kelmor/src/handler/high_level/transfer_checkpoints.hpp"

namespace zib::kelmor::handler {

HighLevelResult<domain::InstanceInfo> get_instance_by_name(const domain::KelmorClient& client,
                                                           const std::string& name);
HighLevelResult<std::string> get_space_by_name(const domain::KelmorClient& client, const std::string& instance_id,
                                               const std::string& space_name);
// The target text with identifiers in place of the names.
HighLevelResult<std::string> resolve_kelmor_target(const domain::KelmorClient& client, const std::string& target,
                                                   bool allow_instance_only);
// Rewrites the values in place: the positional target alone when given,
// else --instance and then --space.
HighLevelResult<void> resolve_target_args(const domain::KelmorClient& client, std::optional<std::string>& target,
                                          std::optional<std::string>& instance, std::optional<std::string>& space,
                                          bool allow_instance_only);
// --by-name on a transfer: each drive endpoint (source first) rewritten
// with identifiers; a local path stays as typed.
HighLevelResult<void> resolve_endpoint_names(const domain::KelmorClient& client, std::string& source,
                                             std::string& destination);
// The same on a cp, mv or sync record, only with --by-name.
template <typename TransferArgs>
HighLevelResult<TransferArgs> resolve_transfer_names(const domain::KelmorClient& client, TransferArgs args) {
  if (!args.by_name) return args;
  if (auto resolved = resolve_endpoint_names(client, args.source, args.destination); !resolved) {
    return platform::Unexpected(resolved.error());
  }
  return args;
}

// The instance and space texts that a command gave as identifiers (without
// --by-name): the segments of each kelmor:// operand, else --instance and
// --space. Empty for a command given --by-name or naming no drive target.
struct IdentifierSegments {
  std::vector<std::string> instances;
  std::vector<std::string> spaces;
};
IdentifierSegments identifier_segments(const cli::KelmorCommand& command);

// A not-found answer about an instance or a space (its message names one)
// for texts given as identifiers: the error with a pointer to --by-name, in
// case the texts are names; any other error unchanged.
agent::CliError with_by_name_hint(agent::CliError error, const IdentifierSegments& segments);

// "missing --folder: required without positional URI" when absent.
HighLevelResult<std::string> require_folder_arg(const std::optional<std::string>& folder);

}  // namespace zib::kelmor::handler
