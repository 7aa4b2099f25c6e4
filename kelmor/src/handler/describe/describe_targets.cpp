/*
 * Gives the describe path a command's description and a check of the targets it was called with.
 * The description comes from the command table, with a fixed record for names the table lacks. The
 * target check visits the command variant, passes the arguments to the matching validator and
 * keeps only success or the error. cp_transfer_mode stands apart and names the checkpoint mode
 * that a cp call's flags and endpoints lead to.
 */
#include "kelmor/src/handler/describe/describe_targets.hpp"

#include "kelmor/src/cli/command_label.hpp"
#include "kelmor/src/handler/describe/command_table.hpp"
#include "kelmor/src/handler/targets/target_checks.hpp"
#include "kelmor/src/handler/targets/targets.hpp"

namespace zib::kelmor::handler {

namespace {

using agent::CliError;
using platform::Unexpected;
using Check = platform::Expected<void, CliError>;

// std::visit needs the same return type from every overload, so the resolved value is dropped and
// only the error is passed on.
template <typename T>
Check discard(platform::Expected<T, CliError> result) {
  if (!result) return Unexpected(std::move(result).error());
  return {};
}

struct TargetCheck {
  Check operator()(const cli::CpArgs& a) const {
    return validate_transfer_endpoints("jov-kelmor cp", a.source, a.destination);
  }
  Check operator()(const cli::MvArgs& a) const {
    return validate_transfer_endpoints("jov-kelmor mv", a.source, a.destination);
  }
  Check operator()(const cli::SyncArgs& a) const {
    return validate_transfer_endpoints("jov-kelmor sync", a.source, a.destination);
  }
  Check operator()(const cli::CreateArgs& a) const { return discard(validate_crt_target(a)); }
  Check operator()(const cli::DeleteArgs& a) const { return discard(validate_del_target(a)); }
  Check operator()(const cli::StatArgs& a) const {
    const cli::DriveTargetArgs& t = a.target;
    // With no target part given, the error is raised here, so the message can name stat and the
    // kinds of target it takes.
    if (!t.path && !t.instance && !t.space && !t.folder && !t.file) {
      return Unexpected(CliError::validation(
          "jov-kelmor stat requires an instance, space, file, or folder target"));
    }
    return discard(resolve_namespace_target(target_inputs(t), false));
  }
  Check operator()(const cli::DuArgs& a) const {
    return discard(resolve_target(target_inputs(a.target)));
  }
  Check operator()(const cli::FindArgs& a) const {
    return discard(resolve_target(target_inputs(a.target)));
  }
  Check operator()(const cli::CatArgs& a) const {
    auto uri = resolve_target(target_inputs(a.target));
    if (!uri) return Unexpected(std::move(uri).error());
    // Two stages: the target must first resolve, and the resulting URI must then name a file.
    return discard(require_file_target(std::move(uri).value()));
  }
  Check operator()(const cli::PutArgs& a) const { return discard(resolve_file_target(a.target)); }
  Check operator()(const cli::MkdirArgs& a) const {
    // A path decides alone; the separate flags are not looked at when it is present.
    if (a.target.path) return discard(parse_kelmor_uri(*a.target.path, false));
    if (!a.target.instance || !a.target.space || !a.target.folder) {
      return Unexpected(CliError::validation(
          "jov-kelmor mkdir requires kelmor://instance/space/folder or --instance --space "
          "--folder"));
    }
    return {};
  }
  // Catches the command types without an overload of their own and accepts them, so a newly added
  // command passes unchecked until it gets one.
  template <typename Other>
  Check operator()(const Other&) const {
    return {};
  }
};

}  // namespace

agent::CommandDescription high_level_command_description(const cli::KelmorCommand& command,
                                                         std::string_view prefix) {
  if (std::optional<agent::CommandDescription> row = kelmor_command_table(cli::kelmor_command_name(command), prefix)) {
    return *row;
  }
  agent::CommandDescription fallback;
  fallback.command = "jov-kelmor";
  fallback.description = "Unknown high-level command";
  fallback.layer = agent::CommandLayer::HighLevel;
  fallback.risk_level = agent::RiskLevel::Low;
  fallback.supports_dry_run = false;
  fallback.supports_pipe = false;
  return fallback;
}

Check resolve_describe_targets(const cli::KelmorCommand& command) {
  return std::visit(TargetCheck{}, command);
}

// The order of the tests matters. Recursion is tested before the endpoints, so a recursive copy
// between two remote paths reports "recursive_item_manifest". The test for two remote ends must
// precede the single ones, or such a copy would report "range_download".
std::string cp_transfer_mode(const cli::CpArgs& args) {
  if (!args.checkpoint) return "disabled";
  if (args.recursive) return "recursive_item_manifest";
  const bool from_remote = is_remote_text(args.source);
  const bool to_remote = is_remote_text(args.destination);
  if (from_remote && to_remote) return "remote_copy_not_supported";
  if (from_remote) return "range_download";
  if (to_remote) return "multipart_upload";
  // Reached only when both ends are local.
  return "invalid_transfer";
}

}  // namespace zib::kelmor::handler
