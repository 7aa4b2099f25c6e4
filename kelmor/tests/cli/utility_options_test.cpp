#include "kelmor/src/cli/utility_options.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelmor_parse_helpers.hpp"

namespace zib::kelmor::cli {
namespace {

using platform::cli::ParseErrorKind;
using test_support::joined;
using test_support::parse_error;
using test_support::parse_record;

TEST(UtilityOptions, CommandLinesGiveTheirRecord) {
  EXPECT_TRUE(parse_record<ApiArgs>({"api", "file", "list"}) ==
              (ApiArgs{"file", "list", std::nullopt, false, false}));
  EXPECT_TRUE(parse_record<ApiArgs>({"api", "instance", "create", "--request",
                                     R"({"Name":"my-inst"})", "--force", "--describe"}) ==
              (ApiArgs{"instance", "create", R"({"Name":"my-inst"})", true, true}));

  EXPECT_TRUE(parse_record<ServeArgs>({"serve"}) == (ServeArgs{false, ServeTransport::Stdio, 8080}));
  EXPECT_TRUE(parse_record<ServeArgs>({"serve", "--mcp", "--transport", "sse", "--port", "9090"}) ==
              (ServeArgs{true, ServeTransport::Sse, 9090}));
  EXPECT_TRUE(parse_record<ServeArgs>({"serve", "--port", "1"}) ==
              (ServeArgs{false, ServeTransport::Stdio, 1}));
  EXPECT_TRUE(parse_record<ServeArgs>({"serve", "--port=+65535"}) ==
              (ServeArgs{false, ServeTransport::Stdio, 65535}));

  EXPECT_TRUE(parse_record<DoctorArgs>({"doctor"}) == (DoctorArgs{std::nullopt, false, 5000}));
  EXPECT_TRUE(parse_record<DoctorArgs>({"doctor", "--check", "no-such-module", "--live-network",
                                        "--network-timeout-ms", "0"}) ==
              (DoctorArgs{"no-such-module", true, 0}));
  EXPECT_TRUE(parse_record<DoctorArgs>({"doctor", "--network-timeout-ms", "+250"}) ==
              (DoctorArgs{std::nullopt, false, 250}));

  EXPECT_TRUE(parse_record<CompletionArgs>({"completion", "tcsh"}) == CompletionArgs{"tcsh"});

  EXPECT_TRUE(parse_record<CapabilitiesArgs>({"capabilities"}) ==
              (CapabilitiesArgs{"groups", std::nullopt, std::nullopt, std::nullopt}));
  EXPECT_TRUE(parse_record<CapabilitiesArgs>({"capabilities", "--view", "sideways", "--group",
                                              "high_level", "--search", "sync", "--layer",
                                              "core"}) ==
              (CapabilitiesArgs{"sideways", "high_level", "sync", "core"}));
}

TEST(UtilityOptions, RefusedCommandLines) {
  const std::vector<test_support::ErrorCase> cases = {
      {{"api", "file"}, ParseErrorKind::MissingRequiredArgument, "<ACTION>"},
      {{"api", "file", "list", "extra"}, ParseErrorKind::UnknownArgument,
       "unexpected argument 'extra' found"},
      {{"completion"}, ParseErrorKind::MissingRequiredArgument, "<SHELL>"},
      {{"serve", "--port", "0"}, ParseErrorKind::InvalidValue,
       "invalid value '0' for '--port <PORT>': 0 is not in 1..=65535"},
      {{"serve", "--port", "65536"}, ParseErrorKind::InvalidValue, "65536 is not in 1..=65535"},
      {{"serve", "--port=-1"}, ParseErrorKind::InvalidValue, "-1 is not in 1..=65535"},
      {{"serve", "--port", "80a"}, ParseErrorKind::InvalidValue,
       "invalid value '80a' for '--port <PORT>'"},
      {{"serve", "--transport", "SSE"}, ParseErrorKind::InvalidValue,
       "[possible values: stdio, sse]"},
      {{"serve", "--transport", "http"}, ParseErrorKind::InvalidValue,
       "invalid value 'http' for '--transport <TRANSPORT>'"},
      {{"serve", "--transport", ""}, ParseErrorKind::InvalidValue, "invalid value ''"},
      {{"serve", "--mcp", "--mcp"}, ParseErrorKind::ArgumentConflict,
       "cannot be used multiple times"},
      {{"doctor", "--network-timeout-ms=-1"}, ParseErrorKind::InvalidValue,
       "invalid value '-1' for '--network-timeout-ms <NETWORK_TIMEOUT_MS>'"},
      {{"doctor", "--network-timeout-ms", "18446744073709551616"}, ParseErrorKind::InvalidValue,
       "number too large"},
      {{"doctor", "--live-network=true"}, ParseErrorKind::TooManyValues, "--live-network"},
      {{"capabilities", "-v"}, ParseErrorKind::UnknownArgument, "'-v'"},
  };
  test_support::expect_parse_errors(cases);
}

TEST(UtilityOptions, ReadersNameTheMissingField) {
  struct Case {
    std::string name;
    std::function<platform::cli::ParseError()> read;
    std::string id;
  };
  platform::cli::Matches empty;
  auto error_of = [](auto result) { return result ? platform::cli::ParseError{} : result.error(); };
  const std::vector<Case> cases = {
      {"api", [&] { return error_of(api_args_from_matches(empty)); }, "group"},
      {"serve", [&] { return error_of(serve_args_from_matches(empty)); }, "mcp"},
      {"doctor", [&] { return error_of(doctor_args_from_matches(empty)); }, "live_network"},
      {"completion", [&] { return error_of(completion_args_from_matches(empty)); }, "shell"},
      {"capabilities", [&] { return error_of(capabilities_args_from_matches(empty)); }, "view"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::cli::ParseError error = c.read();
    EXPECT_EQ(error.kind, ParseErrorKind::MissingRequiredArgument);
    EXPECT_EQ(error.detail, "the following required argument was not provided: " + c.id);
  }
}

}  // namespace
}  // namespace zib::kelmor::cli
