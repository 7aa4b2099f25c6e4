#pragma once

// The settings of one `rm --recursive` run, resolved once before the first
// delete and handed to every recursive path.

#include <cstdint>
#include <optional>
#include <string>

#include "agent/global_args.hpp"
#include "infra/client/zib_client.hpp"
#include "zib/src/cli/zib_command.hpp"
#include "zib/src/handler/common/config_binary_kind.hpp"
#include "zib/src/handler/common/targets.hpp"

namespace zib::jovzib::handler {

// How a recursive rm deletes: children before their directory objects
// (HNS), one recursive request for the directory (HNS), or the listed
// objects one by one.
enum class RmDeleteStrategy { BottomUp, Direct, Planned };

struct RmContext {
  const agent::GlobalArgs& args;
  const infra::ZibClient& client;
  const cli::RmArgs& rm;
  ConfigBinaryKind surface = ConfigBinaryKind::Zib;
  std::string bucket{};
  std::optional<std::string> prefix{};  // "dir/" form; none for the whole bucket
  std::string target{};                 // the target as given, shown as `path`
  std::optional<std::string> report_path{};
  std::optional<std::string> manifest_path{};  // none with --no-manifest
  bool progress = false;
  bool list_echo = false;
  std::uint64_t batch_concurrency = 1;
  std::uint64_t list_concurrency = 1;
  bool hierarchical_listing = false;
  bool hns = false;
  RmDeleteStrategy strategy = RmDeleteStrategy::Planned;
};

}  // namespace zib::jovzib::handler
