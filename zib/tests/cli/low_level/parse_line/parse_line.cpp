/*
 * Builds a small command tree for tests and runs words through the platform parser. A call puts
 * the program and set words in front, parses against a fresh root, then walks the matches from
 * root to set to group. One entry point turns the group's matches into a command or an error, the
 * other reads a single option value from them.
 */
#include "zib/tests/cli/low_level/parse_line/parse_line.hpp"

#include "agent/global_args.hpp"
#include "platform/cli/parser.hpp"

namespace zib::jovzib::cli::testing {
namespace {

std::vector<std::string> argv_of(const std::vector<std::string>& words) {
  std::vector<std::string> argv = {"jov-storage-uni-cli", "jov-zib"};
  argv.insert(argv.end(), words.begin(), words.end());
  return argv;
}

}  // namespace

platform::cli::CommandDef test_root() {
  platform::cli::CommandDef root("jov-storage-uni-cli");
  agent::global_args_augment(root);
  platform::cli::CommandDef set("jov-zib");
  augment_low_level_groups(set);
  root.subcommand(std::move(set));
  return root;
}

platform::Expected<LowLevelCommand, platform::cli::ParseError> parse_line(
    const std::vector<std::string>& words) {
  platform::cli::CommandDef root = test_root();
  auto matches = platform::cli::parse(root, argv_of(words));
  if (!matches) return platform::Unexpected(std::move(matches.error()));
  const platform::cli::Matches* set = matches->subcommand_matches();
  // Both the set's matches and a group name must be present, because the return below dereferences
  // them.
  if (set == nullptr || !set->subcommand_name()) {
    return platform::Unexpected(platform::cli::make_parse_error(
        platform::cli::ParseErrorKind::MissingSubcommand, "no group"));
  }
  return low_level_command_from_matches(*set->subcommand_name(), *set->subcommand_matches());
}

// Parses the words anew, so it needs no earlier parse_line call. A refused line and a line without
// a group both give nullopt.
std::optional<std::string> set_level_value(const std::vector<std::string>& words,
                                           const std::string& id) {
  platform::cli::CommandDef root = test_root();
  auto matches = platform::cli::parse(root, argv_of(words));
  if (!matches) return std::nullopt;
  const platform::cli::Matches* set = matches->subcommand_matches();
  if (set == nullptr || set->subcommand_matches() == nullptr) return std::nullopt;
  return set->subcommand_matches()->get_one(id);
}

}  // namespace zib::jovzib::cli::testing
