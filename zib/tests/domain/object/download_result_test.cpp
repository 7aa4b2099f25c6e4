/*
 * Writes a download result as JSON, checking that a byte count of 2^64 - 1 stays exact and that
 * headers given as etag, content-length come out in name order.
 */
#include "zib/src/domain/object/download_result.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace zib::jovzib::domain {
namespace {

TEST(DownloadResultWriting, WritesTheLargeByteCountExactly) {
  const DownloadResult result{"b", "k", "./out.bin", 18446744073709551615ull,
                              {{"etag", "\"e\""}, {"content-length", "5"}}};
  EXPECT_EQ(to_json(result).dump(),
            R"({"bucket":"b","bytes_written":18446744073709551615,"headers":{"content-length":"5","etag":"\"e\""},"key":"k","output":"./out.bin"})");
}

}  // namespace
}  // namespace zib::jovzib::domain
