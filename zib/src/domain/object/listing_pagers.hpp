#pragma once

// Paging through object listings (ListObjectsV2): one page, every page of
// one prefix level, and the level-by-level walk of a subtree with a bounded
// number of levels listed at once. Pages ask for 1000 keys; answers are read
// as listing values (XML or JSON, alias keys), and a page whose answer
// cannot be read is sent again within the client's retry budget.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zib/src/domain/core/listing_values.hpp"
#include "zib/src/domain/core/request_execution.hpp"

namespace zib::jovzib::domain {

struct ListObjectsPage {
  std::vector<ListedObject> objects;         // answer order
  std::vector<std::string> common_prefixes;  // answer order
  std::optional<std::string> next_continuation_token;  // only on a truncated page
  std::optional<std::string> request_id;     // absent when the answer had none
  bool is_truncated = false;
};

// The most keys one listing request asks for.
inline constexpr std::uint32_t kMaxListPageSize = 1000;

// {"list-type": "2", "max-keys": page size}: the query every object listing
// starts from.
QueryMap build_list_objects_query(std::uint64_t page_size);

// One page of at most `page_size` keys. A given but empty prefix is sent
// with an empty value. A truncated page without a token is the validation
// error "truncated ListObjects JSON response is missing a continuation
// token"; a page that lists a key or common prefix outside the prefix
// (handler_common::ListingScope) is the validation error naming it.
ClientResult<ListObjectsPage> list_objects_page(const ZibClient& client, std::string_view bucket,
                                                const std::optional<std::string>& prefix,
                                                const std::optional<std::string>& delimiter,
                                                const std::optional<std::string>& continuation_token,
                                                std::uint32_t page_size = kMaxListPageSize);

// Every page of one listing, in order, to `on_page`; its error ends the
// paging. A truncated page that gives back the token it was asked with is an
// error, never the same request again without end.
ClientResult<void> for_each_listing_page(const ZibClient& client, std::string_view bucket,
                                         const std::optional<std::string>& prefix,
                                         const std::optional<std::string>& delimiter,
                                         const std::function<ClientResult<void>(ListObjectsPage&)>& on_page);

struct PrefixLevel {
  std::vector<ListedObject> objects;  // by key, byte order; duplicates kept
  std::vector<std::string> prefixes;  // byte order; duplicates kept
};

ClientResult<PrefixLevel> list_prefix_level(const ZibClient& client, std::string_view bucket,
                                            const std::optional<std::string>& prefix,
                                            const std::optional<std::string>& delimiter);

// One finished level of a walk.
struct ScannedLevel {
  std::string prefix;
  std::vector<ListedObject> objects;
  std::vector<std::string> child_prefixes;
};

struct WalkOptions {
  std::size_t list_concurrency = 4;  // 0 is taken as 1
  // Called on the walking thread after each level, before its objects are
  // handed on: the level's object and child-prefix counts.
  std::function<void(std::size_t objects, std::size_t prefixes)> on_level_scanned;
  // False for a walk whose caller reports the failure itself (a dry run's
  // impact scan, which speaks only through its plan).
  bool report_failed_level = true;
};

// Walks the subtree under `prefix` ("" for the whole bucket) with "/" as the
// delimiter, never listing a prefix twice, and hands each finished level to
// `on_level` on the calling thread. A level that fails writes "error: failed
// to scan zib://{bucket}/{prefix}: {error}" to standard error (unless the
// options say the caller reports it) and ends the
// walk with its error; so does an error of `on_level`.
ClientResult<void> walk_objects_hierarchical(const ZibClient& client, std::string_view bucket,
                                             const std::optional<std::string>& prefix, const WalkOptions& options,
                                             const std::function<ClientResult<void>(ScannedLevel&)>& on_level);

// The walk collected: every object, sorted by key with repeated keys once.
ClientResult<std::vector<ListedObject>> list_objects_hierarchical(const ZibClient& client, std::string_view bucket,
                                                                  const std::optional<std::string>& prefix,
                                                                  const WalkOptions& options);

}  // namespace zib::jovzib::domain
