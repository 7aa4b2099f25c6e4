// Command lines of the object-storage set that the parser refuses, with the
// exact message of each.

#include <gtest/gtest.h>

#include "zib_parse_helpers.hpp"

namespace zib::jovzib::cli {
namespace {

using platform::cli::ParseErrorKind;
using test_support::RefusedLine;

// Short names keep the table rows readable. Kinds that fewer rows need are spelled out in full
// there.
constexpr auto kMissing = ParseErrorKind::MissingRequiredArgument;
constexpr auto kConflict = ParseErrorKind::ArgumentConflict;
constexpr auto kInvalid = ParseErrorKind::InvalidValue;
constexpr auto kUnknown = ParseErrorKind::UnknownArgument;

// The parser names an option together with its value placeholder, and four messages in the table
// repeat this piece.
const std::string kBatchValue = "'--batch-concurrency <BATCH_CONCURRENCY>'";

// The messages are compared whole, so a change of wording in the parser has to be repeated here.
TEST(RefusedLines, ExactMessages) {
  // Spelling matters: --batch-concurrency=-1 is a bad value, but -1 as a separate word is an
  // unknown argument, and -x1 is reported as -x because short flags are read letter by letter. In
  // a conflict between two options, the one typed first is named first. Bounded numbers state
  // their range, so 4294967296 for --days fails against 0..=4294967295, while --batch-concurrency
  // reports a number too large for its type. Bucket URIs for mb and rb need the scheme, a bucket
  // and no key.
  const RefusedLine lines[] = {
      {{"cp", "a"}, kMissing,
       "the following required arguments were not provided:\n  <DESTINATION>"},
      {{"cp"}, kMissing,
       "the following required arguments were not provided:\n  <SOURCE>\n  <DESTINATION>"},
      {{"cp", "a", "b", "--include-parent"}, kMissing,
       "the following required arguments were not provided:\n  --recursive"},
      {{"mv", "a", "b", "--recursive-list-mode", "hierarchical"}, kMissing,
       "the following required arguments were not provided:\n  --recursive"},
      {{"rm", "--recursive-delete-mode", "direct"}, kMissing,
       "the following required arguments were not provided:\n  --recursive"},
      {{"restore", "zib://b/p/", "--recursive-list-mode", "flat"}, kMissing,
       "the following required arguments were not provided:\n  --recursive"},
      {{"cp", "a", "b", "--progress", "--no-progress"}, kConflict,
       "the argument '--progress' cannot be used with '--no-progress'"},
      {{"sync", "a", "b", "--no-list-echo", "--list-echo"}, kConflict,
       "the argument '--no-list-echo' cannot be used with '--list-echo'"},
      {{"mv", "a", "b", "--manifest-path", "m.csv", "--no-manifest"}, kConflict,
       "the argument '--manifest-path <MANIFEST_PATH>' cannot be used with '--no-manifest'"},
      {{"cp", "a", "b", "--include", "x", "--include", "y"}, kConflict,
       "the argument '--include <INCLUDE>' cannot be used multiple times"},
      {{"rm", "--force", "--force"}, kConflict,
       "the argument '--force' cannot be used multiple times"},
      {{"cp", "a", "b", "--batch-concurrency=-1"}, kInvalid,
       "invalid value '-1' for " + kBatchValue + ": invalid digit found in string"},
      {{"cp", "a", "b", "--batch-concurrency", "18446744073709551616"}, kInvalid,
       "invalid value '18446744073709551616' for " + kBatchValue +
           ": number too large to fit in target type"},
      {{"sync", "a", "b", "--batch-concurrency="}, kInvalid,
       "invalid value '' for " + kBatchValue + ": cannot parse integer from empty string"},
      {{"sync", "a", "b", "--batch-concurrency", "1.5"}, kInvalid,
       "invalid value '1.5' for " + kBatchValue + ": invalid digit found in string"},
      {{"cp", "a", "b", "--batch-concurrency", "-1"}, kUnknown, "unexpected argument '-1' found"},
      {{"cp", "a", "b", "--include"}, kInvalid,
       "a value is required for '--include <INCLUDE>' but none was supplied"},
      {{"cp", "a", "b", "--force=yes"}, ParseErrorKind::TooManyValues,
       "unexpected value 'yes' for '--force' found; no more were expected"},
      {{"cp", "a", "b", "c"}, kUnknown, "unexpected argument 'c' found"},
      {{"mv", "a", "b", "--no-clobber"}, kUnknown, "unexpected argument '--no-clobber' found"},
      {{"mv", "a", "b", "--bandwidth-limit", "1MB"}, kUnknown,
       "unexpected argument '--bandwidth-limit' found"},
      {{"sync", "a", "b", "--recursive"}, kUnknown, "unexpected argument '--recursive' found"},
      {{"rm", "-f"}, kUnknown, "unexpected argument '-f' found"},
      {{"rm", "zib://b/k", "--bucket", "b"}, kConflict,
       "the argument '<PATH>' cannot be used with '--bucket <BUCKET>'"},
      {{"restore", "--key", "k", "zib://b/k"}, kConflict,
       "the argument '--key <KEY>' cannot be used with '<PATH>'"},
      {{"mkdir", "zib://b/a/", "--key", "a/"}, kConflict,
       "the argument '<PATH>' cannot be used with '--key <KEY>'"},
      {{"restore", "--days", "4294967296"}, kInvalid,
       "invalid value '4294967296' for '--days <DAYS>': 4294967296 is not in 0..=4294967295"},
      {{"restore", "--days=-1"}, kInvalid,
       "invalid value '-1' for '--days <DAYS>': -1 is not in 0..=4294967295"},
      {{"ls", "--max-keys", "4294967296"}, kInvalid,
       "invalid value '4294967296' for '--max-keys <MAX_KEYS>': 4294967296 is not in "
       "0..=4294967295"},
      {{"serve", "--port", "65536"}, kInvalid,
       "invalid value '65536' for '--port <PORT>': 65536 is not in 0..=65535"},
      {{"presign", "--expires", "abc"}, kInvalid,
       "invalid value 'abc' for '--expires <EXPIRES>': invalid digit found in string"},
      {{"mb", "new-bucket"}, kInvalid,
       "invalid value 'new-bucket' for '<URI>': invalid bucket URI 'new-bucket': expected "
       "zib://bucket"},
      {{"rb", "zib://b/k"}, kInvalid,
       "invalid value 'zib://b/k' for '<URI>': invalid bucket URI 'zib://b/k': expected "
       "zib://bucket"},
      {{"mb", "zib:///"}, kInvalid,
       "invalid value 'zib:///' for '<URI>': invalid bucket URI 'zib:///': missing bucket name"},
      {{"rb"}, kMissing, "the following required arguments were not provided:\n  <URI>"},
      {{"api", "object"}, kMissing, "the following required arguments were not provided:\n  <ACTION>"},
      {{"completion"}, kMissing, "the following required arguments were not provided:\n  <SHELL>"},
      {{"config", "set", "region"}, kMissing,
       "the following required arguments were not provided:\n  <VALUE>"},
      {{"config", "set", "region", "-x1"}, kUnknown, "unexpected argument '-x' found"},
      {{"config", "nope"}, ParseErrorKind::InvalidSubcommand,
       "the subcommand 'nope' wasn't recognized"},
      {{"Storageclass"}, ParseErrorKind::InvalidSubcommand,
       "the subcommand 'Storageclass' wasn't recognized"},
  };
  for (const RefusedLine& line : lines) {
    // Adds the typed words to a failure, as the row has no other label.
    SCOPED_TRACE(test_support::joined(line.words));
    auto parsed = test_support::parse_jov_zib(line.words);
    // Fatal, because the error below exists only when parsing failed.
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error().kind, line.kind);
    // detail holds the bare text without the surroundings that message may add, which makes an
    // exact comparison possible.
    EXPECT_EQ(parsed.error().detail, line.detail);
  }
}

// Values from a closed list are matched exactly: Flat, DIRECT and no_clobber fail although they
// differ from a real name just in case or in an underscore. A new value must be added to the
// expected list at its place, since the order is part of the text.
TEST(RefusedLines, ClosedValuesListTheirNames) {
  const std::pair<std::vector<std::string>, std::string> lines[] = {
      {{"cp", "a", "b", "--recursive", "--recursive-list-mode", "Flat"},
       "[possible values: auto, flat, hierarchical]"},
      {{"sync", "a", "b", "--progress-granularity", "bytes"}, "[possible values: part, byte]"},
      {{"mv", "a", "b", "--overwrite-strategy", "no_clobber"},
       "[possible values: force, no-clobber, newer]"},
      {{"rm", "--recursive", "--recursive-delete-mode", "DIRECT"},
       "[possible values: bottom-up, direct]"},
      {{"serve", "--transport", "SSE"}, "[possible values: stdio, sse]"},
      {{"skill", "list", "--language", "EN"}, "[possible values: en, zh]"},
      {{"--auth-mode", "UNIFIED", "ls"}, "[possible values: aksk, unified]"},
  };
  for (const auto& [words, values] : lines) {
    SCOPED_TRACE(test_support::joined(words));
    auto parsed = test_support::parse_jov_zib(words);
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error().kind, kInvalid);
    // Looks in message and not in detail, and accepts the list at any place in it, so the wording
    // around the list is free to change.
    EXPECT_NE(parsed.error().message.find(values), std::string::npos) << parsed.error().message;
  }
}

// The kind of refusal depends on whether something follows the word. Bare skill asks for the help
// text to be shown, while skill with a global option, though still without an action, is an
// ordinary missing subcommand. A caller that prints help for the first kind must not expect it for
// the second.
TEST(RefusedLines, SkillNeedsAnAction) {
  auto bare = test_support::parse_jov_zib({"skill"});
  ASSERT_FALSE(bare);
  EXPECT_EQ(bare.error().kind, ParseErrorKind::DisplayHelpOnMissingArgumentOrSubcommand);
  // The option and its value are valid by themselves, so the refusal can come only from the absent
  // action.
  auto with_option = test_support::parse_jov_zib({"skill", "--auth-mode", "aksk"});
  ASSERT_FALSE(with_option);
  EXPECT_EQ(with_option.error().kind, ParseErrorKind::MissingSubcommand);
}

}  // namespace
}  // namespace zib::jovzib::cli
