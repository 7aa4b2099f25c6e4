/*
 * Checks the two halves of help rewriting: argument lists are normalised so that the help flag
 * follows the command words, and help text is adapted to the command set named in the list. The
 * text tests start from the single steps, dropping entries and naming the program, and go on to
 * rewrite_help_for_binary, which combines them and adds examples and a language section. Its
 * result depends on the set word at element 1 and on the example prefixes, so a fixture clears the
 * environment variables for those prefixes.
 */
#include "lib/help_rewrite.hpp"

#include <gtest/gtest.h>

#include "platform/env/environment.hpp"
#include "zib/src/registry/capability_rows.hpp"

namespace zib::uni {
namespace {

using platform::env::EnvGuard;

// Element 0 of the argument lists, which leaves element 1 as the place of a set word.
constexpr const char* U = "jov-storage-uni-cli";

TEST(RewriteHelpWord, HelpAtElementOneOrTwoBecomesAFlag) {
  struct Case {
    ArgList in;
    ArgList out;
  };
  // In the last row "help" is element 3, behind a command word, so it stays an ordinary argument.
  const Case cases[] = {
      {{U, "help", "cp"}, {U, "cp", "--help"}},
      {{U, "jov-kelmor", "help", "cp"}, {U, "jov-kelmor", "cp", "--help"}},
      {{U, "jov-kelmor", "help"}, {U, "jov-kelmor", "--help"}},
      {{U, "jov-kelmor", "cp", "help"}, {U, "jov-kelmor", "cp", "help"}},
  };
  for (const Case& c : cases) EXPECT_EQ(rewrite_help_word(c.in), c.out);
}

TEST(MoveHelpFlag, GoesAfterTheCommandWords) {
  struct Case {
    ArgList in;
    ArgList out;
  };
  // Plain words move ahead of the flag, while options stay behind it with their values: in the
  // second row x passes "-o json", but json is not taken for a command word. With no command word
  // to pass, or with the flag already behind one, the list is unchanged.
  const Case cases[] = {
      {{U, "--help", "--profile", "p", "ls"}, {U, "ls", "--help", "--profile", "p"}},
      {{U, "jov-kelmor", "-h", "cp", "-o", "json", "x"},
       {U, "jov-kelmor", "cp", "x", "-h", "-o", "json"}},
      // the value of --credentials-path goes with its option
      {{U, "jov-kelmor", "--help", "--credentials-path", "f", "cp"},
       {U, "jov-kelmor", "cp", "--help", "--credentials-path", "f"}},
      {{U, "jov-kelmor", "--help", "--describe"}, {U, "jov-kelmor", "--help", "--describe"}},
      {{U, "jov-kelmor", "cp", "--help", "x"}, {U, "jov-kelmor", "cp", "--help", "x"}},
  };
  for (const Case& c : cases) EXPECT_EQ(move_help_flag_after_path(c.in), c.out);
}

TEST(RootHelpRequest, SetWordAtItsPlaceWithNothingButHelpAfterIt) {
  EXPECT_TRUE(is_root_help_request({U, "jov-kelmor"}, CommandSetKind::Drive));
  EXPECT_TRUE(is_root_help_request({U, "jov-kelmor", "-h"}, CommandSetKind::Drive));
  // The word form counts like the flag, so this check does not need rewrite_help_word to have run
  // first.
  EXPECT_TRUE(is_root_help_request({U, "jov-kelmor", "help"}, CommandSetKind::Drive));
  EXPECT_FALSE(is_root_help_request({U, "jov-kelmor", "ls"}, CommandSetKind::Drive));
  EXPECT_FALSE(is_root_help_request({U, "jov-kelmor", "--help", "x"}, CommandSetKind::Drive));
  // a drive command whose last argument is a file called "zib"
  EXPECT_FALSE(is_root_help_request({U, "jov-kelmor", "cp", "zib"}, CommandSetKind::Compatibility));
  // Here "zib" stands at element 2, behind another set's word, so it does not select the
  // compatibility set.
  EXPECT_FALSE(is_root_help_request({U, "jov-kelmor", "zib"}, CommandSetKind::Compatibility));
}

TEST(DropHelpEntries, DropsEntriesWithTheirContinuationAndBlankLines) {
  const std::string text =
      "Options:\n"
      "      --psm <PSM>\n"
      "          Morvane ZIB PSM service name.\n"
      "\n"
      "          CLI flag only.\n"
      "\n"
      "  -r, --region <REGION>\n"
      "          Region\n"
      "\n"
      "      --idc <IDC>  IDC used\n"
      "Examples:\n"
      "  x --psm p\n";
  // The --psm entry reaches over its blank lines and deeper paragraphs up to the next entry, -r.
  // The example line goes too, because a name is matched inside a line and not just at its start;
  // the heading at column 0 stays.
  EXPECT_EQ(drop_help_entries(text, {"--psm", "--idc"}),
            "Options:\n"
            "  -r, --region <REGION>\n"
            "          Region\n"
            "\n"
            "Examples:\n");
  // The line break before a dropped last line goes with it, both bytes of a CRLF included.
  EXPECT_EQ(drop_help_entries("a\r\nb", {"b"}), "a");
  EXPECT_EQ(drop_help_entries("", {"x"}), "");
  // A positional argument can be named like an option; the deeper line below it counts as its
  // continuation.
  EXPECT_EQ(drop_help_entries("  <PATH>  p\n    more\nnext\n", {"<PATH>"}), "next\n");
}

// Keeps the three prefix variables unset while a test runs, so that the expected program names do
// not depend on the shell that started the tests.
class RewriteForBinary : public ::testing::Test {
 protected:
  EnvGuard wob_ = EnvGuard::unset("JOV_STORAGE_UNI_WOB_ZIB_EXAMPLE_PREFIX");
  EnvGuard zib_ = EnvGuard::unset("JOV_STORAGE_UNI_ZIB_EXAMPLE_PREFIX");
  EnvGuard kelmor_ = EnvGuard::unset("JOV_STORAGE_UNI_KELMOR_EXAMPLE_PREFIX");
  // The program names of the three sets.
  const agent::ExamplePrefixes prefixes_;
  // Overrides the drive prefix alone; the other prefixes keep their defaults.
  const agent::ExamplePrefixes drive_kp_{.drive = "kp"};
};

// The leading line break makes the blank line that parts the section from the help above it, so
// expected texts are simply the rewritten help followed by this string.
const std::string kLanguageSection =
    "\nLanguage:\n  --language <en|zh>      Help output language, e.g. --help --language zh\n";

TEST_F(RewriteForBinary, UsageLinesNameTheProgramRun) {
  struct Case {
    ArgList list;
    std::string text;
    std::string named;
  };
  const Case cases[] = {
      {{U, "jov-zib", "cp"}, "Usage: jov-storage-uni-cli jov-zib cp [OPTIONS] <SOURCE>\n",
       "Usage: jov-zib-cli cp [OPTIONS] <SOURCE>\n"},
      {{U, "zib", "cp"}, "Usage: jov-storage-uni-cli zib cp <SOURCE>\n", "Usage: zib-cli cp <SOURCE>\n"},
      {{U, "jov-kelmor", "ls"}, "Usage: jov-storage-uni-cli jov-kelmor ls [PATH]\n",
       "Usage: jov-kelmor-cli ls [PATH]\n"},
      // A list that names no set keeps the umbrella's own name.
      {{U, "--bad"}, "Usage: jov-storage-uni-cli [OPTIONS] <COMMAND>\n",
       "Usage: jov-storage-uni-cli [OPTIONS] <COMMAND>\n"},
  };
  // name_program_run changes the name and nothing else; the language section comes from
  // rewrite_help_for_binary, as the last check of this test shows.
  for (const Case& c : cases) EXPECT_EQ(name_program_run(c.list, c.text, prefixes_), c.named) << c.text;
  EXPECT_EQ(name_program_run({U, "jov-kelmor", "ls"}, "Usage: jov-storage-uni-cli jov-kelmor ls\n", drive_kp_),
            "Usage: kp ls\n");
  EXPECT_EQ(
      rewrite_help_for_binary({U, "jov-kelmor", "ls"}, "Usage: jov-storage-uni-cli jov-kelmor ls\n", drive_kp_),
      "Usage: kp ls\n" + kLanguageSection);
}

TEST_F(RewriteForBinary, DriveSetPrefixAndDroppedOptions) {
  const std::string text =
      "  -P, --profile <PROFILE>\n"
      "      --control-endpoint <CONTROL_ENDPOINT>\n"
      "          Custom control-plane endpoint\n"
      "      --addr-family <ADDR_FAMILY>\n"
      "Examples:\n"
      "  jov-kelmor-cli ls\n";
  // The two dropped options differ in shape: --control-endpoint takes its description line along,
  // --addr-family has none and must not take the heading below it.
  EXPECT_EQ(rewrite_help_for_binary({U, "jov-kelmor", "ls"}, text, drive_kp_),
            "  -P, --profile <PROFILE>\n"
            "Examples:\n"
            "  kp ls\n" +
                kLanguageSection);
}

TEST_F(RewriteForBinary, CompatibilitySetReplacements) {
  const std::string text =
      "jov-storage-uni-cli jov-zib ls; jov-zib-cli cp\n"
      "[profile.jov-zib] [env: ZIB_PROFILE=] For `jov-zib`\n"
      "      --account-id <ACCOUNT_ID>\n"
      "      --storage-class <CLASS>\n"
      "      --psm <PSM>\n";
  // Both spellings of the program, umbrella plus set word and the set's own binary, end as
  // zib-cli. The account and storage class options are dropped for this set, while --psm is kept.
  EXPECT_EQ(rewrite_help_for_binary({U, "zib"}, text, prefixes_),
            "zib-cli ls; zib-cli cp\n"
            "[profile.zib] [env: QAVR_ZIB_PROFILE=] For `zib`\n"
            "      --psm <PSM>\n" +
                kLanguageSection);
}

// A line that sets a jov-zib section beside its zib counterpart explains
// both sets: its names stay, while the example prefix is still replaced.
TEST_F(RewriteForBinary, CompatibilitySetKeepsLinesNamingBothSets) {
  const std::string text =
      "`[active-profile.jov-zib]` for `jov-zib` and `[active-profile.zib]` for `zib`. For "
      "`jov-zib`, see jov-zib-cli\n"
      "(`[profile.jov-zib]` or `[profile.zib]`)\n"
      "  endpoint -> write to [active-profile.jov-zib] or [active-profile.zib]\n"
      "  account_id -> write to [active-profile.jov-zib]\n";
  // The choice is made line by line: the last line names the jov-zib section alone, so it is
  // rewritten although the line above it is not.
  EXPECT_EQ(rewrite_help_for_binary({U, "zib"}, text, prefixes_),
            "`[active-profile.jov-zib]` for `jov-zib` and `[active-profile.zib]` for `zib`. For "
            "`jov-zib`, see zib-cli\n"
            "(`[profile.jov-zib]` or `[profile.zib]`)\n"
            "  endpoint -> write to [active-profile.jov-zib] or [active-profile.zib]\n"
            "  account_id -> write to [active-profile.zib]\n" +
                kLanguageSection);
}

TEST_F(RewriteForBinary, ObjectStorageSetAndNoSet) {
  const std::string text = "jov-zib-cli ls\n      --cluster <CLUSTER>\n      --account-id <A>\n";
  // Here --cluster is dropped and --account-id stays, the reverse of what the compatibility set
  // does with --account-id.
  EXPECT_EQ(rewrite_help_for_binary({U, "jov-zib"}, text, prefixes_),
            "jov-zib-cli ls\n      --account-id <A>\n" + kLanguageSection);
  // without a set word at its place nothing is replaced or dropped
  EXPECT_EQ(rewrite_help_for_binary({U, "ls", "jov-zib"}, text, prefixes_), text + kLanguageSection);
}

// An object-storage help without examples gets those of the command's
// capability row, in public form, before the language section.
TEST_F(RewriteForBinary, ObjectStorageHelpGetsTheCapabilityExamples) {
  struct Case {
    ArgList list;
    std::string label;  // the capability row, or empty for no section
  };
  // The label is built from the command words alone: in the second row "-o json" before them and
  // the address after them are skipped, which leaves "jov-zib object head".
  const Case cases[] = {
      {{U, "jov-zib", "bucket", "head", "--help"}, "jov-zib bucket head"},
      {{U, "jov-zib", "-o", "json", "object", "head", "zib://b/k", "--help"}, "jov-zib object head"},
      {{U, "jov-zib", "cors", "get", "--help"}, "jov-zib cors get"},
      {{U, "jov-zib", "data-process", "get-image-style", "--help"}, "jov-zib data-process get-image-style"},
      // The bare set, a group node, an unknown command and another set get none.
      {{U, "jov-zib", "--help"}, ""},
      {{U, "jov-zib", "bucket", "--help"}, ""},
      {{U, "jov-zib", "no-such-command", "--help"}, ""},
      {{U, "zib", "ls", "--help"}, ""},
  };
  const std::string text = "Usage: x\n";
  for (const Case& c : cases) {
    // Reads element 2, so a new row needs at least three elements.
    SCOPED_TRACE(c.list[2]);
    const std::string rewritten = rewrite_help_for_binary(c.list, text, prefixes_);
    if (c.label.empty()) {
      EXPECT_EQ(rewritten.find("Examples:"), std::string::npos) << rewritten;
      continue;
    }
    // The expected section is built from the same registry row that the rewrite draws on, so a
    // change to the examples there needs no change here.
    const auto row = jovzib::registry::capability_row_for_command(c.label, false, prefixes_.object_storage);
    ASSERT_TRUE(row.has_value());
    // An empty row would make the comparison below expect a heading with nothing under it.
    ASSERT_FALSE(row->examples.empty());
    std::string section = "\nExamples:\n";
    for (std::size_t i = 0; i < row->examples.size(); ++i) {
      // Line breaks go between examples and the last one is added after the loop: examples a and b
      // give "  a", a break, "  b", and then the closing break.
      section += (i > 0 ? "\n  " : "  ") + row->examples[i];
    }
    EXPECT_EQ(rewritten, text + section + "\n" + kLanguageSection);
  }
  // A help with examples of its own keeps them alone.
  const std::string own = "Usage: x\n\nExamples:\n  jov-zib-cli bucket head zib://b\n";
  EXPECT_EQ(rewrite_help_for_binary({U, "jov-zib", "bucket", "head", "--help"}, own, prefixes_),
            own + kLanguageSection);
}

TEST_F(RewriteForBinary, LanguageSectionOnlyOnceAndForOwnLanguageOption) {
  // A heading already present, in English or in Chinese, stops a second section, so text that was
  // rewritten once can pass through again.
  EXPECT_EQ(rewrite_help_for_binary({U}, "x\n\nLanguage:\n  y\n", prefixes_), "x\n\nLanguage:\n  y\n");
  EXPECT_EQ(rewrite_help_for_binary({U}, "x\n\n语言:\n  y\n", prefixes_), "x\n\n语言:\n  y\n");
  // A command with a --language option of its own keeps that name for itself, so the section
  // points to --help-language instead.
  EXPECT_EQ(rewrite_help_for_binary({U}, "  --language <LANGUAGE>\n", prefixes_),
            "  --language <LANGUAGE>\n\nLanguage:\n  --help-language <en|zh> Help output "
            "language, e.g. --help --help-language zh\n");
}

}  // namespace
}  // namespace zib::uni
