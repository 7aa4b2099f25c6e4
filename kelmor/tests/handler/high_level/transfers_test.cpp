// Uploads, downloads, folder transfers and the bottom-up delete against the
// shared fake drive service: interrupted transfers resume where they
// stopped, a body that fails its checks leaves the old file as it was,
// remote names cannot escape the destination, and kept items keep their
// folders.
#include <gtest/gtest.h>

#include "kelmor/tests/handler/high_level/drive_test_support.hpp"

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "handler_common/range_parts.hpp"
#include "kelmor/src/domain/operations/file_operations.hpp"
#include "kelmor/src/handler/batch/checkpoint_paths.hpp"
#include "kelmor/src/handler/targets/local_paths.hpp"
#include "kelmor/src/handler/high_level/file_download.hpp"
#include "kelmor/src/handler/high_level/file_upload.hpp"
#include "kelmor/src/handler/high_level/recursive_delete.hpp"
#include "kelmor/src/handler/high_level/recursive_transfer.hpp"
#include "platform/checksum/crc64.hpp"
#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/fake_service/request_gate.hpp"
#include "testkit/temp_dir/file_helpers.hpp"

namespace zib::kelmor::handler {
namespace {

using testing::read_file;
using testing::write_file;

constexpr std::uint64_t kMiB = 1 << 20;

std::string pattern(std::size_t size, char seed = 'a') {
  std::string out(size, '\0');
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>(seed + (i * 7 + i / 4096) % 26);
  return out;
}

std::vector<std::string> folder_names(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class HighLevelTransfers : public testing::DriveFixture {
 protected:
  void SetUp() override {
    DriveFixture::SetUp();
    service.model().add_instance("i1", "main");
    service.model().add_space("i1", "s1", "docs");
  }


  // Fails the `which`-th request (counted from 1) of `method` on `path_regex`
  // with a 500; every other request goes to the model.
  void fail_nth(const std::string& method, const std::string& path_regex, int which) {
    auto counter = std::make_shared<std::atomic<int>>(0);
    service.on(method, path_regex, [this, counter, which](const testkit::RecordedRequest& request) {
      if (++*counter == which) {
        return testkit::FakeResponse{500, {}, testkit::drive_error_body("InternalError", "injected", "x")};
      }
      return service.model().handle(request);
    });
  }

  std::size_t count(const std::string& method, const std::string& needle = "") {
    std::size_t n = 0;
    for (const auto& request : service.requests()) {
      n += request.method == method && (request.path + "?" + request.query).find(needle) != std::string::npos;
    }
    return n;
  }

  void create_folders(const std::vector<std::string>& paths) {
    for (const auto& path : paths) {
      ASSERT_TRUE(domain::create_folder(client(), domain::CreateFolderRequest{"i1", "s1", path}).has_value()) << path;
    }
  }

  RemoteFileVersion listed(const std::string& path) {
    auto file = service.model().file("i1", "s1", path);
    EXPECT_TRUE(file.has_value());
    return RemoteFileVersion{"i1", "s1", path, file->etag, file->content.size(), file->crc64};
  }

};

TEST_F(HighLevelTransfers, InterruptedMultipartUploadResumesWithTheMissingPartsOnly) {
  const std::string content = pattern(2 * kDriveMultipartPartSize + 12345);
  const auto source = dir.path() / "big.bin";
  write_file(source, content);
  UploadOptions options;
  options.settings.multipart_concurrency = 1;
  options.checkpoint = true;
  options.checkpoint_path = dir.path() / "checkpoints" / "upload.json";
  const RemoteFileTarget target{"i1", "s1", "backup/big.bin"};

  fail_nth("PUT", ".*", 2);  // the second part
  auto first = kelmor_upload_file_with_crc64(client(), source, target, options);
  ASSERT_FALSE(first.has_value());
  ASSERT_TRUE(std::filesystem::exists(*options.checkpoint_path));
  auto saved = load_upload_checkpoint(options.checkpoint_path);
  ASSERT_TRUE(saved.has_value() && saved->has_value());
  ASSERT_EQ((*saved)->completed_parts.size(), 1u);
  EXPECT_EQ((*saved)->completed_parts[0].part_number, 1);
  EXPECT_EQ(service.model().open_upload_count(), 1u);

  const std::size_t initiates = count("POST", "initiate") + count("POST", "uploads");
  // A byte bar of the resumed upload starts at the recorded part and ends full.
  options.settings.progress_granularity = handler_common::ProgressGranularity::Byte;
  options.progress = handler_common::start_progress(true, handler_common::ProgressOptions{}, {});
  auto second = kelmor_upload_file_with_crc64(client(), source, target, options);
  ASSERT_TRUE(second.has_value()) << agent::fmt_cli_error(second.error());
  EXPECT_EQ(options.progress->position(), content.size());
  EXPECT_EQ(second->parts, 3u);
  EXPECT_EQ(second->crc64, platform::crc64(content));
  EXPECT_EQ(count("POST", "initiate") + count("POST", "uploads"), initiates);  // the same upload id
  EXPECT_EQ(count("PUT", "partNumber=1"), 1u);  // part 1 is not sent again
  EXPECT_EQ(service.model().file("i1", "s1", "backup/big.bin")->content, content);
  EXPECT_FALSE(std::filesystem::exists(*options.checkpoint_path));
}

TEST_F(HighLevelTransfers, ChangedSourceRefusesTheStoredUploadCheckpoint) {
  const auto source = dir.path() / "f.bin";
  write_file(source, pattern(2 * kMiB));
  UploadOptions options;
  options.settings.checkpoint_threshold = 0;
  options.checkpoint = true;
  options.checkpoint_path = dir.path() / "cp.json";
  fail_nth("PUT", ".*", 1);
  ASSERT_FALSE(kelmor_upload_file_with_crc64(client(), source, {"i1", "s1", "f.bin"}, options).has_value());
  write_file(source, pattern(3 * kMiB));
  auto again = kelmor_upload_file_with_crc64(client(), source, {"i1", "s1", "f.bin"}, options);
  ASSERT_FALSE(again.has_value());
  EXPECT_EQ(again.error().variant(), agent::CliErrorVariant::Conflict);
}

// A checkpoint cut short, garbled or not the record it should be is a JSON
// error that names its file and tells how to start over, for the upload
// record and the batch record alike.
TEST_F(HighLevelTransfers, ADamagedCheckpointIsNamedWithTheWayToStartOver) {
  const auto path = dir.path() / "ckpt" / "cp-0.json";
  for (const char* text : {"", "{\"completed\": [\"a#1", "not json", "[]", "{\"completed\": [5]}",
                           "{\"completed\": [], \"completed\": []}"}) {
    SCOPED_TRACE(text);
    write_file(path, text);
    std::vector<std::string> messages;
    auto upload = load_upload_checkpoint(path);
    ASSERT_FALSE(upload.has_value());
    EXPECT_EQ(upload.error().variant(), agent::CliErrorVariant::Json);
    messages.push_back(agent::fmt_cli_error(upload.error()));
    auto batch = load_batch_checkpoint(path);
    ASSERT_FALSE(batch.has_value());
    EXPECT_EQ(batch.error().variant(), agent::CliErrorVariant::Json);
    messages.push_back(agent::fmt_cli_error(batch.error()));
    for (const std::string& message : messages) {
      EXPECT_NE(message.find("checkpoint file '" + path.string() + "' is damaged ("), std::string::npos) << message;
      EXPECT_NE(message.find("remove it to start the transfer over"), std::string::npos) << message;
    }
  }
}

TEST_F(HighLevelTransfers, SmallUploadIsOneVerifiedRequest) {
  const std::string content = pattern(70000);
  const auto source = dir.path() / "small.txt";
  write_file(source, content);
  auto uploaded = kelmor_upload_file_with_crc64(client(), source, {"i1", "s1", "small.txt"}, UploadOptions{});
  ASSERT_TRUE(uploaded.has_value()) << agent::fmt_cli_error(uploaded.error());
  EXPECT_EQ(uploaded->parts, 0u);
  EXPECT_EQ(uploaded->crc64, platform::crc64(content));
  EXPECT_EQ(service.model().file("i1", "s1", "small.txt")->content, content);
}

TEST_F(HighLevelTransfers, InterruptedRangedDownloadResumesFromItsFinishedRanges) {
  const std::string content = pattern(2 * kRangePartSize + 5000, 'k');
  service.model().put_file("i1", "s1", "data/big.bin", content);
  const auto destination = dir.path() / "big.bin";
  write_file(destination, "old content");
  const RemoteFileVersion source = listed("data/big.bin");

  fail_nth("GET", "/v1/.*", 2);  // the second range
  auto first = parallel_range_download(client(), source, destination, 1, nullptr);
  ASSERT_FALSE(first.has_value());
  EXPECT_EQ(read_file(destination), "old content");
  const auto base = range_download_base(source, destination);
  EXPECT_TRUE(std::filesystem::exists(handler_common::range_part_path(base, 1)));
  EXPECT_FALSE(std::filesystem::exists(handler_common::range_part_path(base, 2)));
  EXPECT_EQ(std::filesystem::file_size(range_data_path(base)), content.size());

  const std::size_t gets = count("GET");
  auto second = parallel_range_download(client(), source, destination, 1, nullptr);
  ASSERT_TRUE(second.has_value()) << agent::fmt_cli_error(second.error());
  EXPECT_EQ(count("GET"), gets + 2);  // ranges 2 and 3 only
  EXPECT_EQ(read_file(destination), content);
  EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"big.bin"});  // data file and markers gone
}

TEST_F(HighLevelTransfers, RangesOfAnotherVersionAreNeverAssembled) {
  service.model().put_file("i1", "s1", "v.bin", pattern(kRangePartSize + 10, 'a'));
  const auto destination = dir.path() / "v.bin";
  RemoteFileVersion old_version = listed("v.bin");
  // A finished-looking first range left by a download of an older version.
  const auto old_base = range_download_base(old_version, destination);
  write_file(range_data_path(old_base), std::string(kRangePartSize + 10, 'z'));
  write_file(handler_common::range_part_path(old_base, 1), std::to_string(platform::crc64(std::string(kRangePartSize, 'z'))));
  service.model().put_file("i1", "s1", "v.bin", pattern(kRangePartSize + 10, 'b'));
  RemoteFileVersion current = listed("v.bin");
  ASSERT_NE(current.etag, old_version.etag);
  ASSERT_TRUE(parallel_range_download(client(), current, destination, 2, nullptr).has_value());
  EXPECT_EQ(read_file(destination), pattern(kRangePartSize + 10, 'b'));
}

TEST_F(HighLevelTransfers, RangedDownloadRefusesRangesThatDoNotMakeTheListedFile) {
  const std::string content = pattern(kRangePartSize + 77, 'c');
  service.model().put_file("i1", "s1", "r.bin", content);
  const auto destination = dir.path() / "r.bin";
  write_file(destination, "keep me");
  RemoteFileVersion source = listed("r.bin");
  const auto base = range_download_base(source, destination);
  // A marker whose range holds other bytes than the service's.
  write_file(range_data_path(base), std::string(content.size(), 'q'));
  write_file(handler_common::range_part_path(base, 1), std::to_string(platform::crc64(std::string(kRangePartSize, 'q'))));
  auto result = parallel_range_download(client(), source, destination, 2, nullptr);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().variant(), agent::CliErrorVariant::TransferFailed);
  EXPECT_EQ(read_file(destination), "keep me");
  EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"r.bin"});
  ASSERT_TRUE(parallel_range_download(client(), source, destination, 2, nullptr).has_value());  // starts afresh
  EXPECT_EQ(read_file(destination), content);
}

// A range altered in transit shows only in the whole file's CRC-64; its
// ranges are fetched again while the client's retries last, as a single
// stream that fails its CRC-64 is, and each range is told once.
TEST_F(HighLevelTransfers, ACorruptRangeIsFetchedAgainWithinTheRetryBudget) {
  const std::string content = pattern(kRangePartSize + 77, 'r');
  service.model().put_file("i1", "s1", "ranged.bin", content);
  const RemoteFileVersion source = listed("ranged.bin");
  struct Case {
    std::string name;
    std::uint32_t retries;
    std::size_t corrupted;  // answers altered, from the first
    bool succeeds;
    std::size_t gets;  // two ranges per run
  };
  const std::vector<Case> cases = {
      {"once, with retries", 2, 1, true, 4},
      {"every run until the budget is spent", 2, 100, false, 6},
      {"once, without retries", 0, 1, false, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto destination = dir.path() / "ranged.bin";
    write_file(destination, "old");
    service.model().corrupt_next_downloads(c.corrupted);
    const std::size_t before = count("GET");
    std::vector<std::uint32_t> told;
    std::mutex told_mutex;
    auto result = parallel_range_download(client(c.retries), source, destination, 1, nullptr,
                                          [&](const handler_common::RangePart& part) {
                                            std::lock_guard lock(told_mutex);
                                            told.push_back(part.number);
                                          });
    EXPECT_EQ(count("GET") - before, c.gets);
    EXPECT_EQ(told, (std::vector<std::uint32_t>{1, 2}));
    if (c.succeeds) {
      ASSERT_TRUE(result.has_value()) << agent::fmt_cli_error(result.error());
      EXPECT_EQ(read_file(destination), content);
    } else {
      ASSERT_FALSE(result.has_value());
      EXPECT_NE(agent::fmt_cli_error(result.error()).find("CRC64 mismatch"), std::string::npos);
      EXPECT_EQ(read_file(destination), "old");
    }
    EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"ranged.bin"});
    service.model().corrupt_next_downloads(0);
  }
}

TEST_F(HighLevelTransfers, FailedChecksLeaveTheOldFileIntact) {
  const std::string content = pattern(300000);
  service.model().put_file("i1", "s1", "doc.txt", content);
  const auto destination = dir.path() / "doc.txt";
  write_file(destination, "previous version");

  struct Case {
    std::string name;
    std::function<void(RemoteFileVersion&)> setup;
    std::string message_part;
  };
  const std::vector<Case> cases = {
      {"body altered in transit", [this](RemoteFileVersion&) { service.model().corrupt_next_downloads(1); },
       "CRC64"},
      {"listed CRC-64 differs", [](RemoteFileVersion& v) { v.crc64 ^= 1; }, "CRC64 mismatch for '"},
      {"listed size differs", [](RemoteFileVersion& v) { v.size += 1; }, "download length mismatch"},
      {"body cut short", [this](RemoteFileVersion&) { service.model().cut_next_downloads(1, 1000); }, ""},
  };
  for (const auto& c : cases) {
    RemoteFileVersion source = listed("doc.txt");
    c.setup(source);
    auto result = download_whole_file(client(), source, destination);
    ASSERT_FALSE(result.has_value()) << c.name;
    EXPECT_NE(agent::fmt_cli_error(result.error()).find(c.message_part), std::string::npos)
        << c.name << ": " << agent::fmt_cli_error(result.error());
    EXPECT_EQ(read_file(destination), "previous version") << c.name;
    EXPECT_EQ(folder_names(dir.path()), std::vector<std::string>{"doc.txt"}) << c.name;
  }
  ASSERT_TRUE(download_whole_file(client(), listed("doc.txt"), destination).has_value());
  EXPECT_EQ(read_file(destination), content);
}

// A name whose ".." climbs out of the listed folder is no entry of it: the
// listing is refused before anything is written.
TEST_F(HighLevelTransfers, RecursiveDownloadRefusesNamesThatLeaveTheDestination) {
  service.model().put_file("i1", "s1", "dir/ok.txt", "fine");
  service.model().put_file("i1", "s1", "dir/../../escape.txt", "evil");
  const auto destination = dir.path() / "out";
  DirectoryTransfer transfer;
  transfer.source = "kelmor://i1/s1/dir";
  transfer.destination = destination.string();
  auto report = recursive_download(client(), transfer);
  ASSERT_FALSE(report.has_value());
  EXPECT_EQ(agent::fmt_cli_error(report.error()),
            "Validation error: Kelmor ListFiles response listed \"dir/../\" outside the requested prefix \"dir/\"");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "escape.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "escape.txt"));
  EXPECT_FALSE(std::filesystem::exists(destination / "ok.txt"));
}

// A name inside the folder that has no safe local form ("." or empty
// segments) fails alone; the others go down.
TEST_F(HighLevelTransfers, RecursiveDownloadRefusesNamesWithoutASafeLocalForm) {
  service.model().put_file("i1", "s1", "dir/ok.txt", "fine");
  service.model().put_file("i1", "s1", "dir/a/./dot.txt", "odd");
  const auto destination = dir.path() / "out";
  DirectoryTransfer transfer;
  transfer.source = "kelmor://i1/s1/dir";
  transfer.destination = destination.string();
  auto report = recursive_download(client(), transfer);
  ASSERT_TRUE(report.has_value()) << agent::fmt_cli_error(report.error());
  EXPECT_EQ(read_file(destination / "ok.txt"), "fine");
  EXPECT_FALSE(std::filesystem::exists(destination / "a" / "dot.txt"));
  EXPECT_EQ(report->succeeded(), 1u);
  ASSERT_EQ(report->failed(), 1u);
  for (const auto& row : report->items()) {
    if (row.status == "failed") {
      EXPECT_NE(row.message->find("refusing unsafe remote path"), std::string::npos);
    }
  }
}

// A local check that fails ends the batch the way every batch ends: the
// running items finish and are whole, and nothing after the failing item is
// asked for. Which of the items waiting in the window a freed worker takes
// before the batch stops is a matter of timing here; that the waiting ones
// never start once it has stopped is the batch engine's own test.
TEST_F(HighLevelTransfers, RecursiveDownloadEndedByALocalCheckFinishesTheRunningItemsAndStartsNothingAfterIt) {
  for (const char* name : {"a", "b", "c", "d", "e", "f"}) {
    service.model().put_file("i1", "s1", std::string("d/") + name + ".txt", std::string("new ") + name);
  }
  const auto local = dir.path() / "local";
  write_file(local / "e.txt", "old");
  // A modification time before the epoch makes the "newer" check fail.
  std::filesystem::last_write_time(local / "e.txt", std::filesystem::file_time_type::clock::now() -
                                                         std::chrono::hours(24 * 365 * 80));
  // a.txt waits for `first`; b.txt, c.txt and d.txt for `rest`.
  auto first = std::make_shared<testkit::RequestGate>();
  auto rest = std::make_shared<testkit::RequestGate>();
  auto arrived = std::make_shared<std::array<std::atomic<int>, 6>>();
  service.on("GET", "/v1/instances/i1/spaces/s1/files/d/[a-f]\\.txt",
             [this, first, rest, arrived](const testkit::RecordedRequest& request) {
               const int index = request.path[request.path.size() - 5] - 'a';
               ++(*arrived)[static_cast<std::size_t>(index)];
               if (index == 0) first->arrive();
               if (index > 0 && index < 4) rest->arrive();
               return service.model().handle(request);
             });
  DirectoryTransfer transfer;
  transfer.source = "kelmor://i1/s1/d/";
  transfer.destination = local.string();
  transfer.settings.batch_concurrency = 2;  // two run, two more wait in the window
  transfer.settings.overwrite_strategy = handler_common::OverwriteStrategy::Newer;
  std::mutex bar_mutex;
  handler_common::ProgressHandle bar;
  transfer.display.progress = true;
  transfer.display.target = handler_common::ProgressTarget{[](std::string_view) {}, [] { return std::size_t{100}; }, false};
  transfer.display.on_bar = [&](const handler_common::ProgressHandle& started) {
    std::lock_guard lock(bar_mutex);
    bar = started;
  };
  const auto recorded = [&]() -> std::uint64_t {
    std::lock_guard lock(bar_mutex);
    return bar ? bar->position() : 0;
  };
  std::thread service_side([&] {
    // a.txt and b.txt run, c.txt and d.txt fill the window: a.txt may end.
    EXPECT_TRUE(testkit::wait_until([&] { return (*arrived)[0] > 0 && (*arrived)[1] > 0; }));
    first->open();
    // Once a.txt is recorded, the feeding thread checks e.txt and stops.
    EXPECT_TRUE(testkit::wait_until([&] { return recorded() >= 1; }));
    rest->open();
  });
  auto report = recursive_download(client(), transfer);
  service_side.join();
  ASSERT_FALSE(report.has_value());
  EXPECT_NE(agent::fmt_cli_error(report.error()).find("invalid file mtime"), std::string::npos)
      << agent::fmt_cli_error(report.error());
  for (const char* name : {"a", "b"}) {
    EXPECT_EQ(read_file(local / (std::string(name) + ".txt")), std::string("new ") + name) << name;
  }
  // A waiting item a worker took before the stop is whole; one it did not
  // take was never asked for.
  for (const char* name : {"c", "d"}) {
    const auto path = local / (std::string(name) + ".txt");
    const bool asked = (*arrived)[static_cast<std::size_t>(name[0] - 'a')] > 0;
    EXPECT_EQ(std::filesystem::exists(path), asked) << name;
    if (asked) { EXPECT_EQ(read_file(path), std::string("new ") + name) << name; }
  }
  EXPECT_EQ((*arrived)[5].load(), 0);
  EXPECT_FALSE(std::filesystem::exists(local / "f.txt"));
  EXPECT_EQ(read_file(local / "e.txt"), "old");
  for (const auto& entry : std::filesystem::directory_iterator(local)) {
    EXPECT_EQ(entry.path().filename().string().find(".kelmor-tmp-"), std::string::npos) << entry.path();
  }
}

TEST_F(HighLevelTransfers, RecursiveDownloadRemovesTheLeftoversOfKilledRunsOfItsOwnFiles) {
  service.model().put_file("i1", "s1", "d/a.txt", "one");
  service.model().put_file("i1", "s1", "d/b.txt", "two");
  const auto local = dir.path() / "local";
  std::filesystem::create_directories(local);
  const std::string dead = std::to_string(testkit::ended_process_id()) + "-0123456789abcdef";
  const std::string running = ".a.txt.kelmor-tmp-" + std::to_string(::getppid()) + "-0123456789abcdef";
  const std::string other = ".z.txt.kelmor-tmp-" + dead;  // not one of this download's files
  for (const std::string& name : {".a.txt.kelmor-tmp-" + dead, ".b.txt.kelmor-tmp-" + dead, running, other}) {
    write_file(local / name, "left behind");
  }
  DirectoryTransfer transfer;
  transfer.source = "kelmor://i1/s1/d/";
  transfer.destination = local.string();
  auto report = recursive_download(client(), transfer);
  ASSERT_TRUE(report.has_value()) << agent::fmt_cli_error(report.error());
  EXPECT_EQ(report->failed(), 0u);
  EXPECT_EQ(read_file(local / "a.txt"), "one");
  EXPECT_EQ(folder_names(local), (std::vector<std::string>{running, other, "a.txt", "b.txt"}));
}

TEST_F(HighLevelTransfers, RecursiveUploadSkipsOnlyUnchangedItemsOfAFailedRun) {
  const auto root = dir.path() / "photos";
  write_file(root / "a.jpg", "aaaa");
  write_file(root / "sub/b.jpg", "bbbb");
  write_file(root / "sub/c.jpg", "cccc");
  DirectoryTransfer transfer;
  transfer.source = root.string();
  transfer.destination = "kelmor://i1/s1/backup/";
  transfer.checkpoint = true;
  transfer.checkpoint_dir = (dir.path() / "ckpt").string();
  transfer.settings.batch_concurrency = 1;
  const auto checkpoint = directory_batch_checkpoint(transfer);
  ASSERT_TRUE(checkpoint.has_value());
  // The transfer checkpoint of the same `cp --recursive --checkpoint` line.
  cli::CpArgs same_line;
  same_line.source = transfer.source;
  same_line.destination = transfer.destination;
  same_line.recursive = true;
  same_line.checkpoint = true;
  same_line.checkpoint_dir = transfer.checkpoint_dir;
  EXPECT_EQ(checkpoint, cp_checkpoint_path(same_line));

  fail_nth("POST", ".*", 3);  // the third upload fails
  auto first = recursive_upload(client(), transfer);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->failed(), 1u);
  EXPECT_TRUE(std::filesystem::exists(*checkpoint));

  // One finished file changes before the rerun: it is sent again.
  std::string changed_path;
  for (const auto& row : first->items()) {
    if (row.status == "succeeded") changed_path = row.source;
  }
  write_file(changed_path, "changed!");
  auto second = recursive_upload(client(), transfer);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->failed(), 0u);
  EXPECT_EQ(second->succeeded(), 2u);
  EXPECT_EQ(second->skipped(), 1u);
  const std::string remote = "backup/" + std::filesystem::path(changed_path).lexically_relative(root).generic_string();
  EXPECT_EQ(service.model().file("i1", "s1", remote)->content, "changed!");
  EXPECT_TRUE(std::filesystem::exists(*checkpoint));  // kept for a later run
}

// A batch checkpoint that an earlier version left under its own name
// ("{command}-batch-{hash}.json") is resumed under the current name; a
// sync transfers as the recursive cp of the same endpoints and filters.
TEST_F(HighLevelTransfers, ABatchCheckpointUnderTheLegacyNameIsResumedUnderTheCurrentOne) {
  const auto root = dir.path() / "legacy";
  write_file(root / "a.txt", "aaaa");
  write_file(root / "b.txt", "bbbb");
  for (const std::string word : {"cp", "sync"}) {
    SCOPED_TRACE(word);
    DirectoryTransfer transfer;
    transfer.source = root.string();
    transfer.destination = "kelmor://i1/s1/" + word + "/";
    transfer.exclude = "*.tmp";
    transfer.checkpoint = true;
    transfer.checkpoint_dir = (dir.path() / "ckpt").string();
    transfer.command = "jov-kelmor " + word;
    transfer.command_word = word;
    const auto current = directory_batch_checkpoint(transfer);
    ASSERT_TRUE(current.has_value());
    const std::string name = current->filename().string();
    EXPECT_TRUE(name.starts_with("cp-") && name.ends_with(".json") && name.size() == 24) << name;

    const auto legacy = legacy_batch_checkpoint_path(dir.path() / "ckpt", word, checkpoint_endpoint_text(transfer.source),
                                                     transfer.destination, transfer.include, transfer.exclude);
    EXPECT_EQ(legacy.filename().string().rfind(word + "-batch-", 0), 0u);
    const auto a = handler_common::local_file_identity(root / "a.txt");
    ASSERT_TRUE(a.has_value());
    const std::string done = batch_item_key(
        format_transfer_identity("upload", (root / "a.txt").string(), transfer.destination + "a.txt"),
        local_source_version(a->size, a->mtime_nanos));
    write_file(legacy, nlohmann::json{{"completed", {done}}}.dump(2));

    auto report = recursive_upload(client(), transfer);
    ASSERT_TRUE(report.has_value()) << agent::fmt_cli_error(report.error());
    EXPECT_EQ(report->skipped(), 1u);
    EXPECT_EQ(report->succeeded(), 1u);
    EXPECT_FALSE(service.model().file("i1", "s1", word + "/a.txt").has_value()) << "the finished item was sent again";
    EXPECT_FALSE(std::filesystem::exists(legacy));
    EXPECT_TRUE(std::filesystem::exists(*current));  // kept for a later run
  }
}

std::set<std::string> stored_batch_keys(const std::filesystem::path& checkpoint) {
  auto keys = load_batch_checkpoint(checkpoint);
  EXPECT_TRUE(keys.has_value());
  return keys ? std::set<std::string>(keys->begin(), keys->end()) : std::set<std::string>();
}

// The batch checkpoint keeps its stored form: the JSON dump of the key set.
TEST(BatchCheckpointText, IsTheIndentedJsonOfTheSortedKeys) {
  const std::vector<std::vector<std::string>> cases = {
      {}, {"upload\t/a#1:2"}, {"z#1", "a \"quoted\" \\ name#3", "tab\tand\nnewline#4", "\xc3\xa9t\xc3\xa9#5", "a#1"}};
  for (const auto& keys : cases) {
    handler_common::CompactKeySet set(keys);
    std::string text;
    write_batch_checkpoint_text(set, [&](std::string_view piece) { text.append(piece); });
    nlohmann::ordered_json expected;
    expected["completed"] = nlohmann::ordered_json(std::set<std::string>(keys.begin(), keys.end()));
    EXPECT_EQ(text, expected.dump(2));
  }
  // A local name that is not UTF-8 is written with its stray byte replaced
  // (no such key matches again, so its item is sent once more on resume)
  // instead of ending the process.
  handler_common::CompactKeySet stray({"upload|/tmp/a\xff|kelmor://i/s/a#1:2"});
  std::string text;
  write_batch_checkpoint_text(stray, [&](std::string_view piece) { text.append(piece); });
  EXPECT_EQ(text, "{\n  \"completed\": [\n    \"upload|/tmp/a\xef\xbf\xbd|kelmor://i/s/a#1:2\"\n  ]\n}");
}

// Tells whether a file was removed from a folder since the watch began.
class FolderRemovalWatch {
 public:
  explicit FolderRemovalWatch(const std::filesystem::path& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ >= 0) ::inotify_add_watch(fd_, folder.c_str(), IN_DELETE);
  }
  ~FolderRemovalWatch() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderRemovalWatch(const FolderRemovalWatch&) = delete;
  FolderRemovalWatch& operator=(const FolderRemovalWatch&) = delete;

  bool saw_removal() {
    alignas(inotify_event) char events[4096];
    if (fd_ >= 0 && ::read(fd_, events, sizeof events) > 0) removed_ = true;
    return removed_;
  }

 private:
  int fd_;
  bool removed_ = false;
};

// A batch checkpoint that cannot be written ends the batch: the items
// already handed to the workers finish, and none starts after the failed
// save. The save fails because a folder took the checkpoint's name while
// the first file was on its way; its temporary file is then removed, which
// is how the test knows the save has failed.
TEST_F(HighLevelTransfers, ABatchCheckpointThatCannotBeWrittenEndsTheBatch) {
  const auto root = dir.path() / "tree";
  for (const char* name : {"a", "b", "c", "d", "e", "f"}) write_file(root / (std::string(name) + ".txt"), name);
  DirectoryTransfer transfer;
  transfer.source = root.string();
  transfer.destination = "kelmor://i1/s1/up/";
  transfer.checkpoint = true;
  transfer.checkpoint_dir = (dir.path() / "ckpt").string();
  transfer.settings.batch_concurrency = 1;
  const auto checkpoint = directory_batch_checkpoint(transfer);
  ASSERT_TRUE(checkpoint.has_value());
  std::filesystem::create_directories(checkpoint->parent_path());
  FolderRemovalWatch watch(checkpoint->parent_path());

  auto first = std::make_shared<testkit::RequestGate>();
  auto rest = std::make_shared<testkit::RequestGate>();
  auto arrived = std::make_shared<std::array<std::atomic<int>, 6>>();
  service.on("POST", "/v1/instances/i1/spaces/s1/files/up/[a-f]\\.txt",
             [this, first, rest, arrived](const testkit::RecordedRequest& request) {
               const int index = request.path[request.path.size() - 5] - 'a';
               ++(*arrived)[static_cast<std::size_t>(index)];
               if (index == 0) {
                 first->arrive();
               } else {
                 rest->arrive();
               }
               return service.model().handle(request);
             });
  std::thread service_side([&] {
    EXPECT_TRUE(testkit::wait_until([&] { return first->arrived(); }));
    std::filesystem::create_directories(*checkpoint);
    first->open();
    EXPECT_TRUE(testkit::wait_until([&] { return watch.saw_removal(); }));
    rest->open();
  });
  auto report = recursive_upload(client(), transfer);
  service_side.join();
  ASSERT_FALSE(report.has_value());
  EXPECT_NE(agent::fmt_cli_error(report.error()).find("rename"), std::string::npos)
      << agent::fmt_cli_error(report.error());
  // a.txt went first; b.txt and c.txt may have been handed on before the
  // save failed, the files after them never start.
  EXPECT_EQ((*arrived)[0].load(), 1);
  EXPECT_EQ((*arrived)[1].load(), 1);
  for (const std::size_t later : {3u, 4u, 5u}) EXPECT_EQ((*arrived)[later].load(), 0) << later;
}

// Saves are merged (here the interval is far longer than the test), yet
// every recorded item is in the file once the batch ends, whether it
// finishes or goes early, and a later run finds them all done.
TEST_F(HighLevelTransfers, MergedBatchCheckpointSavesHoldEveryRecordedItemAtTheEnd) {
  const auto checkpoint = dir.path() / "ckpt" / "sync-batch-0.json";
  std::set<std::string> expected;
  for (const bool finishes : {true, false}) {
    SCOPED_TRACE(finishes ? "finished" : "dropped");
    BatchReport report = new_batch_report("jov-kelmor sync", nullptr);
    auto loaded = load_batch_checkpoint(checkpoint);
    ASSERT_TRUE(loaded.has_value());
    {
      BatchRecorder recorder(report, checkpoint, std::move(*loaded), std::chrono::hours(1));
      std::vector<std::thread> workers;
      for (int worker = 0; worker < 4; ++worker) {
        workers.emplace_back([&, worker] {
          for (int i = 0; i < 50; ++i) {
            const std::string name = std::string(finishes ? "a" : "b") + std::to_string(worker) + "/" + std::to_string(i);
            recorder.record(BatchItemOutcome{name, name, "upload", batch_item_key(name, "1:2"), {}});
          }
        });
      }
      for (auto& worker : workers) worker.join();
      recorder.record(BatchItemOutcome{"bad", "bad", "upload", "bad#1:2",
                                       platform::Unexpected(agent::CliError::validation("refused"))});
      if (finishes) { ASSERT_TRUE(recorder.finish().has_value()); }  // a failure keeps the checkpoint
    }
    for (int worker = 0; worker < 4; ++worker) {
      for (int i = 0; i < 50; ++i) {
        const std::string name = std::string(finishes ? "a" : "b") + std::to_string(worker) + "/" + std::to_string(i);
        expected.insert(batch_item_key(name, "1:2"));
      }
    }
    EXPECT_EQ(report.succeeded(), 200u);
    EXPECT_EQ(stored_batch_keys(checkpoint), expected);
  }
  BatchReport report = new_batch_report("jov-kelmor sync", nullptr);
  auto loaded = load_batch_checkpoint(checkpoint);
  ASSERT_TRUE(loaded.has_value());
  BatchRecorder resumed(report, checkpoint, std::move(*loaded));
  for (const auto& key : expected) EXPECT_TRUE(resumed.already_done(key)) << key;
  EXPECT_FALSE(resumed.already_done("bad#1:2"));
  ASSERT_TRUE(resumed.finish().has_value());
  EXPECT_EQ(stored_batch_keys(checkpoint), expected);  // kept, though nothing failed this time
}

TEST_F(HighLevelTransfers, RecursiveUploadDoesNotFollowDirectorySymlinks) {
  const auto root = dir.path() / "tree";
  write_file(root / "real.txt", "real");
  write_file(dir.path() / "elsewhere/secret.txt", "secret");
  std::filesystem::create_directory_symlink(dir.path() / "elsewhere", root / "link");
  DirectoryTransfer transfer;
  transfer.source = root.string();
  transfer.destination = "kelmor://i1/s1/up/";
  auto report = recursive_upload(client(), transfer);
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->succeeded(), 1u);
  EXPECT_TRUE(service.model().file("i1", "s1", "up/real.txt").has_value());
  EXPECT_FALSE(service.model().file("i1", "s1", "up/link/secret.txt").has_value());
}

TEST_F(HighLevelTransfers, RecursiveDownloadWithCheckpointFetchesAChangedFileAgain) {
  service.model().put_file("i1", "s1", "d/a.txt", "one");
  service.model().put_file("i1", "s1", "d/b.txt", "two");
  DirectoryTransfer transfer;
  transfer.source = "kelmor://i1/s1/d/";
  transfer.destination = (dir.path() / "local").string();
  transfer.checkpoint = true;
  transfer.checkpoint_dir = (dir.path() / "ckpt").string();
  fail_nth("GET", "/v1/instances/i1/spaces/s1/files/d/b.txt", 1);
  auto first = recursive_download(client(), transfer);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->failed(), 1u);
  service.model().put_file("i1", "s1", "d/a.txt", "one, edited");
  auto second = recursive_download(client(), transfer);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->failed(), 0u);
  EXPECT_EQ(read_file(dir.path() / "local/a.txt"), "one, edited");
  EXPECT_EQ(read_file(dir.path() / "local/b.txt"), "two");
}

}  // namespace
}  // namespace zib::kelmor::handler

namespace zib::kelmor::handler {
namespace {

class UploadVerification : public testing::DriveFixture {
 protected:
  void SetUp() override {
    DriveFixture::SetUp();
    service.model().add_instance("i1", "main");
    service.model().add_space("i1", "s1", "docs");
  }
};

TEST_F(UploadVerification, RetriedBodyIsCheckedAsSentOnce) {
  const std::string content(200'000, 'r');
  testing::write_file(dir.path() / "r.bin", content);
  service.inject_unavailable(0);
  auto uploaded = kelmor_upload_file_with_crc64(client(1), dir.path() / "r.bin", {"i1", "s1", "r.bin"}, UploadOptions{});
  ASSERT_TRUE(uploaded.has_value()) << agent::fmt_cli_error(uploaded.error());
  EXPECT_EQ(uploaded->crc64, platform::crc64(content));
}

TEST_F(UploadVerification, ServiceChecksumThatDiffersFailsTheUpload) {
  testing::write_file(dir.path() / "w.bin", "payload");
  service.on("POST", "/v1/instances/i1/spaces/s1/files/w.bin", [](const testkit::RecordedRequest&) {
    return testkit::FakeResponse{200, {{"Content-Type", "application/json"}},
                                 R"({"FilePath":"w.bin","Size":7,"Etag":"e","HashCrc64Ecma":12345})"};
  });
  auto uploaded = kelmor_upload_file_with_crc64(client(), dir.path() / "w.bin", {"i1", "s1", "w.bin"}, UploadOptions{});
  ASSERT_FALSE(uploaded.has_value());
  EXPECT_EQ(uploaded.error().variant(), agent::CliErrorVariant::TransferFailed);
  EXPECT_NE(agent::fmt_cli_error(uploaded.error()).find("remote=12345"), std::string::npos);
}

}  // namespace
}  // namespace zib::kelmor::handler
