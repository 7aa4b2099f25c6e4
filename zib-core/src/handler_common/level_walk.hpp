#pragma once

// The level-by-level walk of a folder tree that the du commands of both sets
// run: every prefix is listed once, up to `concurrency` listings at a time
// in a bounded task group, and each finished level is handed to the walking
// thread in the order its listing was started, so what is gathered from the
// levels needs no lock and comes out the same in every run.

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/expected.hpp"
#include "platform/concurrency/bounded_task_group.hpp"

namespace zib::handler_common {

// `list_level(prefix)` lists one level and returns it or an error;
// `absorb(level)` takes a finished level and returns its child prefixes.
// Levels are listed round by round (the children of one round make the
// next); the first error of a round, in spawn order, ends the walk with that
// error once the round's listings have finished.
template <typename Level, typename Error, typename ListLevel, typename Absorb>
platform::Expected<void, Error> walk_prefix_levels(std::string root, std::size_t concurrency,
                                                   ListLevel list_level, Absorb absorb) {
  std::vector<std::string> level{root};
  std::set<std::string> visited{std::move(root)};
  while (!level.empty()) {
    std::vector<std::optional<platform::Expected<Level, Error>>> results;
    {
      platform::BoundedTaskGroup<platform::Expected<Level, Error>> group(concurrency);
      for (const auto& prefix : level) {
        group.spawn([&list_level, prefix](const platform::CancellationToken&) { return list_level(prefix); });
      }
      results = group.wait_all();
    }
    std::vector<std::string> next;
    for (auto& result : results) {
      if (!*result) return platform::Unexpected(std::move(result->error()));
      for (auto& child : absorb(**result)) {
        if (visited.insert(child).second) next.push_back(std::move(child));
      }
    }
    level = std::move(next);
  }
  return {};
}

}  // namespace zib::handler_common
