/*
 * Checks the label that kelmor_command_name gives a parsed command, such as "jov-kelmor auth
 * login". One test holds a fixed table of lines and labels. The other walks the definitions
 * returned by kelmor_root, builds a line for each command or action, parses it and expects a label
 * made from the main names. The table pins exact texts without relying on the definitions, and the
 * walk picks up newly defined commands without a new row.
 */
#include "kelmor/src/cli/command_label.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "kelmor_parse_helpers.hpp"

namespace zib::kelmor::cli {
namespace {

using platform::cli::ArgDef;
using platform::cli::CommandDef;
using test_support::joined;
using test_support::kelmor_root;
using test_support::parse_kelmor;

// A value every required positional of the drive's commands accepts.
std::string label_walk_value(const ArgDef& positional) {
  // A positional with listed values refuses other words, so the first listed one is used.
  if (!positional.possible_values().empty()) return positional.possible_values().front().name;
  return "kelmor://inst/space/d/";
}

// The command's word (or alias) followed by a value for each required
// positional.
std::vector<std::string> label_walk_line(const CommandDef& command, const std::string& word) {
  // The line starts with the word as given, perhaps an alias, while the expected label is built
  // from the main name.
  std::vector<std::string> line{word};
  for (const ArgDef& arg : command.args()) {
    // Optional positionals and options are left out, which keeps the line to what the parser
    // insists on, in the order of definition.
    if (arg.is_positional() && arg.is_required()) line.push_back(label_walk_value(arg));
  }
  return line;
}

// Every word by which `command` is reached: its name and its aliases.
std::vector<std::string> label_walk_words(const CommandDef& command) {
  std::vector<std::string> words{command.name()};
  words.insert(words.end(), command.visible_aliases().begin(), command.visible_aliases().end());
  // Hidden aliases are typed too: they must parse and give the main name like visible ones.
  words.insert(words.end(), command.hidden_aliases().begin(), command.hidden_aliases().end());
  return words;
}

void expect_label_walk(const std::vector<std::string>& line, const std::string& label) {
  SCOPED_TRACE(joined(line));
  auto parsed = parse_kelmor(line);
  // A failed parse ends just this helper, so the walk still goes on to the remaining lines.
  ASSERT_TRUE(parsed) << parsed.error().message;
  EXPECT_EQ(kelmor_command_name(parsed->command), label);
}

TEST(KelmorCommandLabel, LabelsNameTheCommandWords) {
  struct Case {
    std::vector<std::string> args;
    std::string label;
  };
  // Operands and options leave no trace in a label: `config set region cn-beijing` gives
  // "jov-kelmor config set". An alias gives the main name, so `skill ls` is labelled "skill list".
  // `api` is the exception, as its two operands belong to the label.
  const std::vector<Case> cases = {
      {{"cp", "a", "b", "--recursive"}, "jov-kelmor cp"},
      {{"mv", "a", "b"}, "jov-kelmor mv"},
      {{"sync", "a", "b", "--delete"}, "jov-kelmor sync"},
      {{"crt", "kelmor://inst"}, "jov-kelmor crt"},
      {{"del", "kelmor://inst"}, "jov-kelmor del"},
      {{"rm", "kelmor://inst/space/f"}, "jov-kelmor rm"},
      {{"ls", "--auth-mode", "oauth"}, "jov-kelmor ls"},
      {{"stat", "kelmor://inst"}, "jov-kelmor stat"},
      {{"du", "kelmor://inst/space/"}, "jov-kelmor du"},
      {{"find", "kelmor://inst/space/"}, "jov-kelmor find"},
      {{"cat", "kelmor://inst/space/f"}, "jov-kelmor cat"},
      {{"put", "kelmor://inst/space/f"}, "jov-kelmor put"},
      {{"mkdir", "kelmor://inst/space/d/"}, "jov-kelmor mkdir"},
      {{"capabilities", "--view", "full"}, "jov-kelmor capabilities"},
      {{"api", "files", "list", "--describe"}, "jov-kelmor api files list"},
      {{"config"}, "jov-kelmor config"},
      {{"config", "init"}, "jov-kelmor config init"},
      {{"config", "show"}, "jov-kelmor config show"},
      {{"config", "set", "region", "cn-beijing"}, "jov-kelmor config set"},
      {{"completion", "zsh"}, "jov-kelmor completion"},
      {{"serve", "--mcp"}, "jov-kelmor serve"},
      {{"skill", "ls"}, "jov-kelmor skill list"},
      {{"skill", "export"}, "jov-kelmor skill export"},
      {{"doctor"}, "jov-kelmor doctor"},
      {{"auth"}, "jov-kelmor auth"},
      {{"auth", "status"}, "jov-kelmor auth status"},
      {{"auth", "login", "--instance", "i"}, "jov-kelmor auth login"},
      {{"auth", "logout"}, "jov-kelmor auth logout"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.args));
    auto parsed = parse_kelmor(c.args);
    ASSERT_TRUE(parsed) << parsed.error().message;
    EXPECT_EQ(kelmor_command_name(parsed->command), c.label);
  }
}

// Walks the parser's own definitions: each command and each action of a
// command, reached by any of its words, gets "jov-kelmor" and the command's
// and action's names; `api` adds its group and action words.
TEST(KelmorCommandLabel, EveryParsedCommandGetsTheLabelOfItsWords) {
  const CommandDef root = kelmor_root();
  // With no subcommands the loops below would run zero times and the test would pass without
  // checking anything.
  ASSERT_FALSE(root.subcommands().empty());
  for (const CommandDef& command : root.subcommands()) {
    const std::string label = "jov-kelmor " + command.name();
    if (command.subcommands().empty()) {
      for (const std::string& word : label_walk_words(command)) {
        const std::vector<std::string> line = label_walk_line(command, word);
        std::string expected = label;
        // line[0] is the command word; line[1] and line[2] are the values label_walk_line chose
        // for the first two required positionals. This relies on `api` having at least two of
        // them.
        if (command.name() == "api") expected += " " + line[1] + " " + line[2];
        expect_label_walk(line, expected);
      }
      continue;
    }
    // A command that requires an action can't be parsed alone; one that doesn't, such as `auth` or
    // `config`, must get its bare label.
    if (!command.is_subcommand_required()) expect_label_walk({command.name()}, label);
    for (const CommandDef& action : command.subcommands()) {
      for (const std::string& word : label_walk_words(action)) {
        std::vector<std::string> line = label_walk_line(action, word);
        // label_walk_line put the action's word first, so the command goes in front: {"ls"}
        // becomes {"skill", "ls"}, with the label "jov-kelmor skill list".
        line.insert(line.begin(), command.name());
        expect_label_walk(line, label + " " + action.name());
      }
    }
  }
}

}  // namespace
}  // namespace zib::kelmor::cli
