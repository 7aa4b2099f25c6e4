#pragma once

// For a case that needs a process nothing else has run in (a library not yet
// loaded, a process-wide setting not yet made): while one of these lives,
// EXPECT_EXIT starts a fresh copy of the test program that runs only the
// current case, instead of forking the process as it stands.

#include <gtest/gtest.h>

#include <string>

namespace zib::testkit {

class FreshProcessDeathTests {
 public:
  FreshProcessDeathTests() : previous_(GTEST_FLAG_GET(death_test_style)) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
  ~FreshProcessDeathTests() { GTEST_FLAG_SET(death_test_style, previous_); }
  FreshProcessDeathTests(const FreshProcessDeathTests&) = delete;
  FreshProcessDeathTests& operator=(const FreshProcessDeathTests&) = delete;

 private:
  std::string previous_;
};

}  // namespace zib::testkit
