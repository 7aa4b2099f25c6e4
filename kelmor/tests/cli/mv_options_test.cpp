/*
 * Checks which mv command lines give which MvArgs record and which are refused. Unlike a test that
 * calls one command's parser directly, these cases name the command "mv" to the shared helpers,
 * and expected records start from transfer_with.
 */
#include "kelmor/src/cli/mv_options.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kelmor_parse_helpers.hpp"

namespace zib::kelmor::cli {
namespace {

using platform::cli::ParseErrorKind;
using test_support::expect_records;
using test_support::parse_error;
using test_support::transfer_with;

// The case "a b" passes an empty change, so the base record has to hold both operands already.
MvArgs mv_with(const std::function<void(MvArgs&)>& change) {
  return transfer_with<MvArgs>(change);
}

TEST(MvOptions, CommandLinesGiveTheirRecord) {
  // Numbers are converted while sizes stay text: "+8" becomes 8, but "20MB" is stored as typed. A
  // concurrency of 0 is accepted here.
  expect_records<MvArgs>("mv", {
      {{"a", "b"}, mv_with([](MvArgs&) {})},
      {{"a", "b", "--force"}, mv_with([](MvArgs& a) { a.force = true; })},
      {{"a", "b", "--include-parent", "--recursive"}, mv_with([](MvArgs& a) {
         a.recursive = true;
         a.include_parent = true;
       })},
      {{"a", "b", "--overwrite-strategy", "newer", "--progress-granularity", "part"},
       mv_with([](MvArgs& a) {
         a.overwrite_strategy = OverwriteStrategy::Newer;
         a.progress_granularity = ProgressGranularity::Part;
       })},
      {{"a", "b", "--batch-concurrency", "0", "--list-concurrency", "+8",
        "--checkpoint-threshold", "20MB", "--checkpoint-dir", "ck"},
       mv_with([](MvArgs& a) {
         a.batch_concurrency = 0;
         a.list_concurrency = 8;
         a.checkpoint_threshold = "20MB";
         a.checkpoint_dir = "ck";
       })},
      {{"a", "b", "--no-manifest", "--list-echo", "--no-progress", "--by-name"},
       mv_with([](MvArgs& a) {
         a.no_manifest = true;
         a.list_echo = true;
         a.no_progress = true;
         a.by_name = true;
       })},
  });
}

TEST(MvOptions, RefusesWhatOnlyCpHasAndItsOwnRules) {
  // The loop variable is a std::string, not a char pointer, so that it can be joined to the
  // literals in the message check.
  for (const std::string option : {"--no-clobber", "--checkpoint", "--bandwidth-limit"}) {
    SCOPED_TRACE(option);
    platform::cli::ParseError error = parse_error({"mv", "a", "b", option});
    EXPECT_EQ(error.kind, ParseErrorKind::UnknownArgument);
    EXPECT_NE(error.message.find("unexpected argument '" + option + "' found"),
              std::string::npos);
  }
  // --include-parent needs --recursive; the same flag is accepted above where both are given.
  EXPECT_EQ(parse_error({"mv", "a", "b", "--include-parent"}).kind,
            ParseErrorKind::MissingRequiredArgument);
  // Repeating a flag is refused, even though it would add nothing.
  EXPECT_EQ(parse_error({"mv", "a", "b", "--force", "--force"}).kind,
            ParseErrorKind::ArgumentConflict);
}

}  // namespace
}  // namespace zib::kelmor::cli
