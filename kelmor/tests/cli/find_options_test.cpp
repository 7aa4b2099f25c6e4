/*
 * Parses word lists for the `find` command and compares the FindArgs record, the error or the help
 * text that comes out with fixed expectations. The parsing tests go through parse_find, which
 * hangs the command below a small root of its own, so the umbrella's other commands and its auth
 * options play no part. The filters --name, --size and --mtime are compared as the text typed,
 * since their meaning is not worked out at this stage. The last test ties the help page to a
 * closed list of options.
 */
#include "kelmor/src/cli/find_options.hpp"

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

// `words` holds only what follows the command name; parse_command puts `jov-kelmor` and `find` in
// front. An error from the parser and one from find_args_from_matches come back in the same
// Expected, so a caller cannot tell which of the two refused the line.
platform::Expected<FindArgs, ParseError> parse_find(std::vector<std::string> words) {
  return test_support::parse_command(find_command(), find_args_from_matches, std::move(words));
}

// Lets a table row name just the fields its line sets. Records are compared whole with ==, so the
// fields left alone are part of the expectation too.
FindArgs find_with(const std::function<void(FindArgs&)>& change) {
  return test_support::record_with<FindArgs>(change);
}

TEST(FindOptions, CommandLinesGiveTheirRecords) {
  // The first row shows that an empty line is accepted and equals a default FindArgs: the parser
  // asks for no search path. A later row keeps `--size lots` as it is, so a malformed filter is no
  // parse error here.
  const std::vector<std::pair<std::vector<std::string>, FindArgs>> cases = {
      {{}, FindArgs{}},
      {{"kelmor://inst/space/", "--name", "*.pdf"}, find_with([](FindArgs& a) {
         a.target.path = "kelmor://inst/space/";
         a.name = "*.pdf";
       })},
      {{"kelmor://inst/space/", "--size", "+100MB"}, find_with([](FindArgs& a) {
         a.target.path = "kelmor://inst/space/";
         a.size = "+100MB";
       })},
      {{"kelmor://inst/space/docs/", "--mtime=-7d"}, find_with([](FindArgs& a) {
         a.target.path = "kelmor://inst/space/docs/";
         a.mtime = "-7d";
       })},
      // Signed filters are taken as typed, as the examples show them.
      {{"kelmor://inst/space/docs/", "--mtime", "-7d"}, find_with([](FindArgs& a) {
         a.target.path = "kelmor://inst/space/docs/";
         a.mtime = "-7d";
       })},
      {{"--size", "-100KB", "--mtime", "+30d"}, find_with([](FindArgs& a) {
         // A separate word with a leading dash is taken as the value of --size and --mtime. The
         // --name option does not allow this: `--name -x` is refused in the next test.
         a.size = "-100KB";
         a.mtime = "+30d";
       })},
      {{"--size=-100KB"}, find_with([](FindArgs& a) { a.size = "-100KB"; })},
      {{"--mtime", "7d"}, find_with([](FindArgs& a) { a.mtime = "7d"; })},
      {{"--size", "lots"}, find_with([](FindArgs& a) { a.size = "lots"; })},
      {{"--instance", "i", "--space", "s", "--folder", "docs"}, find_with([](FindArgs& a) {
         a.target.instance = "i";
         a.target.space = "s";
         a.target.folder = "docs";
       })},
      {{"--manifest-path", "found.csv"},
       find_with([](FindArgs& a) { a.manifest_path = "found.csv"; })},
      {{"--list-echo", "--no-progress"}, find_with([](FindArgs& a) {
         a.list_echo = true;
         a.no_progress = true;
       })},
  };
  // The helper stops at the first line that fails to parse, so later rows are then not tried; a
  // wrong record is reported and the loop goes on.
  test_support::expect_parsed_records(parse_find, cases);
}

TEST(FindOptions, BadCommandLinesAreRefusedWithTheirMessage) {
  // The third field is compared for equality with the error's `detail`, not searched for in its
  // longer `message`, so a change of wording breaks these rows.
  const std::vector<RefusedLine> cases = {
      {{"kelmor://i/s", "--folder", "docs"},
       ParseErrorKind::ArgumentConflict,
       "the argument '<PATH>' cannot be used with '--folder <FOLDER>'"},
      {{"--file", "f"}, ParseErrorKind::UnknownArgument, "unexpected argument '--file' found"},
      {{"--progress", "--no-progress"},
       ParseErrorKind::ArgumentConflict,
       "the argument '--progress' cannot be used with '--no-progress'"},
      {{"--name", "-x"}, ParseErrorKind::UnknownArgument, "unexpected argument '-x' found"},
      {{"--size"},
       ParseErrorKind::InvalidValue,
       "a value is required for '--size <SIZE>' but none was supplied"},
      {{"--name", "a", "--name", "b"},
       ParseErrorKind::ArgumentConflict,
       "the argument '--name <NAME>' cannot be used multiple times"},
      {{"--list-echo=yes"},
       ParseErrorKind::TooManyValues,
       "unexpected value 'yes' for '--list-echo' found; no more were expected"},
  };
  test_support::expect_all_refused(parse_find, cases);
}

TEST(FindOptions, HelpListsEveryOptionWithItsText) {
  // Of the 13 entries, 12 begin with a dash, so the options section must have 13 lines once `-h,
  // --help` is added. A new option therefore fails this test until it is listed here. The text
  // beside an entry must match in full and stand on one line of the page.
  test_support::expect_help_lists_exactly(
      find_command(),
      {
          {"<PATH>",
           "Search path (kelmor://instance/space or kelmor://instance/space/folder/)"},
          {"--by-name",
           "Treat Kelmor instance/space target segments as names and resolve them to IDs"},
          {"--instance <INSTANCE>", "Instance name (alternative to positional URI)"},
          {"--space <SPACE>", "Space name (used with --instance)"},
          {"--folder <FOLDER>", "Folder path (used with --instance --space)"},
          {"--name <NAME>",
           "Path pattern: with * (any text, / included) it must match the whole path in the space "
           "(use '*/file-*' or '*file-*' to find a file name in any folder); without * it matches "
           "anywhere in the path"},
          {"--size <SIZE>",
           "Size filter: +N at least N, -N at most N, N exactly (both bounds inclusive; KB, MB, GB, "
           "TB are powers of 1024; e.g., +1GB, -100KB)"},
          {"--mtime <MTIME>",
           "Modification time filter: -7d modified in the last 7 days, +7d 7 or more days ago, a "
           "bare 7d between 8 and 7 days ago (units s, m, h, d)"},
          {"--manifest-path <MANIFEST_PATH>",
           "Write matched-file manifest to this path. No manifest is written unless this is "
           "set"},
          {"--list-echo", "Enable listing-phase echo output even when stderr is not a TTY"},
          {"--no-list-echo", "Disable listing-phase echo output"},
          {"--progress", "Enable execution progress output even when stderr is not a TTY"},
          {"--no-progress", "Disable execution progress output"},
      });
  // The three example lines also appear as rows of the first test; a changed example needs its row
  // changed with it.
  EXPECT_EQ(find_command().after_help(),
            "Examples:\n"
            "  jov-kelmor-cli find kelmor://inst/space/ --name \"*.pdf\"\n"
            "  jov-kelmor-cli find kelmor://inst/space/ --size +100MB\n"
            "  jov-kelmor-cli find kelmor://inst/space/docs/ --mtime -7d");
}

}  // namespace
}  // namespace zib::kelmor::cli
