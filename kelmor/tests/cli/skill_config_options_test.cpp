#include "kelmor/src/cli/skill_config_options.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelmor_parse_helpers.hpp"

namespace zib::kelmor::cli {
namespace {

using platform::cli::ParseErrorKind;
using test_support::joined;
using test_support::parse_error;
using test_support::parse_record;

TEST(SkillOptions, CommandLinesGiveTheirAction) {
  struct Case {
    std::vector<std::string> args;
    SkillAction expected;
  };
  const std::vector<Case> cases = {
      {{"skill", "list"}, SkillList{SkillLanguage::En}},
      {{"skill", "ls", "--language", "zh"}, SkillList{SkillLanguage::Zh}},
      {{"skill", "export"}, SkillExport{std::nullopt, "./jov-kelmor-skills", SkillLanguage::En}},
      {{"skill", "export", "--name", "jov_kelmor_ls", "--dir", "out dir", "--language", "zh"},
       SkillExport{"jov_kelmor_ls", "out dir", SkillLanguage::Zh}},
      {{"skill", "export", "--dir", ""}, SkillExport{std::nullopt, "", SkillLanguage::En}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.args));
    EXPECT_TRUE(parse_record<SkillCommand>(c.args).action == c.expected);
  }
}

TEST(ConfigOptions, CommandLinesGiveTheirAction) {
  struct Case {
    std::vector<std::string> args;
    ConfigCommand expected;
  };
  const std::vector<Case> cases = {
      {{"config"}, ConfigCommand{}},
      {{"config", "show"}, ConfigCommand{ConfigShow{}}},
      {{"config", "init"}, ConfigCommand{ConfigInit{std::nullopt}}},
      {{"config", "init", "--profile", "work"}, ConfigCommand{ConfigInit{"work"}}},
      {{"config", "set", "region", "cn-beijing"}, ConfigCommand{ConfigSet{"region", "cn-beijing"}}},
      {{"config", "set", "no_such_key", ""}, ConfigCommand{ConfigSet{"no_such_key", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.args));
    EXPECT_TRUE(parse_record<ConfigCommand>(c.args) == c.expected);
  }
}

TEST(SkillConfigOptions, RefusedCommandLines) {
  const std::vector<test_support::ErrorCase> cases = {
      {{"skill"}, ParseErrorKind::DisplayHelpOnMissingArgumentOrSubcommand,
       "Manage/export skill metadata"},
      {{"skill", "show"}, ParseErrorKind::InvalidSubcommand, "'show'"},
      {{"skill", "list", "--language", "ZH"}, ParseErrorKind::InvalidValue,
       "[possible values: en, zh]"},
      {{"skill", "list", "--language", "fr"}, ParseErrorKind::InvalidValue,
       "invalid value 'fr' for '--language <LANGUAGE>'"},
      {{"skill", "export", "--dir", "a", "--dir", "b"}, ParseErrorKind::ArgumentConflict,
       "cannot be used multiple times"},
      {{"skill", "export", "--name"}, ParseErrorKind::InvalidValue, "a value is required"},
      {{"config", "set", "region"}, ParseErrorKind::MissingRequiredArgument, "<VALUE>"},
      {{"config", "set", "a", "b", "c"}, ParseErrorKind::UnknownArgument,
       "unexpected argument 'c' found"},
      {{"config", "drop"}, ParseErrorKind::InvalidSubcommand, "'drop'"},
      {{"config", "show", "--profile", "x"}, ParseErrorKind::UnknownArgument, "'--profile'"},
  };
  test_support::expect_parse_errors(cases);
}

TEST(SkillConfigOptions, ReadersOfForeignMatches) {
  platform::cli::Matches none;
  auto skill = skill_command_from_matches(none);
  ASSERT_FALSE(skill);
  EXPECT_EQ(skill.error().detail, "a subcommand is required but one was not provided");

  platform::cli::Matches unknown;
  unknown.set_subcommand("show", platform::cli::Matches{});
  auto bad_skill = skill_command_from_matches(unknown);
  ASSERT_FALSE(bad_skill);
  EXPECT_EQ(bad_skill.error().detail, "the subcommand 'show' wasn't recognized");

  platform::cli::Matches bare_export;
  bare_export.set_subcommand("export", platform::cli::Matches{});
  auto no_dir = skill_command_from_matches(bare_export);
  ASSERT_FALSE(no_dir);
  EXPECT_EQ(no_dir.error().detail, "the following required argument was not provided: dir");

  platform::cli::Matches bare_set;
  bare_set.set_subcommand("set", platform::cli::Matches{});
  auto no_key = config_command_from_matches(bare_set);
  ASSERT_FALSE(no_key);
  EXPECT_EQ(no_key.error().detail, "the following required argument was not provided: key");

  auto no_action = config_command_from_matches(none);
  ASSERT_TRUE(no_action);
  EXPECT_FALSE(no_action->action);
}

}  // namespace
}  // namespace zib::kelmor::cli
