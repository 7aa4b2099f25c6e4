#include "kelmor/src/cli/command_label.hpp"

#include <string_view>
#include <type_traits>

namespace zib::kelmor::cli {
namespace {

constexpr std::string_view kPrefix = "jov-kelmor ";

std::string label(std::string_view words) { return std::string(kPrefix) + std::string(words); }

std::string auth_label(const AuthCommand& command) {
  if (!command.action) return label("auth");
  return std::visit(
      [](const auto& action) -> std::string {
        using Action = std::decay_t<decltype(action)>;
        if constexpr (std::is_same_v<Action, AuthStatus>) return label("auth status");
        if constexpr (std::is_same_v<Action, LoginArgs>) return label("auth login");
        if constexpr (std::is_same_v<Action, AuthLogout>) return label("auth logout");
      },
      *command.action);
}

std::string config_label(const ConfigCommand& command) {
  if (!command.action) return label("config");
  return std::visit(
      [](const auto& action) -> std::string {
        using Action = std::decay_t<decltype(action)>;
        if constexpr (std::is_same_v<Action, ConfigInit>) return label("config init");
        if constexpr (std::is_same_v<Action, ConfigShow>) return label("config show");
        if constexpr (std::is_same_v<Action, ConfigSet>) return label("config set");
      },
      *command.action);
}

std::string skill_label(const SkillCommand& command) {
  if (std::holds_alternative<SkillList>(command.action)) return label("skill list");
  return label("skill export");
}

// The command word of each plain alternative.
template <typename Record>
constexpr std::string_view command_word() {
  if constexpr (std::is_same_v<Record, CpArgs>) return "cp";
  if constexpr (std::is_same_v<Record, MvArgs>) return "mv";
  if constexpr (std::is_same_v<Record, SyncArgs>) return "sync";
  if constexpr (std::is_same_v<Record, CreateArgs>) return "crt";
  if constexpr (std::is_same_v<Record, MkdirArgs>) return "mkdir";
  if constexpr (std::is_same_v<Record, DeleteArgs>) return "del";
  if constexpr (std::is_same_v<Record, RmArgs>) return "rm";
  if constexpr (std::is_same_v<Record, LsArgs>) return "ls";
  if constexpr (std::is_same_v<Record, StatArgs>) return "stat";
  if constexpr (std::is_same_v<Record, CatArgs>) return "cat";
  if constexpr (std::is_same_v<Record, DuArgs>) return "du";
  if constexpr (std::is_same_v<Record, FindArgs>) return "find";
  if constexpr (std::is_same_v<Record, PutArgs>) return "put";
  if constexpr (std::is_same_v<Record, CapabilitiesArgs>) return "capabilities";
  if constexpr (std::is_same_v<Record, CompletionArgs>) return "completion";
  if constexpr (std::is_same_v<Record, ServeArgs>) return "serve";
  if constexpr (std::is_same_v<Record, DoctorArgs>) return "doctor";
  return {};
}

}  // namespace

std::string kelmor_command_name(const KelmorCommand& command) {
  return std::visit(
      [](const auto& record) -> std::string {
        using Record = std::decay_t<decltype(record)>;
        if constexpr (std::is_same_v<Record, ApiArgs>) {
          return label("api " + record.group + " " + record.action);
        } else if constexpr (std::is_same_v<Record, ConfigCommand>) {
          return config_label(record);
        } else if constexpr (std::is_same_v<Record, SkillCommand>) {
          return skill_label(record);
        } else if constexpr (std::is_same_v<Record, AuthCommand>) {
          return auth_label(record);
        } else {
          static_assert(!command_word<Record>().empty(), "every command has a word");
          return label(command_word<Record>());
        }
      },
      command);
}

}  // namespace zib::kelmor::cli
