/*
 * Checks the counting behind batch progress: how many steps a file is worth, what the tallies
 * produce, and how the bar and the scan spinner word their lines. Tests fill a BatchProgressSetup,
 * build a BatchProgress over a target that records its writes, report outcomes, and read the bar
 * or the final output value. No terminal is needed, since the lines are rendered on request and
 * compared as strings.
 */
#include "zib/src/handler/batch/batch_progress.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zib::jovzib::handler {
namespace {

// The target keeps a reference to lines, so the vector must outlive every progress object built
// from it.
handler_common::ProgressTarget recording_target(std::vector<std::string>& lines) {
  handler_common::ProgressTarget target;
  target.write = [&lines](std::string_view text) { lines.emplace_back(text); };
  // A fixed wide line keeps the rendered text independent of the terminal running the tests.
  target.width = [] { return std::size_t{200}; };
  target.is_terminal = true;
  return target;
}

TEST(ProgressShare, BytesOrPartsOfTheMultipartUpload) {
  handler_common::TransferSettings parts;
  parts.checkpoint_threshold = 20ull << 20;
  // An empty file still counts as one step, otherwise it could never move the bar.
  EXPECT_EQ(progress_length_for_size(0, parts, true), 1u);
  EXPECT_EQ(progress_length_for_size(5ull << 30, parts, true), 256u);
  // One byte past 5 GiB changes the division: 256 parts equal 20 MiB each, while 103 fits 50 MiB
  // parts, 5120 / 50 = 102.4 rounded up.
  EXPECT_EQ(progress_length_for_size((5ull << 30) + 1, parts, true), 103u);
  EXPECT_EQ(progress_length_for_size(5ull << 30, parts, false), 1u);
  // The same count at twice the size fits 100 MiB parts, 10240 / 100 = 102.4 rounded up.
  EXPECT_EQ(progress_length_for_size(10ull << 30, parts, false), 103u);
  handler_common::TransferSettings bytes;
  bytes.progress_granularity = handler_common::ProgressGranularity::Byte;
  EXPECT_EQ(progress_length_for_size(0, bytes, false), 1u);
  EXPECT_EQ(progress_length_for_size(77, bytes, false), 77u);
}

TEST(BatchProgressTally, CountsItemsAndBuildsTheOutput) {
  std::vector<std::string> lines;
  BatchProgressSetup setup;
  setup.command = "jov-zib cp";
  setup.source = "./in";
  setup.destination = "zib://b/out";
  setup.items = 3;
  setup.total_parts = 3;
  setup.show = true;
  BatchProgress progress(setup, recording_target(lines));
  ASSERT_TRUE(progress.bar());
  // Success adds to the tally and the bytes but does not move the bar; the transfer advances it.
  progress.record_succeeded(1536);
  progress.record_failed();
  progress.record_skipped();
  EXPECT_EQ(progress.bar()->position(), 2u);  // part unit: failed and skipped move the bar
  const auto output = progress.finish_output_value();
  // Keys come out sorted, unset paths are null, and 1536 / 1024 gives 1.50 KiB.
  EXPECT_EQ(output.dump(),
            R"({"destination":"zib://b/out","failed":1,"manifest_path":null,"report_path":null,)"
            R"("skipped":1,"source":"./in","succeeded":1,"total_bytes":1536,)"
            R"("total_bytes_human":"1.50 KiB"})");

  BatchProgressSetup empty = setup;
  empty.items = 0;
  // With nothing to do there is no bar, even though show is set, so callers must check the
  // pointer.
  EXPECT_FALSE(BatchProgress(empty, recording_target(lines)).bar());
}

TEST(BatchProgressTally, APartUnitBarNamesWhatItCounts) {
  std::vector<std::string> lines;
  BatchProgressSetup setup;
  setup.command = "jov-zib cp";
  setup.items = 11;
  setup.show = true;
  struct Case {
    std::uint64_t total_parts;
    std::string counted;
  };
  // When the part total equals the item count, each file is one part and the bar says files; 30
  // parts for 11 files makes it say parts.
  for (const Case& c : std::vector<Case>{{11, " 0/11 files ("}, {30, " 0/30 parts ("}}) {
    setup.total_parts = c.total_parts;
    BatchProgress progress(setup, recording_target(lines));
    ASSERT_TRUE(progress.bar());
    const std::string line = progress.bar()->render_line(0, false);
    EXPECT_NE(line.find(c.counted), std::string::npos) << line;
  }
}

// A bar of files fills by the bytes of the settled ones: one large file of
// three fills most of it, two small ones of three hardly any.
TEST(BatchProgressTally, AFileBarFillsByTheBytesOfTheSettledFiles) {
  std::vector<std::string> lines;
  BatchProgressSetup setup;
  setup.command = "jov-zib sync";
  setup.items = 3;
  setup.total_parts = 3;
  setup.total_bytes = 1000;
  setup.show = true;
  struct Case {
    std::vector<std::uint64_t> settled;
    std::string drawn;
  };
  // The bar is 30 cells wide. 900 of 1000 bytes fill 27, then the arrow and two dashes; 50 + 50
  // fill 3. Counting files would give 10 and 20 cells instead.
  const std::vector<Case> cases = {
      {{900}, "[" + std::string(27, '=') + ">--] 1/3 files ("},
      {{50, 50}, "[" + std::string(3, '=') + ">" + std::string(26, '-') + "] 2/3 files ("},
  };
  for (const Case& c : cases) {
    BatchProgress progress(setup, recording_target(lines));
    ASSERT_TRUE(progress.bar());
    for (const std::uint64_t bytes : c.settled) {
      // The step is made by hand because record_succeeded leaves the position alone.
      handler_common::progress_inc(progress.bar(), 1);
      progress.add_bytes(bytes);
      progress.record_succeeded(bytes);
    }
    const std::string line = progress.bar()->render_line(0, false);
    EXPECT_NE(line.find(c.drawn), std::string::npos) << line;
    progress.finish_output_value();
  }
}

TEST(ScanSpinnerLine, CountsPrefixesAndObjects) {
  ScanSpinner spinner(agent::RunContext{}, false, "jov-zib cp", "/data/photos/", {});
  // The arguments are objects seen and prefixes discovered. Each call counts as one scanned
  // prefix, so two calls give 2 scanned, 2 + 0 found and 10 + 5 objects.
  spinner.record_prefix_listing(10, 2);
  spinner.record_prefix_listing(5, 0);
  // The label is the last component of the source, found despite its trailing slash.
  EXPECT_EQ(spinner.progress_line(), "photos | prefixes: 2 scanned/2 found, objects: 15");
  spinner.finish(15, "item(s)");
}

}  // namespace
}  // namespace zib::jovzib::handler
