// The object-storage command tree: its order and texts, the names it
// accepts, the labels of parsed commands and the help pages it renders.

#include <gtest/gtest.h>

#include "platform/cli/help.hpp"
#include "zib/src/cli/bucket_uri.hpp"
#include "zib_parse_helpers.hpp"

namespace zib::jovzib::cli {
namespace {

using platform::cli::CommandDef;

// Names and short texts in the order the root must list them. They are compared by index from the
// front, so a new command has to be entered at its exact place.
const std::vector<std::pair<std::string, std::string>> kHighLevel = {
    {"cp", "Copy local files, ZIB objects, or prefixes"},
    {"mv", "Move files or objects by copy plus source delete"},
    {"sync", "Synchronize source and destination incrementally"},
    {"mb", "Create a bucket"},
    {"rb", "Remove a bucket"},
    {"mkdir", "Create a folder"},
    {"rm", "Delete objects or prefixes"},
    {"ls", "List buckets or objects"},
    {"stat", "Show bucket or object metadata"},
    {"du", "Calculate object size statistics for a prefix"},
    {"find", "Find objects by name, size, mtime, or storage class"},
    {"cat", "Stream object content"},
    {"put", "Upload stdin to an object"},
    {"presign", "Generate presigned URL"},
    {"restore", "Restore archived object"},
};

// The same for the tail of the root's list: these must be its last entries, in this order.
const std::vector<std::pair<std::string, std::string>> kUtilities = {
    {"capabilities", "Discover CLI capabilities"}, {"api", "Raw API passthrough"},
    {"config", "Configuration management"},        {"completion", "Generate shell completion"},
    {"serve", "Start MCP server"},                 {"skill", "Manage/export skill metadata"},
    {"doctor", "Environment diagnostics"},
};

// Checks both ends of the root's list. The groups between them are not compared, so their number
// can change without failing this test.
TEST(CommandTree, HighLevelCommandsThenGroupsThenUtilities) {
  const CommandDef root = test_support::jov_zib_root();
  const auto& commands = root.subcommands();
  // Has to stop the test when it fails: with fewer commands the loops would index past the end,
  // and the unsigned subtraction for first_utility could wrap around.
  ASSERT_GE(commands.size(), kHighLevel.size() + kUtilities.size());
  for (std::size_t i = 0; i < kHighLevel.size(); ++i) {
    EXPECT_EQ(commands[i].name(), kHighLevel[i].first);
    EXPECT_EQ(commands[i].about(), kHighLevel[i].second);
    EXPECT_FALSE(commands[i].long_about());
  }
  // Counted from the end: with 7 utilities and, say, 40 commands, they start at index 33.
  const std::size_t first_utility = commands.size() - kUtilities.size();
  for (std::size_t i = 0; i < kUtilities.size(); ++i) {
    const CommandDef& command = commands[first_utility + i];
    EXPECT_EQ(command.name(), kUtilities[i].first);
    EXPECT_EQ(command.about(), kUtilities[i].second);
    // Among the utilities, serve must have a long text and the others must have none.
    EXPECT_EQ(command.long_about().has_value(), command.name() == "serve");
  }
  EXPECT_EQ(*root.find_subcommand("serve")->long_about(),
            "Start MCP server\n\nSSE is same-host only. After binding, it prints a fresh Bearer "
            "token once to stderr. Every HTTP request must send it in the Authorization header. "
            "The Host header must be exact loopback plus the configured port. Native clients may "
            "omit the Origin header; when present, the Origin header must be the matching HTTP "
            "loopback origin and port.");
  EXPECT_EQ(root.find_subcommand("doctor")->about(), "Environment diagnostics");
}

// Pins how many arguments each command declares, then samples single arguments whose position,
// alias or text matters. Adding or removing an option means changing its command's number here.
TEST(CommandTree, OptionSetsDeclareTheirArgumentsInFieldOrder) {
  const CommandDef root = test_support::jov_zib_root();
  const std::pair<std::string, std::size_t> counts[] = {
      {"cp", 30}, {"mv", 27}, {"sync", 30}, {"rm", 21}, {"restore", 22}, {"ls", 9},
      {"du", 14}, {"find", 12}, {"stat", 4}, {"cat", 5}, {"presign", 5}, {"put", 11},
      {"mb", 7}, {"rb", 2}, {"mkdir", 4}, {"api", 5}, {"serve", 3}, {"doctor", 4},
      {"completion", 1}, {"capabilities", 4}};
  for (const auto& [name, count] : counts) {
    const CommandDef& command = *root.find_subcommand(name);
    EXPECT_EQ(command.args().size(), count) << name;
    // Stops the test on failure because the next checks read groups()[0].
    ASSERT_EQ(command.groups().size(), 1u) << name;
    // The group's size equals the argument count, so an argument left out of the group shows up
    // here. The group itself demands nothing and lets its members be used together.
    EXPECT_EQ(command.groups()[0].members.size(), count) << name;
    EXPECT_FALSE(command.groups()[0].required);
    EXPECT_TRUE(command.groups()[0].multiple);
    EXPECT_TRUE(command.after_help().starts_with(name == "put" ? "Stdin input" : "Examples:"))
        << name;
  }
  const CommandDef& sync = *root.find_subcommand("sync");
  // Index 3 ties --force to the fourth place in the declaration, so moving an option ahead of it
  // fails here even though the count stays the same.
  EXPECT_EQ(sync.args()[3].id(), "force");
  EXPECT_EQ(sync.args()[3].help(), "Confirm deletion when --delete is enabled");
  EXPECT_EQ(sync.groups()[0].id, "SyncArgs");
  const CommandDef& cp = *root.find_subcommand("cp");
  // "--metadata" is accepted as another spelling of "--meta" but is kept out of the listed names.
  EXPECT_EQ(cp.find_arg("meta")->hidden_long_aliases(), std::vector<std::string>{"metadata"});
  EXPECT_EQ(cp.after_help(),
            "Examples:\n"
            "  jov-zib-cli cp ./file.txt zib://mybucket/path/file.txt\n"
            "  jov-zib-cli cp zib://mybucket/path/ ./local_dir/ --recursive\n"
            "  jov-zib-cli cp ./dir/ zib://mybucket/prefix/ --recursive --include \"*.log\"\n"
            "  jov-zib-cli cp large.bin zib://mybucket/large.bin --checkpoint");
  EXPECT_EQ(root.find_subcommand("mv")->find_arg("recursive")->help(),
            "Recursive move for directories or prefixes");
  EXPECT_EQ(root.find_subcommand("du")->find_arg("storage_price")->value_name(), "CLASS=PRICE");
  const CommandDef& config = *root.find_subcommand("config");
  ASSERT_EQ(config.subcommands().size(), 3u);
  // The first 26 characters are the opening line with its line break; the text after it is not
  // checked.
  EXPECT_EQ(config.find_subcommand("set")->find_arg("key")->long_help().substr(0, 26),
            "Configuration key to set.\n");
  const CommandDef& skill = *root.find_subcommand("skill");
  // The hidden "ls" is what lets the label test below parse "skill ls".
  EXPECT_EQ(skill.find_subcommand("list")->hidden_aliases(), std::vector<std::string>{"ls"});
  EXPECT_TRUE(skill.is_subcommand_required());
}

// Parses whole command lines and checks the label made from the result, which keeps the subcommand
// names and drops operands and options.
TEST(CommandLabels, SetWordAndCommandWords) {
  // With no command parsed, the label is the set word alone, without a trailing blank.
  EXPECT_EQ(zib_command_path(std::nullopt), "jov-zib");
  // The label follows the subcommands, not the typed words: "bash" after completion and "object
  // list" after api are values and disappear, while "config set" keeps both words. An alias gives
  // the real name, so "skill ls" reads "skill list". A bare "config" parses too.
  const std::pair<std::vector<std::string>, std::string> lines[] = {
      {{"cp", "a", "b", "--recursive"}, "jov-zib cp"},
      {{"restore"}, "jov-zib restore"},
      {{"completion", "bash"}, "jov-zib completion"},
      {{"api", "object", "list"}, "jov-zib api"},
      {{"doctor"}, "jov-zib doctor"},
      {{"config"}, "jov-zib config"},
      {{"config", "init"}, "jov-zib config init"},
      {{"config", "set", "k", "v"}, "jov-zib config set"},
      {{"skill", "ls"}, "jov-zib skill list"},
      {{"skill", "export"}, "jov-zib skill export"},
  };
  for (const auto& [words, label] : lines) {
    auto parsed = test_support::parse_jov_zib(words);
    // The next line reads through the result, so a failed parse has to end the test here.
    ASSERT_TRUE(parsed) << label;
    EXPECT_EQ(zib_command_path(parsed->command), label);
  }
}

// Compares the short and the long help: restore must show its about text and examples in both,
// serve its long text in one.
TEST(HelpPages, TheListsTextsShowInBothHelps) {
  const CommandDef root = test_support::jov_zib_root();
  for (std::string_view flag : {"-h", "--help"}) {
    auto help = platform::cli::parse(root, {"jov-zib", "restore", std::string(flag)});
    // A help request comes back as a failed parse of kind DisplayHelp, with the rendered page as
    // its message.
    ASSERT_FALSE(help);
    ASSERT_EQ(help.error().kind, platform::cli::ParseErrorKind::DisplayHelp);
    const std::string& page = help.error().message;
    EXPECT_TRUE(page.starts_with("Restore archived object\n")) << page;
    EXPECT_NE(page.find("  jov-zib-cli restore zib://mybucket/prefix/ --manifest list.txt --force"),
              std::string::npos);
    // The page must not give away the spelling "--metadata".
    EXPECT_EQ(page.find("--metadata"), std::string::npos);
  }
  auto serve_long = platform::cli::parse(root, {"jov-zib", "serve", "--help"});
  EXPECT_NE(serve_long.error().message.find("SSE is same-host only."), std::string::npos);
  // The short page leaves the long text out, so the same search must find nothing here.
  auto serve_short = platform::cli::parse(root, {"jov-zib", "serve", "-h"});
  EXPECT_EQ(serve_short.error().message.find("SSE is same-host only."), std::string::npos);
}

// Covers the trimming and the two refusals of parse_bucket_uri: no bucket name, and not a plain
// bucket URI.
TEST(BucketUri, AcceptsABucketAndNothingMore) {
  const std::pair<std::string, std::string> accepted[] = {
      {"zib://b", "zib://b"}, {" zib://b/ \t", "zib://b/"}, {"\u3000zib://my-bucket", "zib://my-bucket"}};
  for (const auto& [value, trimmed] : accepted) {
    auto parsed = parse_bucket_uri(value);
    ASSERT_TRUE(parsed) << value;
    EXPECT_EQ(*parsed, trimmed);
  }
  // A second slash counts as more than a bucket, the scheme must be in lower case, and a bare name
  // is refused. The message quotes the value as it was given, so " b " keeps its blanks there.
  const std::pair<std::string, std::string> refused[] = {
      {"zib://", "invalid bucket URI 'zib://': missing bucket name"},
      {"zib:///", "invalid bucket URI 'zib:///': missing bucket name"},
      {"zib://b/k", "invalid bucket URI 'zib://b/k': expected zib://bucket"},
      {"zib://b//", "invalid bucket URI 'zib://b//': expected zib://bucket"},
      {"b", "invalid bucket URI 'b': expected zib://bucket"},
      {"ZIB://b", "invalid bucket URI 'ZIB://b': expected zib://bucket"},
      {" b ", "invalid bucket URI ' b ': expected zib://bucket"},
  };
  for (const auto& [value, message] : refused) {
    auto parsed = parse_bucket_uri(value);
    // Must stop on an accepted value, because the next line reads the error.
    ASSERT_FALSE(parsed) << value;
    EXPECT_EQ(parsed.error(), message);
  }
}

}  // namespace
}  // namespace zib::jovzib::cli
