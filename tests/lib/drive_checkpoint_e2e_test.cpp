// The drive's transfer checkpoints as a later run of the executable reads
// them: a real checkpoint, left by a `cp` that the service stopped part-way,
// edited by hand and the same `cp` run again. A file that is no such record
// ends the run with a JSON error before anything is sent; a record in any of
// its accepted forms resumes the upload without sending its parts again.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/e2e_run/e2e_run.hpp"
#include "testkit/fake_drive_service/fake_drive_service.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::uni::drive_checkpoint_e2e {
namespace {

using nlohmann::ordered_json;
using testkit::CliRun;
using testkit::Executable;

// Two full parts take 33,554,432 bytes and leave 6,445,568 for the third. The size matters to the
// upload test, which expects parts 1, 2 and 3 and needs a part before and after the refused one.
constexpr std::size_t kSourceSize = 40'000'000;  // three parts of at most 16 MiB
// The exit code both tests require of a run that refuses its edited checkpoint.
constexpr int kJsonExit = 6;

// Text in which misplaced parts show. Stepping by 7 runs through all 26 letters, and `i / 4099`
// shifts the run by one letter every 4099 bytes. With parts of 16 MiB the three begin with 'a',
// 'f' and 'k', so an assembly in the wrong order cannot equal the source.
std::string pattern(std::size_t size) {
  std::string text(size, '\0');
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + (i * 7 + i / 4099) % 26);
  return text;
}

std::string read_text(const std::filesystem::path& path) { return testkit::read_file_text(path); }

// The value of the first parameter called `name`. A missing parameter gives an empty string, just
// like one sent empty, so callers compare with a definite value such as "2".
std::string param_of(const testkit::RecordedRequest& request, const std::string& name) {
  for (const auto& [key, value] : request.params)
    if (key == name) return value;
  return {};
}

// A run of the drive executable against `fake`, signed with its one key.
testkit::CliRunOptions run_options(const testkit::FakeDriveService& fake, const std::filesystem::path& home) {
  testkit::CliRunOptions options;
  options.home = home;
  options.timeout = std::chrono::seconds(120);
  // The key pair has to be the one that both fixtures register with `add_access_key`.
  options.env = testkit::service_env(Executable::JovKelmorCli,
                                     {fake.base_url(), fake.region(), "AKCKPT", "secret-ckpt"}, "0");
  return options;
}

// The checkpoint files in `folder`.
std::set<std::filesystem::path> checkpoint_files(const std::filesystem::path& folder) {
  std::set<std::filesystem::path> found;
  std::error_code ec;
  // The error code keeps a missing folder from throwing: the iterator is then already at its end
  // and the set stays empty. That happens before the first `cp`, since the fixtures name the
  // checkpoint folder without creating it.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.path().extension() == ".json") found.insert(entry.path());
  return found;
}

// The one checkpoint file that `run` left in `folder`; empty when none.
std::filesystem::path checkpoint_left_by(const std::filesystem::path& folder, const std::function<void()>& run) {
  // The names from before the run tell its file from those of earlier rows. A file that `run`
  // merely rewrites under its old name is not reported, which is why each row copies to a
  // destination of its own.
  const auto before = checkpoint_files(folder);
  run();
  for (const auto& path : checkpoint_files(folder))
    if (!before.count(path)) return path;
  return {};
}

// A drive with one space whose part uploads can be refused for part 2.
struct DriveWithRefusals {
  // The body runs after every member is initialised, so `fake`, `source` and `content` are ready
  // although they are declared further down. The handler keeps `this`, so the fixture must stay
  // where it was built and not be copied or moved.
  DriveWithRefusals() {
    fake.add_access_key("AKCKPT", "secret-ckpt");
    fake.model().add_instance("i1", "main");
    fake.model().add_space("i1", "s1", "docs");
    fake.on("PUT", ".*:uploadPart", [this](const testkit::RecordedRequest& request) {
      // Only part 2 is refused, and only while the flag is up. Other parts, and part 2 once the
      // flag is down, go to the model, which stores them as usual.
      if (refuse_part_two->load() && param_of(request, "partNumber") == "2") {
        testkit::FakeResponse refusal;
        refusal.status = 400;
        refusal.body = testkit::drive_error_body("InvalidArgument", "refused", "r-1");
        return refusal;
      }
      return fake.model().handle(request);
    });
    testkit::write_file_text(source, content);
  }

  // Both the stopped run and the resumed one go through here, so they differ in nothing but the
  // checkpoint's text. The 1MB threshold lies far below the 40,000,000 bytes of the source.
  CliRun cp(const std::string& destination) {
    testkit::CliRunOptions options = run_options(fake, home.path());
    return testkit::run_cli(Executable::JovKelmorCli,
                            {"--output", "json", "cp", source.string(), destination, "--checkpoint",
                             "--checkpoint-threshold", "1MB", "--checkpoint-dir", checkpoints.string()},
                            std::move(options));
  }

  // The multipart requests (initiate, part, complete, abort) since request
  // `from`.
  std::size_t multipart_requests_since(std::size_t from) const {
    // `from` is the number of requests seen earlier, which is also the index of the first new one.
    // A path can end with only one of the verbs, so each request adds 0 or 1.
    std::size_t count = 0;
    const auto requests = fake.requests();
    for (std::size_t i = from; i < requests.size(); ++i) {
      for (const char* verb : {":initiateMultipart", ":uploadPart", ":completeMultipart", ":abortMultipart"})
        count += requests[i].path.ends_with(verb);
    }
    return count;
  }

  // The part numbers sent since request `from`.
  std::multiset<std::string> parts_sent_since(std::size_t from) const {
    // A multiset, so a part sent twice counts as two and fails the test's demand for exactly one.
    std::multiset<std::string> numbers;
    const auto requests = fake.requests();
    for (std::size_t i = from; i < requests.size(); ++i) {
      if (requests[i].method == "PUT" && requests[i].path.ends_with(":uploadPart")) {
        numbers.insert(param_of(requests[i], "partNumber"));
      }
    }
    return numbers;
  }

  // The checkpoint that a cp refused at part 2 leaves for `destination`.
  std::filesystem::path failed_cp(const std::string& destination) {
    // The flag is up only for this one run. It is lowered before the path is returned, so the
    // caller's next `cp` meets a service that accepts every part.
    refuse_part_two->store(true);
    const auto left = checkpoint_left_by(checkpoints, [&] {
      const CliRun failed = cp(destination);
      EXPECT_NE(failed.exit_code, 0) << failed.stderr_data.substr(0, 400);
    });
    refuse_part_two->store(false);
    return left;
  }

  // The order of the members matters: the paths below are built from `home`, and `fake` stands
  // last so that it is destroyed first, while the flag and paths its handler may touch still
  // exist.
  testkit::TempDir home;
  std::filesystem::path source = home / "big.bin";
  std::filesystem::path checkpoints = home / "ckpt";
  std::string content = pattern(kSourceSize);
  std::shared_ptr<std::atomic<bool>> refuse_part_two = std::make_shared<std::atomic<bool>>(false);
  testkit::FakeDriveService fake;
};

// Replaces the first `from` in `text` by `to`.
std::string replace_first(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  // A text that is not found fails the test here. Otherwise the row would go on with an unedited
  // checkpoint and report something misleading. The guard below also keeps `replace` from throwing
  // on a position past the end.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The ordered type keeps keys in the file's order, so an edited record differs from the original
// only where the edit touched it. Text that is not JSON throws.
ordered_json parsed(const std::string& text) { return ordered_json::parse(text); }

// The record as the plain positional array of its eight values.
std::string positional_form(const std::string& text) {
  const ordered_json record = parsed(text);
  // Each part becomes a pair such as [1, "etag"], number first, so the nested values carry no keys
  // either.
  ordered_json parts = ordered_json::array();
  for (const auto& part : record["completed_parts"]) parts.push_back({part["part_number"], part["etag"]});
  return ordered_json::array({record["instance"], record["space"], record["file_path"], record["source_path"],
                              record["file_size"], record["part_size"], record["upload_id"], parts})
      .dump();
}

// The record with only the keys every checkpoint has: what the client adds
// (the source's modification time, a part's CRC-64) left out.
std::string common_keys_only(const std::string& text) {
  ordered_json record = parsed(text);
  // Erasing a key that is not there does nothing, so this also works on a record without the
  // optional members.
  record.erase("source_mtime_nanos");
  for (auto& part : record["completed_parts"]) part.erase("crc64");
  return record.dump(2);
}

// Needs at least one completed part. The upload test asserts that before it calls a row's edit.
std::string first_etag(const std::string& text) {
  return parsed(text)["completed_parts"][0]["etag"].get<std::string>();
}

// One way to change a checkpoint and what the next run must make of it. Both tests use it, for
// upload records and for batch records.
struct Row {
  std::string name;
  // Works on the file's whole text, not on a parsed record, because some rows need text that a
  // parsed record cannot hold, such as one key given twice.
  std::function<std::string(const std::string&)> edit;
  bool resumes;               // else the read fails with a JSON error
  std::string error_excerpt;  // in the failure's message
};

TEST(DriveCheckpointFiles, AnEditedUploadCheckpointIsReadAsItsRecordOrRefusedAsJson) {
  DriveWithRefusals drive;
  const std::vector<Row> rows = {
      {"part_number 3000000000",
       [](const std::string& text) {
         ordered_json record = parsed(text);
         // Above 2,147,483,647, the largest signed 32-bit number, yet small enough for an unsigned
         // one, so a reader using the wrong type would let it through.
         record["completed_parts"][0]["part_number"] = 3000000000LL;
         return record.dump(2);
       },
       false, "expected i32"},
      {"etag given twice in a part",
       [](const std::string& text) {
         // Dumping the etag again restores its escapes, so quotes inside it match the file's text.
         // The copy has the same value as the first: the repetition alone must be refused.
         const std::string etag = "\"etag\": " + ordered_json(first_etag(text)).dump();
         return replace_first(text, etag, etag + ",\n      " + etag);
       },
       false, "duplicate field `etag`"},
      {"the positional (array) form", positional_form, true, ""},
      {"file_size 4.0e7",
       [](const std::string& text) {
         // 4.0e7 is exactly 40,000,000, so the size is right and only its notation as a
         // floating-point number is at fault.
         return replace_first(text, "\"file_size\": " + std::to_string(kSourceSize), "\"file_size\": 4.0e7");
       },
       false, "floating point"},
      {"the keys every checkpoint has, and no more", common_keys_only, true, ""},
      {"left as written", [](const std::string& text) { return text; }, true, ""},
  };
  for (std::size_t row = 0; row < rows.size(); ++row) {
    SCOPED_TRACE(rows[row].name);
    // A path of its own for each row, such as "row0/big.bin", keeps an earlier row's stored file
    // from passing for this row's result.
    const std::string remote_path = "row" + std::to_string(row) + "/big.bin";
    const std::string destination = "kelmor://i1/s1/" + remote_path;
    const std::filesystem::path checkpoint = drive.failed_cp(destination);
    ASSERT_FALSE(checkpoint.empty());
    const std::string left = read_text(checkpoint);
    std::set<std::string> recorded;
    // Held in a variable because the loop below refers into it; a member of a temporary record
    // would be gone before the first step.
    const ordered_json left_record = parsed(left);
    for (const auto& part : left_record["completed_parts"])
      recorded.insert(std::to_string(part["part_number"].get<int>()));
    // At least one finished part is needed, or a resumed run could not be told from a fresh one.
    // Part 2 was refused and so must not be recorded.
    ASSERT_FALSE(recorded.empty()) << left;
    ASSERT_FALSE(recorded.count("2")) << left;

    const std::string edited = rows[row].edit(left);
    testkit::write_file_text(checkpoint, edited);
    // Taken after the stopped run and before the next, so the counts below cover the second run
    // only.
    const std::size_t from = drive.fake.requests().size();
    const CliRun again = drive.cp(destination);
    const auto sent = drive.parts_sent_since(from);

    if (!rows[row].resumes) {
      EXPECT_EQ(again.exit_code, kJsonExit) << again.stderr_data.substr(0, 600);
      EXPECT_NE(again.stderr_data.find("checkpoint file '" + checkpoint.string() + "' is damaged ("),
                std::string::npos)
          << again.stderr_data.substr(0, 600);
      EXPECT_NE(again.stderr_data.find(rows[row].error_excerpt), std::string::npos) << again.stderr_data.substr(0, 600);
      // Counts aborts as well: the run may neither continue the old upload, nor begin another, nor
      // cancel it.
      EXPECT_EQ(drive.multipart_requests_since(from), 0u) << "the upload went on from a damaged checkpoint";
      EXPECT_EQ(read_text(checkpoint), edited) << "the damaged checkpoint was changed";
      EXPECT_FALSE(drive.fake.model().file("i1", "s1", remote_path).has_value());
      continue;
    }
    EXPECT_EQ(again.exit_code, 0) << again.stderr_data.substr(0, 600);
    const auto stored = drive.fake.model().file("i1", "s1", remote_path);
    ASSERT_TRUE(stored.has_value());
    // Compared inside EXPECT_TRUE so that a difference does not print two texts of 40 MB.
    EXPECT_TRUE(stored->content == drive.content) << "the assembled file differs from the source";
    // Each part is sent just once over both runs. If the checkpoint held only part 1, the second
    // run sends 2 and 3; if it held 1 and 3, it sends only 2.
    for (const std::string number : {"1", "2", "3"})
      EXPECT_EQ(sent.count(number), recorded.count(number) ? 0u : 1u) << "part " << number;
    EXPECT_FALSE(std::filesystem::exists(checkpoint));
  }
}

// A drive folder whose file b.txt is refused until told otherwise, copied
// down with a batch checkpoint.
struct FolderWithRefusal {
  FolderWithRefusal() {
    fake.add_access_key("AKCKPT", "secret-ckpt");
    fake.model().add_instance("i1", "main");
    fake.model().add_space("i1", "s1", "docs");
    fake.model().put_file("i1", "s1", "dir/a.txt", "aaa");
    fake.model().put_file("i1", "s1", "dir/b.txt", "bbb");
    // The dot is escaped because the path is a pattern. Requests for a.txt do not match and are
    // answered without this handler.
    fake.on("GET", "/v1/instances/i1/spaces/s1/files/dir/b\\.txt", [this](const testkit::RecordedRequest& request) {
      if (!refuse_b->load()) return fake.model().handle(request);
      testkit::FakeResponse refusal;
      refusal.status = 403;
      refusal.headers = {{"Content-Type", "application/json"}};
      refusal.body = testkit::drive_error_body("AccessDenied", "no", "r-1");
      return refusal;
    });
  }

  CliRun cp_down(const std::filesystem::path& local) {
    testkit::CliRunOptions options = run_options(fake, home.path());
    return testkit::run_cli(Executable::JovKelmorCli,
                            {"--output", "json", "cp", "kelmor://i1/s1/dir/", local.string(), "--recursive",
                             "--checkpoint", "--checkpoint-dir", checkpoints.string()},
                            std::move(options));
  }

  // Counts downloads of a.txt alone. Listings and requests for b.txt are left out, since a resumed
  // run may well make those.
  std::size_t gets_of_a_since(std::size_t from) const {
    std::size_t count = 0;
    const auto requests = fake.requests();
    for (std::size_t i = from; i < requests.size(); ++i)
      count += requests[i].method == "GET" && requests[i].path.ends_with("/files/dir/a.txt");
    return count;
  }

  // As in the upload fixture, `fake` comes last so that it goes before the flag its handler reads.
  testkit::TempDir home;
  std::filesystem::path checkpoints = home / "ckpt";
  std::shared_ptr<std::atomic<bool>> refuse_b = std::make_shared<std::atomic<bool>>(true);
  testkit::FakeDriveService fake;
};

// The batch record has one value, so its positional form is an array holding the list of keys:
// ["k"] becomes [["k"]].
std::string batch_positional_form(const std::string& text) {
  return ordered_json::array({parsed(text)["completed"]}).dump();
}

std::string batch_with_each_key_twice(const std::string& text) {
  ordered_json record = parsed(text);
  ordered_json twice = ordered_json::array();
  // Inserts two separate elements, not a nested pair: ["k"] becomes ["k", "k"].
  for (const auto& key : record["completed"]) twice.insert(twice.end(), {key, key});
  record["completed"] = twice;
  return record.dump(2);
}

std::string batch_with_completed_twice(const std::string& text) {
  // The first list is empty and the second is the original. A reader that kept the last of two
  // equal keys would resume without complaint, so the row shows that the repetition itself is
  // noticed.
  return replace_first(text, "\"completed\": [", "\"completed\": [],\n  \"completed\": [");
}

TEST(DriveCheckpointFiles, AnEditedBatchCheckpointIsReadAsItsRecordOrRefusedAsJson) {
  FolderWithRefusal folder;
  const std::vector<Row> rows = {
      {"the positional (array) form", batch_positional_form, true, ""},
      {"completed given twice", batch_with_completed_twice, false, "duplicate field `completed`"},
      {"a key listed twice", batch_with_each_key_twice, true, ""},
      {"left as written", [](const std::string& text) { return text; }, true, ""},
  };
  for (std::size_t row = 0; row < rows.size(); ++row) {
    SCOPED_TRACE(rows[row].name);
    const std::filesystem::path local = folder.home / ("down" + std::to_string(row));
    // Raised again for each row, because the row before lowered it for its second run.
    folder.refuse_b->store(true);
    const std::filesystem::path checkpoint = checkpoint_left_by(folder.checkpoints, [&] {
      const CliRun failed = folder.cp_down(local);
      EXPECT_NE(failed.exit_code, 0) << failed.stderr_data.substr(0, 400);
    });
    folder.refuse_b->store(false);
    ASSERT_FALSE(checkpoint.empty()) << "a batch with a failed item keeps its checkpoint";
    const std::string left = read_text(checkpoint);
    // Just one item may be finished: a.txt was served and b.txt refused. With both recorded, the
    // second run would have nothing left to fetch.
    ASSERT_EQ(parsed(left)["completed"].size(), 1u) << left;

    const std::string edited = rows[row].edit(left);
    testkit::write_file_text(checkpoint, edited);
    const std::size_t from = folder.fake.requests().size();
    const CliRun again = folder.cp_down(local);
    if (!rows[row].resumes) {
      EXPECT_EQ(again.exit_code, kJsonExit) << again.stderr_data.substr(0, 600);
      EXPECT_NE(again.stderr_data.find("checkpoint file '" + checkpoint.string() + "' is damaged ("),
                std::string::npos)
          << again.stderr_data.substr(0, 600);
      EXPECT_NE(again.stderr_data.find(rows[row].error_excerpt), std::string::npos) << again.stderr_data.substr(0, 600);
      EXPECT_EQ(read_text(checkpoint), edited) << "the damaged checkpoint was changed";
      // The service would serve b.txt by now, so its absence shows that the run stopped at the
      // checkpoint.
      EXPECT_FALSE(std::filesystem::exists(local / "b.txt"));
      continue;
    }
    EXPECT_EQ(again.exit_code, 0) << again.stderr_data.substr(0, 600);
    // Together with b.txt arriving below, this shows that the record was used and not thrown away
    // for a fresh start.
    EXPECT_EQ(folder.gets_of_a_since(from), 0u) << "the finished item was fetched again";
    EXPECT_EQ(read_text(local / "b.txt"), "bbb");
    EXPECT_TRUE(std::filesystem::exists(checkpoint)) << "a batch checkpoint stays for a later run";
  }
}

}  // namespace
}  // namespace zib::uni::drive_checkpoint_e2e
