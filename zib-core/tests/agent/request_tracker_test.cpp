/*
 * Covers how request ids are made, cleaned, collected and put into a result. Raw ids pass through
 * the cleaning rules into a RequestIdTracker, whose snapshot is then read either by
 * error_request_id to pick the id for an error or by attach_service_request_ids to complete a
 * success value. The tracker is shared between threads, and its list of ids is bounded while its
 * counters go on.
 */
#include "agent/request_id.hpp"
#include "agent/request_tracker.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

namespace zib::agent {
namespace {

using nlohmann::json;

TEST(NewRequestId, IsAUlid) {
  const std::string id = new_request_id();
  // The length is checked first because an empty id would pass the character test below. The
  // permitted set is the ULID alphabet, which has no I, L, O or U.
  ASSERT_EQ(id.size(), 26u);
  EXPECT_EQ(id.find_first_not_of("0123456789ABCDEFGHJKMNPQRSTVWXYZ"), std::string::npos);
}

// Cleaning trims Unicode white space at both ends, then refuses empty text, more than 256
// characters, control characters inside the id (U+0085 among them) and invalid UTF-8. A no-break
// space is trimmed at the ends but kept in the middle.
TEST(SanitizeRequestId, TrimsAndRejects) {
  struct Case {
    std::string input;
    std::optional<std::string> expected;
  };
  const std::string max(256, 'x');
  // At 512 bytes this is accepted, which shows that the limit of 256 counts characters and not
  // bytes.
  const std::string wide_max = [] {
    std::string s;
    for (int i = 0; i < 256; ++i) s += "\u00e9";  // 256 scalars, 512 bytes
    return s;
  }();
  // The literal "a\x7f" "b" is split because a hex escape would otherwise take the b as another
  // digit.
  const Case cases[] = {
      {"  abc-1  ", "abc-1"},
      {"\u3000\u00a0id\u2029", "id"},
      {"", std::nullopt},
      {" \t\n ", std::nullopt},
      {max, max},
      {max + "x", std::nullopt},
      {wide_max, wide_max},
      {"a\tb", std::nullopt},
      {"a\x7f" "b", std::nullopt},
      {"a\u0085b", std::nullopt},
      {"a\u00a0b", "a\u00a0b"},
      {"bad\xff", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(sanitize_request_id(c.input), c.expected) << c.input;
}

TEST(RequestIdTracker, NewTrackerIsEmpty) {
  const auto tracker = new_request_tracker();
  EXPECT_EQ(tracker->max_ids(), 1024u);
  const RequestIdSnapshot snapshot = tracker->snapshot();
  EXPECT_TRUE(snapshot.ids.empty());
  EXPECT_FALSE(snapshot.last_request_id);
  EXPECT_FALSE(snapshot.last_success_request_id);
  EXPECT_EQ(snapshot.omitted, 0u);
  EXPECT_EQ(snapshot.responses, 0u);
  EXPECT_FALSE(snapshot.attempted);
}

// Once the list is full, an id is counted in omitted instead of stored, but it still updates the
// last ids. So id-1024 and id-1025 give omitted 2 and responses 1026, and both appear as last ids
// without being in the list.
TEST(RequestIdTracker, KeepsTheFirst1024IdsAndCountsTheRest) {
  RequestIdTracker tracker;
  for (int i = 0; i < 1024; ++i) tracker.record_request_id("id-" + std::to_string(i), true);
  tracker.record_request_id("id-1024", true);
  tracker.record_request_id("id-1025", false);
  const RequestIdSnapshot snapshot = tracker.snapshot();
  ASSERT_EQ(snapshot.ids.size(), 1024u);
  EXPECT_EQ(snapshot.ids.front(), "id-0");
  EXPECT_EQ(snapshot.ids.back(), "id-1023");
  EXPECT_EQ(snapshot.omitted, 2u);
  EXPECT_EQ(snapshot.responses, 1026u);
  EXPECT_EQ(snapshot.last_request_id, "id-1025");
  EXPECT_EQ(snapshot.last_success_request_id, "id-1024");
}

TEST(RequestIdTracker, ResponsesWithoutUsableIdsCountButRecordNothing) {
  RequestIdTracker tracker;
  tracker.record_request_id("  first  ", true);
  tracker.record_request_id(std::nullopt, true);
  // A response without an id clears last_request_id, so that field describes the latest response
  // and not the latest known id. The last success id is kept, as the end of the test shows.
  EXPECT_FALSE(tracker.snapshot().last_request_id);
  // One character over the limit, so it is treated like a response with no id: counted, but not
  // stored.
  tracker.record_request_id(std::string(257, 'a'), true);
  tracker.record_request_id("a\tb", true);
  const RequestIdSnapshot snapshot = tracker.snapshot();
  EXPECT_EQ(snapshot.ids, (std::vector<std::string>{"first"}));
  EXPECT_EQ(snapshot.responses, 4u);
  EXPECT_FALSE(snapshot.last_request_id);
  EXPECT_EQ(snapshot.last_success_request_id, "first");
}

TEST(RequestIdTracker, FailedResponseDoesNotBecomeTheLastSuccess) {
  RequestIdTracker tracker;
  tracker.record_request_id("ok", true);
  // A failed response's id is listed and becomes the last id, but the last success id stays with
  // ok.
  tracker.record_request_id("bad", false);
  const RequestIdSnapshot snapshot = tracker.snapshot();
  EXPECT_EQ(snapshot.last_request_id, "bad");
  EXPECT_EQ(snapshot.last_success_request_id, "ok");
  EXPECT_EQ(snapshot.ids, (std::vector<std::string>{"ok", "bad"}));
}

TEST(RequestIdTracker, SharedHandleSeesEveryWriterUnderConcurrency) {
  const auto tracker = new_request_tracker();
  constexpr int kThreads = 8;
  // 8 threads of 200 make 1600 responses, so 1024 ids are kept and 576 are omitted.
  constexpr int kPerThread = 200;  // 1600 responses: the list fills up
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The handle and t are captured by value: each thread holds its own share of the tracker, and
    // t keeps its value while the loop moves on.
    threads.emplace_back([handle = tracker, t] {
      for (int i = 0; i < kPerThread; ++i) {
        handle->record_request_id("t" + std::to_string(t) + "-" + std::to_string(i), i % 2 == 0);
        // Runs at i = 0, 50, 100 and 150 in each thread. These calls set attempted but are not
        // responses, so the expected total stays at 1600.
        if (i % 50 == 0) handle->record_no_response();
        (void)handle->snapshot();
      }
    });
  }
  for (auto& thread : threads) thread.join();

  const RequestIdSnapshot snapshot = tracker->snapshot();
  EXPECT_EQ(snapshot.responses, static_cast<std::uint64_t>(kThreads * kPerThread));
  EXPECT_EQ(snapshot.ids.size(), 1024u);
  EXPECT_EQ(snapshot.omitted, static_cast<std::uint64_t>(kThreads * kPerThread - 1024));
  EXPECT_TRUE(snapshot.attempted);
  // Every recorded id is distinct, so a smaller set would mean that one was stored twice.
  const std::set<std::string> unique(snapshot.ids.begin(), snapshot.ids.end());
  EXPECT_EQ(unique.size(), snapshot.ids.size());
  // Each thread's ids appear in the order that thread recorded them.
  for (int t = 0; t < kThreads; ++t) {
    const std::string prefix = "t" + std::to_string(t) + "-";
    // Starts below the first index, so that 0 passes the strict comparison.
    int previous = -1;
    for (const auto& id : snapshot.ids) {
      if (!id.starts_with(prefix)) continue;
      const int index = std::stoi(id.substr(prefix.size()));
      EXPECT_GT(index, previous);
      previous = index;
    }
  }
}

// The fallback is used, after cleaning, only while nothing has been attempted. Once a response is
// recorded its own id wins over the fallback.
TEST(ErrorRequestId, AttemptDecidesWhetherTheFallbackCounts) {
  RequestIdTracker tracker;
  EXPECT_EQ(error_request_id(tracker.snapshot(), "  fb-1 "), "fb-1");
  EXPECT_FALSE(error_request_id(tracker.snapshot(), std::nullopt));
  EXPECT_FALSE(error_request_id(tracker.snapshot(), "a\x01"));

  tracker.record_request_id("svc-1", true);
  EXPECT_EQ(error_request_id(tracker.snapshot(), "fb-1"), "svc-1");

  // An attempt that got no response leaves the ids and the response count alone, but the earlier
  // svc-1 no longer answers for the error. The fallback is refused too, since an attempt was made.
  tracker.record_no_response();
  const RequestIdSnapshot snapshot = tracker.snapshot();
  EXPECT_EQ(snapshot.ids, (std::vector<std::string>{"svc-1"}));
  EXPECT_EQ(snapshot.responses, 1u);
  EXPECT_FALSE(error_request_id(snapshot, "fb-1"));
}

// success must be the boolean true for the ids to be attached; the last test shows that the string
// "true" is not enough.
json success_value(json data, json request_id) {
  return json{{"success", true}, {"status", "success"}, {"command", "x"},
              {"request_id", std::move(request_id)}, {"data", std::move(data)}};
}

// With a single response its id replaces the value's own, and data is left alone because a list
// would add nothing.
TEST(AttachServiceRequestIds, OneResponseGivesItsIdButNoList) {
  RequestIdTracker tracker;
  tracker.record_request_id("svc-1", true);
  json value = success_value(json{{"a", 1}}, "01HZX3K9Q4V7N2B8C5D6E7F8G9");
  attach_service_request_ids(value, tracker.snapshot());
  EXPECT_EQ(value.at("request_id"), "svc-1");
  EXPECT_EQ(value.at("data"), (json{{"a", 1}}));
}

TEST(AttachServiceRequestIds, TwoOrMoreResponsesListIdsInObjectData) {
  RequestIdTracker tracker;
  tracker.record_request_id("svc-1", true);
  tracker.record_request_id("svc-2", false);
  tracker.record_request_id(std::nullopt, true);
  json value = success_value(json{{"a", 1}, {"service_request_ids", "old"}}, "own");
  attach_service_request_ids(value, tracker.snapshot());
  // The id of the last successful response is used: svc-2 came later but failed, and the third
  // response had no id.
  EXPECT_EQ(value.at("request_id"), "svc-1");
  // A service_request_ids member already in data is overwritten, and the omitted count is written
  // even when it is 0.
  EXPECT_EQ(value.at("data"), (json{{"a", 1},
                                    {"service_request_ids", {"svc-1", "svc-2"}},
                                    {"service_request_ids_omitted", 0}}));

  // Array data has no place for named members, so it stays as it was.
  json list = success_value(json::array({1, 2}), "own");
  attach_service_request_ids(list, tracker.snapshot());
  EXPECT_EQ(list.at("data"), json::array({1, 2}));
}

// With no service id to use, the value's own id goes through the same cleaning. Null is kept as
// null, but text that is too long and values of other types cause the member to be removed.
TEST(AttachServiceRequestIds, RequestIdMemberIsCleanedNullKeptOtherRemoved) {
  const RequestIdSnapshot empty;
  struct Case {
    json request_id;
    std::optional<json> expected;  // nullopt: the member is removed
  };
  const Case cases[] = {
      {"  own  ", json("own")},
      {json(nullptr), json(nullptr)},
      {json(std::string(300, 'r')), std::nullopt},
      {json(42), std::nullopt},
      {json::object(), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request_id.dump());
    json value = success_value(json::object(), c.request_id);
    attach_service_request_ids(value, empty);
    if (c.expected) {
      EXPECT_EQ(value.at("request_id"), *c.expected);
    } else {
      EXPECT_FALSE(value.contains("request_id"));
    }
  }

  // Even with a service id available a null request_id stays null, while an overlong one is
  // replaced by the service id.
  RequestIdSnapshot with_success;
  with_success.last_success_request_id = "svc";
  json null_id = success_value(json::object(), json(nullptr));
  attach_service_request_ids(null_id, with_success);
  EXPECT_TRUE(null_id.at("request_id").is_null());
  json long_id = success_value(json::object(), std::string(300, 'r'));
  attach_service_request_ids(long_id, with_success);
  EXPECT_EQ(long_id.at("request_id"), "svc");
}

TEST(AttachServiceRequestIds, LeavesFailuresAndOtherValuesUnchanged) {
  RequestIdTracker tracker;
  tracker.record_request_id("svc-1", true);
  // Two responses are enough to change a success value, so an unchanged result here is due to the
  // value itself and not to an empty tracker.
  tracker.record_request_id("svc-2", true);
  const json failure = json{{"success", false}, {"request_id", "own"}, {"data", json::object()}};
  const json truthy = json{{"success", "true"}, {"request_id", "own"}};
  for (const json& original : {failure, truthy, json::array({1}), json("text")}) {
    json value = original;
    attach_service_request_ids(value, tracker.snapshot());
    EXPECT_EQ(value, original);
  }
}

}  // namespace
}  // namespace zib::agent
