/*
 * Runs a check without root rights and ends the process with its outcome: 0 passed, 1 failed, 2
 * rights not dropped.
 */
#include "testkit/unprivileged/unprivileged_check.hpp"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace zib::testkit {

namespace {

constexpr uid_t kNobodyFallback = 65534;

bool drop_root_privileges() {
  if (::geteuid() != 0) return true;
  const passwd* nobody = ::getpwnam("nobody");
  const uid_t uid = nobody ? nobody->pw_uid : kNobodyFallback;
  const gid_t gid = nobody ? nobody->pw_gid : kNobodyFallback;
  // Groups go first and the user last, since after setuid the process may no longer change its
  // groups.
  return ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0 && ::geteuid() != 0;
}

}  // namespace

void exit_with_unprivileged_check(const UnprivilegedCheck& check) {
  if (!drop_root_privileges()) {
    std::fputs("cannot drop root privileges\n", stderr);
    // _Exit runs no destructors or exit handlers.
    std::_Exit(2);
  }
  const std::optional<std::string> failure = check();
  if (failure) {
    std::fprintf(stderr, "%s\n", failure->c_str());
    std::fflush(stderr);
    std::_Exit(1);
  }
  std::_Exit(0);
}

}  // namespace zib::testkit
