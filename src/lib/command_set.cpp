/*
 * Turns a program path into the bare name the program was started under, and gives a command set
 * its product name, example prefixes and fallback variables. The names sit in one switch that both
 * the User-Agent name and the example prefixes read, so a renamed program is changed in one place.
 * Nothing here keeps state between calls.
 */
#include "lib/command_set.hpp"

#include "lib/entry.hpp"
#include "zibcli/src/cli/zib_cli_command.hpp"

namespace zib::uni {
namespace {

struct SetNames {
  std::string_view user_agent_name;
  std::string_view wob_zib_prefix;
  std::string_view zib_prefix;
  std::string_view kelmor_prefix;
};

// Values are given by position, in the field order of SetNames. Umbrella leaves the switch for the
// final return, which also serves a value outside the enumeration.
SetNames names_of(CommandSetKind kind) {
  switch (kind) {
    case CommandSetKind::ObjectStorage:
      return {"jov-zib-cli", "jov-storage-uni-cli zib", "jov-zib-cli",
              "jov-storage-uni-cli jov-kelmor"};
    case CommandSetKind::Compatibility:
      return {"zib-cli", "zib-cli", "jov-storage-uni-cli jov-zib",
              "jov-storage-uni-cli jov-kelmor"};
    case CommandSetKind::Drive:
      return {"jov-kelmor-cli", "jov-storage-uni-cli zib", "jov-storage-uni-cli jov-zib",
              "jov-kelmor-cli"};
    case CommandSetKind::Umbrella:
      break;
  }
  return {"jov-storage-uni-cli", "jov-storage-uni-cli zib", "jov-storage-uni-cli jov-zib",
          "jov-storage-uni-cli jov-kelmor"};
}

bool is_separator(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::string invocation_name(std::string_view program_path) {
  while (!program_path.empty() && is_separator(program_path.back())) program_path.remove_suffix(1);
  std::size_t cut = program_path.find_last_of("/\\");
  std::string_view file = cut == std::string_view::npos ? program_path : program_path.substr(cut + 1);
  if (file.empty() || file == "." || file == "..") return std::string(kUmbrellaName);
  std::size_t dot = file.rfind('.');
  // A leading dot starts no extension: ".zib" stays whole, while "/bin/zib.tar.gz" gives
  // "zib.tar".
  if (dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
  return std::string(file);
}

// The view outlives the temporary SetNames because it points at a string literal.
std::string_view user_agent_name(CommandSetKind kind) { return names_of(kind).user_agent_name; }

agent::ExamplePrefixes example_prefixes_for(CommandSetKind started_as) {
  SetNames values = names_of(started_as);
  return {std::string(values.wob_zib_prefix), std::string(values.zib_prefix),
          std::string(values.kelmor_prefix)};
}

agent::GlobalArgVariables global_arg_variables(std::optional<CommandSetKind> kind) {
  if (kind == CommandSetKind::Compatibility) return zibcli::cli::kZibCliGlobalVariables;
  return {};
}

}  // namespace zib::uni
