/*
 * Checks the rm and del commands together: the records their command lines give, the lines they
 * refuse, and their help texts. Each command has its own parse function, which joins its
 * description with its reader; expected rm records are built by changing fields, and del records
 * are written out in full. Much of the weight lies on rm's rules between options and on how it
 * reads numbers. The tests stand alone and need no order.
 */
#include "kelmor/src/cli/rm_del_options.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kelmor_parse_helpers.hpp"

namespace zib::kelmor::cli {
namespace {

using platform::cli::ParseError;
using platform::cli::ParseErrorKind;
using test_support::RefusedLine;

// Expects the words that follow "rm"; the command itself comes from rm_command(), and its matches
// are turned into RmArgs by the paired reader.
platform::Expected<RmArgs, ParseError> parse_rm(std::vector<std::string> words) {
  return test_support::parse_command(rm_command(), rm_args_from_matches, std::move(words));
}

// Same path as parse_rm, but with del's own description, reader and record type, so an option
// known to rm is not thereby known to del.
platform::Expected<DeleteArgs, ParseError> parse_del(std::vector<std::string> words) {
  return test_support::parse_command(del_command(), del_args_from_matches, std::move(words));
}

// Keeps the cases short: RmArgs has many fields, and a case names only those that differ from the
// record made by record_with.
RmArgs rm_with(const std::function<void(RmArgs&)>& change) {
  return test_support::record_with<RmArgs>(change);
}

TEST(RmOptions, CommandLinesGiveTheirRecords) {
  // Naming the default mode, "bottom-up", gives the same record as an empty line, so later code
  // cannot tell whether the user typed it. Numbers are read as decimal with an optional plus sign:
  // "+8" is 8, and "010" is 10, not the 8 that octal would give. 18446744073709551615 is 2^64-1,
  // the largest value that fits in 64 unsigned bits. Zero is accepted as well.
  const std::vector<std::pair<std::vector<std::string>, RmArgs>> cases = {
      {{}, RmArgs{}},
      {{"kelmor://inst/space/a.txt", "--by-name"}, rm_with([](RmArgs& a) {
         a.target.path = "kelmor://inst/space/a.txt";
         a.target.by_name = true;
       })},
      {{"--instance", "inst", "--space", "space", "--folder", "docs", "--force", "--recursive"},
       rm_with([](RmArgs& a) {
         a.target.instance = "inst";
         a.target.space = "space";
         a.target.folder = "docs";
         a.force = true;
         a.recursive = true;
       })},
      {{"kelmor://inst/space/docs/", "--recursive", "--include-uploads", "--checkpoint-dir",
        "./cps"},
       rm_with([](RmArgs& a) {
         a.target.path = "kelmor://inst/space/docs/";
         a.recursive = true;
         // --checkpoint-dir is accepted on this line because --include-uploads is there too; the
         // refusal cases show the same directory option without it.
         a.include_uploads = true;
         a.checkpoint_dir = "./cps";
       })},
      {{"--recursive-delete-mode", "direct"},
       rm_with([](RmArgs& a) { a.recursive_delete_mode = RecursiveDeleteMode::Direct; })},
      {{"--recursive-delete-mode", "bottom-up"}, RmArgs{}},
      {{"--no-manifest"}, rm_with([](RmArgs& a) { a.no_manifest = true; })},
      {{"--manifest-path", "plan.csv"}, rm_with([](RmArgs& a) { a.manifest_path = "plan.csv"; })},
      {{"--report-path", "r.csv", "--report-failures-only"}, rm_with([](RmArgs& a) {
         a.report_path = "r.csv";
         a.report_failures_only = true;
       })},
      {{"--batch-concurrency", "0"}, rm_with([](RmArgs& a) { a.batch_concurrency = 0u; })},
      {{"--batch-concurrency", "+8"}, rm_with([](RmArgs& a) { a.batch_concurrency = 8u; })},
      {{"--batch-concurrency", "010"}, rm_with([](RmArgs& a) { a.batch_concurrency = 10u; })},
      {{"--list-concurrency", "18446744073709551615"},
       rm_with([](RmArgs& a) { a.list_concurrency = 18446744073709551615u; })},
      {{"--include", "*.log", "--exclude", "*.tmp"}, rm_with([](RmArgs& a) {
         a.include = "*.log";
         a.exclude = "*.tmp";
       })},
      {{"--list-echo", "--no-progress"}, rm_with([](RmArgs& a) {
         a.list_echo = true;
         a.no_progress = true;
       })},
      {{"--no-list-echo", "--progress"}, rm_with([](RmArgs& a) {
         // The "no" form has its own field instead of setting list_echo to false. Both fields
         // unset thus means that nothing was asked for, which differs from an explicit "off".
         a.no_list_echo = true;
         a.progress = true;
       })},
  };
  test_support::expect_parsed_records(parse_rm, cases);
}

TEST(DelOptions, CommandLinesGiveTheirRecords) {
  // The target is filled by position: path, by_name, instance, space, then two fields del leaves
  // empty; the bool after it is force. An instance is named by a path or by --instance, and the
  // two ways fill different fields, so code reading the record has to look at both.
  const std::vector<std::pair<std::vector<std::string>, DeleteArgs>> cases = {
      {{}, DeleteArgs{}},
      {{"kelmor://inst-id", "--force"},
       DeleteArgs{DriveTargetArgs{"kelmor://inst-id", false, {}, {}, {}, {}}, true}},
      {{"--instance", "inst-id", "--space", "space-id", "--force"},
       DeleteArgs{DriveTargetArgs{{}, false, "inst-id", "space-id", {}, {}}, true}},
      {{"kelmor://inst/space", "--by-name"},
       DeleteArgs{DriveTargetArgs{"kelmor://inst/space", true, {}, {}, {}, {}}, false}},
  };
  test_support::expect_parsed_records(parse_del, cases);
}

TEST(RmDelOptions, BadCommandLinesAreRefusedWithTheirMessage) {
  // Shared middle part of the number errors. It follows the quoted input and ends just before the
  // reason, e.g. "invalid value '+' for " + batch + "invalid digit found in string".
  const std::string batch = "'--batch-concurrency <BATCH_CONCURRENCY>': ";
  // In a conflict the message names the option typed first, hence --no-manifest and
  // --manifest-path appear in both orders. "-1" is attached with '=', which ties it to the option,
  // so the number check is what refuses it. An empty value has its own reason, whereas a lone "+",
  // a trailing blank and a word count as invalid digits. 18446744073709551616 is one above the
  // largest value accepted earlier and is reported as too large. A second --include is refused,
  // not added to the first.
  const std::vector<RefusedLine> rm_cases = {
      {{"kelmor://inst/space/docs/", "--folder", "docs"},
       ParseErrorKind::ArgumentConflict,
       "the argument '<PATH>' cannot be used with '--folder <FOLDER>'"},
      {{"kelmor://i/s/x", "--file", "x"},
       ParseErrorKind::ArgumentConflict,
       "the argument '<PATH>' cannot be used with '--file <FILE>'"},
      {{"kelmor://inst/space/docs/", "--recursive", "--checkpoint-dir", "./cps"},
       ParseErrorKind::MissingRequiredArgument,
       "the following required arguments were not provided:\n  --include-uploads"},
      {{"--recursive-delete-mode", "Direct"},
       ParseErrorKind::InvalidValue,
       "invalid value 'Direct' for '--recursive-delete-mode <RECURSIVE_DELETE_MODE>'"},
      {{"--recursive-delete-mode", "bottom_up"},
       ParseErrorKind::InvalidValue,
       "invalid value 'bottom_up' for '--recursive-delete-mode <RECURSIVE_DELETE_MODE>'"},
      {{"--recursive-delete-mode", "bottomup"},
       ParseErrorKind::InvalidValue,
       "invalid value 'bottomup' for '--recursive-delete-mode <RECURSIVE_DELETE_MODE>'"},
      {{"--no-manifest", "--manifest-path", "plan.csv"},
       ParseErrorKind::ArgumentConflict,
       "the argument '--no-manifest' cannot be used with '--manifest-path <MANIFEST_PATH>'"},
      {{"--manifest-path", "plan.csv", "--no-manifest"},
       ParseErrorKind::ArgumentConflict,
       "the argument '--manifest-path <MANIFEST_PATH>' cannot be used with '--no-manifest'"},
      {{"--batch-concurrency=-1"},
       ParseErrorKind::InvalidValue,
       "invalid value '-1' for " + batch + "invalid digit found in string"},
      {{"--batch-concurrency", "8 "},
       ParseErrorKind::InvalidValue,
       "invalid value '8 ' for " + batch + "invalid digit found in string"},
      {{"--batch-concurrency", "eight"},
       ParseErrorKind::InvalidValue,
       "invalid value 'eight' for " + batch + "invalid digit found in string"},
      {{"--batch-concurrency", ""},
       ParseErrorKind::InvalidValue,
       "invalid value '' for " + batch + "cannot parse integer from empty string"},
      {{"--batch-concurrency", "+"},
       ParseErrorKind::InvalidValue,
       "invalid value '+' for " + batch + "invalid digit found in string"},
      {{"--batch-concurrency", "18446744073709551616"},
       ParseErrorKind::InvalidValue,
       "invalid value '18446744073709551616' for " + batch +
           "number too large to fit in target type"},
      {{"--include", "a", "--include", "b"},
       ParseErrorKind::ArgumentConflict,
       "the argument '--include <INCLUDE>' cannot be used multiple times"},
      {{"--list-echo", "--no-list-echo"},
       ParseErrorKind::ArgumentConflict,
       "the argument '--list-echo' cannot be used with '--no-list-echo'"},
  };
  test_support::expect_all_refused(parse_rm, rm_cases, "rm");
  // del does not declare --folder, so a path with --folder is an unknown argument here, while rm
  // reports a conflict for the same pair. --space is declared, so beside a path it does give a
  // conflict.
  const std::vector<RefusedLine> del_cases = {
      {{"kelmor://inst-id", "--space", "space-id"},
       ParseErrorKind::ArgumentConflict,
       "the argument '<PATH>' cannot be used with '--space <SPACE>'"},
      {{"kelmor://inst-id/space-id", "--folder", "docs"},
       ParseErrorKind::UnknownArgument,
       "unexpected argument '--folder' found"},
      {{"--recursive"}, ParseErrorKind::UnknownArgument, "unexpected argument '--recursive' found"},
  };
  test_support::expect_all_refused(parse_del, del_cases, "del");
}

TEST(RmDelOptions, HelpListsEveryOptionWithItsText) {
  // The delete mode's row carries both its default and its allowed values. A change of the default
  // therefore touches this row as well as the "bottom-up" case in the record test.
  test_support::expect_help_lists_exactly(
      rm_command(),
      {
          {"<PATH>",
           "Target path (kelmor://instance/space/folder/file or "
           "kelmor://instance/space/folder/)"},
          {"--by-name",
           "Treat Kelmor instance/space target segments as names and resolve them to IDs"},
          {"--instance <INSTANCE>", "Instance name (alternative to positional URI)"},
          {"--space <SPACE>", "Space name (used with --instance)"},
          {"--folder <FOLDER>", "Folder path (used with --instance --space)"},
          {"--file <FILE>", "File name (used with --instance --space --folder)"},
          {"--recursive", "Recursive delete"},
          {"--recursive-delete-mode <RECURSIVE_DELETE_MODE>",
           "Recursive folder delete strategy [default: bottom-up] [possible values: bottom-up, "
           "direct]"},
          {"--force", "Force delete without confirmation"},
          {"--include-uploads",
           "Also abort incomplete multipart uploads recorded in Kelmor checkpoints matching the "
           "target"},
          {"--checkpoint-dir <CHECKPOINT_DIR>",
           "Checkpoint directory to scan when --include-uploads is set"},
          {"--report-path <REPORT_PATH>", "Write batch success/failure report to this path"},
          {"--report-failures-only", "Write only failed items to the batch report"},
          {"--manifest-path <MANIFEST_PATH>", "Write planned delete manifest to this path"},
          {"--no-manifest", "Do not write a planned delete manifest"},
          {"--batch-concurrency <BATCH_CONCURRENCY>",
           "Maximum files/items running concurrently in this batch delete"},
          {"--list-concurrency <LIST_CONCURRENCY>",
           "Maximum folder prefixes listed concurrently in recursive batch deletes"},
          {"--include <INCLUDE>", "Include pattern for bottom-up recursive deletes"},
          {"--exclude <EXCLUDE>", "Exclude pattern for bottom-up recursive deletes"},
          {"--list-echo", "Enable listing-phase echo output even when stderr is not a TTY"},
          {"--no-list-echo", "Disable listing-phase echo output"},
          {"--progress", "Enable execution progress output even when stderr is not a TTY"},
          {"--no-progress", "Disable execution progress output"},
      });
  // The long page explains each delete mode on its own line. The names are padded to one width:
  // "bottom-up:" with one blank and "direct:" with four both take 11 characters.
  const std::string rm_long = test_support::help_page(rm_command(), "--help");
  EXPECT_NE(rm_long.find("- bottom-up: Delete children before parent folders\n"),
            std::string::npos)
      << rm_long;
  EXPECT_NE(rm_long.find("- direct:    Ask the service to delete the folder directly\n"),
            std::string::npos);
  // Square brackets around PATH mark it as optional, in line with the empty command line that
  // parses to a default RmArgs.
  EXPECT_NE(test_support::help_page(rm_command(), "-h").find("Usage: jov-kelmor rm [OPTIONS] [PATH]\n"),
            std::string::npos);

  // del works on instances and spaces, so its rows have neither folder nor file, and --instance
  // changes its meaning once --space is set.
  test_support::expect_help_lists_exactly(
      del_command(),
      {
          {"<PATH>",
           "Resource to delete (kelmor://instance-id or kelmor://instance-id/space-id)"},
          {"--by-name",
           "Treat Kelmor instance/space target segments as names and resolve them to IDs"},
          {"--instance <INSTANCE>",
           "Instance ID to delete, or containing instance ID when --space is set"},
          {"--space <SPACE>", "Space ID to delete under --instance"},
          {"--force", "Confirm resource deletion"},
      });

  // Compared in full, so the single quotes around *.log count too; in a Unix shell they keep the
  // pattern from being expanded before the program sees it.
  EXPECT_EQ(rm_command().after_help(),
            "Examples:\n"
            "  jov-kelmor-cli rm kelmor://inst/space/docs/file.txt --force --confirm "
            "kelmor://inst/space/docs/file.txt\n"
            "  jov-kelmor-cli rm kelmor://inst/space/docs/ --recursive --include '*.log' --force "
            "--confirm kelmor://inst/space/docs/\n"
            "  jov-kelmor-cli rm kelmor://inst/space --recursive --include-uploads --force "
            "--confirm kelmor://inst/space\n"
            "  jov-kelmor-cli rm --instance inst --space space --folder docs --force --recursive "
            "--confirm kelmor://inst/space/docs");
  // One example for each kind of resource: a path with the instance alone, then one with a space
  // below it.
  EXPECT_EQ(del_command().after_help(),
            "Examples:\n"
            "  jov-kelmor-cli del kelmor://inst-id --force --confirm kelmor://inst-id\n"
            "  jov-kelmor-cli del kelmor://inst-id/space-id --force --confirm "
            "kelmor://inst-id/space-id");
}

}  // namespace
}  // namespace zib::kelmor::cli
