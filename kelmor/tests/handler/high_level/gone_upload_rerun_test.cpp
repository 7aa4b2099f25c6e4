// A checkpointed drive upload whose multipart upload the service no longer
// knows, through jov-kelmor-cli against the shared fake drive service: the
// answer to the completion was lost (the service finished the upload), the
// upload was aborted, or the run was killed right at its end. A rerun looks
// at the destination: holding the file, it is done and the checkpoint goes;
// otherwise a new upload starts and the file ends up whole.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kelmor/tests/handler/high_level/drive_test_support.hpp"
#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/fake_service/request_gate.hpp"

namespace zib::kelmor::handler {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::write_file;

// 16 MiB, or 16,777,216 bytes. The two-part test relies on the program cutting at this size: a
// file five bytes longer gives a full part and one of 5 bytes.
constexpr std::size_t kDrivePart = 16 * 1024 * 1024;

// Returns the first value under the name, or an empty string when there is none. An empty string
// equals no part number, so such a request is not refused.
std::string drive_param(const testkit::RecordedRequest& request, const std::string& name) {
  for (const auto& [key, value] : request.params) {
    if (key == name) return value;
  }
  return {};
}

// Each test makes a first run fail with its checkpoint left behind, changes what the service holds
// where needed, then reruns the same command. Requests are counted from the rerun on, to tell a
// finished upload from a new one.
class GoneDriveUploads : public testing::DriveFixture {
 protected:
  void SetUp() override {
    DriveFixture::SetUp();
    service.model().add_instance("i1", "main");
    service.model().add_space("i1", "s1", "docs");
    fs::create_directories(home.path());
    // Part uploads of the number `refused_part` holds are refused.
    service.on("PUT", ".*:uploadPart", [this](const testkit::RecordedRequest& request) {
      // The tests refuse part 1 or 2; the default 0 matches neither, and other requests go on to
      // the model as usual.
      if (drive_param(request, "partNumber") == std::to_string(refused_part.load())) {
        testkit::FakeResponse refusal;
        refusal.status = 400;
        refusal.body = testkit::drive_error_body("InvalidArgument", "refused", "r-1");
        return refusal;
      }
      return service.model().handle(request);
    });
  }

  // Retries are set to 0 so that one lost answer or one refused part ends the run instead of being
  // sent again. Every run gets the same home, so a rerun finds what the one before it left.
  testkit::CliRunOptions options() const {
    testkit::CliRunOptions run;
    run.home = home.path();
    run.env = {{"KELMOR_ACCESS_KEY", "AKTEST"}, {"KELMOR_SECRET_KEY", "secret-key"},
               {"KELMOR_ENDPOINT", service.base_url()}, {"KELMOR_REGION", service.region()},
               {"KELMOR_AUTH_MODE", "aksk"}, {"KELMOR_SECURITY_TOKEN", std::nullopt},
               {"KELMOR_ACCESS_TOKEN", std::nullopt}, {"KELMOR_MAX_RETRY_COUNT", "0"},
               {"ZIB_CONFIG_PATH", std::nullopt}, {"ZIB_CREDENTIALS_PATH", std::nullopt}};
    run.timeout = std::chrono::minutes(5);
    return run;
  }

  // A threshold of 1 sends even a file of 21 bytes through a checkpointed multipart upload. One
  // part at a time means part 1 is recorded before part 2 is tried, which the aborted-upload test
  // depends on.
  std::vector<std::string> cp_args(const std::vector<std::string>& words) const {
    std::vector<std::string> args = {"cp"};
    args.insert(args.end(), words.begin(), words.end());
    args.insert(args.end(), {"--checkpoint", "--checkpoint-threshold", "1", "--multipart-concurrency", "1",
                             "--checkpoint-dir", checkpoints_dir().string(), "-o", "json"});
    return args;
  }

  // Waits for the program to end. The kill test starts the same arguments in the background
  // instead.
  testkit::CliRun cp(const std::vector<std::string>& words) const {
    return testkit::run_cli(testkit::Executable::JovKelmorCli, cp_args(words), options());
  }

  fs::path checkpoints_dir() const { return home.path() / "ckpt"; }

  // The upload checkpoints (of one file's multipart upload; not the
  // batch's), by the file path they name.
  std::map<std::string, nlohmann::json> upload_checkpoints() const {
    // With an error code, a checkpoint folder that does not exist yet gives an empty result
    // instead of an exception.
    std::map<std::string, nlohmann::json> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(checkpoints_dir(), ec)) {
      if (entry.path().extension() != ".json") continue;
      // A file that does not parse becomes a discarded value, which is no object and is passed
      // over.
      auto record = nlohmann::json::parse(read_file(entry.path()), nullptr, false);
      if (record.is_object() && record.contains("upload_id")) found[record.value("file_path", "")] = record;
    }
    return found;
  }

  // Requests for `path` ending in `verb`, since request `from`.
  std::size_t requests_for(const std::string& path, const std::string& verb, std::size_t from) const {
    // Take `from` as the size of the request log just before the rerun; otherwise the first run's
    // requests are counted too. The whole path is compared, such as .../files/one.bin:uploadPart,
    // so similar names do not mix.
    std::size_t count = 0;
    const auto requests = service.requests();
    for (std::size_t i = from; i < requests.size(); ++i) {
      count += requests[i].path == "/v1/instances/i1/spaces/s1/files/" + path + verb;
    }
    return count;
  }

  // No value means the file is missing, which differs from an empty file. It compares directly
  // with the expected string, so a missing file fails the check without being dereferenced.
  std::optional<std::string> stored(const std::string& path) {
    const auto file = service.model().file("i1", "s1", path);
    if (!file) return std::nullopt;
    return file->content;
  }

  fs::path local_file(const std::string& name, const std::string& content) const {
    const fs::path path = dir.path() / name;
    write_file(path, content);
    return path;
  }

  testkit::TempDir home;
  // Atomic because the service's handler reads it on another thread while the test thread waits in
  // cp().
  std::atomic<int> refused_part{0};  // 0: none
};

// The service finished the upload but its answer never came: the rerun
// finds the file whole and sends nothing again.
TEST_F(GoneDriveUploads, ARerunAfterALostCompletionAnswerIsDoneWithoutSendingAgain) {
  const std::string content = "the bytes of one file";
  const fs::path file = local_file("one.bin", content);
  // The service carries the completion out and only the answer is dropped, which is why the file
  // can be found in the store after the failed run.
  service.lose_answer("POST", ".*:completeMultipart");
  const testkit::CliRun lost = cp({file.string(), "kelmor://i1/s1/one.bin"});
  ASSERT_NE(lost.exit_code, 0) << lost.stdout_data << lost.stderr_data;
  // These checks establish the starting point: the file is whole, yet its checkpoint remains.
  // Without them the zero counts below would prove little.
  ASSERT_EQ(stored("one.bin"), content);
  const auto left = upload_checkpoints();
  ASSERT_EQ(left.count("one.bin"), 1u);

  const std::size_t from = service.requests().size();
  const testkit::CliRun rerun = cp({file.string(), "kelmor://i1/s1/one.bin"});
  EXPECT_EQ(rerun.exit_code, 0) << rerun.stdout_data << rerun.stderr_data;
  // No part and no new upload: the rerun settled the matter by looking at the destination alone.
  EXPECT_EQ(requests_for("one.bin", ":uploadPart", from), 0u);
  EXPECT_EQ(requests_for("one.bin", ":initiateMultipart", from), 0u);
  EXPECT_EQ(stored("one.bin"), content);
  EXPECT_TRUE(upload_checkpoints().empty());
  const auto printed = nlohmann::json::parse(rerun.stdout_data, nullptr, false);
  // The report still gives the full 21 bytes and success, although this run sent none of them.
  EXPECT_EQ(printed["data"]["size"], content.size()) << rerun.stdout_data;
  EXPECT_EQ(printed["data"]["status"], "succeeded") << rerun.stdout_data;
  // The ID comes from the checkpoint read before the rerun, since the rerun removes that record.
  EXPECT_NE(rerun.stderr_data.find("multipart upload " + left.at("one.bin").value("upload_id", "") +
                                   " recorded in checkpoint "),
            std::string::npos)
      << rerun.stderr_data;
  EXPECT_NE(rerun.stderr_data.find("kelmor://i1/s1/one.bin already holds this file, so the checkpoint was removed"),
            std::string::npos)
      << rerun.stderr_data;
}

// One file at a time and one lost answer leave exactly one upload checkpoint. Which of the three
// files it belongs to is not assumed but read from the record.
TEST_F(GoneDriveUploads, ARecursiveRerunAfterALostCompletionAnswerSkipsSendingThatFile) {
  std::map<std::string, std::string> contents;
  for (const std::string name : {"a.txt", "b.txt", "c.txt"}) {
    contents["tree/" + name] = "tree file " + name;
    local_file("tree/" + name, contents["tree/" + name]);
  }
  const std::vector<std::string> words = {(dir.path() / "tree").string(), "kelmor://i1/s1/tree/", "--recursive",
                                          "--batch-concurrency", "1"};
  service.lose_answer("POST", ".*:completeMultipart");
  const testkit::CliRun lost = cp(words);
  ASSERT_NE(lost.exit_code, 0) << lost.stdout_data << lost.stderr_data;
  const auto left = upload_checkpoints();
  ASSERT_EQ(left.size(), 1u);
  const std::string lost_path = left.begin()->first;

  const std::size_t from = service.requests().size();
  const testkit::CliRun rerun = cp(words);
  EXPECT_EQ(rerun.exit_code, 0) << rerun.stdout_data << rerun.stderr_data;
  EXPECT_EQ(requests_for(lost_path, ":uploadPart", from), 0u) << lost_path;
  EXPECT_EQ(requests_for(lost_path, ":initiateMultipart", from), 0u) << lost_path;
  // All three are checked, so files the first run did not get to have to be uploaded by the rerun.
  for (const auto& [path, content] : contents) EXPECT_EQ(stored(path), content) << path;
  EXPECT_TRUE(upload_checkpoints().empty());
}

// An aborted upload: the parts the checkpoint records are gone with it, so
// the rerun starts a new upload and sends every part.
TEST_F(GoneDriveUploads, ARerunOfAnAbortedUploadStartsANewOneAndTheFileIsWhole) {
  // The letters repeat every 19 bytes, which does not divide the part size: 16,777,216 leaves a
  // remainder of 7, so the second part starts with 'h' and not 'a'. Parts swapped or sent twice
  // would therefore show in the content.
  std::string content(kDrivePart + 5, '\0');
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>('a' + i % 19);
  const fs::path file = local_file("two-parts.bin", content);
  // Part 1 is accepted and the 5-byte part 2 refused, which leaves a checkpoint with one completed
  // part. The refusal is lifted straight after the run so that the rerun can finish.
  refused_part = 2;
  const testkit::CliRun failed = cp({file.string(), "kelmor://i1/s1/two-parts.bin"});
  refused_part = 0;
  ASSERT_NE(failed.exit_code, 0) << failed.stdout_data << failed.stderr_data;
  const auto left = upload_checkpoints();
  ASSERT_EQ(left.count("two-parts.bin"), 1u);
  ASSERT_EQ(left.at("two-parts.bin").at("completed_parts").size(), 1u) << left.at("two-parts.bin").dump();
  const std::string upload_id = left.at("two-parts.bin").value("upload_id", "");
  // The upload is aborted on the service's side only; the checkpoint on disk still names it and
  // its finished part.
  ASSERT_TRUE(service.model().abort_upload(upload_id));

  const std::size_t from = service.requests().size();
  const testkit::CliRun rerun = cp({file.string(), "kelmor://i1/s1/two-parts.bin"});
  EXPECT_EQ(rerun.exit_code, 0) << rerun.stdout_data << rerun.stderr_data;
  EXPECT_EQ(requests_for("two-parts.bin", ":initiateMultipart", from), 1u);
  EXPECT_EQ(stored("two-parts.bin"), content);
  EXPECT_TRUE(upload_checkpoints().empty());
  // Neither the aborted upload nor the new one may stay open on the service.
  EXPECT_EQ(service.model().open_upload_count(), 0u);
  EXPECT_NE(rerun.stderr_data.find("multipart upload " + upload_id + " recorded in checkpoint "), std::string::npos)
      << rerun.stderr_data;
  EXPECT_NE(
      rerun.stderr_data.find("kelmor://i1/s1/two-parts.bin does not hold this file, so a new upload starts"),
      std::string::npos)
      << rerun.stderr_data;
}

// Here the first part of each file is refused, so no file has a completed part. Both still leave a
// checkpoint, which shows that the batch goes on after a failed file and that the record is
// written before any part is done.
TEST_F(GoneDriveUploads, ARecursiveRerunOfAnAbortedUploadUploadsThatFileAnew) {
  std::map<std::string, std::string> contents;
  for (const std::string name : {"a.txt", "b.txt"}) {
    contents["aborted/" + name] = "aborted batch file " + name;
    local_file("aborted/" + name, contents["aborted/" + name]);
  }
  const std::vector<std::string> words = {(dir.path() / "aborted").string(), "kelmor://i1/s1/aborted/",
                                          "--recursive"};
  refused_part = 1;
  const testkit::CliRun failed = cp(words);
  refused_part = 0;
  ASSERT_NE(failed.exit_code, 0) << failed.stdout_data << failed.stderr_data;
  const auto left = upload_checkpoints();
  ASSERT_EQ(left.size(), 2u);
  // Each upload is aborted by the ID in its own record, so the rerun finds none of them alive.
  for (const auto& [path, record] : left) {
    ASSERT_TRUE(service.model().abort_upload(record.value("upload_id", ""))) << path;
  }

  const std::size_t from = service.requests().size();
  const testkit::CliRun rerun = cp(words);
  EXPECT_EQ(rerun.exit_code, 0) << rerun.stdout_data << rerun.stderr_data;
  for (const auto& [path, content] : contents) {
    // Exactly one new upload for each file: the old one is not resumed, and none is started twice.
    EXPECT_EQ(requests_for(path, ":initiateMultipart", from), 1u) << path;
    EXPECT_EQ(stored(path), content) << path;
  }
  EXPECT_TRUE(upload_checkpoints().empty());
}

// The destination was finished, then changed by someone else: in size, or
// in its bytes alone. It does not hold the file, so a new upload starts.
TEST_F(GoneDriveUploads, ARerunWhoseDestinationDiffersStartsANewUpload) {
  struct Case {
    std::string path;
    std::string replaced_by;
  };
  const std::string content = "the file as it is on the disk";
  // The first replacement differs in length. The second has the same 29 bytes in length but other
  // content, so comparing sizes alone would wrongly take it for the file.
  const std::vector<Case> cases = {
      {"other-size.txt", "short"},
      {"other-bytes.txt", std::string(content.size(), 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const fs::path file = local_file(c.path, content);
    service.lose_answer("POST", ".*:completeMultipart");
    ASSERT_NE(cp({file.string(), "kelmor://i1/s1/" + c.path}).exit_code, 0);
    ASSERT_EQ(upload_checkpoints().count(c.path), 1u);
    // Replaces the finished file after the failed run, so the upload is gone and the destination
    // no longer matches the local file.
    service.model().put_file("i1", "s1", c.path, c.replaced_by);

    const std::size_t from = service.requests().size();
    const testkit::CliRun rerun = cp({file.string(), "kelmor://i1/s1/" + c.path});
    EXPECT_EQ(rerun.exit_code, 0) << rerun.stdout_data << rerun.stderr_data;
    EXPECT_EQ(requests_for(c.path, ":initiateMultipart", from), 1u);
    // The 29 bytes fit in one part, so a full resend is a single part request.
    EXPECT_EQ(requests_for(c.path, ":uploadPart", from), 1u);
    EXPECT_EQ(stored(c.path), content);
    EXPECT_TRUE(upload_checkpoints().empty());
  }
}

// `cp --checkpoint` killed right at its end: while the service holds its
// completion (and finishes it after the client is gone), or just as the
// answer leaves. Every rerun succeeds and the file is whole. The files are
// tiny, one part each.
TEST_F(GoneDriveUploads, EveryRerunOfACpKilledAtItsEndSucceeds) {
  // The handler is installed once for all runs, while the gate inside the shared holder is swapped
  // for each run. It captures the holder and the mutex by value, so they stay alive for a request
  // that outlasts this test body.
  auto gate = std::make_shared<std::shared_ptr<testkit::RequestGate>>();
  auto gate_mutex = std::make_shared<std::mutex>();
  service.on("POST", ".*:completeMultipart", [this, gate, gate_mutex](const testkit::RecordedRequest& request) {
    std::shared_ptr<testkit::RequestGate> current;
    {
      // Only the copy is made under the lock. It keeps the gate alive for this request even after
      // the test has cleared the holder.
      const std::lock_guard lock(*gate_mutex);
      current = *gate;
    }
    // With no gate set, as during a rerun, the completion goes straight to the model.
    if (current) current->arrive();
    return service.model().handle(request);
  });
  constexpr int kRuns = 100;
  int finished_before_the_kill = 0;
  for (int i = 0; i < kRuns; ++i) {
    // Even runs are killed while the completion is held, odd runs just after it is let go, which
    // makes 50 of each.
    const bool kill_while_held = i % 2 == 0;
    SCOPED_TRACE("run " + std::to_string(i) + (kill_while_held ? " held" : " answered"));
    const std::string path = "killed/" + std::to_string(i) + ".bin";
    // Adds i letters, so run 0 has none and run 3 ends in "kkk". The content differs from run to
    // run, in number and in length.
    const std::string content = "run " + std::to_string(i) + " content " + std::string(static_cast<std::size_t>(i), 'k');
    const fs::path file = local_file(path, content);

    auto held = std::make_shared<testkit::RequestGate>();
    {
      // The gate has to be in place before the program starts; a completion that passed ungated
      // would leave the wait below without an arrival.
      const std::lock_guard lock(*gate_mutex);
      *gate = held;
    }
    testkit::BackgroundCli run(testkit::Executable::JovKelmorCli, cp_args({file.string(), "kelmor://i1/s1/" + path}),
                               options());
    ASSERT_TRUE(testkit::wait_until([&] { return held->arrived(); })) << "the completion never came";
    if (kill_while_held) {
      // The kill comes before the gate opens, so the program cannot have seen an answer, while the
      // service goes on to finish the upload.
      ASSERT_TRUE(run.send_signal(SIGKILL));
      held->open();
    } else {
      // Opening first lets the answer race the signal. The program may already have ended by then,
      // so the result of sending is ignored.
      held->open();
      (void)run.send_signal(SIGKILL);
    }
    // The killed process has to be gone before the rerun touches the same checkpoint.
    const testkit::CliRun killed = run.wait();
    {
      const std::lock_guard lock(*gate_mutex);
      // Clears the gate so that the rerun's own completion is not tied to this run's.
      gate->reset();
    }
    // An exit code of 0 means the answer won the race, which can happen only in the odd runs.
    if (killed.exit_code == 0) ++finished_before_the_kill;

    const testkit::CliRun rerun = cp({file.string(), "kelmor://i1/s1/" + path});
    // Assertions stop at the first bad run, with its number and kind in the trace. The empty
    // checkpoint folder also gives the next run a clean start.
    ASSERT_EQ(rerun.exit_code, 0) << rerun.stdout_data << rerun.stderr_data;
    ASSERT_EQ(stored(path), content);
    ASSERT_TRUE(upload_checkpoints().empty());
  }
  // At most the 50 answered runs can end normally. A higher count would mean that held runs also
  // ended with success, and so were not cut off before their answer.
  EXPECT_LE(finished_before_the_kill, kRuns / 2);
}

}  // namespace
}  // namespace zib::kelmor::handler
