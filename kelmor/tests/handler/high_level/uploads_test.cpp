// Standard-input uploads and the removal of unfinished uploads against the
// shared fake drive service.
#include <gtest/gtest.h>

#include "kelmor/tests/handler/high_level/drive_test_support.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <fstream>

#include "kelmor/src/handler/high_level/file_upload.hpp"
#include "kelmor/src/handler/high_level/rm_uploads.hpp"
#include "kelmor/src/handler/high_level/stdin_upload.hpp"
#include "platform/checksum/crc64.hpp"

namespace zib::kelmor::handler {
namespace {

// Every test starts with instance i1 holding space s1 in the fake service's model. Uploads name
// both in their target, so SetUp must run the base fixture first and then add the instance before
// its space.
class HighLevelUploads : public testing::DriveFixture {
 protected:
  void SetUp() override {
    DriveFixture::SetUp();
    service.model().add_instance("i1", "main");
    service.model().add_space("i1", "s1", "docs");
  }


  // Lets a regular file stand in for standard input. The temporary stream is destroyed at the end
  // of its statement, which flushes the content before open() reads the path. The caller owns the
  // descriptor and must close it.
  int input_fd(const std::string& content) {
    const auto path = dir.path() / "stdin.bin";
    std::ofstream(path, std::ios::binary) << content;
    return ::open(path.c_str(), O_RDONLY);
  }

};

TEST_F(HighLevelUploads, StandardInputGoesInPartsOfTheFirstChunksSize) {
  std::string content(250'000, '\0');
  // 13 is odd, so the bytes run through all 256 values before repeating. 100,000 is not a multiple
  // of 256, so swapped parts would change the content.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 13);
  const int fd = input_fd(content);
  // Reading the first chunk moves the descriptor's offset to 100,000. The upload gets that chunk
  // and the same descriptor, and carries on from there.
  auto first = read_stdin_up_to(fd, 100'000);
  ASSERT_TRUE(first.has_value());
  ASSERT_EQ(first->size(), 100'000u);
  auto record = kelmor_put_stdin(client(), std::move(*first), fd, {"i1", "s1", "piped.bin"}, std::nullopt);
  ::close(fd);
  ASSERT_TRUE(record.has_value()) << agent::fmt_cli_error(record.error());
  // The first chunk sets the part size: 250,000 bytes become parts of 100,000, 100,000 and 50,000.
  EXPECT_EQ((*record)["parts"], 3);
  EXPECT_EQ((*record)["bytes"], content.size());
  EXPECT_EQ((*record)["crc64"], platform::crc64(content));
  EXPECT_EQ(service.model().file("i1", "s1", "piped.bin")->content, content);
}

TEST_F(HighLevelUploads, FailedStandardInputPartAbortsTheUpload) {
  const int fd = input_fd(std::string(30'000, 'x'));
  auto first = read_stdin_up_to(fd, 10'000);
  ASSERT_TRUE(first.has_value());
  auto calls = std::make_shared<std::atomic<int>>(0);
  // The second PUT gets a 500 and the others reach the model, so the failure comes after the
  // upload has begun. The shared counter keeps copies of the handler counting together.
  service.on("PUT", ".*", [this, calls](const testkit::RecordedRequest& request) {
    if (++*calls == 2) return testkit::FakeResponse{500, {}, testkit::drive_error_body("InternalError", "x", "x")};
    return service.model().handle(request);
  });
  auto record = kelmor_put_stdin(client(), std::move(*first), fd, {"i1", "s1", "piped.bin"}, std::nullopt);
  ::close(fd);
  ASSERT_FALSE(record.has_value());
  // A failed upload must leave neither an open upload nor a partial file behind.
  EXPECT_EQ(service.model().open_upload_count(), 0u);
  EXPECT_FALSE(service.model().file("i1", "s1", "piped.bin").has_value());
}

TEST_F(HighLevelUploads, RemovesTheTargetsUnfinishedUploadsOnly) {
  const auto checkpoints = dir.path() / "ckpt";
  // A threshold of 0 lets even a 1,000-byte file go through the checkpointed upload. The ASSERT
  // macros return from this lambda only, so the test itself goes on after one fails.
  auto leave_unfinished = [&](const std::string& remote, const std::string& name) {
    const auto source = dir.path() / (name + ".bin");
    std::ofstream(source, std::ios::binary) << std::string(1000, 'u');
    UploadOptions options;
    options.settings.checkpoint_threshold = 0;
    options.checkpoint = true;
    options.checkpoint_path = checkpoints / (name + ".json");
    auto put = kelmor_upload_file_with_crc64(client(), source, {"i1", "s1", remote}, options);
    ASSERT_FALSE(put.has_value());
    ASSERT_TRUE(std::filesystem::exists(*options.checkpoint_path));
  };
  // Every part fails: the uploads stay open with their checkpoints.
  service.on("PUT", ".*", [](const testkit::RecordedRequest&) {
    return testkit::FakeResponse{500, {}, testkit::drive_error_body("InternalError", "interrupted", "x")};
  });
  leave_unfinished("dir/a.bin", "a");
  // "dirt/" shares its first three letters with "dir/" but lies outside that folder, so the
  // removal below must spare it.
  leave_unfinished("dirt/b.bin", "b");
  EXPECT_EQ(service.model().open_upload_count(), 2u);

  BatchReport report = new_batch_report("jov-kelmor rm", nullptr);
  auto removed = kelmor_rm_uploads(client(), std::nullopt, checkpoints.string(), KelmorUri{"i1", "s1", "dir/"}, report);
  ASSERT_TRUE(removed.has_value());
  // Only a.bin lies under dir/. Its upload and its checkpoint go together, while b.bin keeps both.
  EXPECT_EQ(report.succeeded(), 1u);
  EXPECT_EQ(service.model().open_upload_count(), 1u);
  EXPECT_FALSE(std::filesystem::exists(checkpoints / "a.json"));
  EXPECT_TRUE(std::filesystem::exists(checkpoints / "b.json"));
}

}  // namespace
}  // namespace zib::kelmor::handler
