// ls, find and du through the built executable against the loopback fake
// object service: paging, the records they print, and how table and CSV
// output show a listing.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "zib/tests/handler/high_level/object_cli_fixture.hpp"

namespace zib::jovzib::object_cli_test {
namespace {

std::vector<std::string> listed_keys(const nlohmann::json& envelope) {
  std::vector<std::string> keys;
  for (const auto& object : envelope["data"]["objects"]) keys.push_back(object["key"]);
  for (const auto& prefix : envelope["data"]["common_prefixes"]) keys.push_back(prefix);
  return keys;
}

std::vector<std::string> asked_page_sizes(const ObjectCli& cli) {
  std::vector<std::string> sizes;
  for (const auto& request : cli.requests_of("GET")) {
    for (const auto& [name, value] : request.query) {
      if (name == "max-keys") sizes.push_back(value);
    }
  }
  return sizes;
}

TEST(ListingCommandsE2e, LsMaxKeysPagesShowEveryEntryExactlyOnce) {
  ObjectCli cli;
  for (const char* key : {"a1", "a2", "a3", "a4", "a5"}) cli.fake.put_object("bkt", key, "x");
  cli.fake.set_page_limit(3);

  std::vector<std::string> shown;
  std::optional<std::string> token;
  for (int page = 0; page < 5; ++page) {
    std::vector<std::string> args{"ls", "zib://bkt/", "--max-keys", "2"};
    if (token) args.insert(args.end(), {"--continuation-token", *token});
    const auto printed = cli.envelope(args);
    const auto keys = listed_keys(printed);
    EXPECT_LE(keys.size(), 2u);
    shown.insert(shown.end(), keys.begin(), keys.end());
    const auto& next = printed["data"]["next_continuation_token"];
    if (next.is_null()) break;
    token = next.get<std::string>();
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"a1", "a2", "a3", "a4", "a5"}));
}

TEST(ListingCommandsE2e, LsAsksForNoMoreThanTheEntriesStillWanted) {
  ObjectCli cli;
  for (const char* key : {"k1", "k2", "k3", "k4"}) cli.fake.put_object("bkt", key, "x");

  const auto two = cli.envelope({"ls", "zib://bkt", "--max-keys", "2"});
  EXPECT_EQ(listed_keys(two), (std::vector<std::string>{"k1", "k2"}));
  EXPECT_TRUE(two["data"]["next_continuation_token"].is_string()) << two.dump();
  EXPECT_EQ(asked_page_sizes(cli), (std::vector<std::string>{"2"}));

  cli.fake.clear_log();
  cli.fake.set_page_limit(2);
  const auto three = cli.envelope({"ls", "zib://bkt", "--max-keys", "3"});
  EXPECT_EQ(listed_keys(three), (std::vector<std::string>{"k1", "k2", "k3"}));
  EXPECT_EQ(asked_page_sizes(cli), (std::vector<std::string>{"3", "1"}));

  cli.fake.clear_log();
  const auto all = cli.envelope({"ls", "zib://bkt"});
  EXPECT_EQ(listed_keys(all).size(), 4u);
  EXPECT_TRUE(all["data"]["next_continuation_token"].is_null());
  EXPECT_EQ(asked_page_sizes(cli), (std::vector<std::string>{"1000", "998"}));
}

TEST(ListingCommandsE2e, FindNamesItsTargetMatchesAndManifest) {
  ObjectCli cli;
  cli.fake.put_object("bkt", "logs/a.log", "aa");
  cli.fake.put_object("bkt", "logs/deep/b.log", "bb");
  cli.fake.put_object("bkt", "logs/c.txt", "cc");
  const auto manifest = cli.home / "found.csv";

  const auto printed =
      cli.envelope({"find", "zib://bkt/logs", "--name", "*.log", "--manifest-path", manifest.string()});
  const auto& data = printed["data"];
  EXPECT_EQ(data["path"], "zib://bkt/logs") << data.dump();
  EXPECT_EQ(data["manifest_path"], manifest.string());
  ASSERT_EQ(data["matches"].size(), 2u);
  EXPECT_EQ(data["matches"][0]["key"], "logs/a.log");
  EXPECT_EQ(data["matches"][1]["key"], "logs/deep/b.log");
  EXPECT_EQ(printed["pagination"]["total_returned"], 2);

  const auto queried = cli.run({"find", "zib://bkt/logs", "--name", "*.log", "--query", "data.path"});
  EXPECT_EQ(queried.stdout_data, "\"zib://bkt/logs\"\n");

  const auto none = cli.envelope({"find", "zib://bkt", "--name", "*.none"});
  EXPECT_EQ(none["data"]["path"], "zib://bkt");
  EXPECT_EQ(none["data"]["matches"], nlohmann::json::array());
  EXPECT_TRUE(none["data"]["manifest_path"].is_null());
  EXPECT_EQ(none["pagination"]["total_returned"], 0);
}

// Holds the listings of the sub-folders until `wanted` of them are in flight
// at once (or a generous deadline passes), and remembers the most that ever
// were.
class LevelGate {
 public:
  LevelGate(testkit::FakeObjectService& fake, std::size_t wanted) : wanted_(wanted) {
    fake.observe_requests([this](const testkit::ObjectRequest& request) { hold(request); });
  }

  std::size_t most_at_once() const {
    const std::lock_guard lock(mutex_);
    return most_;
  }

 private:
  static bool lists_a_sub_folder(const testkit::ObjectRequest& request) {
    if (request.received.method != "GET") return false;
    return std::any_of(request.query.begin(), request.query.end(), [](const auto& param) {
      return param.first == "prefix" && param.second.starts_with("d");
    });
  }

  void hold(const testkit::ObjectRequest& request) {
    if (!lists_a_sub_folder(request)) return;
    std::unique_lock lock(mutex_);
    ++in_flight_;
    most_ = std::max(most_, in_flight_);
    if (in_flight_ >= wanted_) open_ = true;
    changed_.notify_all();
    changed_.wait_for(lock, std::chrono::seconds(10), [this] { return open_; });
    open_ = true;
    --in_flight_;
  }

  const std::size_t wanted_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t in_flight_ = 0;
  std::size_t most_ = 0;
  bool open_ = false;
};

TEST(ListingCommandsE2e, DuListsUpToTheListConcurrencyOfLevelsAtOnce) {
  struct Case {
    std::vector<std::string> options;
    std::size_t at_once;
  };
  const std::vector<Case> cases = {{{}, 4}, {{"--list-concurrency", "2"}, 2}};
  for (const auto& c : cases) {
    ObjectCli cli;
    for (const char* folder : {"d1", "d2", "d3", "d4", "d5"}) {
      cli.fake.put_object("bkt", std::string(folder) + "/f.txt", "12345");
    }
    LevelGate gate(cli.fake, c.at_once);
    std::vector<std::string> args{"du", "zib://bkt"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto printed = cli.envelope(args);
    EXPECT_EQ(gate.most_at_once(), c.at_once) << printed.dump();
    EXPECT_NE(printed["data"].dump().find("25"), std::string::npos) << printed.dump();
  }
}

TEST(ListingCommandsE2e, DuRefusesAListConcurrencyOfZeroBeforeAnyRequest) {
  ObjectCli cli;
  cli.fake.put_object("bkt", "f.txt", "x");
  const auto refused = cli.run({"du", "zib://bkt", "--list-concurrency", "0"});
  EXPECT_EQ(refused.exit_code, 6) << refused.stderr_data;
  EXPECT_EQ(ObjectCli::error_of(refused)["message"], "Validation error: list_concurrency must be a positive integer");
  EXPECT_EQ(cli.fake.request_count(), 0u);
}

}  // namespace
}  // namespace zib::jovzib::object_cli_test
