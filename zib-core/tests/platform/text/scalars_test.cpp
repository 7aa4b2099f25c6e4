#include "platform/text/scalars.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zib::platform {
namespace {

TEST(CountScalars, CountsScalarValuesNotBytes) {
  struct Case {
    std::string text;
    std::size_t count;
  };
  const Case cases[] = {
      {"", 0},
      {"abc", 3},
      {"\xE4\xB8\xAD\xE6\x96\x87", 2},          // 中文
      {"\xF0\x9F\x98\x80!", 2},                 // emoji and "!"
      {"cafe\xCC\x81", 5},                      // the combining accent is a scalar of its own
      {std::string("a\0b", 3), 3},
      {"\xFF", 1},                              // each ill-formed byte counts once
      {"a\xE4\xB8" "b", 4},
      {"\xC0\xAF", 2},                          // overlong form
      {"\xF0\x9F\x98\x80\xF0\x9F", 3},
  };
  for (const auto& c : cases) EXPECT_EQ(count_scalars(c.text), c.count) << c.text;
}

}  // namespace
}  // namespace zib::platform
