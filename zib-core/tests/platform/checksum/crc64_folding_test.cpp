#include "platform/checksum/crc64_folding.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/checksum/crc64.hpp"

namespace zib::platform::crc64_detail {
namespace {

// Deterministic bytes that are not all alike.
std::string folding_pattern(std::size_t length) {
  std::string bytes(length, '\0');
  std::uint64_t state = 0x9E3779B97F4A7C15ULL;
  for (auto& byte : bytes) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    byte = static_cast<char>(state);
  }
  return bytes;
}

using Method = std::uint64_t (*)(std::string_view, std::uint64_t);

struct FoldingCase {
  const char* name;
  Method method;
  bool (*supported)();
};

bool always() { return true; }

// The way the checksum chooses for this processor: whatever it runs on, this
// one is always held to the table.
std::uint64_t chosen(std::string_view data, std::uint64_t previous) { return crc64(data, previous); }

// Every folding method this processor can run, and the chosen way, are held to
// the table; a method the processor lacks is not instantiated at all, so no
// case is ever skipped.
std::vector<FoldingCase> runnable_methods() {
  std::vector<FoldingCase> methods = {{"Chosen", &chosen, &always}};
  for (const FoldingCase& candidate : {FoldingCase{"Narrow", &crc64_by_folding, &folding_supported},
                                       FoldingCase{"Wide", &crc64_by_wide_folding, &wide_folding_supported}}) {
    if (candidate.supported()) methods.push_back(candidate);
  }
  return methods;
}

class Crc64Folding : public ::testing::TestWithParam<FoldingCase> {
 protected:
  std::uint64_t folded(std::string_view data, std::uint64_t previous) { return GetParam().method(data, previous); }
};

TEST_P(Crc64Folding, MatchesTheTableForEveryShortLengthAlignmentAndStart) {
  // Lengths around every boundary of the folding (16-byte blocks, 64- and
  // 128-byte strides, the table's tail), at every offset within a block.
  const std::string data = folding_pattern(1100 + 32);
  const std::uint64_t starts[] = {0, 0x995dc9bbdf1939faULL, ~std::uint64_t{0}};
  for (std::size_t offset = 0; offset < 32; ++offset) {
    for (std::size_t length = 0; length <= 1100; ++length) {
      const std::string_view piece = std::string_view(data).substr(offset, length);
      for (const std::uint64_t start : starts) {
        ASSERT_EQ(folded(piece, start), crc64_by_table(piece, start))
            << "offset " << offset << " length " << length << " start " << start;
      }
    }
  }
}

TEST_P(Crc64Folding, MatchesTheTableOnLargeAndPeculiarInputs) {
  const std::string random = folding_pattern((4u << 20) + 77);
  const std::string zeros((1u << 20) + 5, '\0');
  const std::string ones((1u << 20) + 63, '\xff');
  for (const std::string* input : {&random, &zeros, &ones}) {
    for (const std::size_t offset : {0u, 1u, 7u, 8u, 15u, 31u}) {
      const std::string_view piece = std::string_view(*input).substr(offset);
      EXPECT_EQ(folded(piece, 0), crc64_by_table(piece, 0)) << input->size() << " " << offset;
      EXPECT_EQ(folded(piece, 12345), crc64_by_table(piece, 12345)) << input->size() << " " << offset;
    }
  }
}

TEST_P(Crc64Folding, StreamsInUnevenChunksLikeTheTable) {
  // A download hands the checksum chunks of whatever size the socket gave.
  const std::string data = folding_pattern(3 * 1024 * 1024 + 999);
  const std::uint64_t whole = crc64_by_table(data, 0);
  for (const std::size_t chunk : {63u, 64u, 65u, 127u, 128u, 129u, 4096u, 16383u, 524288u}) {
    std::uint64_t running = 0;
    for (std::size_t i = 0; i < data.size(); i += chunk) {
      running = folded(std::string_view(data).substr(i, chunk), running);
    }
    EXPECT_EQ(running, whole) << chunk;
  }
}

INSTANTIATE_TEST_SUITE_P(Methods, Crc64Folding, ::testing::ValuesIn(runnable_methods()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Crc64Choice, GivesTheTableResultWhicheverWayItComputes) {
  const std::string data = folding_pattern(100000);
  for (const std::size_t length : {0u, 9u, 64u, 1000u, 100000u}) {
    const std::string_view piece = std::string_view(data).substr(0, length);
    EXPECT_EQ(crc64(piece, 42), crc64_by_table(piece, 42)) << length;
  }
}

}  // namespace
}  // namespace zib::platform::crc64_detail
