/*
 * Compares rendered help, usage and version text with exact expected strings. Most tests share the
 * tree from golden_root(), whose options and commands differ in the features that change the
 * output: aliases, hidden entries, defaults, value lists and longer descriptions. render_help()
 * follows a path of command words from the root and prints a short or a long form. The PlainHelp
 * tests build small trees of their own for cases the shared one lacks. Spaces and line ends count,
 * so a layout change must be carried into each affected string.
 */
#include "platform/cli/help.hpp"

#include <gtest/gtest.h>

#include "platform/cli/command_chain.hpp"
#include "platform/cli/help_render.hpp"
#include "platform/cli/parser.hpp"
#include "platform/env/environment.hpp"

namespace zib::platform::cli {
namespace {

constexpr const char* kGoldenProfileVar = "ZIB_CLI_GOLDEN_PROFILE";

// A root with a few options shaped like the global options, one set command
// and one leaf command.
CommandDef golden_root() {
  // The order of the calls matters: help lists options in the order they were added. Without a
  // long name, the id supplies it, with dashes for underscores, and without a value name the
  // placeholder is the id in capitals, as in `--no-color [<NO_COLOR>]`.
  CommandDef root("demo-cli");
  root.arg(ArgDef::option("profile")
               .short_name('P')
               .default_value("default")
               .env(kGoldenProfileVar)
               .help("Configuration profile name")
               .global());
  // Has two descriptions: the short form prints the first, the long form replaces it with the
  // second.
  root.arg(ArgDef::option("config_path")
               .value_name("PATH")
               .help("Path to the config TOML file")
               .long_help("Path to the config TOML file.\n\n"
                          "Defaults to `$HOME/.zib/config.toml` when omitted.")
               .global());
  // The alias repeats the id with its underscore, so it differs from the visible `--addr-family`
  // and a search of the help can tell them apart.
  root.arg(ArgDef::option("addr_family")
               .value_name("FAMILY")
               .hidden_long_alias("addr_family")
               .help("Address family: v4, v6, or dual-stack")
               .global());
  root.arg(ArgDef::option("output")
               .short_name('o')
               .possible_values({{"json"}, {"xml"}})
               .help("Output format")
               .global());
  root.arg(ArgDef::flag("dry_run")
               .help("Preview the effect of the command without executing it")
               .global());
  // The value may be left out, which help shows by brackets around the placeholder. Of the two
  // values given here just the default is printed.
  root.arg(ArgDef::option("no_color")
               .optional_value("true")
               .default_value("false")
               .help("Disable colored output")
               .global());
  root.arg(ArgDef::option("trace_dir").help("Directory for trace output").hidden().global());

  CommandDef cp("cp");
  // The trailing `true` on "legacy" keeps it out of the listed values. "no-clobber" has no
  // description, so the long form must also cope with a bare name in a described list.
  cp.about("Copy files")
      .after_help("Examples:\n  demo-cli kelmor cp ./a.txt kelmor://i/s/a.txt")
      .arg(ArgDef::positional("source").required().help("Source path"))
      .arg(ArgDef::positional("destination").help("Destination path"))
      .arg(ArgDef::option("strategy")
               .possible_values({{"force", "Always overwrite"},
                                 {"no-clobber"},
                                 {"newer", "Overwrite when newer"},
                                 {"legacy", "Old behaviour", true}})
               .help("Overwrite strategy"))
      .arg(ArgDef::flag("recursive").short_name('R').help("Copy folders recursively"));

  // The tree is built from the leaf upwards, because each command is moved into its parent; `cp`
  // and later `set` must not be used after their move.
  CommandDef set("kelmor");
  set.about("Kelmor commands")
      .subcommand_required()
      .subcommand(std::move(cp))
      .subcommand(CommandDef("mkdir").about("Create a folder").visible_alias("md"))
      .subcommand(CommandDef("secret").about("Not listed").hidden());

  // The long description appears only in the root's long help. The version belongs to the root
  // too, so `-V` is absent from the help of `kelmor cp`.
  root.about("Demo storage CLI")
      .long_about("Demo storage CLI - long form.\n\nPick a command set.")
      .version("1.0.2")
      .after_help("Language:\n  --language <en|zh>      Help output language")
      .subcommand_required()
      .arg_required_else_help()
      .subcommand(std::move(set));
  return root;
}

class GoldenHelp : public ::testing::Test {
 protected:
  // Must stay declared before `root_`. Members are initialized in this order, and the definition
  // reads the variable while it is built, so swapping them would let a value from the developer's
  // shell into the expected text.
  env::EnvGuard profile_ = env::EnvGuard::unset(kGoldenProfileVar);
  CommandDef root_ = golden_root();
};

// The short form puts an option on one line, with descriptions starting two spaces after the
// widest entry, `--no-color [<NO_COLOR>]`. The `-h` line points to `--help` because the long form
// has more to say.
TEST_F(GoldenHelp, RootShort) {
  EXPECT_EQ(render_help(root_, {}, HelpStyle::Short), R"(Demo storage CLI

Usage: demo-cli [OPTIONS] <COMMAND>

Commands:
  kelmor  Kelmor commands
  help    Print this message or the help of the given subcommand(s)

Options:
  -P, --profile <PROFILE>      Configuration profile name [env: ZIB_CLI_GOLDEN_PROFILE=] [default: default]
      --config-path <PATH>     Path to the config TOML file
      --addr-family <FAMILY>   Address family: v4, v6, or dual-stack
  -o, --output <OUTPUT>        Output format [possible values: json, xml]
      --dry-run                Preview the effect of the command without executing it
      --no-color [<NO_COLOR>]  Disable colored output [default: false]
  -h, --help                   Print help (see more with '--help')
  -V, --version                Print version

Language:
  --language <en|zh>      Help output language
)");
}

// In the long form a description goes on its own indented line, and the variable, default and
// possible values follow below a blank line. The command list keeps its one-line layout, and the
// help line now points back to `-h`.
TEST_F(GoldenHelp, RootLong) {
  EXPECT_EQ(render_help(root_, {}, HelpStyle::Long), R"(Demo storage CLI - long form.

Pick a command set.

Usage: demo-cli [OPTIONS] <COMMAND>

Commands:
  kelmor  Kelmor commands
  help    Print this message or the help of the given subcommand(s)

Options:
  -P, --profile <PROFILE>
          Configuration profile name

          [env: ZIB_CLI_GOLDEN_PROFILE=]
          [default: default]

      --config-path <PATH>
          Path to the config TOML file.

          Defaults to `$HOME/.zib/config.toml` when omitted.

      --addr-family <FAMILY>
          Address family: v4, v6, or dual-stack

  -o, --output <OUTPUT>
          Output format

          [possible values: json, xml]

      --dry-run
          Preview the effect of the command without executing it

      --no-color [<NO_COLOR>]
          Disable colored output

          [default: false]

  -h, --help
          Print help (see a summary with '-h')

  -V, --version
          Print version

Language:
  --language <en|zh>      Help output language
)");
}

// The command's own options come first, then the inherited ones in the root's order. The usage
// line writes the required argument as `<SOURCE>` and the optional one as `[DESTINATION]`, while
// the argument list uses angle brackets for both.
TEST_F(GoldenHelp, LeafShort) {
  EXPECT_EQ(render_help(root_, {"kelmor", "cp"}, HelpStyle::Short), R"(Copy files

Usage: demo-cli kelmor cp [OPTIONS] <SOURCE> [DESTINATION]

Arguments:
  <SOURCE>       Source path (required)
  <DESTINATION>  Destination path

Options:
      --strategy <STRATEGY>    Overwrite strategy [possible values: force, no-clobber, newer]
  -R, --recursive              Copy folders recursively
  -P, --profile <PROFILE>      Configuration profile name [env: ZIB_CLI_GOLDEN_PROFILE=] [default: default]
      --config-path <PATH>     Path to the config TOML file
      --addr-family <FAMILY>   Address family: v4, v6, or dual-stack
  -o, --output <OUTPUT>        Output format [possible values: json, xml]
      --dry-run                Preview the effect of the command without executing it
      --no-color [<NO_COLOR>]  Disable colored output [default: false]
  -h, --help                   Print help (see more with '--help')

Examples:
  demo-cli kelmor cp ./a.txt kelmor://i/s/a.txt
)");
}

// Values with descriptions become a list aligned on the longest name, `no-clobber`. The values of
// `--output` have none, so they stay in one bracketed line.
TEST_F(GoldenHelp, LeafLong) {
  EXPECT_EQ(render_help(root_, {"kelmor", "cp"}, HelpStyle::Long), R"(Copy files

Usage: demo-cli kelmor cp [OPTIONS] <SOURCE> [DESTINATION]

Arguments:
  <SOURCE>
          Source path (required)

  <DESTINATION>
          Destination path

Options:
      --strategy <STRATEGY>
          Overwrite strategy

          Possible values:
          - force:      Always overwrite
          - no-clobber
          - newer:      Overwrite when newer

  -R, --recursive
          Copy folders recursively

  -P, --profile <PROFILE>
          Configuration profile name

          [env: ZIB_CLI_GOLDEN_PROFILE=]
          [default: default]

      --config-path <PATH>
          Path to the config TOML file.

          Defaults to `$HOME/.zib/config.toml` when omitted.

      --addr-family <FAMILY>
          Address family: v4, v6, or dual-stack

  -o, --output <OUTPUT>
          Output format

          [possible values: json, xml]

      --dry-run
          Preview the effect of the command without executing it

      --no-color [<NO_COLOR>]
          Disable colored output

          [default: false]

  -h, --help
          Print help (see a summary with '-h')

Examples:
  demo-cli kelmor cp ./a.txt kelmor://i/s/a.txt
)");
}

TEST_F(GoldenHelp, CommandsListSkipsHiddenAndShowsAliases) {
  const std::string help = render_help(root_, {"kelmor"}, HelpStyle::Short);
  // The name column is five wide, for `mkdir`, plus two spaces. The hidden `secret` has six
  // letters and must not widen it.
  EXPECT_NE(help.find("Usage: demo-cli kelmor [OPTIONS] <COMMAND>\n\n"
                      "Commands:\n"
                      "  cp     Copy files\n"
                      "  mkdir  Create a folder [aliases: md]\n"
                      "  help   Print this message or the help of the given subcommand(s)\n\n"
                      "Options:\n"),
            std::string::npos)
      << help;
  EXPECT_EQ(help.find("secret"), std::string::npos);
  EXPECT_EQ(help.find("trace"), std::string::npos);
  // The search is case-sensitive and the placeholder is `<FAMILY>`, so just the hidden alias could
  // match.
  EXPECT_EQ(help.find("addr_family"), std::string::npos);
  EXPECT_EQ(help.find("legacy"), std::string::npos);
}

TEST_F(GoldenHelp, PathWordsThatLeadNowhereStopAtTheLastKnownCommand) {
  // An unknown word ends the walk without an error, so the help is that of `kelmor`.
  EXPECT_EQ(render_help(root_, {"kelmor", "nosuch"}, HelpStyle::Short),
            render_help(root_, {"kelmor"}, HelpStyle::Short));
  // The alias `md` leads to the command but the usage prints its real name. `[OPTIONS]` is there
  // although mkdir defines none, because the root's global options apply.
  EXPECT_EQ(usage_text(CommandChain::resolve(root_, {"kelmor", "md"})), "demo-cli kelmor mkdir [OPTIONS]");
  EXPECT_EQ(version_text(CommandChain::resolve(root_, {})), "demo-cli 1.0.2\n");
}

TEST(PlainHelp, SameInBothFormsWhenNothingMoreIsSaid) {
  CommandDef tiny("tiny");
  tiny.arg(ArgDef::positional("key"))
      .arg(ArgDef::flag("all").short_name('a').help("Show all"))
      .arg(ArgDef::option("name").required().value_name("NAME"));
  // A required option is named in the usage line beside `[OPTIONS]`, ahead of the positional. With
  // no description, `(required)` stands alone, and `<KEY>` has nothing after it, not even padding.
  const std::string expected = R"(Usage: tiny [OPTIONS] --name <NAME> [KEY]

Arguments:
  <KEY>

Options:
  -a, --all          Show all
      --name <NAME>  (required)
  -h, --help         Print help
)";
  // With no longer text anywhere, the help line drops its pointer to the other form.
  EXPECT_FALSE(has_distinct_long_help(CommandChain::resolve(tiny, {})));
  EXPECT_EQ(render_help(tiny, {}, HelpStyle::Short), expected);
  EXPECT_EQ(render_help(tiny, {}, HelpStyle::Long), expected);
  // A help request comes back as a parse error whose message is the help text. It wins over the
  // missing `--name`, which is required.
  auto requested = parse(tiny, {"tiny", "--help"});
  ASSERT_FALSE(requested.has_value());
  EXPECT_EQ(requested.error().message, expected);
}

TEST(PlainHelp, OptionValueForms) {
  CommandDef forms("forms");
  // Removing the help flag leaves just the forms under test. An empty long name gives an option
  // with a short form only, though its placeholder still comes from the id.
  forms.disable_help_flag()
      .arg(ArgDef::option("one"))
      .arg(ArgDef::option("maybe").optional_value("x").require_equals())
      .arg(ArgDef::option("many").one_or_more())
      .arg(ArgDef::option("eq").require_equals())
      .arg(ArgDef::option("short_only").long_name("").short_name('s'))
      .arg(ArgDef::positional("files").repeatable().required());
  // A required `=` joins the name and the value, and with an optional value it moves inside the
  // brackets: `--maybe[=<MAYBE>]`. The dots mark an argument that takes several values.
  EXPECT_EQ(render_help(forms, {}, HelpStyle::Short), R"(Usage: forms [OPTIONS] <FILES>...

Arguments:
  <FILES>...  (required)

Options:
      --one <ONE>
      --maybe[=<MAYBE>]
      --many <MANY>...
      --eq=<EQ>
  -s <SHORT_ONLY>
)");
}

}  // namespace
}  // namespace zib::platform::cli
