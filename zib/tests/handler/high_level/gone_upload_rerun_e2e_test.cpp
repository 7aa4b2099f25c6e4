// A checkpointed upload whose multipart upload the service no longer knows,
// through jov-zib-cli and zib-cli against the shared fake object service:
// the answer to the completion was lost (the service finished the upload),
// the upload was aborted, or the run was killed right at its end. A rerun
// looks at the destination: holding the file, it is done and the checkpoint
// goes; otherwise a new upload starts and the object ends up whole.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/fake_object_service/transfer_routes.hpp"
#include "testkit/fake_service/request_gate.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::jovzib::handler::gone_upload_rerun_e2e {
namespace {

namespace fs = std::filesystem;
using testkit::CliRun;
using testkit::Executable;

constexpr std::size_t kPart = 20 * 1024 * 1024;  // the part size of files up to 5 GiB

bool names_upload(const testkit::ObjectRequest& request) {
  for (const auto& [name, value] : request.query) {
    if (name == "uploadId" || name == "uploadID") return true;
  }
  return false;
}

bool has_query(const testkit::ObjectRequest& request, const std::string& wanted) {
  for (const auto& [name, value] : request.query) {
    if (name == wanted) return true;
  }
  return false;
}

struct GoneUploads : ::testing::Test {
  GoneUploads() {
    fake.add_access_key("AKGU", "secret-gu");
    fake.create_bucket("dst");
    transfers = testkit::add_transfer_routes(fake);
  }

  testkit::CliRunOptions options() const {
    testkit::CliRunOptions run;
    run.home = home.path();
    run.env = {{"ZIB_CONFIG_PATH", std::nullopt},       {"ZIB_CREDENTIALS_PATH", std::nullopt},
               {"ZIB_PROFILE", std::nullopt},           {"ZIB_AUTH_MODE", std::nullopt},
               {"JOV_STORAGE_UNI_ZIB_CONFIG_BINARY", "jov-zib"},
               {"ZIB_ENDPOINT", fake.endpoint()},       {"ZIB_REGION", fake.region()},
               {"ZIB_ACCESS_KEY", "AKGU"},              {"ZIB_SECRET_KEY", "secret-gu"},
               {"ZIB_MAX_RETRY_COUNT", "0"}};
    return run;
  }

  // The compatibility set reads its service from its own profile.
  void configure_compat_set() {
    if (compat_configured) return;
    compat_configured = true;
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"endpoint", fake.endpoint()}, {"region", fake.region()},
             {"access_key_id", "AKGU"}, {"secret_access_key", "secret-gu"}}) {
      ASSERT_EQ(testkit::run_cli(Executable::ZibCli, {"config", "set", name, value}, options()).exit_code, 0) << name;
    }
  }

  std::vector<std::string> cp_args(const std::vector<std::string>& words) const {
    std::vector<std::string> args = {"--output", "json", "cp"};
    args.insert(args.end(), words.begin(), words.end());
    args.insert(args.end(), {"--checkpoint", "--checkpoint-threshold", "1", "--multipart-concurrency", "1"});
    return args;
  }

  CliRun cp(Executable set, const std::vector<std::string>& words) {
    if (set == Executable::ZibCli) configure_compat_set();
    return testkit::run_cli(set, cp_args(words), options());
  }

  // The upload checkpoints below the home folder, by the key they name.
  std::map<std::string, nlohmann::json> checkpoints() const {
    std::map<std::string, nlohmann::json> found;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(home.path(), ec)) {
      const std::string name = entry.path().filename().string();
      if (!name.starts_with("cp-upload-") || entry.path().extension() != ".json") continue;
      auto record = nlohmann::json::parse(testkit::read_file_text(entry.path()), nullptr, false);
      if (record.is_object()) found[record.value("key", "")] = record;
    }
    return found;
  }

  // Since the log was cleared: part uploads and multipart creations of `key`.
  std::size_t parts_sent(const std::string& key) const {
    std::size_t count = 0;
    for (const auto& request : fake.requests()) {
      count += request.key == key && request.received.method == "PUT" && has_query(request, "partNumber");
    }
    return count;
  }
  std::size_t uploads_created(const std::string& key) const {
    std::size_t count = 0;
    for (const auto& request : fake.requests()) {
      count += request.key == key && request.received.method == "POST" && has_query(request, "uploads");
    }
    return count;
  }

  fs::path local_file(const std::string& name, const std::string& content) const {
    const fs::path path = work.path() / name;
    fs::create_directories(path.parent_path());
    testkit::write_file_text(path, content);
    return path;
  }

  testkit::TempDir home;
  testkit::TempDir work;
  testkit::FakeObjectService fake;
  std::shared_ptr<testkit::TransferRouteState> transfers;
  bool compat_configured = false;
};

struct SetCase {
  Executable set;
  std::string name;
};

const std::vector<SetCase>& object_sets() {
  static const std::vector<SetCase> sets = {{Executable::JovZibCli, "jov"}, {Executable::ZibCli, "compat"}};
  return sets;
}

// The service finished the upload but its answer never came: the rerun
// finds the object whole and sends nothing again.
TEST_F(GoneUploads, ARerunAfterALostCompletionAnswerIsDoneWithoutSendingAgain) {
  for (const auto& set : object_sets()) {
    SCOPED_TRACE(set.name);
    const std::string key = set.name + "/one.bin";
    const std::string content = "the bytes of " + key;
    const fs::path file = local_file(set.name + "/one.bin", content);
    fake.lose_completion_answers(1);
    const CliRun lost = cp(set.set, {file.string(), "zib://dst/" + key});
    ASSERT_NE(lost.exit_code, 0) << lost.stdout_data << lost.stderr_data;
    ASSERT_EQ(fake.object("dst", key), content);
    const auto left = checkpoints();
    ASSERT_EQ(left.count(key), 1u);

    fake.clear_log();
    const CliRun rerun = cp(set.set, {file.string(), "zib://dst/" + key});
    EXPECT_EQ(rerun.exit_code, 0) << rerun.stdout_data << rerun.stderr_data;
    EXPECT_EQ(parts_sent(key), 0u);
    EXPECT_EQ(uploads_created(key), 0u);
    EXPECT_EQ(fake.object("dst", key), content);
    EXPECT_TRUE(checkpoints().empty());
    EXPECT_NE(rerun.stderr_data.find("multipart upload " + left.at(key).value("upload_id", "") +
                                     " recorded in checkpoint "),
              std::string::npos)
        << rerun.stderr_data;
    EXPECT_NE(rerun.stderr_data.find("zib://dst/" + key + " already holds this file, so the checkpoint was removed"),
              std::string::npos)
        << rerun.stderr_data;
  }
}

// In a batch, the file whose completion answer was lost is not sent again;
// the rerun succeeds for every file.
TEST_F(GoneUploads, ARecursiveRerunAfterALostCompletionAnswerSkipsSendingThatFile) {
  for (const auto& set : object_sets()) {
    SCOPED_TRACE(set.name);
    const std::string prefix = set.name + "-tree/";
    std::map<std::string, std::string> contents;
    for (const std::string name : {"a.txt", "b.txt", "c.txt"}) {
      contents[prefix + name] = "file " + name + " of " + set.name;
      local_file(set.name + "-tree/" + name, contents[prefix + name]);
    }
    const std::vector<std::string> words = {(work.path() / (set.name + "-tree")).string(), "zib://dst/" + prefix,
                                            "--recursive", "--batch-concurrency", "1"};
    fake.lose_completion_answers(1);
    const CliRun lost = cp(set.set, words);
    ASSERT_NE(lost.exit_code, 0) << lost.stdout_data << lost.stderr_data;
    const auto left = checkpoints();
    ASSERT_EQ(left.size(), 1u);
    const std::string lost_key = left.begin()->first;

    fake.clear_log();
    const CliRun rerun = cp(set.set, words);
    EXPECT_EQ(rerun.exit_code, 0) << rerun.stdout_data << rerun.stderr_data;
    EXPECT_EQ(parts_sent(lost_key), 0u) << lost_key;
    EXPECT_EQ(uploads_created(lost_key), 0u) << lost_key;
    for (const auto& [key, content] : contents) EXPECT_EQ(fake.object("dst", key), content) << key;
    EXPECT_TRUE(checkpoints().empty());
  }
}

// An aborted upload: the parts the checkpoint records are gone with it, so
// the rerun starts a new upload and sends every part.
TEST_F(GoneUploads, ARerunOfAnAbortedUploadStartsANewOneAndTheObjectIsWhole) {
  std::string content(kPart + 7, '\0');
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>('a' + i % 23);
  const fs::path file = local_file("two-parts.bin", content);
  for (const auto& set : object_sets()) {
    SCOPED_TRACE(set.name);
    const std::string key = set.name + "/two-parts.bin";
    transfers->fail_parts({2});
    const CliRun failed = cp(set.set, {file.string(), "zib://dst/" + key});
    transfers->fail_parts({});
    ASSERT_NE(failed.exit_code, 0) << failed.stdout_data << failed.stderr_data;
    const auto left = checkpoints();
    ASSERT_EQ(left.count(key), 1u);
    ASSERT_EQ(left.at(key).at("completed_parts").size(), 1u) << left.at(key).dump();
    const std::string upload_id = left.at(key).value("upload_id", "");
    ASSERT_TRUE(fake.abort_upload(upload_id));

    fake.clear_log();
    const CliRun rerun = cp(set.set, {file.string(), "zib://dst/" + key});
    EXPECT_EQ(rerun.exit_code, 0) << rerun.stdout_data << rerun.stderr_data;
    EXPECT_EQ(uploads_created(key), 1u);
    EXPECT_EQ(parts_sent(key), 2u);
    EXPECT_EQ(fake.object("dst", key), content);
    EXPECT_TRUE(checkpoints().empty());
    EXPECT_TRUE(fake.open_uploads().empty());
    EXPECT_NE(rerun.stderr_data.find("multipart upload " + upload_id + " recorded in checkpoint "), std::string::npos)
        << rerun.stderr_data;
    EXPECT_NE(rerun.stderr_data.find("zib://dst/" + key + " does not hold this file, so a new upload starts"),
              std::string::npos)
        << rerun.stderr_data;
  }
}

// The batch form: the aborted file's rerun uploads it anew.
TEST_F(GoneUploads, ARecursiveRerunOfAnAbortedUploadUploadsThatFileAnew) {
  for (const auto& set : object_sets()) {
    SCOPED_TRACE(set.name);
    const std::string prefix = set.name + "-aborted/";
    std::map<std::string, std::string> contents;
    for (const std::string name : {"a.txt", "b.txt"}) {
      contents[prefix + name] = "batch file " + name + " of " + set.name;
      local_file(set.name + "-aborted/" + name, contents[prefix + name]);
    }
    const std::vector<std::string> words = {(work.path() / (set.name + "-aborted")).string(), "zib://dst/" + prefix,
                                            "--recursive"};
    transfers->fail_parts({1});
    const CliRun failed = cp(set.set, words);
    transfers->fail_parts({});
    ASSERT_NE(failed.exit_code, 0) << failed.stdout_data << failed.stderr_data;
    const auto left = checkpoints();
    ASSERT_EQ(left.size(), 2u);
    for (const auto& [key, record] : left) ASSERT_TRUE(fake.abort_upload(record.value("upload_id", ""))) << key;

    fake.clear_log();
    const CliRun rerun = cp(set.set, words);
    EXPECT_EQ(rerun.exit_code, 0) << rerun.stdout_data << rerun.stderr_data;
    for (const auto& [key, content] : contents) {
      EXPECT_EQ(uploads_created(key), 1u) << key;
      EXPECT_EQ(fake.object("dst", key), content) << key;
    }
    EXPECT_TRUE(checkpoints().empty());
  }
}

// The destination was finished, then changed by someone else: in size, or
// in its bytes alone. It does not hold the file, so a new upload starts.
TEST_F(GoneUploads, ARerunWhoseDestinationDiffersStartsANewUpload) {
  struct Case {
    std::string name;
    std::string replaced_by;
  };
  const std::string content = "the file as it is on the disk";
  const std::vector<Case> cases = {
      {"other size", "short"},
      {"same size, other bytes", std::string(content.size(), 'x')},
  };
  for (const auto& set : object_sets()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(set.name + ": " + c.name);
      const std::string key = set.name + "/" + (c.name == "other size" ? "size.txt" : "bytes.txt");
      const fs::path file = local_file(key, content);
      fake.lose_completion_answers(1);
      ASSERT_NE(cp(set.set, {file.string(), "zib://dst/" + key}).exit_code, 0);
      ASSERT_EQ(checkpoints().count(key), 1u);
      fake.put_object("dst", key, c.replaced_by);

      fake.clear_log();
      const CliRun rerun = cp(set.set, {file.string(), "zib://dst/" + key});
      EXPECT_EQ(rerun.exit_code, 0) << rerun.stdout_data << rerun.stderr_data;
      EXPECT_EQ(uploads_created(key), 1u);
      EXPECT_EQ(parts_sent(key), 1u);
      EXPECT_EQ(fake.object("dst", key), content);
      EXPECT_TRUE(checkpoints().empty());
    }
  }
}

// `cp --checkpoint` killed right at its end: while the service holds its
// completion (and finishes it after the client is gone), or just as the
// answer leaves. Every rerun succeeds and the object is whole. Both sets
// take turns; the files are tiny, one part each.
TEST_F(GoneUploads, EveryRerunOfACpKilledAtItsEndSucceeds) {
  configure_compat_set();
  constexpr int kRuns = 100;
  int finished_before_the_kill = 0;
  for (int i = 0; i < kRuns; ++i) {
    const SetCase& set = object_sets()[static_cast<std::size_t>(i) % 2];
    const bool kill_while_held = i % 4 < 2;
    SCOPED_TRACE("run " + std::to_string(i) + " " + set.name + (kill_while_held ? " held" : " answered"));
    const std::string key = "killed/" + std::to_string(i) + ".bin";
    const std::string content = "run " + std::to_string(i) + " content " + std::string(static_cast<std::size_t>(i), 'k');
    const fs::path file = local_file(key, content);

    auto gate = std::make_shared<testkit::RequestGate>();
    fake.observe_requests([gate](const testkit::ObjectRequest& request) {
      if (request.received.method == "POST" && names_upload(request)) gate->arrive();
    });
    testkit::BackgroundCli run(set.set, cp_args({file.string(), "zib://dst/" + key}), options());
    ASSERT_TRUE(testkit::wait_until([&] { return gate->arrived(); })) << "the completion never came";
    if (kill_while_held) {
      ASSERT_TRUE(run.send_signal(SIGKILL));
      gate->open();
    } else {
      gate->open();
      (void)run.send_signal(SIGKILL);
    }
    const CliRun killed = run.wait();
    fake.observe_requests({});
    if (killed.exit_code == 0) ++finished_before_the_kill;

    const CliRun rerun = testkit::run_cli(set.set, cp_args({file.string(), "zib://dst/" + key}), options());
    ASSERT_EQ(rerun.exit_code, 0) << rerun.stdout_data << rerun.stderr_data;
    ASSERT_EQ(fake.object("dst", key), content);
    ASSERT_TRUE(checkpoints().empty());
  }
  // A run can finish before the kill lands only when the answer was let go
  // first.
  EXPECT_LE(finished_before_the_kill, kRuns / 2);
}

}  // namespace
}  // namespace zib::jovzib::handler::gone_upload_rerun_e2e
