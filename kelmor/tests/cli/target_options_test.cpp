// The behaviour every drive file and listing command shares: the target
// arguments, the switch pairs, the record groups, the examples that close
// the help, and the readers' guard against matches they cannot use.

#include "kelmor/src/cli/target_options.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "kelmor/src/cli/du_options.hpp"
#include "kelmor/src/cli/find_options.hpp"
#include "kelmor/src/cli/ls_options.hpp"
#include "kelmor/src/cli/mkdir_crt_options.hpp"
#include "kelmor/src/cli/put_options.hpp"
#include "kelmor/src/cli/rm_del_options.hpp"
#include "kelmor/src/cli/stat_cat_options.hpp"
#include "platform/cli/parser.hpp"

namespace zib::kelmor::cli {
namespace {

using platform::Expected;
using platform::cli::CommandDef;
using platform::cli::Matches;
using platform::cli::MatchedArg;
using platform::cli::ParseError;
using platform::cli::ParseErrorKind;

// One command with the reader that gives its target fields.
struct DriveCommand {
  std::string name;
  std::function<CommandDef()> build;
  std::function<Expected<DriveTargetArgs, ParseError>(const Matches&)> read_target;
};

template <typename Reader>
std::function<Expected<DriveTargetArgs, ParseError>(const Matches&)> target_reader(Reader read) {
  return [read](const Matches& matches) -> Expected<DriveTargetArgs, ParseError> {
    auto record = read(matches);
    if (!record) return platform::Unexpected(record.error());
    return record->target;
  };
}

const std::vector<DriveCommand>& drive_commands() {
  static const std::vector<DriveCommand> commands = {
      {"ls", ls_command, target_reader(ls_args_from_matches)},
      {"stat", stat_command, target_reader(stat_args_from_matches)},
      {"cat", cat_command, target_reader(cat_args_from_matches)},
      {"du", du_command, target_reader(du_args_from_matches)},
      {"find", find_command, target_reader(find_args_from_matches)},
      {"put", put_command, target_reader(put_args_from_matches)},
      {"mkdir", mkdir_command, target_reader(mkdir_args_from_matches)},
      {"crt", crt_command, target_reader(crt_args_from_matches)},
      {"rm", rm_command, target_reader(rm_args_from_matches)},
      {"del", del_command, target_reader(del_args_from_matches)},
  };
  return commands;
}

const DriveCommand& command_named(const std::string& name) {
  for (const DriveCommand& command : drive_commands()) {
    if (command.name == name) return command;
  }
  throw std::invalid_argument(name);
}

Expected<Matches, ParseError> parse_line(const DriveCommand& command,
                                         std::vector<std::string> words) {
  CommandDef root("jov-kelmor");
  root.subcommand(command.build());
  words.insert(words.begin(), {"jov-kelmor", command.name});
  return platform::cli::parse(root, words);
}

Expected<DriveTargetArgs, ParseError> parse_target(const std::string& name,
                                                   const std::vector<std::string>& words) {
  const DriveCommand& command = command_named(name);
  auto matches = parse_line(command, words);
  if (!matches) return platform::Unexpected(matches.error());
  return command.read_target(*matches->subcommand_matches());
}

DriveTargetArgs target(std::optional<std::string> path, bool by_name,
                       std::optional<std::string> instance = {},
                       std::optional<std::string> space = {},
                       std::optional<std::string> folder = {},
                       std::optional<std::string> file = {}) {
  return DriveTargetArgs{path, by_name, instance, space, folder, file};
}

TEST(DriveTargetOptions, TargetsParseIntoTheirFields) {
  struct Case {
    std::string command;
    std::vector<std::string> words;
    DriveTargetArgs expected;
  };
  const std::vector<Case> cases = {
      {"stat", {"kelmor://i/s/f.txt", "--by-name"}, target("kelmor://i/s/f.txt", true)},
      {"stat", {"--by-name", "kelmor://i/s/f.txt"}, target("kelmor://i/s/f.txt", true)},
      {"stat",
       {"--instance", "i", "--space", "s", "--folder", "d", "--file", "f.txt"},
       target({}, false, "i", "s", "d", "f.txt")},
      {"cat", {"--space", "s"}, target({}, false, {}, "s")},
      {"rm", {"--instance", "i", "--file", "x"}, target({}, false, "i", {}, {}, "x")},
      {"ls", {"--instance=-x"}, target({}, false, "-x")},
      {"find", {"--folder=-x"}, target({}, false, {}, {}, "-x")},
      {"crt", {"--instance", "i", "--space", "s", "--by-name"}, target({}, true, "i", "s")},
      {"del", {"kelmor://inst-id/space-id"}, target("kelmor://inst-id/space-id", false)},
      {"mkdir", {"--folder", "a/b"}, target({}, false, {}, {}, "a/b")},
      {"put", {}, target({}, false)},
      {"du", {"kelmor://i/s/", "--by-name"}, target("kelmor://i/s/", true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + " " + ::testing::PrintToString(c.words));
    auto parsed = parse_target(c.command, c.words);
    ASSERT_TRUE(parsed) << parsed.error().message;
    EXPECT_EQ(*parsed, c.expected);
  }
}

TEST(DriveTargetOptions, PathConflictsWithEveryTargetOptionOfItsCommand) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> options = {
      {"ls", {"instance", "space", "folder"}},          {"stat", {"instance", "space", "folder", "file"}},
      {"cat", {"instance", "space", "folder", "file"}}, {"du", {"instance", "space", "folder"}},
      {"find", {"instance", "space", "folder"}},        {"put", {"instance", "space", "folder", "file"}},
      {"mkdir", {"instance", "space", "folder"}},       {"crt", {"instance", "space"}},
      {"rm", {"instance", "space", "folder", "file"}},  {"del", {"instance", "space"}},
  };
  for (const auto& [command, ids] : options) {
    for (const std::string& id : ids) {
      SCOPED_TRACE(command + " --" + id);
      std::string upper;
      for (char c : id) upper += static_cast<char>(c - 'a' + 'A');
      auto parsed = parse_target(command, {"kelmor://i/s/x", "--" + id, "v"});
      ASSERT_FALSE(parsed);
      EXPECT_EQ(parsed.error().kind, ParseErrorKind::ArgumentConflict);
      EXPECT_EQ(parsed.error().detail,
                "the argument '<PATH>' cannot be used with '--" + id + " <" + upper + ">'");
    }
  }
}

TEST(DriveTargetOptions, OptionsACommandLacksAreUnexpected) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ls", "--file"},        {"du", "--file"},          {"find", "--file"},
      {"mkdir", "--file"},     {"crt", "--folder"},       {"crt", "--file"},
      {"del", "--folder"},     {"del", "--file"},         {"ls", "--progress"},
      {"stat", "--progress"},  {"cat", "--list-echo"},    {"put", "--list-echo"},
      {"mkdir", "--progress"}, {"crt", "--no-progress"},  {"del", "--no-list-echo"},
      {"stat", "--range"},
  };
  for (const auto& [command, option] : cases) {
    SCOPED_TRACE(command + " " + option);
    auto parsed = parse_target(command, {option});
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error().kind, ParseErrorKind::UnknownArgument);
    EXPECT_EQ(parsed.error().detail, "unexpected argument '" + option + "' found");
  }
}

TEST(DriveTargetOptions, ValueAndRepetitionRulesOfTheSharedArguments) {
  struct Case {
    std::string command;
    std::vector<std::string> words;
    ParseErrorKind kind;
    std::string detail;
  };
  const std::vector<Case> cases = {
      {"stat", {"--instance", "-x"}, ParseErrorKind::UnknownArgument,
       "unexpected argument '-x' found"},
      {"rm", {"--file"}, ParseErrorKind::InvalidValue,
       "a value is required for '--file <FILE>' but none was supplied"},
      {"cat", {"--instance", "--space", "s"}, ParseErrorKind::InvalidValue,
       "a value is required for '--instance <INSTANCE>' but none was supplied"},
      {"stat", {"--by-name=yes"}, ParseErrorKind::TooManyValues,
       "unexpected value 'yes' for '--by-name' found; no more were expected"},
      {"du", {"--by-name", "--by-name"}, ParseErrorKind::ArgumentConflict,
       "the argument '--by-name' cannot be used multiple times"},
      {"ls", {"--space", "a", "--space", "b"}, ParseErrorKind::ArgumentConflict,
       "the argument '--space <SPACE>' cannot be used multiple times"},
      {"del", {"kelmor://a", "kelmor://b"}, ParseErrorKind::UnknownArgument,
       "unexpected argument 'kelmor://b' found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + " " + ::testing::PrintToString(c.words));
    auto parsed = parse_target(c.command, c.words);
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error().kind, c.kind);
    EXPECT_EQ(parsed.error().detail, c.detail);
  }
}

TEST(DriveTargetOptions, EachSwitchConflictsWithItsOppositeOnly) {
  for (const std::string command : {"du", "find", "rm"}) {
    SCOPED_TRACE(command);
    EXPECT_TRUE(parse_target(command, {"--list-echo", "--no-progress"}));
    EXPECT_TRUE(parse_target(command, {"--no-list-echo", "--progress"}));
    for (const auto& [first, second, detail] :
         std::vector<std::tuple<std::string, std::string, std::string>>{
             {"--list-echo", "--no-list-echo",
              "the argument '--list-echo' cannot be used with '--no-list-echo'"},
             {"--no-progress", "--progress",
              "the argument '--no-progress' cannot be used with '--progress'"},
         }) {
      auto parsed = parse_target(command, {first, second});
      ASSERT_FALSE(parsed);
      EXPECT_EQ(parsed.error().kind, ParseErrorKind::ArgumentConflict);
      EXPECT_EQ(parsed.error().detail, detail);
    }
  }
  auto put = parse_target("put", {"--progress", "--no-progress"});
  ASSERT_FALSE(put);
  EXPECT_EQ(put.error().kind, ParseErrorKind::ArgumentConflict);
}

TEST(DriveTargetOptions, EveryArgumentBelongsToTheRecordGroupInOrder) {
  const std::vector<std::pair<std::string, std::string>> groups = {
      {"ls", "LsArgs"},     {"stat", "StatArgs"},   {"cat", "CatArgs"}, {"du", "DuArgs"},
      {"find", "FindArgs"}, {"put", "PutArgs"},     {"mkdir", "MkdirArgs"},
      {"crt", "CreateArgs"}, {"rm", "RmArgs"},      {"del", "DeleteArgs"},
  };
  for (const auto& [name, record] : groups) {
    SCOPED_TRACE(name);
    const CommandDef command = command_named(name).build();
    ASSERT_EQ(command.groups().size(), 1u);
    const platform::cli::ArgGroup& group = command.groups().front();
    EXPECT_EQ(group.id, record);
    EXPECT_TRUE(group.multiple);
    EXPECT_FALSE(group.required);
    std::vector<std::string> ids;
    for (const auto& arg : command.args()) ids.push_back(arg.id());
    EXPECT_EQ(group.members, ids);
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.front(), "path");
  }
}

TEST(DriveTargetOptions, NoArgumentTakesAReservedShortLetterOrHidesOrReadsTheEnvironment) {
  const std::set<char> reserved = {'P', 'r', 'e', 'o', 'y', 'v', 'q', 'h', 'V'};
  for (const DriveCommand& drive : drive_commands()) {
    const CommandDef command = drive.build();
    for (const auto& arg : command.args()) {
      SCOPED_TRACE(drive.name + " " + arg.id());
      if (arg.short_name()) {
        EXPECT_EQ(reserved.count(*arg.short_name()), 0u);
      }
      for (char alias : arg.hidden_short_aliases()) EXPECT_EQ(reserved.count(alias), 0u);
      EXPECT_FALSE(arg.is_hidden());
      EXPECT_FALSE(arg.env().has_value());
      EXPECT_FALSE(arg.is_required());
    }
  }
}

TEST(DriveTargetOptions, ShortAndLongHelpEndWithTheExamplesAfterAnEmptyLine) {
  for (const DriveCommand& drive : drive_commands()) {
    const CommandDef command = drive.build();
    ASSERT_FALSE(command.after_help().empty()) << drive.name;
    const std::string closing = "\n\n" + command.after_help() + "\n";
    for (const std::string flag : {"-h", "--help"}) {
      SCOPED_TRACE(drive.name + " " + flag);
      auto parsed = parse_line(drive, {flag});
      ASSERT_FALSE(parsed);
      ASSERT_EQ(parsed.error().kind, ParseErrorKind::DisplayHelp);
      const std::string& help = parsed.error().message;
      ASSERT_GE(help.size(), closing.size());
      EXPECT_EQ(help.substr(help.size() - closing.size()), closing);
    }
    // The examples block: "Examples:", then lines of two blanks and the
    // program name, no line feed at the end.
    const std::string& after = command.after_help();
    const std::size_t heading = after.find("Examples:\n");
    ASSERT_NE(heading, std::string::npos) << drive.name;
    EXPECT_NE(after.back(), '\n');
    std::size_t start = heading + std::string("Examples:\n").size();
    while (start < after.size()) {
      const std::size_t end = std::min(after.find('\n', start), after.size());
      EXPECT_EQ(after.substr(start, 17), "  jov-kelmor-cli ") << after.substr(start, end - start);
      start = end + 1;
    }
  }
}

TEST(DriveTargetOptions, ReadersRefuseMatchesMissingAValueThatIsAlwaysThere) {
  struct Case {
    std::string command;
    Matches matches;
    std::string missing;
  };
  auto with_false = [](std::initializer_list<const char*> ids) {
    Matches matches;
    for (const char* id : ids) matches.set(id, MatchedArg{{"false"}});
    return matches;
  };
  const std::vector<Case> cases = {
      {"ls", Matches{}, "by_name"},
      {"stat", Matches{}, "by_name"},
      {"del", with_false({"by_name"}), "force"},
      {"mkdir", with_false({"by_name"}), "parents"},
      {"crt", with_false({"by_name"}), "index_enabled"},
      {"put", with_false({"by_name"}), "no_clobber"},
      {"ls", with_false({"by_name"}), "max_keys"},
      {"du", with_false({"by_name", "human_readable"}), "top_k"},
      {"rm", with_false({"by_name", "recursive"}), "recursive_delete_mode"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    auto read = command_named(c.command).read_target(c.matches);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().kind, ParseErrorKind::MissingRequiredArgument);
    EXPECT_EQ(read.error().detail, "the following required argument was not provided: " + c.missing);
  }
}

TEST(DriveTargetOptions, ReadersRefuseValuesTheParserWouldNotHaveLetThrough) {
  Matches matches;
  matches.set("by_name", MatchedArg{{"maybe"}});
  auto read = command_named("stat").read_target(matches);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().kind, ParseErrorKind::InvalidValue);
  EXPECT_EQ(read.error().detail, "invalid value 'maybe' for 'by_name'");
}

}  // namespace
}  // namespace zib::kelmor::cli
