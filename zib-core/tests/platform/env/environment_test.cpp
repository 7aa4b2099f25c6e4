/*
 * Checks reading, changing and restoring variables of the process environment. That environment is
 * shared by the whole process, so the fixture clears its two names around each test. Plain calls
 * come first, then the guards, which undo a change when they go out of scope, then the snapshot,
 * and last the locking between threads.
 */
#include "platform/env/environment.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace zib::platform::env {
namespace {

constexpr const char* kName = "ZIB_ENV_TEST_VARIABLE";
constexpr const char* kSource = "ZIB_ENV_TEST_SOURCE";

class Environment : public ::testing::Test {
 protected:
  // Starts from both names unset, whatever the process inherited.
  void SetUp() override {
    unset(kName);
    unset(kSource);
  }
  void TearDown() override { SetUp(); }
};

TEST_F(Environment, SetGetUnset) {
  EXPECT_EQ(get(kName), std::nullopt);
  set(kName, "value");
  EXPECT_EQ(get(kName), "value");
  EXPECT_TRUE(is_set(kName));
  set(kName, "");
  // An empty value is still set: get() gives an empty string, not nullopt.
  EXPECT_EQ(get(kName), "");
  unset(kName);
  EXPECT_FALSE(is_set(kName));
}

TEST_F(Environment, InvalidUtf8CountsAsUnset) {
  set(kName, "bad\xFF");
  // The byte FF never occurs in UTF-8. get() hides such a value, while get_bytes() still returns
  // it.
  EXPECT_EQ(get(kName), std::nullopt);
  EXPECT_EQ(get_bytes(kName), "bad\xFF");
}

TEST_F(Environment, UnusableNamesAreIgnored) {
  set("A=B", "x");
  // The first '=' ends the name in an environment entry, so a name cannot contain one.
  EXPECT_EQ(get("A=B"), std::nullopt);
  EXPECT_EQ(get(""), std::nullopt);
}

TEST_F(Environment, GuardsRestorePreviousState) {
  {
    auto guard = EnvGuard::set(kName, "scoped");
    EXPECT_EQ(get(kName), "scoped");
    // With no previous value, the guard must remove the variable at the end and not set it to
    // empty.
    EXPECT_EQ(guard.previous(), std::nullopt);
  }
  EXPECT_FALSE(is_set(kName));

  set(kName, "before");
  {
    auto guard = EnvGuard::unset(kName);
    EXPECT_FALSE(is_set(kName));
  }
  EXPECT_EQ(get(kName), "before");
}

TEST_F(Environment, SwapCopiesOrRemoves) {
  set(kName, "mine");
  set(kSource, "theirs");
  {
    auto guard = EnvGuard::swap(kName, kSource);
    EXPECT_EQ(get(kName), "theirs");
  }
  EXPECT_EQ(get(kName), "mine");

  // With the source unset, swap() removes the target for the scope.
  unset(kSource);
  {
    auto guard = EnvGuard::swap(kName, kSource);
    EXPECT_FALSE(is_set(kName));
  }
  EXPECT_EQ(get(kName), "mine");
}

TEST_F(Environment, GuardRestoresOnceEvenWhenMoved) {
  auto guard = EnvGuard::set(kName, "one");
  // The move hands over the duty to restore, so only the new guard may act.
  auto moved = std::move(guard);
  moved.restore();
  set(kName, "later");
  moved.restore();  // no second restore
  EXPECT_EQ(get(kName), "later");
}

TEST_F(Environment, SnapshotHoldsEveryVariableAsStored) {
  auto find = [](const auto& variables, std::string_view name) -> std::optional<std::string> {
    for (const auto& [key, value] : variables) {
      if (key == name) return value;
    }
    return std::nullopt;
  };
  set(kName, "a=b=c");
  set(kSource, "raw\xFF");
  // "a=b=c" must be split at the first '=' after the name, and the invalid UTF-8 must come
  // through, unlike with get().
  auto variables = snapshot();
  EXPECT_EQ(find(variables, kName), "a=b=c");
  EXPECT_EQ(find(variables, kSource), "raw\xFF");

  unset(kSource);
  set(kName, "");
  variables = snapshot();
  EXPECT_EQ(find(variables, kName), "");
  EXPECT_EQ(find(variables, kSource), std::nullopt);
  for (const auto& [key, value] : variables) {
    EXPECT_FALSE(key.empty());
    EXPECT_EQ(key.find('='), std::string::npos) << key;
  }
}

TEST_F(Environment, ConcurrentReadersAndWritersDoNotRace) {
  std::atomic<bool> stop{false};
  std::vector<std::thread> readers;
  for (int i = 0; i < 4; ++i) {
    readers.emplace_back([&] {
      while (!stop) {
        auto value = get(kName);
        // A reader may find the variable unset, since the writer removes it every seventh round. A
        // value that is there must be whole.
        if (value) {
          EXPECT_TRUE(*value == "a" || *value == "bb");
        }
      }
    });
  }
  for (int i = 0; i < 2000; ++i) {
    set(kName, i % 2 ? "a" : "bb");
    if (i % 7 == 0) unset(kName);
  }
  // The readers loop until this is set, so it has to come before the joins.
  stop = true;
  for (auto& reader : readers) reader.join();
}

}  // namespace
}  // namespace zib::platform::env
