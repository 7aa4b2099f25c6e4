/*
 * Checks how cp lines become CpArgs records, and holds the refusal rules that cp, mv and sync
 * share. An expected record starts as the one for `a b`, and each row changes the fields its
 * options set. Refused lines are compared by error kind and by a fragment of the message, with the
 * shared table run once per command. The last test goes past the command line and gives
 * cp_args_from_matches hand-filled matches.
 */
#include "kelmor/src/cli/cp_options.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kelmor_parse_helpers.hpp"

namespace zib::kelmor::cli {
namespace {

using platform::cli::ParseErrorKind;
using test_support::expect_records;
using test_support::joined;
using test_support::parse_error;
using test_support::parse_kelmor;
using test_support::parse_record;
using test_support::transfer_with;

// Builds the record expected for `cp a b` plus the fields set by `change`. The first row passes an
// empty change, so the base already holds the two operands, and each row has to type the same a
// and b.
CpArgs cp_with(const std::function<void(CpArgs&)>& change) {
  return transfer_with<CpArgs>(change);
}

TEST(CpOptions, CommandLinesGiveTheirRecord) {
  expect_records<CpArgs>("cp", {
      {{"a", "b"}, cp_with([](CpArgs&) {})},
      {{"a", "b", "--recursive", "--include-parent"}, cp_with([](CpArgs& a) {
         a.recursive = true;
         a.include_parent = true;
       })},
      {{"a", "b", "--force", "--no-clobber"}, cp_with([](CpArgs& a) {
         // The parser accepts both flags together and sets both fields; it doesn't treat them as a
         // conflict, unlike --progress with --no-progress.
         a.force = true;
         a.no_clobber = true;
       })},
      {{"a", "b", "--checkpoint-threshold", "20MB", "--bandwidth-limit=fast"},
       cp_with([](CpArgs& a) {
         // Threshold and bandwidth limit are kept as typed text, so even "fast" here and "abc" in
         // the next row pass the parser.
         a.checkpoint_threshold = "20MB";
         a.bandwidth_limit = "fast";
       })},
      {{"a", "b", "--checkpoint-threshold", "abc", "--checkpoint-dir", "/tmp/ck"},
       cp_with([](CpArgs& a) {
         a.checkpoint_threshold = "abc";
         a.checkpoint_dir = "/tmp/ck";
       })},
      {{"a", "b", "--batch-concurrency", "0", "--list-concurrency", "+8",
        "--multipart-concurrency", "007"},
       cp_with([](CpArgs& a) {
         // Zero is accepted, a leading plus is allowed, and "007" is read as decimal 7.
         a.batch_concurrency = 0;
         a.list_concurrency = 8;
         a.multipart_concurrency = 7;
       })},
      {{"a", "b", "--list-concurrency", "18446744073709551615"},
       cp_with([](CpArgs& a) { a.list_concurrency = UINT64_MAX; })},
      {{"a", "b", "--progress-granularity", "byte", "--overwrite-strategy", "no-clobber"},
       cp_with([](CpArgs& a) {
         // The words become enum values. The strategy "no-clobber" sets this field and leaves the
         // separate no_clobber flag alone.
         a.progress_granularity = ProgressGranularity::Byte;
         a.overwrite_strategy = OverwriteStrategy::NoClobber;
       })},
      {{"a", "b", "--list-echo", "--no-progress", "--checkpoint", "--by-name"},
       cp_with([](CpArgs& a) {
         a.list_echo = true;
         a.no_progress = true;
         a.checkpoint = true;
         a.by_name = true;
       })},
      {{"a", "b", "--include", "*.log", "--exclude", "tmp/*", "--report-path", "r.json",
        "--report-failures-only", "--manifest-path", "m.jsonl"},
       cp_with([](CpArgs& a) {
         a.include = "*.log";
         a.exclude = "tmp/*";
         a.report_path = "r.json";
         a.report_failures_only = true;
         a.manifest_path = "m.jsonl";
       })},
      {{"a", "b", "--no-manifest", "--no-list-echo", "--progress"}, cp_with([](CpArgs& a) {
         // A negative switch has a field of its own: --no-list-echo sets no_list_echo and doesn't
         // merely clear list_echo. The same holds for --no-progress and no_progress.
         a.no_manifest = true;
         a.no_list_echo = true;
         a.progress = true;
       })},
  });
}

TEST(CpOptions, PathsAreKeptAsTyped) {
  // The slash at the end of a remote path marks a folder, so trimming it while parsing would
  // change the target. Inner spaces and the leading "./" must survive as well.
  CpArgs args = parse_record<CpArgs>({"cp", "./dir with space/", "kelmor://inst/space/a b/"});
  EXPECT_EQ(args.source, "./dir with space/");
  EXPECT_EQ(args.destination, "kelmor://inst/space/a b/");
}

// The options that cp, mv and sync share behave alike on all three.
TEST(TransferOptions, SharedRulesHoldOnEveryTransferCommand) {
  struct Case {
    std::vector<std::string> args;  // after "<command> a b"
    ParseErrorKind kind;
    std::string fragment;  // in the rendered message
  };
  // A conflict message names the option typed first, which is why each opposing pair of switches
  // appears in both orders. Counts take plain decimal digits: "1e3", "0x10", "1_000" and a leading
  // space are refused. 18446744073709551616 is one above the largest 64-bit unsigned value, which
  // cp accepts in the table above, so it fails as too large and not as a bad digit. The "=" in
  // "--batch-concurrency=-1" ties the -1 to its option, so the value itself is judged.
  const std::vector<Case> cases = {
      {{"c"}, ParseErrorKind::UnknownArgument, "unexpected argument 'c' found"},
      {{"--include", "x", "--include", "y"}, ParseErrorKind::ArgumentConflict,
       "the argument '--include <INCLUDE>' cannot be used multiple times"},
      {{"--by-name", "--by-name"}, ParseErrorKind::ArgumentConflict,
       "the argument '--by-name' cannot be used multiple times"},
      {{"--list-echo", "--no-list-echo"}, ParseErrorKind::ArgumentConflict,
       "the argument '--list-echo' cannot be used with '--no-list-echo'"},
      {{"--no-list-echo", "--list-echo"}, ParseErrorKind::ArgumentConflict,
       "the argument '--no-list-echo' cannot be used with '--list-echo'"},
      {{"--progress", "--no-progress"}, ParseErrorKind::ArgumentConflict,
       "the argument '--progress' cannot be used with '--no-progress'"},
      {{"--no-progress", "--progress"}, ParseErrorKind::ArgumentConflict,
       "the argument '--no-progress' cannot be used with '--progress'"},
      {{"--no-manifest", "--manifest-path", "m"}, ParseErrorKind::ArgumentConflict,
       "the argument '--no-manifest' cannot be used with '--manifest-path <MANIFEST_PATH>'"},
      {{"--manifest-path", "m", "--no-manifest"}, ParseErrorKind::ArgumentConflict,
       "cannot be used with"},
      {{"--batch-concurrency=-1"}, ParseErrorKind::InvalidValue,
       "invalid value '-1' for '--batch-concurrency <BATCH_CONCURRENCY>': invalid digit found in "
       "string"},
      {{"--multipart-concurrency=-1"}, ParseErrorKind::InvalidValue,
       "invalid value '-1' for '--multipart-concurrency <MULTIPART_CONCURRENCY>'"},
      {{"--batch-concurrency", "8x"}, ParseErrorKind::InvalidValue,
       "invalid value '8x' for '--batch-concurrency <BATCH_CONCURRENCY>'"},
      {{"--batch-concurrency", "1e3"}, ParseErrorKind::InvalidValue, "invalid value '1e3'"},
      {{"--list-concurrency", "0x10"}, ParseErrorKind::InvalidValue, "invalid value '0x10'"},
      {{"--list-concurrency", "1_000"}, ParseErrorKind::InvalidValue, "invalid value '1_000'"},
      {{"--list-concurrency", " 8"}, ParseErrorKind::InvalidValue, "invalid value ' 8'"},
      {{"--batch-concurrency", ""}, ParseErrorKind::InvalidValue,
       "cannot parse integer from empty string"},
      {{"--batch-concurrency", "18446744073709551616"}, ParseErrorKind::InvalidValue,
       "number too large to fit in target type"},
      {{"--list-concurrency", "123456789012345678901"}, ParseErrorKind::InvalidValue,
       "number too large to fit in target type"},
      {{"--progress-granularity", "bytes"}, ParseErrorKind::InvalidValue,
       "[possible values: part, byte]"},
      {{"--overwrite-strategy", "Newer"}, ParseErrorKind::InvalidValue,
       "[possible values: force, no-clobber, newer]"},
      {{"--include"}, ParseErrorKind::InvalidValue,
       "a value is required for '--include <INCLUDE>' but none was supplied"},
      {{"--force=yes"}, ParseErrorKind::TooManyValues, "--force"},
      {{"-r"}, ParseErrorKind::UnknownArgument, "unexpected argument '-r' found"},
  };
  // The list holds character pointers, so each turn makes its own std::string.
  for (const std::string command : {"cp", "mv", "sync"}) {
    for (const Case& c : cases) {
      // Both operands are filled before the row's words, so no row fails for a missing one, and
      // the row "c" becomes a surplus third operand.
      std::vector<std::string> line{command, "a", "b"};
      line.insert(line.end(), c.args.begin(), c.args.end());
      SCOPED_TRACE(joined(line));
      platform::cli::ParseError error = parse_error(line);
      EXPECT_EQ(error.kind, c.kind);
      EXPECT_NE(error.message.find(c.fragment), std::string::npos) << error.message;
    }
  }
}

TEST(TransferOptions, PositionalsAreRequired) {
  for (const std::string command : {"cp", "mv", "sync"}) {
    SCOPED_TRACE(command);
    platform::cli::ParseError one = parse_error({command, "a"});
    EXPECT_EQ(one.kind, ParseErrorKind::MissingRequiredArgument);
    EXPECT_NE(one.message.find("<DESTINATION>"), std::string::npos) << one.message;
    // The source was given, so it must not be listed as missing. The newline in the search text
    // limits the match to an entry that ends its line; a usage text may still name <SOURCE> ahead
    // of other words.
    EXPECT_EQ(one.message.find("<SOURCE>\n"), std::string::npos) << one.message;

    // With no operand at all, a single error has to name both.
    platform::cli::ParseError none = parse_error({command});
    EXPECT_EQ(none.kind, ParseErrorKind::MissingRequiredArgument);
    EXPECT_NE(none.message.find("<SOURCE>"), std::string::npos) << none.message;
    EXPECT_NE(none.message.find("<DESTINATION>"), std::string::npos) << none.message;
  }
}

TEST(CpOptions, IncludeParentNeedsRecursive) {
  platform::cli::ParseError error = parse_error({"cp", "a", "b", "--include-parent"});
  // The unmet need for --recursive is reported as a missing argument, not as a conflict.
  EXPECT_EQ(error.kind, ParseErrorKind::MissingRequiredArgument);
  EXPECT_NE(error.message.find("--recursive"), std::string::npos) << error.message;
  // The two flags may stand anywhere around the operands, and the needed one may come after the
  // one that needs it.
  EXPECT_TRUE(parse_kelmor({"cp", "--include-parent", "a", "--recursive", "b"}));
}

TEST(CpOptions, ReadingForeignMatchesNamesTheFirstMissingField) {
  platform::cli::Matches matches;
  // An empty match set lacks every field, yet the error names just the first one, the source.
  auto missing_source = cp_args_from_matches(matches);
  ASSERT_FALSE(missing_source);
  EXPECT_EQ(missing_source.error().kind, ParseErrorKind::MissingRequiredArgument);
  EXPECT_EQ(missing_source.error().detail,
            "the following required argument was not provided: source");

  // With both operands present the reader gets as far as the flags. An absent flag is an error
  // here and isn't read as false, and the message gives the field's name, by_name, not the typed
  // form --by-name.
  matches.set("source", platform::cli::MatchedArg{{"a"}, {}, 1});
  matches.set("destination", platform::cli::MatchedArg{{"b"}, {}, 1});
  auto missing_flag = cp_args_from_matches(matches);
  ASSERT_FALSE(missing_flag);
  EXPECT_EQ(missing_flag.error().detail,
            "the following required argument was not provided: by_name");
}

}  // namespace
}  // namespace zib::kelmor::cli
