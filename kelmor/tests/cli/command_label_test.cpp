#include "kelmor/src/cli/command_label.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelmor_parse_helpers.hpp"

namespace zib::kelmor::cli {
namespace {

using test_support::joined;
using test_support::parse_kelmor;

TEST(KelmorCommandLabel, LabelsNameTheCommandWords) {
  struct Case {
    std::vector<std::string> args;
    std::string label;
  };
  const std::vector<Case> cases = {
      {{"cp", "a", "b", "--recursive"}, "jov-kelmor cp"},
      {{"mv", "a", "b"}, "jov-kelmor mv"},
      {{"sync", "a", "b", "--delete"}, "jov-kelmor sync"},
      {{"crt", "kelmor://inst"}, "jov-kelmor crt"},
      {{"del", "kelmor://inst"}, "jov-kelmor del"},
      {{"rm", "kelmor://inst/space/f"}, "jov-kelmor rm"},
      {{"ls", "--auth-mode", "oauth"}, "jov-kelmor ls"},
      {{"stat", "kelmor://inst"}, "jov-kelmor stat"},
      {{"du", "kelmor://inst/space/"}, "jov-kelmor du"},
      {{"find", "kelmor://inst/space/"}, "jov-kelmor find"},
      {{"cat", "kelmor://inst/space/f"}, "jov-kelmor cat"},
      {{"put", "kelmor://inst/space/f"}, "jov-kelmor put"},
      {{"mkdir", "kelmor://inst/space/d/"}, "jov-kelmor mkdir"},
      {{"capabilities", "--view", "full"}, "jov-kelmor capabilities"},
      {{"api", "files", "list", "--describe"}, "jov-kelmor api files list"},
      {{"config"}, "jov-kelmor config"},
      {{"config", "init"}, "jov-kelmor config init"},
      {{"config", "show"}, "jov-kelmor config show"},
      {{"config", "set", "region", "cn-beijing"}, "jov-kelmor config set"},
      {{"completion", "zsh"}, "jov-kelmor completion"},
      {{"serve", "--mcp"}, "jov-kelmor serve"},
      {{"skill", "ls"}, "jov-kelmor skill list"},
      {{"skill", "export"}, "jov-kelmor skill export"},
      {{"doctor"}, "jov-kelmor doctor"},
      {{"auth"}, "jov-kelmor auth"},
      {{"auth", "status"}, "jov-kelmor auth status"},
      {{"auth", "login", "--instance", "i"}, "jov-kelmor auth login"},
      {{"auth", "logout"}, "jov-kelmor auth logout"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(joined(c.args));
    auto parsed = parse_kelmor(c.args);
    ASSERT_TRUE(parsed) << parsed.error().message;
    EXPECT_EQ(kelmor_command_name(parsed->command), c.label);
  }
}

}  // namespace
}  // namespace zib::kelmor::cli
