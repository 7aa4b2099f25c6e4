/*
 * Lists objects in layers, each built on the one before. A single request is decoded and checked
 * against its prefix, a loop follows continuation tokens from page to page, and a level gathers
 * all its pages in sorted order. The subtree walk lists several levels at once on separate threads
 * and queues the child prefixes each one reports. Results come back to the calling thread through
 * one queue, so the walk's callbacks and its own bookkeeping need no lock. The first error ends
 * the work at every layer.
 */
#include "zib/src/domain/object/listing_pagers.hpp"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "handler_common/listing_scope.hpp"
#include "handler_common/page_markers.hpp"
#include "handler_common/warning_text.hpp"

namespace zib::jovzib::domain {

namespace {

using agent::CliError;
using nlohmann::json;
using platform::Unexpected;

constexpr std::string_view kListObjectsOperation = "ListObjects";

// std::string compares as unsigned bytes, so the order does not depend on the locale.
bool by_key(const ListedObject& a, const ListedObject& b) { return a.key < b.key; }

// Every key and common prefix of the page lies below the prefix it was
// asked for.
ClientResult<void> check_page_scope(const ListObjectsPage& page, const std::string& prefix) {
  const handler_common::ListingScope scope("ListObjects response", prefix);
  for (const ListedObject& object : page.objects) {
    if (auto inside = scope.check_key(object.key); !inside) return inside;
  }
  // The walk lists the common prefixes next, so one outside the asked prefix would lead it out of
  // its subtree.
  for (const std::string& common_prefix : page.common_prefixes) {
    if (auto inside = scope.check_folder(common_prefix); !inside) return inside;
  }
  return {};
}

}  // namespace

QueryMap build_list_objects_query(std::uint64_t page_size) {
  return {{"list-type", "2"}, {"max-keys", std::to_string(page_size)}};
}

ClientResult<ListObjectsPage> list_objects_page(const ZibClient& client, std::string_view bucket,
                                                const std::optional<std::string>& prefix,
                                                const std::optional<std::string>& delimiter,
                                                const std::optional<std::string>& continuation_token,
                                                std::uint32_t page_size) {
  QueryMap query = build_list_objects_query(page_size);
  if (prefix) query["prefix"] = *prefix;
  if (delimiter) query["delimiter"] = *delimiter;
  if (continuation_token) query["continuation-token"] = *continuation_token;
  auto decoded = execute_bucket_decoded_request<json>(client, "GET", bucket, query, {}, std::nullopt,
                                                      listing_value_decoder(kListObjectsOperation), BodyBytes::Kept);
  if (!decoded) return Unexpected(std::move(decoded).error());
  const json& value = decoded->value;

  ListObjectsPage page;
  // An object entry that cannot be read fails the whole page, since leaving it out would pass off
  // an incomplete listing as complete. A common prefix entry without a value is skipped instead.
  for (const json& entry : extract_list_items(value, {"contents", "Contents", "objects"})) {
    auto object = read_listed_object(entry);
    if (!object) {
      return Unexpected(CliError::validation("Failed to parse ListObjects response: " + std::move(object).error()));
    }
    page.objects.push_back(std::move(*object));
  }
  for (const json& entry : extract_list_items(
           value, {"common_prefixes", "CommonPrefixes", "commonPrefixes", "common_prefix", "commonPrefix"})) {
    if (auto text = common_prefix_value(entry)) page.common_prefixes.push_back(std::move(*text));
  }
  // An answer without the flag counts as the last page. The token is looked up only when the flag
  // is true, so a token on a final page is ignored.
  page.is_truncated = json_bool_by_aliases(value, {"is_truncated", "IsTruncated"}).value_or(false);
  if (page.is_truncated) {
    page.next_continuation_token = json_string_field(
        value, {"next_continuation_token", "NextContinuationToken", "next_marker", "NextMarker"});
    if (!page.next_continuation_token) {
      return Unexpected(CliError::validation("truncated ListObjects JSON response is missing a continuation token"));
    }
  }
  if (auto inside = check_page_scope(page, prefix.value_or("")); !inside) return Unexpected(std::move(inside).error());
  if (!decoded->request_id.empty()) page.request_id = std::move(decoded->request_id);
  return page;
}

// The first request carries no token; each later one carries the token of the page before it.
ClientResult<void> for_each_listing_page(const ZibClient& client, std::string_view bucket,
                                         const std::optional<std::string>& prefix,
                                         const std::optional<std::string>& delimiter,
                                         const std::function<ClientResult<void>(ListObjectsPage&)>& on_page) {
  std::optional<std::string> token;
  handler_common::PageMarkers followed("truncated ListObjects JSON response");
  while (true) {
    auto page = list_objects_page(client, bucket, prefix, delimiter, token);
    if (!page) return Unexpected(std::move(page).error());
    // The callback may move the objects and prefixes out of the page, but it must leave
    // is_truncated and the token alone, because both are read after it returns.
    if (auto handled = on_page(*page); !handled) return handled;
    if (!page->is_truncated) return {};
    // Checked before the next request goes out. value_or copies the token here, so it is still
    // whole for the move below.
    if (auto fresh = followed.follow(page->next_continuation_token.value_or("")); !fresh) return fresh;
    token = std::move(page->next_continuation_token);
  }
}

ClientResult<PrefixLevel> list_prefix_level(const ZibClient& client, std::string_view bucket,
                                            const std::optional<std::string>& prefix,
                                            const std::optional<std::string>& delimiter) {
  PrefixLevel level;
  auto listed = for_each_listing_page(client, bucket, prefix, delimiter, [&](ListObjectsPage& page) {
    std::move(page.objects.begin(), page.objects.end(), std::back_inserter(level.objects));
    std::move(page.common_prefixes.begin(), page.common_prefixes.end(), std::back_inserter(level.prefixes));
    return ClientResult<void>{};
  });
  if (!listed) return Unexpected(std::move(listed).error());
  // Pages are joined in answer order and then sorted. The stable sort keeps objects with equal
  // keys in the order they arrived.
  std::stable_sort(level.objects.begin(), level.objects.end(), by_key);
  std::sort(level.prefixes.begin(), level.prefixes.end());
  return level;
}

namespace {

// The level listings of one walk, each on its own thread, finishing in any
// order into one queue that the walking thread drains.
class LevelListings {
 public:
  LevelListings(const ZibClient& client, std::string_view bucket, bool report_failures)
      : client_(client), bucket_(bucket), report_failures_(report_failures) {}
  // Joins the threads whose results were not taken, as when a walk ends early on an error. They
  // use this object and the client reference, so the destructor must wait for their listings to
  // finish; nothing cancels them.
  ~LevelListings() {
    for (auto& [id, thread] : threads_) thread.join();
  }
  LevelListings(const LevelListings&) = delete;
  LevelListings& operator=(const LevelListings&) = delete;

  struct Finished {
    std::string prefix;
    ClientResult<PrefixLevel> level;
  };

  // Called on the walking thread only, which alone touches next_id_ and threads_. The new thread
  // gets its id by value and never looks at the map, so the map needs no lock.
  void start(std::string prefix) {
    const std::size_t id = next_id_++;
    threads_.emplace(id, std::thread([this, id, prefix = std::move(prefix)] {
      auto level = list_prefix_level(client_, bucket_, prefix, std::string("/"));
      // The line is built whole and written with one call because several levels can fail at the
      // same time. A level still running when the walk ends can also write its line, before the
      // destructor returns.
      if (!level && report_failures_) {
        const std::string line = "error: failed to scan zib://" + handler_common::warning_text(bucket_ + "/" + prefix) +
                                 ": " + handler_common::warning_text(agent::fmt_cli_error(level.error())) + "\n";
        std::fputs(line.c_str(), stderr);
      }
      // The listing runs before the lock is taken, so threads wait for each other only while
      // queueing a result.
      const std::lock_guard lock(mutex_);
      finished_.push_back({id, Finished{prefix, std::move(level)}});
      wake_.notify_one();
    }));
  }

  // Counts levels started but not yet taken by next(), including finished ones still queued. The
  // limit therefore also bounds the results held in memory.
  std::size_t in_flight() const { return threads_.size(); }

  // Blocks until some level has finished and returns the one queued first, which need not be the
  // one started first. Call it only while in_flight() is above 0; otherwise nothing would ever
  // wake it.
  Finished next() {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return !finished_.empty(); });
    auto [id, result] = std::move(finished_.front());
    finished_.pop_front();
    lock.unlock();
    // The thread has already queued its result, so the join is short. The lock is released first
    // because the thread may still hold the mutex at that point.
    threads_.at(id).join();
    threads_.erase(id);
    return std::move(result);
  }

 private:
  const ZibClient& client_;
  std::string bucket_;
  bool report_failures_ = true;
  std::size_t next_id_ = 0;
  // Used by the walking thread alone; the mutex below guards finished_ only.
  std::map<std::size_t, std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::pair<std::size_t, Finished>> finished_;
};

}  // namespace

ClientResult<void> walk_objects_hierarchical(const ZibClient& client, std::string_view bucket,
                                             const std::optional<std::string>& prefix, const WalkOptions& options,
                                             const std::function<ClientResult<void>(ScannedLevel&)>& on_level) {
  // With a limit of 0 the loop below would start nothing, and the walk would return success
  // without listing anything.
  const std::size_t limit = std::max<std::size_t>(options.list_concurrency, 1);
  std::vector<std::string> pending{prefix.value_or("")};
  // Prefixes already started. Without it, a level that names itself or an earlier level as a child
  // would be listed again without end.
  std::set<std::string> seen;
  LevelListings listings(client, bucket, options.report_failed_level);
  while (true) {
    while (listings.in_flight() < limit && !pending.empty()) {
      std::string next = std::move(pending.back());
      pending.pop_back();
      // Decides for good whether a prefix is listed. If one level reports "a/" twice, both copies
      // pass the check further down and enter pending; the second is dropped here.
      if (!seen.insert(next).second) continue;
      listings.start(std::move(next));
    }
    // The limit is at least 1, so nothing in flight here means that pending is empty too and the
    // walk is complete.
    if (listings.in_flight() == 0) return {};
    auto finished = listings.next();
    if (!finished.level) return Unexpected(std::move(finished.level).error());
    if (options.on_level_scanned) options.on_level_scanned(finished.level->objects.size(), finished.level->prefixes.size());
    // Must come before the prefixes are moved into the ScannedLevel. The children start only after
    // on_level returns, though levels already in flight go on meanwhile.
    for (const std::string& child : finished.level->prefixes) {
      if (!seen.contains(child)) pending.push_back(child);
    }
    ScannedLevel level{std::move(finished.prefix), std::move(finished.level->objects),
                       std::move(finished.level->prefixes)};
    if (auto handled = on_level(level); !handled) return handled;
  }
}

ClientResult<std::vector<ListedObject>> list_objects_hierarchical(const ZibClient& client, std::string_view bucket,
                                                                  const std::optional<std::string>& prefix,
                                                                  const WalkOptions& options) {
  std::vector<ListedObject> results;
  auto walked = walk_objects_hierarchical(client, bucket, prefix, options, [&](ScannedLevel& level) {
    std::move(level.objects.begin(), level.objects.end(), std::back_inserter(results));
    return ClientResult<void>{};
  });
  if (!walked) return Unexpected(std::move(walked).error());
  // Levels arrive in finishing order, so the sort is what gives the result its key order. It also
  // puts equal keys side by side for std::unique, which keeps the first of each run: b, a, a
  // becomes a, a, b and then a, b.
  std::stable_sort(results.begin(), results.end(), by_key);
  results.erase(std::unique(results.begin(), results.end(),
                            [](const ListedObject& a, const ListedObject& b) { return a.key == b.key; }),
                results.end());
  return results;
}

}  // namespace zib::jovzib::domain
