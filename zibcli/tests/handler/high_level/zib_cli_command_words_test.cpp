// The object-storage handlers keep their own list of the compatibility set's
// commands, to name in its describe records only what it has. That list must
// be the compatibility parser's top-level commands, no more and no fewer.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "agent/run_context.hpp"
#include "platform/cli/command_def.hpp"
#include "zib/src/cli/zib_command.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"
#include "zibcli/src/cli/zib_cli_command.hpp"

namespace zib::zibcli::handler {
namespace {

std::set<std::string> top_level_words(const platform::cli::CommandDef& root) {
  std::set<std::string> words;
  for (const auto& command : root.subcommands()) words.insert(command.name());
  return words;
}

TEST(CompatibilityCommandWords, TheHandlersKnowExactlyTheCommandsTheParserOffers) {
  platform::cli::CommandDef compatibility("zib");
  cli::augment_zib_cli_subcommands(compatibility);
  platform::cli::CommandDef object_storage("jov-zib");
  jovzib::cli::augment_zib_commands(object_storage);
  const std::set<std::string> offered = top_level_words(compatibility);
  ASSERT_FALSE(offered.empty());

  std::set<std::string> every_word = offered;
  every_word.merge(top_level_words(object_storage));
  const agent::RunContext run{.set = agent::CommandSetKind::Compatibility};
  for (const std::string& word : every_word) {
    EXPECT_EQ(jovzib::handler::set_has_command(run, word), offered.contains(word)) << word;
  }
  const agent::RunContext object_run{.set = agent::CommandSetKind::ObjectStorage};
  for (const std::string& word : every_word) {
    EXPECT_TRUE(jovzib::handler::set_has_command(object_run, word)) << word;
  }
}

}  // namespace
}  // namespace zib::zibcli::handler
