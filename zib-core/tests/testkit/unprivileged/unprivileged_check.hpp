#pragma once

// Checks that need file permissions to hold (a read-only folder, a file
// nobody may read) cannot run as root, whom no permission stops. Such a
// check runs in a child process that, when started as root, first becomes
// an unprivileged user, so that it runs on every machine, CI's included:
//
//   EXPECT_EXIT(testkit::exit_with_unprivileged_check([] { ... }),
//               ::testing::ExitedWithCode(0), "");

#include <functional>
#include <optional>
#include <string>

namespace zib::testkit {

// What went wrong, or nothing when every expectation held.
using UnprivilegedCheck = std::function<std::optional<std::string>()>;

// For the child process of a death test: drops root's privileges (to the
// user "nobody"), runs `check` and exits with 0 when it held, 1 after
// writing its text on standard error, 2 when the privileges could not be
// dropped.
[[noreturn]] void exit_with_unprivileged_check(const UnprivilegedCheck& check);

}  // namespace zib::testkit
