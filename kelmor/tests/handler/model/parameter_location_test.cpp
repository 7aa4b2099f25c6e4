// Every parameter of the drive catalog sits where the parser takes it: a
// value the command line takes as a positional word is at the path location,
// one it takes as --name is a flag.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "kelmor/src/handler/model/catalog.hpp"
#include "kelmor/src/handler/model/command_parameters.hpp"
#include "mcp/option_types.hpp"

namespace zib::kelmor::handler {
namespace {

using agent::ParameterLocation;
using platform::cli::ArgDef;
using platform::cli::CommandDef;

// Parameters that stand for the word choosing a subcommand ("auth login"):
// positional on the command line, with no argument of their own.
struct SubcommandWord {
  std::string_view command;
  std::string_view name;
};
constexpr SubcommandWord kSubcommandWords[] = {{"jov-kelmor auth", "action"}};

bool is_subcommand_word(std::string_view command, std::string_view name) {
  for (const SubcommandWord& word : kSubcommandWords) {
    if (word.command == command && word.name == name) return true;
  }
  return false;
}

// The parser's definition of a catalog command ("jov-kelmor auth").
const CommandDef* parsed_command(std::string_view command) {
  const CommandDef* at = &kelmor_parser_definition();
  std::string_view words = command.substr(kKelmorCommandPrefix.size());
  while (at != nullptr && !words.empty()) {
    const std::size_t blank = words.find(' ');
    at = at->find_subcommand(words.substr(0, blank));
    words = blank == std::string_view::npos ? std::string_view() : words.substr(blank + 1);
  }
  return at;
}

// The argument a parameter stands for: the command's own or a global one
// above it, else an option of one of its subcommands (auth login's
// --instance); nullptr when the parser has none.
const ArgDef* parsed_argument(std::string_view command, std::string_view name) {
  if (const ArgDef* arg = mcp::find_command_parameter_arg(kelmor_parser_definition(), command, name)) return arg;
  const CommandDef* parsed = parsed_command(command);
  if (parsed == nullptr) return nullptr;
  for (const CommandDef& subcommand : parsed->subcommands()) {
    if (const ArgDef* arg = mcp::find_parameter_arg(subcommand, name)) return arg;
  }
  return nullptr;
}

// Where the parser takes the parameter; nullopt when it does not know it.
std::optional<ParameterLocation> parsed_location(std::string_view command, std::string_view name) {
  if (is_subcommand_word(command, name)) {
    const CommandDef* parsed = parsed_command(command);
    if (parsed == nullptr || parsed->subcommands().empty()) return std::nullopt;
    return ParameterLocation::Path;
  }
  const ArgDef* arg = parsed_argument(command, name);
  if (arg == nullptr) return std::nullopt;
  return arg->is_positional() ? ParameterLocation::Path : ParameterLocation::Flag;
}

TEST(KelmorParameterLocation, EveryCatalogParameterSitsWhereTheParserTakesIt) {
  std::vector<std::string> positional;
  for (const agent::CommandModelEntry& entry : kelmor_command_catalog()) {
    ASSERT_NE(parsed_command(entry.command), nullptr) << entry.command;
    for (const agent::CommandModelParameter& row : entry.parameters) {
      const std::string where = std::string(entry.command) + " " + std::string(row.name);
      const std::optional<ParameterLocation> parsed = parsed_location(entry.command, row.name);
      ASSERT_TRUE(parsed.has_value()) << where << " names no argument of the parser";
      EXPECT_EQ(agent::parameter_location_name(row.location), agent::parameter_location_name(*parsed)) << where;
      if (row.location == ParameterLocation::Path) positional.push_back(where);
    }
  }
  EXPECT_EQ(positional, (std::vector<std::string>{
                            "jov-kelmor cp source", "jov-kelmor cp destination", "jov-kelmor mv source",
                            "jov-kelmor mv destination", "jov-kelmor sync source", "jov-kelmor sync destination",
                            "jov-kelmor crt path", "jov-kelmor del path", "jov-kelmor rm path", "jov-kelmor ls path",
                            "jov-kelmor du path", "jov-kelmor find path", "jov-kelmor put path",
                            "jov-kelmor api group", "jov-kelmor api action", "jov-kelmor completion shell",
                            "jov-kelmor auth action"}));
}

}  // namespace
}  // namespace zib::kelmor::handler
