#include "kelmor/src/cli/stat_cat_options.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelmor_parse_helpers.hpp"

namespace zib::kelmor::cli {
namespace {

using platform::cli::ParseError;
using platform::cli::ParseErrorKind;
using test_support::RefusedLine;

platform::Expected<StatArgs, ParseError> parse_stat(std::vector<std::string> words) {
  return test_support::parse_command(stat_command(), stat_args_from_matches, std::move(words));
}

platform::Expected<CatArgs, ParseError> parse_cat(std::vector<std::string> words) {
  return test_support::parse_command(cat_command(), cat_args_from_matches, std::move(words));
}

DriveTargetArgs path_target(std::string path) {
  DriveTargetArgs target;
  target.path = std::move(path);
  return target;
}

DriveTargetArgs segments(std::string instance, std::string space, std::string folder,
                       std::string file) {
  DriveTargetArgs target;
  target.instance = std::move(instance);
  target.space = std::move(space);
  target.folder = std::move(folder);
  target.file = std::move(file);
  return target;
}

TEST(StatOptions, CommandLinesGiveTheirRecords) {
  const std::vector<std::pair<std::vector<std::string>, StatArgs>> cases = {
      {{}, StatArgs{}},
      {{"kelmor://myinst"}, StatArgs{path_target("kelmor://myinst")}},
      {{"kelmor://myinst/myspace"}, StatArgs{path_target("kelmor://myinst/myspace")}},
      {{"kelmor://myinst/myspace/file.txt"},
       StatArgs{path_target("kelmor://myinst/myspace/file.txt")}},
      {{"--instance", "i", "--space", "s", "--folder", "d", "--file", "f.txt"},
       StatArgs{segments("i", "s", "d", "f.txt")}},
      {{"--", "-odd-name"}, StatArgs{path_target("-odd-name")}},
  };
  test_support::expect_parsed_records(parse_stat, cases);
}

TEST(CatOptions, CommandLinesGiveTheirRecords) {
  const std::vector<std::pair<std::vector<std::string>, CatArgs>> cases = {
      {{}, CatArgs{}},
      {{"kelmor://i/s/f.txt", "--range", "0-1023"},
       CatArgs{path_target("kelmor://i/s/f.txt"), "0-1023"}},
      {{"kelmor://i/s/f.txt", "--range", "bytes=0-1023"},
       CatArgs{path_target("kelmor://i/s/f.txt"), "bytes=0-1023"}},
      {{"kelmor://i/s/f.txt", "--range=-500"}, CatArgs{path_target("kelmor://i/s/f.txt"), "-500"}},
      // A suffix range is a value also as a separate word.
      {{"kelmor://i/s/f.txt", "--range", "-500"}, CatArgs{path_target("kelmor://i/s/f.txt"), "-500"}},
      {{"--instance", "i", "--space", "s", "--folder", "docs", "--file", "f.txt", "--range",
        "0-99"},
       CatArgs{segments("i", "s", "docs", "f.txt"), "0-99"}},
      {{"--space", "s"}, CatArgs{DriveTargetArgs{{}, false, {}, "s", {}, {}}, {}}},
  };
  test_support::expect_parsed_records(parse_cat, cases);
}

TEST(StatCatOptions, BadCommandLinesAreRefusedWithTheirMessage) {
  const std::vector<RefusedLine> stat_cases = {
      {{"kelmor://i/s", "--instance", "i"},
       ParseErrorKind::ArgumentConflict,
       "the argument '<PATH>' cannot be used with '--instance <INSTANCE>'"},
      {{"kelmor://i/s/f.txt", "--file", "f.txt"},
       ParseErrorKind::ArgumentConflict,
       "the argument '<PATH>' cannot be used with '--file <FILE>'"},
      {{"kelmor://i/s/f.txt", "--range", "0-1"},
       ParseErrorKind::UnknownArgument,
       "unexpected argument '--range' found"},
  };
  test_support::expect_all_refused(parse_stat, stat_cases, "stat");
  const std::vector<RefusedLine> cat_cases = {
      {{"kelmor://i/s/f.txt", "--range"},
       ParseErrorKind::InvalidValue,
       "a value is required for '--range <RANGE>' but none was supplied"},
      {{"--folder", "d", "kelmor://i/s/f.txt"},
       ParseErrorKind::ArgumentConflict,
       "the argument '--folder <FOLDER>' cannot be used with '<PATH>'"},
      {{"--range", "0-1", "--range", "2-3"},
       ParseErrorKind::ArgumentConflict,
       "the argument '--range <RANGE>' cannot be used multiple times"},
  };
  test_support::expect_all_refused(parse_cat, cat_cases, "cat");
}

TEST(StatCatOptions, HelpListsEveryOptionWithItsText) {
  const std::vector<std::pair<std::string, std::string>> shared = {
      {"--by-name",
       "Treat Kelmor instance/space target segments as names and resolve them to IDs"},
      {"--instance <INSTANCE>", "Instance name (alternative to positional URI)"},
      {"--space <SPACE>", "Space name (used with --instance)"},
      {"--folder <FOLDER>", "Folder path (used with --instance --space)"},
      {"--file <FILE>", "File name (used with --instance --space --folder)"},
  };
  auto stat_entries = shared;
  stat_entries.emplace_back("<PATH>", "Path to inspect (kelmor://instance/space/folder/file)");
  test_support::expect_help_lists_exactly(stat_command(), stat_entries);
  auto cat_entries = shared;
  cat_entries.emplace_back("<PATH>", "File path (kelmor://instance/space/folder/file)");
  cat_entries.emplace_back("--range <RANGE>",
                           "Byte range (e.g., 0-1023; 100- from byte 100 on; -500 for the last 500 bytes)");
  test_support::expect_help_lists_exactly(cat_command(), cat_entries);

  EXPECT_EQ(stat_command().after_help(),
            "Examples:\n"
            "  jov-kelmor-cli stat kelmor://myinst\n"
            "  jov-kelmor-cli stat kelmor://myinst/myspace\n"
            "  jov-kelmor-cli stat kelmor://myinst/myspace/file.txt");
  EXPECT_EQ(cat_command().after_help(),
            "Examples:\n"
            "  jov-kelmor-cli cat kelmor://myinst/myspace/file.txt\n"
            "  jov-kelmor-cli cat kelmor://myinst/myspace/file.txt --range bytes=0-1023");
}

}  // namespace
}  // namespace zib::kelmor::cli
