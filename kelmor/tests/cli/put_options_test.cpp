/*
 * Checks the put command's parsing, refusals, help rows and closing help text. Command lines run
 * through parse_put and are compared with records that put_with builds, or with an expected error
 * kind and message. The uploaded content plays no part: the cases deal with words and the record
 * they produce.
 */
#include "kelmor/src/cli/put_options.hpp"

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

// Takes the words after the command name. They are held by value so that they can be moved into
// the helper.
platform::Expected<PutArgs, ParseError> parse_put(std::vector<std::string> words) {
  return test_support::parse_command(put_command(), put_args_from_matches, std::move(words));
}

// A case sets just what its command line changes; the other fields stay as record_with made them.
PutArgs put_with(const std::function<void(PutArgs&)>& change) {
  return test_support::record_with<PutArgs>(change);
}

TEST(PutOptions, CommandLinesGiveTheirRecords) {
  // The multipart threshold is stored as plain text, which is why "huge" parses just like "20MB";
  // whoever uses the record has to deal with a bad size. --progress and --no-progress fill two
  // separate fields, so a record with neither set means that the user made no choice.
  const std::vector<std::pair<std::vector<std::string>, PutArgs>> cases = {
      {{}, PutArgs{}},
      {{"kelmor://inst/space/src.txt.gz", "--by-name"}, put_with([](PutArgs& a) {
         a.target.path = "kelmor://inst/space/src.txt.gz";
         a.target.by_name = true;
       })},
      {{"kelmor://inst/space/docs/file.gz", "--content-type", "application/gzip"},
       put_with([](PutArgs& a) {
         a.target.path = "kelmor://inst/space/docs/file.gz";
         a.content_type = "application/gzip";
       })},
      {{"--instance", "inst", "--space", "space", "--folder", "docs", "--file", "file.gz",
        "--no-clobber"},
       put_with([](PutArgs& a) {
         a.target.instance = "inst";
         a.target.space = "space";
         a.target.folder = "docs";
         a.target.file = "file.gz";
         a.no_clobber = true;
       })},
      {{"--multipart-threshold", "20MB"},
       put_with([](PutArgs& a) { a.multipart_threshold = "20MB"; })},
      {{"--multipart-threshold", "huge"},
       put_with([](PutArgs& a) { a.multipart_threshold = "huge"; })},
      {{"--progress"}, put_with([](PutArgs& a) { a.progress = true; })},
      {{"--no-progress"}, put_with([](PutArgs& a) { a.no_progress = true; })},
  };
  test_support::expect_parsed_records(parse_put, cases);
}

TEST(PutOptions, BadCommandLinesAreRefusedWithTheirMessage) {
  // The two progress flags exclude each other, so at most one of their fields is set after a
  // successful parse. An option at the end of the line with its value missing counts as an invalid
  // value, not as a missing argument.
  const std::vector<RefusedLine> cases = {
      {{"kelmor://i/s/f", "--file", "f"},
       ParseErrorKind::ArgumentConflict,
       "the argument '<PATH>' cannot be used with '--file <FILE>'"},
      {{"--progress", "--no-progress"},
       ParseErrorKind::ArgumentConflict,
       "the argument '--progress' cannot be used with '--no-progress'"},
      {{"--list-echo"}, ParseErrorKind::UnknownArgument, "unexpected argument '--list-echo' found"},
      {{"--no-clobber", "--no-clobber"},
       ParseErrorKind::ArgumentConflict,
       "the argument '--no-clobber' cannot be used multiple times"},
      {{"--content-type"},
       ParseErrorKind::InvalidValue,
       "a value is required for '--content-type <CONTENT_TYPE>' but none was supplied"},
  };
  test_support::expect_all_refused(parse_put, cases);
}

TEST(PutOptions, HelpListsEveryOptionWithItsText) {
  // --file is listed here because put writes a single file; its description ties it to --instance,
  // --space and --folder, the parts that otherwise come from the path.
  test_support::expect_help_lists_exactly(
      put_command(),
      {
          {"<PATH>", "File path to write (kelmor://instance/space/folder/file)"},
          {"--by-name",
           "Treat Kelmor instance/space target segments as names and resolve them to IDs"},
          {"--instance <INSTANCE>", "Instance name (alternative to positional URI)"},
          {"--space <SPACE>", "Space name (used with --instance)"},
          {"--folder <FOLDER>", "Folder path (used with --instance --space)"},
          {"--file <FILE>", "File name (used with --instance --space --folder)"},
          {"--content-type <CONTENT_TYPE>", "Content-Type for the uploaded file"},
          {"--multipart-threshold <MULTIPART_THRESHOLD>",
           "Stdin size threshold for switching to multipart upload (e.g., 20MB)"},
          {"--no-clobber", "Do not overwrite an existing file"},
          {"--progress", "Enable execution progress output even when stderr is not a TTY"},
          {"--no-progress", "Disable execution progress output"},
      });
  // The note on ending Stdin input comes before the examples, parted from them by an empty line.
  // The text is compared as a whole, so line breaks and blanks count.
  EXPECT_EQ(put_command().after_help(),
            "Stdin input is uploaded after EOF: press Ctrl+D on Unix/macOS, or Ctrl+Z then Enter "
            "on Windows. Ctrl+C cancels the command.\n"
            "\n"
            "Examples:\n"
            "  jov-kelmor-cli cat kelmor://inst/space/src.txt | gzip | jov-kelmor-cli put "
            "kelmor://inst/space/src.txt.gz\n"
            "  jov-kelmor-cli put kelmor://inst/space/docs/file.gz --content-type "
            "application/gzip\n"
            "  jov-kelmor-cli put --instance inst --space space --folder docs --file file.gz "
            "--no-clobber");
}

}  // namespace
}  // namespace zib::kelmor::cli
