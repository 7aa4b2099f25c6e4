/*
 * Checks du's command line on its own, from words to DuArgs record, error or help text. parse_du
 * joins du's definition to its reader, so the words in each table start after `du`. Accepted lines
 * are compared with records and refused ones with an error kind and message. Several numbers are
 * tried on both sides of their limits, with the accepted value in the first table and the refused
 * one in the second.
 */
#include "kelmor/src/cli/du_options.hpp"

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

// Success and failure both come back in the Expected, so the same function serves the accepted and
// the refused table.
platform::Expected<DuArgs, ParseError> parse_du(std::vector<std::string> words) {
  return test_support::parse_command(du_command(), du_args_from_matches, std::move(words));
}

// Applies `change` to a fresh record, so a row states just the fields that its options set.
DuArgs du_with(const std::function<void(DuArgs&)>& change) {
  return test_support::record_with<DuArgs>(change);
}

TEST(DuOptions, CommandLinesGiveTheirRecords) {
  // The limits show the widths: --max-depth takes up to 4294967295, the 32-bit maximum, and
  // --top-k up to 18446744073709551615, the 64-bit one. The parser sets no smaller cap, so 1001
  // passes, and 0 is a value of its own for both. A leading plus is dropped: "+2" gives 2.
  const std::vector<std::pair<std::vector<std::string>, DuArgs>> cases = {
      {{}, DuArgs{}},
      {{"kelmor://inst/space/docs/", "--human-readable"}, du_with([](DuArgs& a) {
         // A positional URI is stored whole in target.path; it isn't split into instance, space
         // and folder at this stage.
         a.target.path = "kelmor://inst/space/docs/";
         a.human_readable = true;
       })},
      {{"-H"}, du_with([](DuArgs& a) { a.human_readable = true; })},
      {{"--instance", "i", "--space", "s", "--folder", "d"}, du_with([](DuArgs& a) {
         // The flag form fills these fields and leaves target.path unset.
         a.target.instance = "i";
         a.target.space = "s";
         a.target.folder = "d";
       })},
      {{"--max-depth", "0"}, du_with([](DuArgs& a) { a.max_depth = 0u; })},
      {{"--max-depth", "4294967295"}, du_with([](DuArgs& a) { a.max_depth = 4294967295u; })},
      {{"--max-depth", "+2"}, du_with([](DuArgs& a) { a.max_depth = 2u; })},
      {{"--top-k", "0"}, du_with([](DuArgs& a) { a.top_k = 0; })},
      {{"--top-k", "1001"}, du_with([](DuArgs& a) { a.top_k = 1001; })},
      {{"--top-k", "+5"}, du_with([](DuArgs& a) { a.top_k = 5; })},
      {{"--top-k", "18446744073709551615"},
       du_with([](DuArgs& a) { a.top_k = 18446744073709551615u; })},
      {{"--cost"}, du_with([](DuArgs& a) { a.cost = true; })},
      {{"--storage-price", "STANDARD=0.12", "--cost", "--storage-price", "IA=0.08"},
       du_with([](DuArgs& a) {
         // --storage-price may be repeated, and its values keep their typed order even with --cost
         // between them. Each stays raw text, so the later rows "STANDARD" and "STANDARD=-1" pass
         // too. In "--storage-price=STANDARD=-1" just the first "=" separates option from value.
         a.storage_price = {"STANDARD=0.12", "IA=0.08"};
         a.cost = true;
       })},
      {{"--storage-price", "STANDARD"}, du_with([](DuArgs& a) { a.storage_price = {"STANDARD"}; })},
      {{"--storage-price=STANDARD=-1"},
       du_with([](DuArgs& a) { a.storage_price = {"STANDARD=-1"}; })},
      {{"--manifest-path", "m.csv"}, du_with([](DuArgs& a) { a.manifest_path = "m.csv"; })},
      {{"--list-concurrency", "0"}, du_with([](DuArgs& a) { a.list_concurrency = 0u; })},
      {{"--list-concurrency", "8"}, du_with([](DuArgs& a) { a.list_concurrency = 8u; })},
      {{"--list-echo", "--no-progress"}, du_with([](DuArgs& a) {
         // Echo and progress are separate pairs: one can be on while the other is off. Just the
         // two opposites within a pair exclude each other.
         a.list_echo = true;
         a.no_progress = true;
       })},
      {{"--no-list-echo", "--progress"}, du_with([](DuArgs& a) {
         a.no_list_echo = true;
         a.progress = true;
       })},
  };
  test_support::expect_parsed_records(parse_du, cases);
}

TEST(DuOptions, BadCommandLinesAreRefusedWithTheirMessage) {
  // --max-depth reads a signed number first and then checks the range, so -1 and 4294967296 get a
  // range message, while "two" fails on its digits. --top-k reads an unsigned number, so its -1
  // fails on the minus sign as an invalid digit. Typed as a separate word, -1 isn't taken as the
  // option's value at all and is reported as an unexpected argument. An empty value, as in
  // "--list-concurrency=", has a message of its own. A positional path together with --folder is
  // refused instead of one overriding the other.
  const std::vector<RefusedLine> cases = {
      {{"--max-depth", "4294967296"},
       ParseErrorKind::InvalidValue,
       "invalid value '4294967296' for '--max-depth <MAX_DEPTH>': 4294967296 is not in "
       "0..=4294967295"},
      {{"--max-depth=-1"},
       ParseErrorKind::InvalidValue,
       "invalid value '-1' for '--max-depth <MAX_DEPTH>': -1 is not in 0..=4294967295"},
      {{"--max-depth", "two"},
       ParseErrorKind::InvalidValue,
       "invalid value 'two' for '--max-depth <MAX_DEPTH>': invalid digit found in string"},
      {{"--top-k=-1"},
       ParseErrorKind::InvalidValue,
       "invalid value '-1' for '--top-k <TOP_K>': invalid digit found in string"},
      {{"--top-k", "-1"}, ParseErrorKind::UnknownArgument, "unexpected argument '-1' found"},
      {{"--top-k", "1.5"},
       ParseErrorKind::InvalidValue,
       "invalid value '1.5' for '--top-k <TOP_K>': invalid digit found in string"},
      {{"--top-k", "0x10"},
       ParseErrorKind::InvalidValue,
       "invalid value '0x10' for '--top-k <TOP_K>': invalid digit found in string"},
      {{"--top-k", "+"},
       ParseErrorKind::InvalidValue,
       "invalid value '+' for '--top-k <TOP_K>': invalid digit found in string"},
      {{"--list-concurrency="},
       ParseErrorKind::InvalidValue,
       "invalid value '' for '--list-concurrency <LIST_CONCURRENCY>': cannot parse integer from "
       "empty string"},
      {{"--list-concurrency", "18446744073709551616"},
       ParseErrorKind::InvalidValue,
       "invalid value '18446744073709551616' for '--list-concurrency <LIST_CONCURRENCY>': number "
       "too large to fit in target type"},
      {{"--list-echo", "--no-list-echo"},
       ParseErrorKind::ArgumentConflict,
       "the argument '--list-echo' cannot be used with '--no-list-echo'"},
      {{"--progress", "--no-progress"},
       ParseErrorKind::ArgumentConflict,
       "the argument '--progress' cannot be used with '--no-progress'"},
      {{"kelmor://i/s/", "--folder", "d"},
       ParseErrorKind::ArgumentConflict,
       "the argument '<PATH>' cannot be used with '--folder <FOLDER>'"},
      {{"--cost", "--cost"},
       ParseErrorKind::ArgumentConflict,
       "the argument '--cost' cannot be used multiple times"},
      {{"--top-k", "1", "--top-k", "2"},
       ParseErrorKind::ArgumentConflict,
       "the argument '--top-k <TOP_K>' cannot be used multiple times"},
      {{"--storage-price"},
       ParseErrorKind::InvalidValue,
       "a value is required for '--storage-price <CLASS=PRICE>' but none was supplied"},
      {{"--file", "f"}, ParseErrorKind::UnknownArgument, "unexpected argument '--file' found"},
  };
  // The last row pins that du has no --file option, although it takes --instance, --space and
  // --folder.
  test_support::expect_all_refused(parse_du, cases);
}

TEST(DuOptions, HelpListsEveryOptionWithItsText) {
  // Adding, removing or rewording an option of du means changing its row here. The left text
  // carries the short form and the value name, as in "-H, --human-readable", and a default such as
  // "[default: 10]" counts as part of the description.
  test_support::expect_help_lists_exactly(
      du_command(),
      {
          {"<PATH>",
           "Path to measure (kelmor://instance/space or kelmor://instance/space/folder/)"},
          {"--by-name",
           "Treat Kelmor instance/space target segments as names and resolve them to IDs"},
          {"--instance <INSTANCE>", "Instance name (alternative to positional URI)"},
          {"--space <SPACE>", "Space name (used with --instance)"},
          {"--folder <FOLDER>", "Folder path (used with --instance --space)"},
          {"-H, --human-readable", "Human-readable sizes"},
          {"--max-depth <MAX_DEPTH>", "Maximum directory depth"},
          {"--top-k <TOP_K>",
           "Number of largest/oldest file samples to keep in --verbose diagnostics; 0 disables "
           "samples [default: 10]"},
          {"--cost", "Include estimated monthly storage cost by storage class"},
          {"--storage-price <CLASS=PRICE>",
           "Override storage price, e.g. STANDARD=0.12 (CNY/GB/month)"},
          {"--manifest-path <MANIFEST_PATH>",
           "Write traversed-file manifest to this path. No manifest is written unless this is "
           "set"},
          {"--list-concurrency <LIST_CONCURRENCY>",
           "Maximum folder prefixes listed concurrently while measuring recursively"},
          {"--list-echo", "Enable listing-phase echo output even when stderr is not a TTY"},
          {"--no-list-echo", "Disable listing-phase echo output"},
          {"--progress", "Enable execution progress output even when stderr is not a TTY"},
          {"--no-progress", "Disable execution progress output"},
      });
  // The examples are compared as one whole string, so the two-space indent matters, as does the
  // lack of a newline at the end. They write the program as jov-kelmor-cli, whereas the labels
  // from kelmor_command_name begin with jov-kelmor.
  EXPECT_EQ(du_command().after_help(),
            "Examples:\n"
            "  jov-kelmor-cli du kelmor://inst/space/\n"
            "  jov-kelmor-cli du kelmor://inst/space/docs/ --human-readable\n"
            "  jov-kelmor-cli du kelmor://inst/space/ --max-depth 2 --cost");
}

}  // namespace
}  // namespace zib::kelmor::cli
