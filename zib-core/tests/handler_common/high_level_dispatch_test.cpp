/*
 * Checks compile-time routing of a command variant to the handlers of its high-level subset. One
 * visitor calls a handler for types in the given TypeList and returns a validation error for the
 * rest. Optional hooks are detected by whether a call with the command's type compiles. Small
 * local command types stand in for a real command set.
 */
#include "handler_common/high_level_dispatch.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "platform/base/type_list.hpp"

namespace zib::handler_common {
namespace {

// A set of two high-level commands and one low-level one, with an optional
// hook only the first command declares.
struct DispatchCopyArgs {
  std::string source;
};
struct DispatchListArgs {
  int max_keys = 0;
};
// Part of the variant but not of the TypeList, and it has no dispatch_test_run overload. The test
// therefore compiles only if the visitor never instantiates the handler for it.
struct DispatchBucketPutArgs {};
using DispatchCommand = std::variant<DispatchCopyArgs, DispatchListArgs, DispatchBucketPutArgs>;
using DispatchHighLevel = platform::TypeList<DispatchCopyArgs, DispatchListArgs>;
using DispatchResult = platform::Expected<std::string, agent::CliError>;

std::optional<std::string> dispatch_test_limit(const DispatchCopyArgs& copy, std::string_view unit) {
  return copy.source + " " + std::string(unit);
}
// The trailing return type matters: it puts the call into the signature, so for a command without
// an overload the lambda is merely not callable. With a deduced return type, the missing overload
// would be a hard error inside the body.
constexpr auto dispatch_test_limit_hook = [](const auto& options, std::string_view unit)
    -> decltype(dispatch_test_limit(options, unit)) { return dispatch_test_limit(options, unit); };

std::string dispatch_test_run(const DispatchCopyArgs& copy) { return "cp " + copy.source; }
std::string dispatch_test_run(const DispatchListArgs& list) { return "ls " + std::to_string(list.max_keys); }

TEST(HighLevelDispatch, VisitsTheSetsCommandsAndRefusesEveryOther) {
  // The handler returns a plain string that converts to DispatchResult, the same type that carries
  // the refusal.
  const auto visit = [](const DispatchCommand& command) {
    return visit_high_level_command<DispatchHighLevel, DispatchResult>(
        command, [](const auto& options) -> DispatchResult { return dispatch_test_run(options); });
  };
  EXPECT_EQ(visit(DispatchCopyArgs{"a"}).value(), "cp a");
  EXPECT_EQ(visit(DispatchListArgs{7}).value(), "ls 7");
  const auto refused = visit(DispatchBucketPutArgs{});
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().variant(), agent::CliErrorVariant::ValidationError);
  ASSERT_NE(refused.error().text(), nullptr);
  EXPECT_EQ(*refused.error().text(), "unsupported high-level command");

  EXPECT_TRUE(is_high_level_command<DispatchHighLevel>(DispatchCommand{DispatchListArgs{}}));
  EXPECT_FALSE(is_high_level_command<DispatchHighLevel>(DispatchCommand{DispatchBucketPutArgs{}}));
}

TEST(HighLevelDispatch, AnOptionalHookGivesNothingForACommandThatDoesNotDeclareIt) {
  // The copy command has the hook and gives "a" plus the unit; the list command has none, so the
  // same call compiles and gives nullopt.
  EXPECT_EQ(optional_hook<std::string>(dispatch_test_limit_hook, DispatchCopyArgs{"a"}, std::string_view("MB")),
            std::optional<std::string>("a MB"));
  EXPECT_EQ(optional_hook<std::string>(dispatch_test_limit_hook, DispatchListArgs{}, std::string_view("MB")),
            std::nullopt);
}

}  // namespace
}  // namespace zib::handler_common
