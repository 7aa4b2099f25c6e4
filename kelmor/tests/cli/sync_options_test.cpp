#include "kelmor/src/cli/sync_options.hpp"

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

SyncArgs sync_with(const std::function<void(SyncArgs&)>& change) {
  return transfer_with<SyncArgs>(change);
}

TEST(SyncOptions, CommandLinesGiveTheirRecord) {
  expect_records<SyncArgs>("sync", {
      {{"a", "b"}, sync_with([](SyncArgs&) {})},
      {{"a", "b", "--force"}, sync_with([](SyncArgs& a) { a.force = true; })},
      {{"a", "b", "--delete", "--force"}, sync_with([](SyncArgs& a) {
         a.delete_ = true;
         a.force = true;
       })},
      {{"a", "b", "--size-only", "--exact-timestamps"}, sync_with([](SyncArgs& a) {
         a.size_only = true;
         a.exact_timestamps = true;
       })},
      {{"a", "b", "--include-parent", "--include", "*.csv"}, sync_with([](SyncArgs& a) {
         a.include_parent = true;
         a.include = "*.csv";
       })},
      {{"a", "b", "--batch-concurrency", "+8", "--multipart-concurrency", "0",
        "--list-concurrency", "18446744073709551615"},
       sync_with([](SyncArgs& a) {
         a.batch_concurrency = 8;
         a.multipart_concurrency = 0;
         a.list_concurrency = UINT64_MAX;
       })},
      {{"a", "b", "--checkpoint-threshold", "whatever", "--bandwidth-limit", "100MB"},
       sync_with([](SyncArgs& a) {
         a.checkpoint_threshold = "whatever";
         a.bandwidth_limit = "100MB";
       })},
      {{"a", "b", "--report-failures-only", "--list-echo", "--no-progress"},
       sync_with([](SyncArgs& a) {
         a.report_failures_only = true;
         a.list_echo = true;
         a.no_progress = true;
       })},
      {{"a", "b", "--overwrite-strategy", "force", "--progress-granularity", "byte"},
       sync_with([](SyncArgs& a) {
         a.overwrite_strategy = OverwriteStrategy::Force;
         a.progress_granularity = ProgressGranularity::Byte;
       })},
  });
}

TEST(SyncOptions, RefusesWhatOnlyCpHas) {
  for (const std::string option : {"--recursive", "--checkpoint", "--no-clobber"}) {
    SCOPED_TRACE(option);
    EXPECT_EQ(parse_error({"sync", "a", "b", option}).kind, ParseErrorKind::UnknownArgument);
  }
}

}  // namespace
}  // namespace zib::kelmor::cli
