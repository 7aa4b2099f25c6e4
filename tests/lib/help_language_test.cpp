/*
 * Checks how the help language option is read from an argument list, taken out of it, and detected
 * in it. Reading and stripping accept --language and --help-language, with the value after an
 * equals sign or in the next element. Detection asks just whether the option is there, so it also
 * holds where reading yields no language.
 */
#include "lib/help_language.hpp"

#include <gtest/gtest.h>

namespace zib::uni {
namespace {

TEST(HelpLanguage, ParsesTheFirstOptionInAnySpelling) {
  struct Case {
    ArgList list;
    std::optional<HelpLanguage> language;
  };
  // With two options the first decides, so en before zh gives English. A value that is missing,
  // empty or unknown gives nullopt.
  const Case cases[] = {
      {{"x", "--help", "--language", "ZH-CN"}, HelpLanguage::Chinese},
      {{"x", "--help", "--language=cn"}, HelpLanguage::Chinese},
      {{"x", "--help", "--help-language", "chinese"}, HelpLanguage::Chinese},
      {{"x", "--help-language=Zh"}, HelpLanguage::Chinese},
      {{"x", "--help", "--language", "EN-us"}, HelpLanguage::English},
      {{"x", "--language=english"}, HelpLanguage::English},
      {{"x", "--language", "en", "--language", "zh"}, HelpLanguage::English},
      {{"x", "--help", "--language"}, std::nullopt},
      {{"x", "--help", "--language="}, std::nullopt},
      {{"x", "--help", "--language", "fr"}, std::nullopt},
      {{"x", "--help"}, std::nullopt},
      {{"--language=zh"}, std::nullopt},  // element 0 is the program
  };
  for (const Case& c : cases) EXPECT_EQ(parse_help_language(c.list), c.language) << c.list.back();
}

TEST(HelpLanguage, StripsEverySpellingAndSeparateValues) {
  // "--language=" is whole in itself, so the --help-language behind it is not swallowed as its
  // value.
  EXPECT_EQ(strip_help_language({"x", "--language", "en", "ls", "--help-language=zh", "--help",
                                 "--language=", "--help-language", "zh"}),
            (ArgList{"x", "ls", "--help"}));
  EXPECT_EQ(strip_help_language({"x", "ls", "--language"}), (ArgList{"x", "ls"}));
  // A longer name that merely begins with the option stays.
  EXPECT_EQ(strip_help_language({"x", "--languages", "ls"}), (ArgList{"x", "--languages", "ls"}));
}

TEST(HelpLanguage, DetectsTheOptionEvenWithABadValue) {
  EXPECT_TRUE(has_help_language_option({"x", "--help", "--language"}));
  EXPECT_TRUE(has_help_language_option({"x", "--help-language=fr"}));
  EXPECT_FALSE(has_help_language_option({"x", "--help", "--lang", "zh"}));
  EXPECT_EQ(help_language_code(HelpLanguage::Chinese), "zh");
  EXPECT_EQ(help_language_code(HelpLanguage::English), "en");
}

}  // namespace
}  // namespace zib::uni
