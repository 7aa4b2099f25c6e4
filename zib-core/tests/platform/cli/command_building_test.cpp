#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/command_chain.hpp"
#include "platform/cli/command_list.hpp"

namespace zib::platform::cli::testing {
namespace {

std::vector<std::string> ids_of(const std::vector<const ArgDef*>& args) {
  std::vector<std::string> ids;
  for (const ArgDef* arg : args) ids.push_back(arg->id());
  return ids;
}

CommandDef chain_tree() {
  CommandDef root{"root"};
  root.arg(ArgDef::option("profile").long_name("profile").global());
  root.arg(ArgDef::flag("quiet").long_name("quiet").global());
  CommandDef set{"set"};
  set.arg(ArgDef::option("region").long_name("region").global());
  CommandDef leaf{"leaf"};
  leaf.arg(ArgDef::flag("quiet").long_name("quiet"));
  leaf.arg(ArgDef::positional("path"));
  set.subcommand(std::move(leaf));
  root.subcommand(std::move(set));
  return root;
}

// The arguments in force are worked out once per chain; a chain copied from
// one that was already asked, then extended, answers for its new command.
TEST(CommandChainTest, ArgumentsInForceFollowEveryPush) {
  const CommandDef root = chain_tree();
  CommandChain chain(root);
  EXPECT_EQ(ids_of(chain.args_in_force()), (std::vector<std::string>{"profile", "quiet"}));
  ASSERT_NE(chain.find_long("quiet"), nullptr);

  CommandChain at_set = chain;
  at_set.push(*root.find_subcommand("set"));
  EXPECT_EQ(ids_of(at_set.args_in_force()),
            (std::vector<std::string>{"region", "profile", "quiet"}));
  ASSERT_NE(at_set.find_long("region"), nullptr);
  EXPECT_EQ(chain.find_long("region"), nullptr);

  CommandChain at_leaf = at_set;
  at_leaf.push(*root.find_subcommand("set")->find_subcommand("leaf"));
  // The leaf's own `quiet` shadows the root's.
  EXPECT_EQ(ids_of(at_leaf.args_in_force()),
            (std::vector<std::string>{"quiet", "path", "profile", "region"}));
  EXPECT_EQ(at_leaf.find_long("quiet"), &at_leaf.own_args().front());
  EXPECT_EQ(ids_of(CommandChain::resolve(root, {"set", "leaf"}).args_in_force()),
            ids_of(at_leaf.args_in_force()));
}

struct Listed {};

void define_plain(CommandDef&) {}
Expected<Listed, ParseError> read_plain(const Matches&) { return Listed{}; }

constexpr std::array<CommandRow<Listed>, 3> kRows = {{
    {"alpha", "First", &define_plain, &read_plain},
    {"beta", "Second", &define_plain, &read_plain},
    {"gamma", "Third", &define_plain, &read_plain},
}};

struct ReachCase {
  std::optional<std::string_view> first_word;
  std::vector<std::string> built;
};

// A run names its command first: only that command is built. Any other first
// word (an option, an unknown word) or none builds every command, so errors
// and help see the whole list.
TEST(CommandListTest, OnlyTheNamedCommandIsBuilt) {
  const std::vector<std::string> all = {"alpha", "beta", "gamma"};
  const std::vector<ReachCase> cases = {
      {"beta", {"beta"}},
      {"gamma", {"gamma"}},
      {"--output", all},
      {"delta", all},
      {"", all},
      {std::nullopt, all},
  };
  for (const ReachCase& c : cases) {
    CommandDef parent{"set"};
    add_listed_commands_reached_by(parent, std::span<const CommandRow<Listed>>(kRows), c.first_word);
    std::vector<std::string> built;
    for (const CommandDef& command : parent.subcommands()) built.push_back(command.name());
    EXPECT_EQ(built, c.built) << (c.first_word ? std::string(*c.first_word) : "(none)");
  }
}

}  // namespace
}  // namespace zib::platform::cli::testing
