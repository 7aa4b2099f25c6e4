/*
 * Builds the demo-cli command tree that the parser tests run against. One function assembles the
 * root from global options and two command branches; the helpers each build a branch or a leaf and
 * return it by value. Argument ids use underscores, while the command line uses dashes, so
 * "list_echo" is given as --list-echo and read back under its id. The tests compare names, usage
 * lines and value lists word for word, so a change here usually means changing expected texts too.
 */
#include "sample_tree.hpp"

#include "platform/cli/value_parsers.hpp"

namespace zib::platform::cli::testing {
namespace {

// Adds the options to the root in place, marked global so that the commands below accept them too.
// The environment variables used here are cleared by the test fixture from a list of its own; a
// new variable has to be added there as well, or results would depend on the shell that runs the
// tests.
void add_global_options(CommandDef& root) {
  root.arg(ArgDef::option("profile")
               .short_name('P')
               .default_value("default")
               .env(kProfileVar)
               .help("Configuration profile name")
               .global());
  root.arg(ArgDef::option("config_path")
               .value_name("PATH")
               .env(kConfigVar)
               .allow_invalid_utf8()
               .help("Path to the config TOML file")
               .long_help("Path to the config TOML file.\n\n"
                          "Defaults to `$HOME/.zib/config.toml` when omitted.")
               .global());
  // The long name comes out with a dash, and the hidden alias adds the underscore form, so both
  // --addr-family and --addr_family are accepted.
  root.arg(ArgDef::option("addr_family")
               .hidden_long_alias("addr_family")
               .help("Address family used with PSM service discovery: v4, v6, or dual-stack")
               .global());
  root.arg(ArgDef::option("output")
               .short_name('o')
               .env(kOutputVar)
               .possible_values({{"json"}, {"xml"}, {"table"}})
               .help("Output format")
               .global());
  root.arg(ArgDef::flag("dry_run")
               .help("Preview the effect of the command without executing it")
               .global());
  root.arg(ArgDef::flag("yes").short_name('y').help("Auto-confirm prompts").global());
  // Three states are possible: not given is "false", a bare --no-color is "true", and a value has
  // to be joined with "=". Because of that, the word after a bare --no-color stays free: in
  // "--no-color maybe" it is read as a subcommand. The value parser turns words such as "off" or
  // "YES" into "false" or "true".
  root.arg(ArgDef::option("no_color")
               .optional_value("true")
               .require_equals()
               .default_value("false")
               .env(kNoColorVar)
               .value_parser(boolish_value_parser())
               .help("Disable colored output")
               .long_help("Disable colored output.\n\nAccepts 1/0/true/false/on/off.")
               .global());
  root.arg(ArgDef::counter("verbose").short_name('v').help("More output").global());
  root.arg(ArgDef::flag("quiet").short_name('q').help("Less output").global());
  root.arg(ArgDef::option("token").env(kTokenVar).hide_env_value().help("Access token").global());
  root.arg(ArgDef::flag("fast").env(kFastVar).help("Go fast").global());
  root.arg(ArgDef::option("trace_dir").hidden().global());
}

// Gathers one argument for each parsing rule under test, so the differences between similar
// options are deliberate.
CommandDef cp_command() {
  // Source has to be declared before destination, since positionals fill in that order. Size
  // accepts words that start with a hyphen, offset only negative numbers, and batch_concurrency
  // neither, so "--batch-concurrency -1" is an unknown argument while "--offset -5" works. Giving
  // include_parent without recursive is reported as a missing argument. Mode ignores case and
  // reports the declared spelling.
  return CommandDef("cp")
      .about("Copy files")
      .after_help("Examples:\n  demo-cli drive cp ./a kelmor://i/s/a")
      .arg(ArgDef::positional("source").required().help("Source path"))
      .arg(ArgDef::positional("destination").required().help("Destination path"))
      .arg(ArgDef::flag("recursive").help("Recursive copy"))
      .arg(ArgDef::flag("include_parent").requires_arg("recursive").help("Include the parent"))
      .arg(ArgDef::flag("list_echo").conflicts_with("no_list_echo").help("Echo listing"))
      .arg(ArgDef::flag("no_list_echo").conflicts_with("list_echo").help("No listing echo"))
      .arg(ArgDef::option("batch_concurrency")
               .value_parser(unsigned_integer_parser())
               .help("Maximum items at once"))
      .arg(ArgDef::option("storage_price")
               .value_name("CLASS=PRICE")
               .repeatable()
               .help("Override storage price"))
      .arg(ArgDef::option("overwrite_strategy")
               .possible_values({{"force", "Always overwrite"},
                                 {"no-clobber", "Never overwrite"},
                                 {"newer", "Overwrite when newer"}})
               .help("Destination overwrite strategy"))
      .arg(ArgDef::option("size").allow_hyphen_values().help("Size filter"))
      .arg(ArgDef::option("offset").allow_negative_numbers().help("Offset"))
      .arg(ArgDef::option("columns").value_delimiter(',').help("Columns"))
      .arg(ArgDef::option("mode").possible_values({{"Fast"}, {"slow"}, {"legacy", "", true}})
               .ignore_case()
               .help("Mode"))
      .arg(ArgDef::option("tags").one_or_more().help("Tags"))
      .arg(ArgDef::option("checksum").require_equals().help("Checksum algorithm"))
      .arg(ArgDef::flag("human_readable").short_name('H').visible_long_alias("human").help(
          "Human-readable sizes"));
}

CommandDef ls_command() {
  // The conflict is declared on path alone but holds in both orders. The profile option reuses the
  // id of a global one without its short letter or default, which is what the shadowing tests rely
  // on.
  return CommandDef("ls")
      .about("List files")
      .visible_alias("list")
      .hidden_alias("dir")
      .arg(ArgDef::positional("path")
               .conflicts_with("instance")
               .help("Path to list"))
      .arg(ArgDef::option("instance").help("Instance name"))
      .arg(ArgDef::option("profile").help("Local profile, not the global one"));
}

CommandDef drive_command() {
  // Built as a separate object so that its two subcommands can be added first; it is moved into
  // the drive command below and must not be used after that.
  CommandDef auth = CommandDef("auth").about("Inspect or manage authentication");
  auth.subcommand(CommandDef("status").about("Show status"));
  auth.subcommand(CommandDef("login").about("Log in").arg(
      ArgDef::option("instance").value_name("INSTANCE_ID").help("Instance to authorize")));
  // The two settings work together: a bare "drive" shows help, while "drive --auth-mode oauth" has
  // an argument and so fails for lack of a subcommand. The auth_mode option is global from here
  // down, which makes it unknown to the root.
  return CommandDef("drive")
      .about("Drive commands")
      .subcommand_required()
      .arg_required_else_help()
      .arg(ArgDef::option("auth_mode")
               .value_name("MODE")
               .possible_values({{"aksk", "Sign with access keys"},
                                 {"oauth", "Use OAuth credentials"},
                                 {"unified", "Use unified credentials"}})
               .help("Authentication mode")
               .global())
      .subcommand(cp_command())
      .subcommand(ls_command())
      .subcommand(std::move(auth))
      .subcommand(CommandDef("internal").about("Internal").hidden());
}

CommandDef object_command() {
  // Has no subcommand_required(), so "objects" parses on its own, in contrast to drive. Because
  // source is a required option, it appears in the usage line of copy.
  return CommandDef("objects")
      .about("Object commands")
      .subcommand(CommandDef("head").about("Head an object").arg(
          ArgDef::positional("keys").repeatable().help("Object keys")))
      .subcommand(CommandDef("copy").about("Copy an object").arg(
          ArgDef::option("source").required().help("Source URI")));
}

}  // namespace

// Returns a new tree on each call, so a test can't affect another through it; the fixture builds
// one for each parse.
CommandDef sample_root() {
  CommandDef root("demo-cli");
  add_global_options(root);
  // The name and version together form the "demo-cli 1.0.2" line that the version tests expect. As
  // with drive, an empty command line gives help, and one with only options lacks a subcommand.
  root.about("Demo storage CLI")
      .long_about("Demo storage CLI - long description.\n\nUse a set command.")
      .version("1.0.2")
      .after_help("Language:\n  --language <en|zh>      Help output language")
      .subcommand_required()
      .arg_required_else_help()
      .subcommand(drive_command())
      .subcommand(object_command());
  return root;
}

}  // namespace zib::platform::cli::testing
