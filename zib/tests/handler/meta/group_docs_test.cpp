// The answer of a group named without an action.

#include <gtest/gtest.h>

#include "zib/src/handler/group_docs/group_docs.hpp"

namespace zib::jovzib::handler {
namespace {

TEST(GroupDocs, RequiresSubcommandMessage) {
  EXPECT_EQ(requires_subcommand_message("jov-zib cors"),
            "`jov-zib cors` requires a subcommand; use `jov-zib cors --help` or `jov-zib cors --describe`");
}

}  // namespace
}  // namespace zib::jovzib::handler
