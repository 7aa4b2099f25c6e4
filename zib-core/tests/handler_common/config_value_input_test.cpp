/*
 * Checks how a configuration value is taken either from the command line or, when the typed value
 * is a single dash, from standard input. The result remembers where it came from, because a value
 * read from input is masked when shown and inside validation errors.
 */
#include "handler_common/config_value_input.hpp"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace zib::handler_common {
namespace {

TEST(ConfigValueInput, DashReadsStandardInputWithoutItsLineBreak) {
  const struct {
    std::string typed;
    std::string input;
    std::string value;
    bool from_stdin;
  } cases[] = {
      {"cn-north-1", "ignored", "cn-north-1", false},
      {"-", "secret\n", "secret", true},
      {"-", "secret\r\n", "secret", true},
      {"-", "two\nlines\n\n", "two\nlines\n", true},
      {"-", "no line break", "no line break", true},
      {"--", "ignored", "--", false},
  };
  for (const auto& row : cases) {
    std::istringstream in(row.input);
    auto read = read_config_set_value(row.typed, in);
    ASSERT_TRUE(read) << row.typed << " " << row.input;
    EXPECT_EQ(read->value, row.value);
    EXPECT_EQ(read->from_stdin, row.from_stdin);
    // A typed value is already visible on the command line, so it is shown as it is.
    EXPECT_EQ(read->shown(), row.from_stdin ? "****" : row.value);
  }
  // Input that is empty once its line break is removed is an error, not an empty setting.
  for (const char* input : {"", "\n", "\r\n"}) {
    std::istringstream in(input);
    auto read = read_config_set_value("-", in);
    ASSERT_FALSE(read);
    EXPECT_EQ(agent::fmt_cli_error(read.error()),
              "Validation error: config set read an empty value from standard input");
  }
}

TEST(ConfigValueInput, ErrorsHideOnlyValuesReadFromStandardInput) {
  const agent::CliError error =
      agent::CliError::validation("invalid value 'abc' for requesttimeout: abc is no number");
  const ConfigSetValue read{"abc", true};
  // Each occurrence is replaced, not just the first.
  EXPECT_EQ(agent::fmt_cli_error(read.hide_in(error)),
            "Validation error: invalid value '****' for requesttimeout: **** is no number");
  const ConfigSetValue typed{"abc", false};
  EXPECT_EQ(agent::fmt_cli_error(typed.hide_in(error)), agent::fmt_cli_error(error));
  // This kind of error passes through unchanged even though its text contains the value.
  const agent::CliError other = agent::CliError::config_missing("abc missing");
  EXPECT_EQ(agent::fmt_cli_error(read.hide_in(other)), agent::fmt_cli_error(other));
}

}  // namespace
}  // namespace zib::handler_common
