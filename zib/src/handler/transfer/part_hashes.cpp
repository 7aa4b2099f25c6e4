/*
 * Keeps a moving window of background hash jobs over the upload's plan. The constructor starts the
 * first jobs, and each take waits for its own job after starting those that follow. The map of
 * started jobs, guarded by the mutex, lets a part be found again instead of hashed twice while its
 * entry stands.
 */
#include "zib/src/handler/transfer/part_hashes.hpp"

#include <algorithm>

#include "zib/src/handler/transfer/upload_file.hpp"

namespace zib::jovzib::handler::transfer {

PartHashes::PartHashes(std::filesystem::path source, std::vector<handler_common::RangePart> plan,
                       std::uint32_t ahead)
    : source_(std::move(source)), plan_(std::move(plan)), ahead_(ahead) {
  // The first parts' hashes run while the upload is being created.
  const std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < std::min<std::size_t>(ahead_, plan_.size()); ++i) (void)start_locked(plan_[i]);
}

PartHashes::~PartHashes() {
  // Hashes started for parts never taken (the upload failed first) finish
  // before the plan they read goes.
  for (auto& [number, hash] : started_) hash.wait();
}

PartHashes::Hash PartHashes::start_locked(const handler_common::RangePart& part) {
  if (const auto found = started_.find(part.number); found != started_.end()) return found->second;
  Hash hash = std::async(std::launch::async, [source = source_, part] {
                return file_range_sha256(source, part.offset, part.length);
              }).share();
  started_.emplace(part.number, hash);
  return hash;
}

HandlerResult<std::string> PartHashes::take(const handler_common::RangePart& part) {
  Hash mine;
  {
    const std::lock_guard lock(mutex_);
    mine = start_locked(part);
    const auto at = std::find(plan_.begin(), plan_.end(), part);
    if (at != plan_.end()) {
      // The number of parts left trims the window at the plan's end. With `ahead` at 2 and ten
      // parts, taking the ninth starts only the tenth.
      const auto after = static_cast<std::size_t>(plan_.end() - at - 1);
      for (auto next = at + 1; next <= at + static_cast<std::ptrdiff_t>(std::min<std::size_t>(ahead_, after));
           ++next) {
        (void)start_locked(*next);
      }
    }
  }
  // Waited for without the lock, so other threads can take their parts meanwhile.
  HandlerResult<std::string> hash = mine.get();
  const std::lock_guard lock(mutex_);
  // Taking the same part again after this would read and hash its range anew.
  started_.erase(part.number);
  return hash;
}

}  // namespace zib::jovzib::handler::transfer
