#pragma once

// The settings of one `rm --recursive` run, resolved once before the first
// delete and handed to every recursive path.

#include <cstdint>
#include <optional>
#include <string>

#include "agent/global_args.hpp"
#include "infra/client/zib_client.hpp"
#include "zib/src/cli/zib_command.hpp"
#include "agent/command_set_kind.hpp"
#include "zib/src/handler/targets/targets.hpp"
#include "zib/src/handler/high_level/item_batch.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"

namespace zib::jovzib::handler {

// The labels of rm's requests, reports and results: the command, and the
// deletes of a recursive run.
inline constexpr RegistryCommandLabel kRmLabel{"rm"};
inline constexpr RegistryCommandLabel kRmRecursiveLabel{"rm recursive"};

// How a recursive rm deletes: children before their directory objects
// (HNS), one recursive request for the directory (HNS), or the listed
// objects one by one.
enum class RmDeleteStrategy { BottomUp, Direct, Planned };

struct RmContext {
  const agent::GlobalArgs& args;
  const infra::ZibClient& client;
  const cli::RmArgs& rm;
  agent::CommandSetKind command_set = agent::CommandSetKind::Compatibility;
  BatchSettings settings{};
  bool hierarchical_listing = false;
  bool hns = false;
  RmDeleteStrategy strategy = RmDeleteStrategy::Planned;
};

}  // namespace zib::jovzib::handler
