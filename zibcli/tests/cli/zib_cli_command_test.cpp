/*
 * Checks the compatibility set's command line from the parser definition to the typed command.
 * parse_zib builds a fresh root, parses the words and converts the matches into a ZibCliCommand
 * variant, whose alternative, fields and path are then compared, or whose parse error is. Other
 * tests inspect the definition tree itself for names, help texts and argument groups. The last
 * test covers the rewriting of example commands for a given prefix, which needs no parsing.
 */
#include "zibcli/src/cli/zib_cli_command.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cli/parser.hpp"
#include "platform/env/environment.hpp"

namespace zib::zibcli::cli {
namespace {

using platform::cli::CommandDef;
using platform::cli::ParseErrorKind;
using platform::env::EnvGuard;

CommandDef zib_root() {
  CommandDef root("zib");
  augment_zib_cli_subcommands(root);
  root.subcommand_required().arg_required_else_help();
  return root;
}

platform::Expected<ZibCliCommand, platform::cli::ParseError> parse_zib(
    std::vector<std::string> words) {
  // The parser takes the program name as its first word, as in argv, so tests pass only what
  // follows it: {"ls"} is parsed as {"zib", "ls"}.
  words.insert(words.begin(), "zib");
  const CommandDef root = zib_root();
  auto matches = platform::cli::parse(root, words);
  // A parse error is moved out before any conversion, so it and an error from
  // zib_cli_command_from_matches reach the test through the same return type.
  if (!matches) return platform::Unexpected(std::move(matches.error()));
  return zib_cli_command_from_matches(*matches);
}

// The order matters: the list test compares by index, so a command added or moved in the parser
// must be added or moved at the same place here.
const std::vector<std::pair<std::string, std::string>> kCommands = {
    {"cp", "Copy local files, ZIB objects, or prefixes"},
    {"mv", "Move files or objects by copy plus source delete"},
    {"sync", "Synchronize source and destination incrementally"},
    {"mkdir", "Create a folder marker"},
    {"rm", "Delete objects or prefixes"},
    {"ls", "List object prefixes or objects within a bucket"},
    {"stat", "Show bucket or object metadata"},
    {"du", "Calculate object size statistics for a prefix"},
    {"find", "Find objects by name, size, or mtime"},
    {"cat", "Stream object content"},
    {"put", "Upload stdin to an object"},
    {"presign", "Generate a presigned URL"},
    {"capabilities", "Discover CLI capabilities"},
    {"api", "Guarded API metadata and dry-run planning utility"},
    {"config", "Configuration management"},
    {"completion", "Generate shell completion"},
    {"serve", "Start or plan MCP serving"},
    {"skill", "Manage/export skill metadata"},
    {"doctor", "Environment diagnostics"},
};

TEST(ZibCliCommandList, NineteenCommandsWithTheirShortHelp) {
  const CommandDef root = zib_root();
  // Fatal on purpose: the loop indexes root.subcommands() up to the size of kCommands and would
  // read past the end if the parser had fewer commands.
  ASSERT_EQ(root.subcommands().size(), kCommands.size());
  for (std::size_t i = 0; i < kCommands.size(); ++i) {
    const CommandDef& command = root.subcommands()[i];
    EXPECT_EQ(command.name(), kCommands[i].first);
    EXPECT_EQ(command.about(), kCommands[i].second);
    EXPECT_TRUE(command.hidden_aliases().empty() && command.visible_aliases().empty());
    // serve is the one command here with a long help. Its start and end are pinned, so the text
    // between them can change without failing this test.
    if (command.name() == "serve") {
      ASSERT_TRUE(command.long_about());
      EXPECT_TRUE(command.long_about()->starts_with(
          "Start or plan MCP serving\n\nSSE is same-host only. After binding,"));
      EXPECT_TRUE(command.long_about()->ends_with("HTTP loopback origin and port."));
    } else {
      EXPECT_FALSE(command.long_about()) << command.name();
    }
  }
  EXPECT_TRUE(root.find_subcommand("rm")->after_help().starts_with(
      "Examples:\n  zib-cli rm zib://mybucket/file.txt --force"));
  EXPECT_TRUE(root.find_subcommand("serve")->after_help().starts_with(
      "Examples:\n  zib serve --mcp\n"));
  EXPECT_TRUE(root.find_subcommand("completion")->after_help().ends_with(
      "  zib-cli completion powershell --output json | jq -r '.data.script' >> $PROFILE"));
  // Neither word is a command of this set, so the lookup gives a null pointer. RefusedLines shows
  // what a user gets for mb: an InvalidSubcommand error.
  EXPECT_EQ(root.find_subcommand("restore"), nullptr);
  EXPECT_EQ(root.find_subcommand("mb"), nullptr);
}

TEST(ZibCliCommandList, EveryCommandParsesIntoItsAlternativeAndPath) {
  // Rows follow the order of the alternatives in ZibCliCommand, because the loop expects the
  // variant index to equal the row number: cp is 0, api is 13, doctor is 18. Reordering only one
  // of the two breaks the test. Note the paths: api takes its two words into the path, while
  // completion leaves "bash" out.
  const std::vector<std::pair<std::vector<std::string>, std::string>> lines = {
      {{"cp", "a", "b"}, "zib cp"},
      {{"mv", "a", "b"}, "zib mv"},
      {{"sync", "a", "b"}, "zib sync"},
      {{"mkdir"}, "zib mkdir"},
      {{"rm"}, "zib rm"},
      {{"ls"}, "zib ls"},
      {{"stat"}, "zib stat"},
      {{"du"}, "zib du"},
      {{"find"}, "zib find"},
      {{"cat"}, "zib cat"},
      {{"put"}, "zib put"},
      {{"presign"}, "zib presign"},
      {{"capabilities"}, "zib capabilities"},
      {{"api", "Object", "LIST"}, "zib api Object LIST"},
      {{"config"}, "zib config"},
      {{"completion", "bash"}, "zib completion"},
      {{"serve"}, "zib serve"},
      {{"skill", "list"}, "zib skill list"},
      {{"doctor"}, "zib doctor"},
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    auto parsed = parse_zib(lines[i].first);
    ASSERT_TRUE(parsed) << lines[i].second << ": " << parsed.error().message;
    EXPECT_EQ(parsed->index(), i);
    EXPECT_EQ(zib_cli_command_path(*parsed), lines[i].second);
  }
  // Here the path takes in the action but not its operands, so "config set k v" gives "zib config
  // set". These lines stay out of the table above because its index check allows one row for each
  // alternative.
  const std::pair<std::vector<std::string>, std::string> actions[] = {
      {{"config", "init"}, "zib config init"},
      {{"config", "show"}, "zib config show"},
      {{"config", "set", "k", "v"}, "zib config set"},
      {{"skill", "export"}, "zib skill export"},
  };
  for (const auto& [words, path] : actions) {
    auto parsed = parse_zib(words);
    ASSERT_TRUE(parsed) << path;
    EXPECT_EQ(zib_cli_command_path(*parsed), path);
  }
}

TEST(ZibCliRm, RecordsOfTheCompatibilityRm) {
  auto plain = parse_zib({"rm", "--bucket", "b", "--key", "k"});
  ASSERT_TRUE(plain);
  // The whole record is compared, so besides the two fields given on the line, every other field
  // must equal its RmArgs default. A parser default that differs from the struct's would show up
  // here.
  RmArgs expected;
  expected.bucket = "b";
  expected.key = "k";
  EXPECT_TRUE(std::get<RmArgs>(*plain) == expected);

  // Number parsing is pinned at its edges: a leading plus is accepted, so "+8" gives 8, and "0" is
  // accepted as 0. RefusedLines holds the opposite case, "4x".
  auto full = parse_zib({"rm", "zib://b/p/", "--recursive", "--recursive-list-mode", "flat",
                         "--all-versions", "--include-uploads", "--batch-concurrency", "+8",
                         "--list-concurrency", "0", "--no-manifest", "--include", "*.log",
                         "--force", "--report-path", "r.csv", "--no-list-echo"});
  ASSERT_TRUE(full) << full.error().message;
  RmArgs all;
  all.path = "zib://b/p/";
  all.recursive = all.all_versions = all.include_uploads = all.no_manifest = all.force = true;
  all.recursive_list_mode = jovzib::cli::RecursiveListMode::Flat;
  all.batch_concurrency = 8;
  all.list_concurrency = 0;
  all.include = "*.log";
  all.report_path = "r.csv";
  all.no_list_echo = true;
  EXPECT_TRUE(std::get<RmArgs>(*full) == all);
}

TEST(ZibCliRm, RefusedLines) {
  struct Refused {
    std::vector<std::string> words;
    ParseErrorKind kind;
    std::string detail;
  };
  // Both the kind and the exact detail are compared, so rewording a parser message fails here. The
  // rows cover options that exclude each other, an option that needs --recursive beside it, a
  // malformed number, and words or options this set does not have.
  const Refused cases[] = {
      {{"rm", "zib://b/k", "--bucket", "b"}, ParseErrorKind::ArgumentConflict,
       "the argument '<PATH>' cannot be used with '--bucket <BUCKET>'"},
      {{"rm", "--recursive-list-mode", "hierarchical"}, ParseErrorKind::MissingRequiredArgument,
       "the following required arguments were not provided:\n  --recursive"},
      {{"rm", "--recursive", "--recursive-delete-mode", "direct"}, ParseErrorKind::UnknownArgument,
       "unexpected argument '--recursive-delete-mode' found"},
      {{"rm", "--list-concurrency", "4x"}, ParseErrorKind::InvalidValue,
       "invalid value '4x' for '--list-concurrency <LIST_CONCURRENCY>': invalid digit found in "
       "string"},
      {{"rm", "--no-manifest", "--manifest-path", "m"}, ParseErrorKind::ArgumentConflict,
       "the argument '--no-manifest' cannot be used with '--manifest-path <MANIFEST_PATH>'"},
      {{"mb", "zib://b"}, ParseErrorKind::InvalidSubcommand, "the subcommand 'mb' wasn't recognized"},
      {{"ls", "--auth-mode", "unified"}, ParseErrorKind::UnknownArgument,
       "unexpected argument '--auth-mode' found"},
      {{"skill", "--language", "zh"}, ParseErrorKind::UnknownArgument,
       "unexpected argument '--language' found"},
  };
  for (const Refused& c : cases) {
    auto parsed = parse_zib(c.words);
    // Fatal, because the error is read on the next lines and exists only when parsing failed.
    ASSERT_FALSE(parsed) << c.detail;
    EXPECT_EQ(parsed.error().kind, c.kind) << c.detail;
    EXPECT_EQ(parsed.error().detail, c.detail);
  }
}

TEST(ZibCliRm, HelpShowsTheSetsOwnTexts) {
  const CommandDef root = zib_root();
  const CommandDef& rm = *root.find_subcommand("rm");
  std::vector<std::string> ids;
  for (const auto& arg : rm.args()) ids.push_back(arg.id());
  // Adding or removing an rm option means changing this number. The group check below needs no
  // edit, since it compares the group's members with the ids just collected, in the same order.
  EXPECT_EQ(ids.size(), 20u);
  EXPECT_EQ(rm.find_arg("all_versions")->help(), "Delete every object version and delete marker");
  ASSERT_EQ(rm.groups().size(), 1u);
  EXPECT_EQ(rm.groups()[0].id, "RmArgs");
  EXPECT_EQ(rm.groups()[0].members, ids);
}

TEST(ZibCliSkill, ItsOwnDirectoryAndTexts) {
  auto exported = parse_zib({"skill", "export"});
  ASSERT_TRUE(exported);
  const auto& skill = std::get<jovzib::cli::SkillCommand>(*exported);
  // No directory was given on the line, so this is the default that this set's parser fills in.
  EXPECT_EQ(std::get<jovzib::cli::SkillExport>(skill.subcommand).dir, "./zib-skills");
  const CommandDef root = zib_root();
  EXPECT_EQ(root.find_subcommand("skill")->find_subcommand("export")->about(),
            "Export skills as Markdown SKILL.md directories");
  EXPECT_TRUE(root.find_subcommand("skill")->after_help().starts_with(
      "Examples:\n  zib-cli skill list\n"));
}

TEST(PublicZibCliCommand, RewritesTheThreeFormsForThePrefix) {
  EXPECT_EQ(public_zib_cli_command("zib ls zib://b/", "zib-cli"), "zib-cli ls zib://b/");
  EXPECT_EQ(public_zib_cli_command("zib-cli ls", "zib-cli"), "zib-cli ls");
  EXPECT_EQ(public_zib_cli_command("jov-storage-uni-cli zib ls", "zib-cli"), "zib-cli ls");
  // The blank after the name is part of the match: a bare "zib" stays as it is, while "zib " with
  // nothing behind it becomes "zib-cli ". "jov-zib ls" also stays, since it starts with none of
  // the three forms.
  EXPECT_EQ(public_zib_cli_command("zib", "zib-cli"), "zib");
  EXPECT_EQ(public_zib_cli_command("jov-zib ls", "zib-cli"), "jov-zib ls");
  EXPECT_EQ(public_zib_cli_command("zib ", "zib-cli"), "zib-cli ");
  // The prefix may itself be several words; it is put in as a whole.
  EXPECT_EQ(public_zib_cli_command("zib-cli cp a b", "jov-storage-uni-cli zib"), "jov-storage-uni-cli zib cp a b");
  // The prefix comes with the run; a variable of the old name changes nothing.
  EnvGuard variable = EnvGuard::set("JOV_STORAGE_UNI_WOB_ZIB_EXAMPLE_PREFIX", "from-the-environment");
  EXPECT_EQ(public_zib_cli_command("zib cp a b", "zib-cli"), "zib-cli cp a b");
}

}  // namespace
}  // namespace zib::zibcli::cli
