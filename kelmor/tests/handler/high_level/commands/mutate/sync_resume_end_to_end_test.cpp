// A sync that resumes from the batch checkpoint of a failed run, through
// the built executable: what the checkpoint records as done is skipped only
// while the destination still holds it; a file removed or replaced at the
// destination since is transferred again, in each direction.
#include "kelmor/tests/handler/high_level/commands/mutate/mutate_test_support.hpp"

#include <atomic>
#include <map>

#include "kelmor/src/domain/operations/file_operations.hpp"

namespace zib::kelmor::handler {
namespace {

using testing::read_file;
using testing::write_file;

class SyncResumeEndToEnd : public testing::MutateCommands {
 protected:
  std::filesystem::path checkpoints() const { return home() / ".zib/checkpoints/jov-kelmor"; }

  std::vector<std::filesystem::path> batch_checkpoints() const {
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(checkpoints(), ec)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("cp-") && !name.starts_with("cp-file-") && name.ends_with(".json")) {
        found.push_back(entry.path());
      }
    }
    return found;
  }

  // The status of each report row by the file name that ends its source.
  std::map<std::string, std::string> statuses(const std::filesystem::path& report) {
    std::map<std::string, std::string> out;
    for (const auto& row : csv_rows(report)) {
      if (row.size() < 5 || row[0] == "command") continue;
      out[std::filesystem::path(row[2]).filename().string()] = row[4];
    }
    return out;
  }

  void remove_drive_file(const std::string& space, const std::string& path) {
    ASSERT_TRUE(domain::delete_file(client(), domain::DeleteFileInput{"i1", space, path, std::nullopt}).has_value());
  }

  // While `failing` is set, the requests of `method` matching `path_regex`
  // have their connection reset; then the service answers them again.
  void reset_while_failing(const std::string& method, const std::string& path_regex) {
    service.on(method, path_regex, [this](const testkit::RecordedRequest& request) {
      if (failing) {
        testkit::FakeResponse reset;
        reset.reset_before_head = true;
        return reset;
      }
      return service.model().handle(request);
    });
  }

  std::atomic<bool> failing{true};
};

TEST_F(SyncResumeEndToEnd, ACheckpointSkipsOnlyWhatTheDestinationStillHolds) {
  const std::map<std::string, std::string> files = {
      {"a.txt", "alpha"}, {"b.txt", "bravo"}, {"c.txt", "charlie"}, {"sub/d.txt", "delta"}};
  const auto up = dir.path() / "up";
  for (const auto& [path, content] : files) {
    write_file(up / path, content);
    service.model().put_file("i1", "s1", "src/" + path, content);
  }
  // The endpoints, the request that fails in the first run, and where the
  // destination's files are: a folder of space s2, or a local folder.
  struct Case {
    std::string name;
    std::string source;
    std::string destination;
    std::string failing_method;
    std::string failing_path;
    std::string drive_base;  // empty for a local destination
  };
  const std::filesystem::path down = dir.path() / "down";
  const std::vector<Case> cases = {
      {"upload", up.string(), "kelmor://i1/s2/up/", "POST", ".*/files/up/b.txt", "up/"},
      {"download", "kelmor://i1/s1/src/", down.string(), "GET", ".*/files/src/b.txt", ""},
      {"remote copy", "kelmor://i1/s1/src/", "kelmor://i1/s2/copied/", "POST", ".*/files/src/b.txt:copy",
       "copied/"},
  };
  for (const bool streamed : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name + (streamed ? " without a manifest" : ""));
      std::filesystem::remove_all(checkpoints());
      std::filesystem::remove_all(down);
      failing = true;
      reset_while_failing(c.failing_method, c.failing_path);
      const auto report = dir.path() / "report.csv";
      std::vector<std::string> args = {"sync", c.source, c.destination, "--report-path", report.string()};
      if (streamed) args.push_back("--no-manifest");
      auto read = [&](const std::string& path) -> std::optional<std::string> {
        if (c.drive_base.empty()) {
          if (!std::filesystem::exists(down / path)) return std::nullopt;
          return read_file(down / path);
        }
        auto file = service.model().file("i1", "s2", c.drive_base + path);
        if (!file) return std::nullopt;
        return file->content;
      };

      auto first = run(args);
      ASSERT_EQ(first.exit_code, 1) << first.stdout_data << first.stderr_data;
      ASSERT_EQ(statuses(report)["b.txt"], "failed");
      ASSERT_EQ(batch_checkpoints().size(), 1u);
      ASSERT_EQ(read("a.txt"), "alpha");

      // Since the failed run: one file gone, one replaced by another of
      // another size; c.txt is as that run left it.
      if (c.drive_base.empty()) {
        std::filesystem::remove(down / "a.txt");
        write_file(down / "sub/d.txt", "something else");
      } else {
        remove_drive_file("s2", c.drive_base + "a.txt");
        service.model().put_file("i1", "s2", c.drive_base + "sub/d.txt", "something else");
      }
      failing = false;

      auto second = run(args);
      ASSERT_EQ(second.exit_code, 0) << second.stdout_data << second.stderr_data;
      auto rows = statuses(report);
      EXPECT_EQ(rows["a.txt"], "succeeded");
      EXPECT_EQ(rows["d.txt"], "succeeded");
      EXPECT_EQ(rows["b.txt"], "succeeded");
      EXPECT_EQ(rows["c.txt"], "skipped");
      for (const auto& [path, content] : files) EXPECT_EQ(read(path), content) << path;
      EXPECT_EQ(envelope(second)["data"]["summary"],
                (nlohmann::json{{"failed", 0}, {"skipped", 1}, {"succeeded", 3}, {"total", 4}}));
      // The checkpoint stays, also after a run without failures.
      EXPECT_FALSE(batch_checkpoints().empty());
    }
  }
}

// The same sync run again and again, a source file changing between runs
// (to another size, then to the same size): each run sends what changed,
// the checkpoint keeps one key per file, and a run after which nothing
// changed sends nothing.
TEST_F(SyncResumeEndToEnd, RepeatedSyncsKeepOneCheckpointKeyPerFile) {
  const std::map<std::string, std::string> files = {{"a.txt", "alpha"}, {"b.txt", "bravo"}, {"sub/c.txt", "charlie"}};
  const auto up = dir.path() / "up";
  struct Case {
    std::string name;
    std::string source;
    std::string destination;
    bool local_source;
  };
  const std::vector<Case> cases = {
      {"upload", up.string(), "kelmor://i1/s2/up/", true},
      {"download", "kelmor://i1/s1/src/", (dir.path() / "down").string(), false},
      {"remote copy", "kelmor://i1/s1/src/", "kelmor://i1/s2/copied/", false},
  };
  for (const bool streamed : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name + (streamed ? " without a manifest" : ""));
      std::filesystem::remove_all(checkpoints());
      std::filesystem::remove_all(up);
      std::filesystem::remove_all(dir.path() / "down");
      const auto change = [&](const std::string& path, const std::string& content) {
        if (c.local_source) {
          write_file(up / path, content);
          // A new time as well, whatever the clock's step.
          const auto file = up / path;
          std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(2));
        } else {
          service.model().put_file("i1", "s1", "src/" + path, content);
        }
      };
      for (const auto& [path, content] : files) change(path, content);
      std::vector<std::string> args = {"sync", c.source, c.destination};
      if (streamed) args.push_back("--no-manifest");
      const auto run_and_count = [&](std::uint64_t sent) {
        auto ran = run(args);
        EXPECT_EQ(ran.exit_code, 0) << ran.stdout_data << ran.stderr_data;
        EXPECT_EQ(envelope(ran)["data"]["summary"],
                  (nlohmann::json{{"failed", 0}, {"skipped", files.size() - sent}, {"succeeded", sent},
                                  {"total", files.size()}}));
        const auto left = batch_checkpoints();
        ASSERT_EQ(left.size(), 1u);
        const auto record = nlohmann::json::parse(read_file(left.front()));
        EXPECT_EQ(record["completed"].size(), files.size()) << record.dump(1);
      };
      run_and_count(files.size());
      change("a.txt", "alpha, longer now");
      run_and_count(1);
      change("a.txt", "alpha, longer too");  // the same size
      run_and_count(1);
      run_and_count(0);
    }
  }
}

}  // namespace
}  // namespace zib::kelmor::handler
