#pragma once

// The fixed metadata of the fifteen high-level object-storage commands
// (label, description, service operations, consistency notes), the target
// checks their option checks share, and the --describe answer made from a
// HighLevelCommandSpec.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent/describe.hpp"
#include "agent/error.hpp"
#include "agent/run_context.hpp"
#include "platform/base/expected.hpp"
#include "zib/src/handler/common/command_traits.hpp"

namespace zib::jovzib::handler {

struct HighLevelCommandMetadata {
  std::string_view label;
  std::string_view description;
  std::vector<std::string_view> low_level_apis;
  std::vector<std::string_view> consistency_guards;
};

// The metadata of a command word ("cp" ... "restore"); none for any other.
// rm's deletion note follows the run's delete policy (forced planned object
// deletes, or the HNS strategies).
std::optional<HighLevelCommandMetadata> high_level_command_metadata(const agent::RunContext& run,
                                                                    std::string_view command);

// "zib://bucket/key" (or a bucket alone when allowed) with the messages of
// parse_zib_uri.
platform::Expected<void, agent::CliError> validate_zib_target(std::string_view text,
                                                              bool allow_bucket_only);
// Non-blank, different, and valid where they are zib:// texts.
platform::Expected<void, agent::CliError> validate_transfer_pair(std::string_view source,
                                                                 std::string_view destination,
                                                                 bool source_may_be_prefix);
// "zib://bucket" only.
platform::Expected<std::string, agent::CliError> require_bucket_only_target(std::string_view text);
// "zib://bucket" or a bare bucket name.
platform::Expected<std::string, agent::CliError> parse_bucket_target(std::string_view text);

// The description of a spec; `public_label` is the label as examples show
// it on the current surface.
agent::CommandDescription describe_high_level_command(const HighLevelCommandSpec& spec,
                                                      std::string_view public_label);

}  // namespace zib::jovzib::handler
