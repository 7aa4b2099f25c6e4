#include "zib/src/handler/meta/meta_commands.hpp"

#include <string>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

#include "zib/src/handler/meta/completion.hpp"
#include "zib/src/handler/meta/localize.hpp"
#include "zib/src/registry/describe_metadata.hpp"

namespace zib::jovzib::handler {
namespace {

using platform::Unexpected;

MetaOutcome print(const agent::GlobalArgs& args, const agent::Envelope& envelope,
                  const OutputTarget& target) {
  auto printed = output_result(args, envelope, target);
  if (!printed) return Unexpected(std::move(printed.error()));
  return 0;
}

// The registry's description of `path`, localised when asked for.
MetaOutcome describe_from_registry(const agent::GlobalArgs& args, const std::string& path,
                                   bool chinese, const OutputTarget& target) {
  auto described = registry::describe_command_metadata(path);
  if (!described) {
    return Unexpected(agent::CliError::validation("no metadata registered for " + path));
  }
  nlohmann::json data = agent::to_json(*described);
  if (chinese) localize_zib_output(data);
  return print(args, agent::Envelope::success(path, std::move(data)), target);
}

MetaOutcome not_built(std::string_view label) {
  return Unexpected(agent::CliError::unknown(std::string(label) + " is not available in this build"));
}

}  // namespace

MetaOutcome run_zib_completion(const agent::GlobalArgs& args, const cli::CompletionArgs& cmd,
                               const OutputTarget& target) {
  if (args.describe) return describe_from_registry(args, "jov-zib completion", false, target);
  auto output = generate_completion_script(cmd.shell);
  if (!output) return Unexpected(std::move(output.error()));
  return print(args, agent::Envelope::success("jov-zib completion", to_json(*output)), target);
}

MetaOutcome run_zib_skill(const agent::GlobalArgs& args, const cli::SkillCommand& cmd,
                          const OutputTarget& target) {
  const bool is_list = std::holds_alternative<cli::SkillList>(cmd.subcommand);
  const cli::SkillLanguage language =
      is_list ? std::get<cli::SkillList>(cmd.subcommand).language
              : std::get<cli::SkillExport>(cmd.subcommand).language;
  const std::string path = is_list ? "jov-zib skill list" : "jov-zib skill export";
  if (args.describe) {
    return describe_from_registry(args, path, language == cli::SkillLanguage::Zh, target);
  }
  return not_built(path);
}

std::optional<MetaOutcome> run_zib_meta_command(const agent::GlobalArgs& args,
                                                const cli::ZibCommand& command,
                                                const OutputTarget& target) {
  return std::visit(
      [&](const auto& cmd) -> std::optional<MetaOutcome> {
        using T = std::decay_t<decltype(cmd)>;
        if constexpr (std::is_same_v<T, cli::CompletionArgs>) {
          return run_zib_completion(args, cmd, target);
        } else if constexpr (std::is_same_v<T, cli::SkillCommand>) {
          return run_zib_skill(args, cmd, target);
        } else if constexpr (std::is_same_v<T, cli::CapabilitiesArgs>) {
          return not_built("jov-zib capabilities");
        } else if constexpr (std::is_same_v<T, cli::ApiArgs>) {
          return not_built("jov-zib api");
        } else if constexpr (std::is_same_v<T, cli::ConfigCommand>) {
          return not_built("jov-zib config");
        } else if constexpr (std::is_same_v<T, cli::ServeArgs>) {
          return not_built("jov-zib serve");
        } else if constexpr (std::is_same_v<T, cli::DoctorArgs>) {
          return not_built("jov-zib doctor");
        } else {
          return std::nullopt;
        }
      },
      command);
}

}  // namespace zib::jovzib::handler
