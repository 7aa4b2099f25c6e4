// A service that goes away in the middle of a recursive batch. The items in
// flight fail on their own after their retries; once one of them found the
// endpoint refusing every connection, the items not yet started are not
// attempted: each ends at once as a failed row with the one reason, the
// report still has a row for every item, and the command ends with an error
// envelope saying that the service could not be reached.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/e2e_run/e2e_run.hpp"
#include "testkit/fake_drive_service/fake_drive_service.hpp"
#include "testkit/fake_object_service/fake_object_service.hpp"
#include "testkit/fake_object_service/transfer_routes.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::uni::unreachable_service_e2e {
namespace {

using nlohmann::json;
using testkit::CliRun;
using testkit::Executable;

constexpr std::chrono::seconds kDeadline{120};
constexpr int kItems = 200;
// Item requests answered before the service goes away.
constexpr int kAnswered = 5;
constexpr int kConcurrency = 4;
const std::string kReason = "the service could not be reached";

// Holds every item request after the first kAnswered until the service is
// gone, so that the service goes away with items in flight and most items
// not yet started.
class ServiceCutoff {
 public:
  // Called on each item request's own thread: true for the first kAnswered,
  // which are answered as the service would; the others wait until the
  // service is gone and are then reset unanswered, so that none of them
  // (nor one that slips in while the service shuts down) succeeds.
  bool answers_item_request() {
    std::unique_lock lock(mutex_);
    if (++seen_ <= kAnswered) return true;
    ++held_;
    changed_.notify_all();
    changed_.wait_for(lock, kDeadline, [&] { return gone_; });
    return false;
  }

  static testkit::FakeResponse reset() {
    testkit::FakeResponse response;
    response.reset_before_head = true;
    return response;
  }

  // Waits until a request is held, then stops the service with `stop` and
  // lets the held requests go once its port refuses connections.
  template <typename Stop>
  void go_away(int port, Stop stop) {
    {
      std::unique_lock lock(mutex_);
      ASSERT_TRUE(changed_.wait_for(lock, kDeadline, [&] { return held_ > 0; })) << "no request came";
    }
    std::thread stopper(stop);
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (!refuses_connections(port) && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    {
      std::lock_guard lock(mutex_);
      gone_ = true;
    }
    changed_.notify_all();
    stopper.join();
  }

 private:
  static bool refuses_connections(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool refused = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0;
    ::close(fd);
    return refused;
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  int seen_ = 0;
  int held_ = 0;
  bool gone_ = false;
};

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// The error envelope among the warning lines of standard error.
json error_envelope(const std::string& standard_error) {
  std::size_t at = standard_error.find("{");
  while (at != std::string::npos) {
    if (at == 0 || standard_error[at - 1] == '\n') {
      json envelope = json::parse(standard_error.substr(at), nullptr, false);
      if (envelope.is_object()) return envelope;
    }
    at = standard_error.find("{", at + 1);
  }
  return json();
}

// What every run here must show: the command ended by itself with the
// network exit code and an error envelope naming the unreachable service,
// and the report has one row per item, all but the few attempted ones
// carrying the one reason. A move has two rows per item: its copy, and
// its source deletion (skipped when the copy failed).
void expect_unreachable_end(const CliRun& result, const std::filesystem::path& report, std::size_t report_header_lines,
                            std::size_t rows_per_item = 1) {
  ASSERT_FALSE(result.timed_out) << "the command did not end";
  EXPECT_EQ(result.exit_code, 8) << result.stderr_data.substr(0, 2000);
  const json envelope = error_envelope(result.stderr_data);
  ASSERT_TRUE(envelope.is_object()) << result.stderr_data.substr(result.stderr_data.size() > 2000 ? result.stderr_data.size() - 2000 : 0);
  EXPECT_EQ(envelope["status"], "failed");
  EXPECT_EQ(envelope["error"].value("exit_code", 0), 8);
  EXPECT_EQ(envelope["error"].value("kind", std::string()), "transfer_failed");
  EXPECT_NE(envelope["error"].value("message", std::string()).find(kReason), std::string::npos) << envelope.dump();

  const std::vector<std::string> rows = lines_of(read_file(report));
  ASSERT_EQ(rows.size(), rows_per_item * kItems + report_header_lines) << "every item has its rows";
  int with_reason = 0;
  for (std::size_t i = report_header_lines; i < rows.size(); ++i) {
    with_reason += rows[i].find(kReason) != std::string::npos;
  }
  // Attempted: the answered items, and at most a window (twice the
  // concurrency) of items in flight when the service went.
  EXPECT_GE(with_reason, kItems - kAnswered - 2 * kConcurrency - 2)
      << "items not yet started were attempted one by one";
}

// A recursive download, move, sync and delete of a prefix.
TEST(UnreachableService, AnObjectBatchEndsItsUnstartedItemsOnceTheServiceRefusesConnections) {
  struct Case {
    Executable which;
    std::string command;
    std::vector<std::string> more = {};
  };
  for (const Case& c : {Case{Executable::JovZibCli, "cp"}, Case{Executable::ZibCli, "cp"},
                        Case{Executable::JovZibCli, "cp", {"--no-manifest"}}, Case{Executable::JovZibCli, "rm"},
                        Case{Executable::ZibCli, "rm"}, Case{Executable::JovZibCli, "mv"},
                        Case{Executable::JovZibCli, "sync"}}) {
    const Executable which = c.which;
    SCOPED_TRACE(std::string(testkit::executable_name(which)) + " " + c.command + " " +
                 (c.more.empty() ? std::string() : c.more.front()));
    testkit::TempDir home;
    testkit::FakeObjectService fake;
    fake.add_access_key("AKGONE", "secret-gone");
    const auto transfers = testkit::add_transfer_routes(fake);
    char key[32];
    for (int i = 0; i < kItems; ++i) {
      std::snprintf(key, sizeof key, "tree/f%03d.txt", i);
      fake.put_object("bkt", key, "content of " + std::string(key));
    }
    auto cutoff = std::make_shared<ServiceCutoff>();
    for (const char* method : {"GET", "HEAD", "PUT", "DELETE"}) {
      fake.on(method, "/bkt/tree/.*", [cutoff](const testkit::ObjectRequest&) {
        return cutoff->answers_item_request() ? testkit::ObjectReply{testkit::kPassToStore} : ServiceCutoff::reset();
      });
    }
    const std::filesystem::path local = home.path() / "down";
    const std::filesystem::path report = home.path() / "report.csv";
    std::vector<std::string> args = {c.command, "zib://bkt/tree/", local.string(), "--recursive"};
    if (c.command == "sync") args = {"sync", "zib://bkt/tree/", local.string()};
    if (c.command == "mv") args.insert(args.end(), {"--force", "--confirm", "zib://bkt/tree/"});
    args.insert(args.end(), c.more.begin(), c.more.end());
    if (c.command == "rm") args = {"rm", "zib://bkt/tree/", "--recursive", "--force", "--confirm", "zib://bkt/tree/"};
    for (const std::string& more : {std::string("--batch-concurrency"), std::to_string(kConcurrency),
                                    std::string("--report-path"), report.string()}) {
      args.push_back(more);
    }
    CliRun result;
    std::thread command([&] {
      result = testkit::run_json(
          which, args,
          testkit::service_env(which, {fake.endpoint(), fake.region(), "AKGONE", "secret-gone"}), home.path(),
          kDeadline);
    });
    cutoff->go_away(fake.port(), [&] { fake.stop(); });
    command.join();
    expect_unreachable_end(result, report, 1, c.command == "mv" ? 2 : 1);
  }
}

// A folder copied down, and a folder copied across the drive.
TEST(UnreachableService, ADriveFolderTransferEndsItsUnstartedItemsOnceTheServiceRefusesConnections) {
  struct Case {
    const char* name;
    std::string item_method;
    std::string item_path;  // of the request that carries one item
    bool down;
  };
  for (const Case& c : {Case{"download", "GET", "/v1/instances/i1/spaces/s1/files/dir/f[0-9]+\\.txt", true},
                        Case{"remote copy", "POST", "/v1/instances/i1/spaces/s1/files/dir/f[0-9]+\\.txt:copy", false}}) {
    SCOPED_TRACE(c.name);
    testkit::TempDir home;
    testkit::FakeDriveService fake;
    fake.add_access_key("AKGONE", "secret-gone");
    fake.model().add_instance("i1", "main");
    fake.model().add_space("i1", "s1", "docs");
    char name[32];
    for (int i = 0; i < kItems; ++i) {
      std::snprintf(name, sizeof name, "dir/f%03d.txt", i);
      fake.model().put_file("i1", "s1", name, "content of " + std::string(name));
    }
    auto cutoff = std::make_shared<ServiceCutoff>();
    fake.on(c.item_method, c.item_path, [&fake, cutoff](const testkit::RecordedRequest& request) {
      return cutoff->answers_item_request() ? fake.model().handle(request) : ServiceCutoff::reset();
    });
    const std::string destination = c.down ? (home.path() / "down").string() : std::string("kelmor://i1/s1/copy/");
    const std::filesystem::path report = home.path() / "report.csv";
    CliRun result;
    std::thread command([&] {
      result = testkit::run_json(
          Executable::JovKelmorCli,
          {"cp", "kelmor://i1/s1/dir/", destination, "--recursive", "--batch-concurrency", std::to_string(kConcurrency),
           "--report-path", report.string()},
          testkit::service_env(Executable::JovKelmorCli, {fake.base_url(), fake.region(), "AKGONE", "secret-gone"}),
          home.path(), kDeadline);
    });
    cutoff->go_away(fake.port(), [&] { fake.stop(); });
    command.join();
    expect_unreachable_end(result, report, 1);
  }
}

}  // namespace
}  // namespace zib::uni::unreachable_service_e2e
