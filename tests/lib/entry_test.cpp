#include "lib/entry.hpp"

#include "platform/version/version.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace zib::uni {
namespace {

using Args = std::vector<std::string>;

TEST(UmbrellaArgv, PrefixesUmbrellaAndSetWord) {
  EXPECT_EQ(umbrella_argv(Args{"/usr/bin/anything", "ls", "kelmor://a"}, "jov-kelmor"),
            (Args{"jov-storage-uni-cli", "jov-kelmor", "ls", "kelmor://a"}));
  EXPECT_EQ(umbrella_argv(Args{"x", "--version", "ls"}, "jov-kelmor"),
            (Args{"jov-storage-uni-cli", "jov-kelmor", "--version", "ls"}));
  EXPECT_EQ(umbrella_argv(Args{"x"}, "jov-zib"), (Args{"jov-storage-uni-cli", "jov-zib"}));
  EXPECT_EQ(umbrella_argv(Args{"x", "ls"}, "wob-zib"),
            (Args{"jov-storage-uni-cli", "zib", "ls"}));
}

TEST(VersionShortcut, OnlyABareVersionFlag) {
  struct Case {
    Args args;
    bool printed;
  };
  const Case cases[] = {
      {{"p", "-V"}, true},         {{"p", "--version"}, true},
      {{"p", "-v"}, false},        {{"p", "--version", "ls"}, false},
      {{"p", "ls", "-V"}, false},  {{"p"}, false},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    EXPECT_EQ(print_version_if_requested(c.args, "jov-kelmor-cli", out), c.printed);
    EXPECT_EQ(out.str(), c.printed ? "jov-kelmor-cli " + std::string(platform::product_version()) + "\n" : "");
  }
}

}  // namespace
}  // namespace zib::uni
