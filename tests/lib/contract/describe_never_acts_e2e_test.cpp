// `--describe` answers with the command's own describe and never acts:
// every leaf of the three sets, run in an empty folder with an empty HOME,
// writes nothing and opens no connection.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "leaf_walk.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::uni::contract {
namespace {

// A listening socket on 127.0.0.1 that nobody answers: a connection made to
// it waits in the backlog, where `was_reached` sees it.
class SilentListener {
 public:
  SilentListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(fd_, 512) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      ADD_FAILURE() << "no listening socket";
      return;
    }
    port_ = ntohs(address.sin_port);
  }
  ~SilentListener() {
    if (fd_ >= 0) ::close(fd_);
  }
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  bool was_reached() const {
    pollfd waiting{fd_, POLLIN, 0};
    return ::poll(&waiting, 1, 0) > 0;
  }

 private:
  int fd_ = -1;
  unsigned short port_ = 0;
};

// Every way the program could reach a service goes to the listener: the
// proxies the HTTP client honours and the endpoints of both services.
testkit::CliRunOptions offline_options(const std::string& url) {
  testkit::CliRunOptions options = clean_run_options();
  for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
    options.env.emplace_back(name, url);
  }
  for (const char* name : {"no_proxy", "NO_PROXY"}) options.env.emplace_back(name, std::nullopt);
  for (const char* name : {"ZIB_ENDPOINT", "KELMOR_ENDPOINT", "CONSUL_HTTP_ADDR"}) {
    options.env.emplace_back(name, url);
  }
  options.timeout = std::chrono::seconds(30);
  return options;
}

std::vector<std::string> everything_in(const std::filesystem::path& folder) {
  std::vector<std::string> found;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored)) {
    found.push_back(entry.path().lexically_relative(folder).string());
  }
  return found;
}

// The utilities whose own --describe is their read-only output (the
// capabilities views, the doctor's checks, the MCP server's plan), and the
// compatibility set's `ls`, which refuses a line without a target before
// anything else.
bool answers_with_its_output(const Leaf& leaf) {
  const std::string& word = leaf.words.front();
  if (word == "capabilities" || word == "doctor") return true;
  if (leaf.executable == testkit::Executable::JovKelmorCli) return false;
  return word == "serve";
}

bool refuses_without_a_target(const Leaf& leaf) {
  return leaf.executable == testkit::Executable::ZibCli && leaf.words == std::vector<std::string>{"ls"};
}

TEST(DescribeNeverActs, EveryLeafAnswersItsRecordAndLeavesNoTrace) {
  const std::vector<Leaf> leaves = all_leaves();
  ASSERT_GT(leaves.size(), 300u);
  SilentListener listener;
  for_each_leaf(leaves, [&](const Leaf& leaf) {
    const std::string name = leaf_name(leaf);
    testkit::TempDir scratch;
    const auto home = scratch / "home";
    const auto work = scratch / "work";
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(work);
    testkit::CliRunOptions options = offline_options(listener.url());
    options.home = home;
    options.working_directory = work;
    std::vector<std::string> args = leaf.words;
    args.insert(args.end(), {"--describe", "-o", "json"});
    testkit::CliRun run = testkit::run_cli(leaf.executable, args, std::move(options));

    EXPECT_FALSE(run.timed_out) << name;
    if (refuses_without_a_target(leaf)) {
      EXPECT_EQ(run.exit_code, 6) << name << "\n" << run.stdout_data;
    } else {
      EXPECT_EQ(run.exit_code, 0) << name << "\n" << run.stderr_data;
      nlohmann::json envelope = nlohmann::json::parse(run.stdout_data, nullptr, false);
      EXPECT_TRUE(envelope.is_object() && envelope.value("success", false)) << name << "\n" << run.stdout_data;
      if (envelope.is_object() && envelope["data"].is_object() && !answers_with_its_output(leaf)) {
        EXPECT_TRUE(envelope["data"].contains("description")) << name << " answered no record";
      }
    }
    EXPECT_EQ(everything_in(home), std::vector<std::string>{}) << name << " wrote under HOME";
    EXPECT_EQ(everything_in(work), std::vector<std::string>{}) << name << " wrote in its folder";
  });
  EXPECT_FALSE(listener.was_reached()) << "a describe opened a connection";
}

}  // namespace
}  // namespace zib::uni::contract
