#include "zib/src/handler/listing/listing_modes.hpp"

#include <string>

#include "zib/src/handler/run_setup/command_label.hpp"
#include "agent/command_set_kind.hpp"

namespace zib::jovzib::handler {

namespace {

using platform::Unexpected;

std::string mode_word(cli::ZibRecursiveDeleteMode mode) {
  return mode == cli::ZibRecursiveDeleteMode::Direct ? "direct" : "bottom-up";
}

}  // namespace

bool hierarchical_listing_mode(const agent::RunContext& run, bool bucket_is_hns,
                               std::optional<cli::RecursiveListMode> mode) {
  if (run.force_hierarchical_listing) return true;
  if (run.set == agent::CommandSetKind::Compatibility) return true;
  switch (mode.value_or(cli::RecursiveListMode::Auto)) {
    case cli::RecursiveListMode::Flat: return false;
    case cli::RecursiveListMode::Hierarchical: return true;
    case cli::RecursiveListMode::Auto: break;
  }
  return bucket_is_hns;
}

platform::Expected<std::optional<cli::ZibRecursiveDeleteMode>, agent::CliError>
resolve_recursive_delete_mode(const agent::RunContext& run, bool bucket_is_hns,
                              std::optional<cli::ZibRecursiveDeleteMode> option) {
  using Mode = std::optional<cli::ZibRecursiveDeleteMode>;
  if (run.force_fns_delete) {
    if (!option) return Mode{};
    return Unexpected(agent::CliError::validation(
        "zib-cli recursive delete uses FNS-style planned object deletes; "
        "--recursive-delete-mode " + mode_word(*option) + " is not supported"));
  }
  if (bucket_is_hns) return Mode(option.value_or(cli::ZibRecursiveDeleteMode::BottomUp));
  if (option) {
    return Unexpected(agent::CliError::validation(set_command(run, "rm") + " --recursive-delete-mode " +
                                                  mode_word(*option) + " is only supported for HNS buckets"));
  }
  return Mode{};
}

}  // namespace zib::jovzib::handler
