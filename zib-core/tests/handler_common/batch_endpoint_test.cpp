// A batch whose endpoint cannot be reached ends its unstarted items at once
// with the one reason, while an item's own failure stops nothing.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "agent/error.hpp"
#include "agent/error_kind.hpp"
#include "handler_common/batch_engine.hpp"
#include "handler_common/endpoint_watch.hpp"

namespace zib::handler_common {
namespace {

using agent::CliError;

// A row with a failure and attempted false belongs to an item that ended without its work being
// run; attempted true is set by the work itself. The tests tell the two apart by this flag.
struct EndpointRow {
  int item = 0;
  std::optional<CliError> failure;
  bool attempted = false;
};
using EndpointStep = BatchStep<EndpointRow, CliError>;

// The unreachable flag is what sets this error apart: tls_handshake_failure has the same kind and
// stage but leaves the flag alone.
CliError refused_connection() {
  platform::HttpError error;
  error.kind = platform::HttpErrorKind::Connect;
  error.stage = platform::HttpFailureStage::Connecting;
  error.unreachable = true;
  error.message = "Failed to connect to 127.0.0.1 port 9: Couldn't connect to server";
  return CliError::http(error);
}

// Guards against judging by kind or stage: this is a Connect error in the Connecting stage too,
// yet it must not end a batch.
CliError tls_handshake_failure() {
  platform::HttpError error;
  error.kind = platform::HttpErrorKind::Connect;
  error.stage = platform::HttpFailureStage::Connecting;
  error.message = "TLS connect error";
  return CliError::http(error);
}

CliError status_error(int status) {
  platform::HttpError error;
  error.kind = platform::HttpErrorKind::Status;
  error.status = status;
  error.message = "HTTP " + std::to_string(status);
  return CliError::http(error);
}

TEST(BatchEndpoint, OnlyAFailureToReachTheEndpointCountsAsUnreachable) {
  struct Case {
    const char* name;
    CliError error;
    bool unreachable;
  };
  // Errors that carry an answer from the service, such as a 404 or 403, must count as reachable
  // whether built from an HTTP status or by the named constructors.
  const std::vector<Case> cases = {
      {"refused or unresolved", refused_connection(), true},
      {"TLS handshake", tls_handshake_failure(), false},
      {"404 status", status_error(404), false},
      {"403 status", status_error(403), false},
      {"not found", CliError::not_found("HTTP 404 [NoSuchKey] gone"), false},
      {"permission", CliError::permission_denied("HTTP 403 [AccessDenied] no"), false},
      {"checksum", CliError::transfer_failed("CRC64 checksum mismatch"), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shows_endpoint_unreachable(c.error), c.unreachable) << c.name;
  }
}

TEST(BatchEndpoint, TheReasonSaysTheServiceCouldNotBeReachedWithTheNetworkExitCode) {
  const CliError reason = unreachable_endpoint_error(refused_connection());
  // The wrapped reason must still be recognised as unreachable, so a row that carries it is
  // classified like the original failure. It also keeps the original message beside the new
  // sentence.
  EXPECT_TRUE(shows_endpoint_unreachable(reason));
  EXPECT_NE(agent::fmt_cli_error(reason).find("the service could not be reached"), std::string::npos)
      << agent::fmt_cli_error(reason);
  EXPECT_NE(agent::fmt_cli_error(reason).find("Couldn't connect to server"), std::string::npos);
  EXPECT_EQ(agent::cli_error_exit_code(reason), 8);
  // The kind name is derived from the exit code, so code 8 has to keep mapping to this name.
  EXPECT_EQ(agent::error_kind_name(agent::kind_for_exit_code(agent::cli_error_exit_code(reason))), "transfer_failed");
}

// Waits until `condition` holds, for 20 seconds at most.
void wait_until_or_deadline(const std::function<bool()>& condition) {
  // Reaching the deadline is not reported to the caller; it only keeps a broken engine from
  // hanging the test. The checks that follow the wait have to notice the failure.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
}

// Items 0 to 99 on two workers; item 3 fails with the case's error. An
// unreachable endpoint leaves only the items already handed to the window
// to run; every other item is recorded at once with the one reason.
TEST(BatchEndpoint, AnUnreachableEndpointEndsTheUnstartedItemsAndAnItemsOwnFailureDoesNot) {
  struct Case {
    const char* name;
    CliError failure;
    bool stops;
  };
  // Only the first case may stop the batch. In the others item 3 keeps its own error and the
  // remaining items carry on.
  const std::vector<Case> cases = {
      {"unreachable", refused_connection(), true},
      {"404", CliError::not_found("HTTP 404 [NoSuchKey] gone"), false},
      {"403", CliError::permission_denied("HTTP 403 [AccessDenied] no"), false},
      {"403 status", status_error(403), false},
      {"checksum", CliError::transfer_failed("CRC64 checksum mismatch: expected 1, got 2"), false},
      {"TLS handshake", tls_handshake_failure(), false},
  };
  constexpr int kItems = 100;
  constexpr std::size_t kWindow = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Thread scheduling differs from run to run, so each case is repeated to meet many
    // interleavings.
    for (int round = 0; round < 100; ++round) {
      // The work changes these two on worker threads, so they are atomic. rows and recorded are
      // plain because recording happens on the feeding thread. All are declared before the run, so
      // they outlive it and the callbacks that refer to them.
      std::atomic<int> attempted{0};
      std::atomic<bool> third_done{false};
      std::map<int, EndpointRow> rows;
      int recorded = 0;
      BatchRun<EndpointRow> run(
          2,
          [&](EndpointRow row) {
            ++recorded;
            rows[row.item] = std::move(row);
          },
          kWindow, [] { return false; });
      // Gives the engine a pointer into the row itself, or null when the item did not fail. The
      // pointer is valid only while that row exists and is not moved from.
      run.watch_endpoint([](const EndpointRow& row) { return row.failure ? &*row.failure : nullptr; });
      std::vector<int> items;
      for (int i = 0; i < kItems; ++i) items.push_back(i);
      auto ran = run_batch<EndpointRow, CliError>(run, items, [&](int item) {
        if (item == 50) return EndpointStep::settled(EndpointRow{item, std::nullopt, false});  // decided without the service
        // The first callable does the work; the second builds the row for an item that is ended
        // unstarted, from the reason the engine passes in. Exactly one of them should supply the
        // item's row.
        return EndpointStep::run(
            [&, item] {
              ++attempted;
              // A later item goes on only once the engine has had item 3's
              // answer, however the threads are scheduled.
              if (item > 3) {
                // Without this wait, quick workers could finish many later items before item 3's
                // failure was noticed, and the limit on attempts below would fail by chance.
                // unreachable() is called on worker threads here, so it must tolerate calls from
                // several threads while the batch runs.
                wait_until_or_deadline([&] { return c.stops ? run.unreachable().has_value() : third_done.load(); });
              }
              EndpointRow row{item, std::nullopt, true};
              if (item == 3) {
                // The failure is stored before the flag is raised, so items released by the flag
                // run after item 3 has met its error.
                row.failure = c.failure;
                third_done.store(true);
              }
              return row;
            },
            [item](const CliError& reason) { return EndpointRow{item, reason, false}; });
      });
      ASSERT_TRUE(ran.has_value());
      ASSERT_EQ(recorded, kItems) << "every item has exactly one row";
      // This has to come before the lookups below, since operator[] on a map inserts a missing key
      // and would hide a lost row.
      ASSERT_EQ(rows.size(), static_cast<std::size_t>(kItems));
      ASSERT_TRUE(rows[3].failure);
      EXPECT_EQ(agent::fmt_cli_error(*rows[3].failure), agent::fmt_cli_error(c.failure)) << "its own error";
      // Holds in the stopping case too: item 50 comes long after the failure, yet its settled row
      // is kept and not replaced by the shared reason.
      EXPECT_FALSE(rows[50].failure) << "a settled item stays as it was settled";
      if (!c.stops) {
        EXPECT_FALSE(run.unreachable());
        // Item 50 is settled without work, so 99 of the 100 items run, the failing item 3 among
        // them.
        EXPECT_EQ(attempted.load(), kItems - 1);
        for (const auto& [item, row] : rows) {
          if (item != 3) {
            EXPECT_FALSE(row.failure) << item;
          }
        }
        continue;
      }
      ASSERT_TRUE(run.unreachable());
      EXPECT_NE(agent::fmt_cli_error(*run.unreachable()).find("the service could not be reached"), std::string::npos);
      // Items 0-2, item 3 and at most what the window held beside it.
      EXPECT_LE(attempted.load(), static_cast<int>(4 + kWindow)) << round;
      int not_started = 0;
      for (const auto& [item, row] : rows) {
        // Left out are item 3 with its own error, item 50 with its settled row, and items whose
        // work ran. What remains must carry the shared reason word for word.
        if (item == 3 || row.attempted || item == 50) continue;
        ASSERT_TRUE(row.failure) << item;
        EXPECT_EQ(agent::fmt_cli_error(*row.failure), agent::fmt_cli_error(*run.unreachable())) << item;
        ++not_started;
      }
      // Follows from the attempt limit: 100 items less the settled one and at most 8 attempted
      // leaves 91 or more.
      EXPECT_GE(not_started, kItems - 1 - static_cast<int>(4 + kWindow));
    }
  }
}

// An item the feeding thread settled itself (its own check of the service
// failed) teaches the batch as much as one that ran.
TEST(BatchEndpoint, ASettledItemThatFoundTheEndpointUnreachableEndsTheLaterOnes) {
  std::vector<EndpointRow> rows;
  // A window of 0 selects the default size. With two idle workers there is room to start items 1
  // to 3 right away, so only the settled failure can hold them back.
  BatchRun<EndpointRow> run(
      2, [&](EndpointRow row) { rows.push_back(std::move(row)); }, 0, [] { return false; });
  run.watch_endpoint([](const EndpointRow& row) { return row.failure ? &*row.failure : nullptr; });
  std::atomic<int> attempted{0};
  auto ran = run_batch<EndpointRow, CliError>(run, std::vector<int>{0, 1, 2, 3}, [&](int item) {
    if (item == 0) return EndpointStep::settled(EndpointRow{item, refused_connection(), false});
    return EndpointStep::run([&, item] {
      ++attempted;
      return EndpointRow{item, std::nullopt, true};
    }, [item](const CliError& reason) { return EndpointRow{item, reason, false}; });
  });
  ASSERT_TRUE(ran.has_value());
  ASSERT_TRUE(run.unreachable());
  // The settled row must be examined before the next item is handed over; if that came later, item
  // 1 could already be running.
  EXPECT_EQ(attempted.load(), 0);
  ASSERT_EQ(rows.size(), 4u);
  for (const EndpointRow& row : rows) ASSERT_TRUE(row.failure) << row.item;
}

// Without a way to end an item unstarted (work given without one), the item
// still runs: no item is ever left without its row.
TEST(BatchEndpoint, WorkWithoutANotStartedRowStillRunsAfterTheEndpointWasFoundUnreachable) {
  std::vector<int> recorded;
  BatchRun<EndpointRow> run(
      1, [&](EndpointRow row) { recorded.push_back(row.item); }, 1, [] { return false; });
  run.watch_endpoint([](const EndpointRow& row) { return row.failure ? &*row.failure : nullptr; });
  // start() is called directly here, with the work alone and no callable that could build an
  // unstarted row.
  ASSERT_TRUE(run.start([] { return EndpointRow{0, refused_connection(), true}; }));
  // finish() waits for the item to be recorded, so the endpoint verdict is known before it is
  // read. The run accepts further work afterwards.
  run.finish();
  ASSERT_TRUE(run.unreachable());
  // Being unreachable does not close the run: start() still returns true and the work produces the
  // row.
  ASSERT_TRUE(run.start([] { return EndpointRow{1, std::nullopt, true}; }));
  run.finish();
  EXPECT_EQ(recorded, (std::vector<int>{0, 1}));
}

}  // namespace
}  // namespace zib::handler_common
