#include "zibcli/src/handler/high_level/zib_cli_high_level.hpp"

#include <string>
#include <string_view>
#include <utility>

#include "handler_common/high_level_dispatch.hpp"
#include "platform/base/type_list.hpp"
#include "zib/src/handler/high_level/high_level_entry.hpp"

namespace zib::zibcli::handler {
namespace {

namespace zc = jovzib::cli;
using agent::CliError;
using platform::Unexpected;
using Check = platform::Expected<void, CliError>;

Check refuse_storage_class(const std::optional<std::string>& storage_class, std::string_view command) {
  if (!storage_class) return {};
  return Unexpected(CliError::validation(std::string(command) + " does not support --storage-class"));
}

Check refuse_flat_listing(const std::optional<zc::RecursiveListMode>& mode) {
  if (!mode || *mode == zc::RecursiveListMode::Hierarchical) return {};
  const std::string name = *mode == zc::RecursiveListMode::Auto ? "auto" : "flat";
  return Unexpected(CliError::validation(
      "zib-cli recursive listing only supports delimiter=\"/\"; --recursive-list-mode " + name +
      " is not supported"));
}

Check refuse_transfer_options(const zc::TransferFields& transfer, std::string_view command) {
  if (auto refused = refuse_storage_class(transfer.storage_class, command); !refused) return refused;
  return refuse_flat_listing(transfer.recursive_list_mode);
}

// The twelve commands, in the set's order. Each one's checks follow: what it
// refuses on this set (`command` names it, "zib cp"), and the object-storage
// command it runs as. A command in the list without its checks does not
// compile.
using HighLevelCommands =
    platform::TypeList<zc::CpArgs, zc::MvArgs, zc::SyncArgs, zc::MkdirArgs, cli::RmArgs, zc::LsArgs, zc::StatArgs,
                       zc::DuArgs, zc::FindArgs, zc::CatArgs, zc::PutArgs, zc::PresignArgs>;

Check refused_options(const zc::CpArgs& cp, std::string_view command) { return refuse_transfer_options(cp, command); }
Check refused_options(const zc::MvArgs& mv, std::string_view command) { return refuse_transfer_options(mv, command); }
Check refused_options(const zc::SyncArgs& sync, std::string_view command) {
  return refuse_transfer_options(sync, command);
}
Check refused_options(const zc::MkdirArgs&, std::string_view) { return {}; }
Check refused_options(const cli::RmArgs& rm, std::string_view) { return refuse_flat_listing(rm.recursive_list_mode); }
Check refused_options(const zc::LsArgs& ls, std::string_view) {
  if (ls.path || ls.bucket) return {};
  return Unexpected(CliError::validation(
      "zib-cli ls only supports object listing; provide zib://bucket/prefix or --bucket "
      "BUCKET"));
}
Check refused_options(const zc::StatArgs&, std::string_view) { return {}; }
Check refused_options(const zc::DuArgs&, std::string_view) { return {}; }
Check refused_options(const zc::FindArgs& find, std::string_view command) {
  return refuse_storage_class(find.storage_class, command);
}
Check refused_options(const zc::CatArgs&, std::string_view) { return {}; }
Check refused_options(const zc::PutArgs& put, std::string_view command) {
  return refuse_storage_class(put.storage_class, command);
}
Check refused_options(const zc::PresignArgs&, std::string_view) { return {}; }

// This set's rm has options of its own; the object-storage rm takes the
// rest.
zc::ZibCommand object_storage_command(cli::RmArgs rm) {
  zc::RmArgs converted;
  static_cast<zc::BatchFields&>(converted) = std::move(static_cast<zc::BatchFields&>(rm));
  converted.all_versions = rm.all_versions;
  converted.include_uploads = rm.include_uploads;
  return converted;
}
// Every other command shares the object-storage set's options.
template <typename Args>
zc::ZibCommand object_storage_command(Args args) {
  return zc::ZibCommand{std::move(args)};
}

}  // namespace

agent::GlobalArgs in_compatibility_set(const agent::GlobalArgs& args) {
  agent::GlobalArgs run_args = args;
  run_args.run.set = agent::CommandSetKind::Compatibility;
  return run_args;
}

namespace {

// The options in this set with the policy of its high-level commands as
// well: level-by-level listings and planned deletes.
agent::GlobalArgs compatibility_run(const agent::GlobalArgs& args) {
  agent::GlobalArgs run_args = in_compatibility_set(args);
  run_args.run.force_hierarchical_listing = true;
  run_args.run.force_fns_delete = true;
  return run_args;
}

}  // namespace

bool is_zib_cli_high_level(const cli::ZibCliCommand& command) {
  return handler_common::is_high_level_command<HighLevelCommands>(command);
}

namespace {

using ObjectStorageCommand = platform::Expected<zc::ZibCommand, CliError>;

// The object-storage command a high-level command stands for, once its
// options pass this set's refusals.
ObjectStorageCommand object_storage_command_of(const cli::ZibCliCommand& command, std::string_view path) {
  return handler_common::visit_high_level_command<HighLevelCommands, ObjectStorageCommand>(
      command, [&](const auto& args) -> ObjectStorageCommand {
        if (auto valid = refused_options(args, path); !valid) return Unexpected(std::move(valid.error()));
        return object_storage_command(args);
      });
}

}  // namespace

HighLevelOutcome handle_zib_cli_high_level(const agent::GlobalArgs& args,
                                           cli::ZibCliCommand command) {
  return handle_zib_cli_high_level(args, std::move(command),
                                   jovzib::handler::handle_zib_high_level_command);
}

HighLevelOutcome handle_zib_cli_high_level(const agent::GlobalArgs& args,
                                           cli::ZibCliCommand command,
                                           const HighLevelRunner& runner) {
  const std::string path = cli::zib_cli_command_path(command);
  if (!is_zib_cli_high_level(command)) {
    return Unexpected(CliError::validation(path + " is not a high-level ZIB command"));
  }
  ObjectStorageCommand converted = object_storage_command_of(command, path);
  if (!converted) return Unexpected(std::move(converted.error()));
  return runner(compatibility_run(args), *converted);
}

}  // namespace zib::zibcli::handler
