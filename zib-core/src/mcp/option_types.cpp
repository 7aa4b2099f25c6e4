/*
 * Finds the argument definition behind a parameter name and derives a JSON type from it.
 * parameter_json_type walks the command path through find_command_parameter_arg, which calls
 * find_parameter_arg at each level, and passes the hit to option_json_type. Parsers are opaque
 * functions here, so their type is found by feeding them sample texts and watching what they
 * accept.
 */
#include "mcp/option_types.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace zib::mcp {
namespace {

bool accepts(const platform::cli::ValueParser& parser, std::string_view text) {
  return static_cast<bool>(parser(text));
}

// The option's values are numbers when its parser takes a plain number and
// refuses words (a yes/no value among them) and numbers with a unit.
bool parses_numbers_only(const platform::cli::ValueParser& parser) {
  // Several sizes, because a parser may enforce a range: one that takes 100 to 500 refuses "1" and
  // "7" but accepts "100", and one hit is enough.
  constexpr std::array<std::string_view, 4> kNumbers = {"1", "7", "100", "1000"};
  constexpr std::array<std::string_view, 5> kWords = {"x", "yes", "true", "7k", "7MB"};
  const bool takes_number = std::any_of(kNumbers.begin(), kNumbers.end(),
                                        [&](std::string_view text) { return accepts(parser, text); });
  return takes_number && std::none_of(kWords.begin(), kWords.end(),
                                      [&](std::string_view text) { return accepts(parser, text); });
}

std::string underscored(std::string_view name) {
  std::string out(name);
  std::replace(out.begin(), out.end(), '-', '_');
  return out;
}

std::string_view option_json_type(const platform::cli::ArgDef& arg) {
  if (arg.action() == platform::cli::ArgAction::SetTrue) return "boolean";
  if (arg.action() == platform::cli::ArgAction::Count) return "integer";
  const platform::cli::ValueParser& parser = arg.value_parser();
  // The parser must be known to be set before it is probed, so this order matters. A fixed list of
  // values stays "string" even if the values look like numbers.
  if (!parser || !arg.possible_values().empty() || !parses_numbers_only(parser)) return "string";
  return accepts(parser, "1.5") ? "number" : "integer";
}

}  // namespace

const platform::cli::ArgDef* find_parameter_arg(const platform::cli::CommandDef& command, std::string_view name) {
  for (const platform::cli::ArgDef& arg : command.args()) {
    if (!arg.is_positional() && arg.answers_to_long(name)) return &arg;
  }
  // A second pass, so a long name on a later argument wins over an id match on an earlier one.
  // Positional arguments can be found only here.
  const std::string id = underscored(name);
  for (const platform::cli::ArgDef& arg : command.args()) {
    if (underscored(arg.id()) == id) return &arg;
  }
  return nullptr;
}

const platform::cli::ArgDef* find_command_parameter_arg(const platform::cli::CommandDef& root,
                                                        std::string_view path, std::string_view name) {
  const platform::cli::CommandDef* at = &root;
  const platform::cli::ArgDef* global = nullptr;
  // The first word stands for the root itself and is skipped. For "a bc d" the walk looks up "bc"
  // (from 2, end 4) and then "d" (from 5, no further space).
  std::size_t start = path.find(' ');
  while (true) {
    if (const platform::cli::ArgDef* arg = find_parameter_arg(*at, name); arg != nullptr && arg->is_global()) {
      // Overwritten on the way down, so the global nearest to the final command wins.
      global = arg;
    }
    if (start == std::string_view::npos) break;
    const std::size_t from = start + 1;
    const std::size_t end = path.find(' ', from);
    const platform::cli::CommandDef* below =
        at->find_subcommand(path.substr(from, end == std::string_view::npos ? end : end - from));
    if (below == nullptr) break;
    at = below;
    start = end;
  }
  if (const platform::cli::ArgDef* own = find_parameter_arg(*at, name)) return own;
  return global;
}

std::string_view parameter_json_type(const platform::cli::CommandDef& root, std::string_view path,
                                     std::string_view name) {
  const platform::cli::ArgDef* arg = find_command_parameter_arg(root, path, name);
  return arg == nullptr ? std::string_view("string") : option_json_type(*arg);
}

}  // namespace zib::mcp
