/*
 * Checks a hasher that gives the SHA-256 of single parts of a planned file on request. One test
 * has several threads ask for parts out of order and compares the answers with hashes computed
 * from memory. The other plans parts for a file that does not exist and expects the error from the
 * request itself.
 */
#include "zib/src/handler/transfer/part_hashes.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/crypto/sha256.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::jovzib::handler::transfer {
namespace {

TEST(PartHashes, GivesEachPartItsOwnHashInAnyOrderFromSeveralThreads) {
  testkit::TempDir dir;
  std::string content(10 * 1000 + 7, '\0');
  // 7000 mod 256 is 88, so the parts start with byte 0, 88, 176 and so on, and a hash given to the
  // wrong part shows up.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>((i * 7) % 256);
  testkit::write_file_text(dir / "source.bin", content);
  const auto plan = handler_common::plan_range_parts(content.size(), 1000);
  PartHashes hashes(dir / "source.bin", plan, 3);

  // Parts 1 to 5 are skipped (as parts an earlier run sent); the rest are
  // taken by four threads at once, the last part first.
  std::vector<std::string> got(plan.size());
  std::vector<std::thread> takers;
  for (int t = 0; t < 4; ++t) {
    takers.emplace_back([&, t] {
      // With 11 parts, thread 0 takes indexes 10 and 6, thread 1 takes 9 and 5, threads 2 and 3
      // take 8 and 7. No index is shared, so got needs no lock.
      for (std::size_t i = plan.size() - 1 - t; i >= 5 && i < plan.size(); i -= 4) {
        auto hash = hashes.take(plan[i]);
        got[i] = hash ? *hash : "error";
      }
    });
  }
  for (auto& taker : takers) taker.join();
  for (std::size_t i = 5; i < plan.size(); ++i) {
    EXPECT_EQ(got[i], platform::sha256_hex(std::string_view(content).substr(plan[i].offset, plan[i].length)))
        << "part " << plan[i].number;
  }
}

TEST(PartHashes, AnUnreadableSourceFailsThePartThatAsks) {
  testkit::TempDir dir;
  const auto plan = handler_common::plan_range_parts(3000, 1000);
  PartHashes hashes(dir / "missing.bin", plan, 2);
  auto hash = hashes.take(plan[1]);
  ASSERT_FALSE(hash);
  EXPECT_EQ(hash.error().variant(), agent::CliErrorVariant::Io);
}

}  // namespace
}  // namespace zib::jovzib::handler::transfer
