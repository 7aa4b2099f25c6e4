#include "zibcli/src/handler/high_level/zib_cli_high_level.hpp"

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "zib/src/handler/high_level/high_level_entry.hpp"

namespace zib::zibcli::handler {
namespace {

namespace zc = jovzib::cli;
using agent::CliError;
using platform::Unexpected;
using Check = platform::Expected<void, CliError>;

Check refuse_storage_class(const std::optional<std::string>& storage_class,
                           const cli::ZibCliCommand& command) {
  if (!storage_class) return {};
  return Unexpected(CliError::validation(cli::zib_cli_command_path(command) +
                                         " does not support --storage-class"));
}

Check refuse_flat_listing(const std::optional<zc::RecursiveListMode>& mode) {
  if (!mode || *mode == zc::RecursiveListMode::Hierarchical) return {};
  const std::string name = *mode == zc::RecursiveListMode::Auto ? "auto" : "flat";
  return Unexpected(CliError::validation(
      "zib-cli recursive listing only supports delimiter=\"/\"; --recursive-list-mode " + name +
      " is not supported"));
}

zc::RmArgs to_zib_rm(cli::RmArgs rm) {
  zc::RmArgs converted;
  static_cast<zc::BatchFields&>(converted) = std::move(static_cast<zc::BatchFields&>(rm));
  converted.all_versions = rm.all_versions;
  converted.include_uploads = rm.include_uploads;
  return converted;
}

template <typename T>
constexpr bool kIsTransfer =
    std::is_same_v<T, zc::CpArgs> || std::is_same_v<T, zc::MvArgs> || std::is_same_v<T, zc::SyncArgs>;

template <typename T>
constexpr bool kIsHighLevel =
    kIsTransfer<T> || std::is_same_v<T, zc::MkdirArgs> || std::is_same_v<T, cli::RmArgs> ||
    std::is_same_v<T, zc::LsArgs> || std::is_same_v<T, zc::StatArgs> ||
    std::is_same_v<T, zc::DuArgs> || std::is_same_v<T, zc::FindArgs> ||
    std::is_same_v<T, zc::CatArgs> || std::is_same_v<T, zc::PutArgs> ||
    std::is_same_v<T, zc::PresignArgs>;

}  // namespace

agent::GlobalArgs on_compatibility_surface(const agent::GlobalArgs& args) {
  agent::GlobalArgs run_args = args;
  run_args.run.set = agent::CommandSetKind::Compatibility;
  return run_args;
}

agent::GlobalArgs compatibility_run(const agent::GlobalArgs& args) {
  agent::GlobalArgs run_args = on_compatibility_surface(args);
  run_args.run.force_hierarchical_listing = true;
  run_args.run.force_fns_delete = true;
  return run_args;
}

bool is_zib_cli_high_level(const cli::ZibCliCommand& command) {
  return std::visit([](const auto& args) { return kIsHighLevel<std::decay_t<decltype(args)>>; },
                    command);
}

Check validate_zib_cli_high_level(const cli::ZibCliCommand& command) {
  return std::visit(
      [&](const auto& args) -> Check {
        using T = std::decay_t<decltype(args)>;
        if constexpr (kIsTransfer<T>) {
          if (auto refused = refuse_storage_class(args.storage_class, command); !refused) {
            return refused;
          }
          return refuse_flat_listing(args.recursive_list_mode);
        } else if constexpr (std::is_same_v<T, cli::RmArgs>) {
          return refuse_flat_listing(args.recursive_list_mode);
        } else if constexpr (std::is_same_v<T, zc::LsArgs>) {
          if (args.path || args.bucket) return {};
          return Unexpected(CliError::validation(
              "zib-cli ls only supports object listing; provide zib://bucket/prefix or --bucket "
              "BUCKET"));
        } else if constexpr (std::is_same_v<T, zc::FindArgs> || std::is_same_v<T, zc::PutArgs>) {
          return refuse_storage_class(args.storage_class, command);
        } else {
          return {};
        }
      },
      command);
}

std::optional<zc::ZibCommand> zib_cli_to_zib_command(cli::ZibCliCommand command) {
  return std::visit(
      [](auto&& args) -> std::optional<zc::ZibCommand> {
        using T = std::decay_t<decltype(args)>;
        if constexpr (std::is_same_v<T, cli::RmArgs>) {
          return zc::ZibCommand{to_zib_rm(std::move(args))};
        } else if constexpr (kIsHighLevel<T>) {
          return zc::ZibCommand{std::move(args)};
        } else {
          return std::nullopt;
        }
      },
      std::move(command));
}

HighLevelOutcome handle_zib_cli_high_level(const agent::GlobalArgs& args,
                                           cli::ZibCliCommand command) {
  return handle_zib_cli_high_level(args, std::move(command),
                                   jovzib::handler::handle_zib_high_level_command);
}

HighLevelOutcome handle_zib_cli_high_level(const agent::GlobalArgs& args,
                                           cli::ZibCliCommand command,
                                           const HighLevelRunner& runner) {
  if (auto valid = validate_zib_cli_high_level(command); !valid) {
    return Unexpected(std::move(valid.error()));
  }
  const std::string path = cli::zib_cli_command_path(command);
  std::optional<zc::ZibCommand> converted = zib_cli_to_zib_command(std::move(command));
  if (!converted) {
    return Unexpected(CliError::validation(path + " is not a high-level ZIB command"));
  }
  return runner(compatibility_run(args), *converted);
}

}  // namespace zib::zibcli::handler
