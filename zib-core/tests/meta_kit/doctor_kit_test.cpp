// The doctor engine: which checks run for a --check word, how an error
// becomes a row, the shared input built once, and the summary counts.

#include "meta_kit/doctor_kit.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace zib::meta_kit {
namespace {

using agent::CliError;
using nlohmann::json;

// The closure copies both strings because it runs later, from inside the check list, when the
// parameters of this function are gone.
std::function<DoctorCheckResult()> row_of(std::string name, std::string status) {
  return [name, status] { return DoctorCheckResult(doctor_row(name, status, name + " ok", json::object())); };
}

// Holds the checks in run order, then the aliases, then the words accepted for a request. The
// extra true on audit keeps it out of a default run, so it runs only when asked for by name. Two
// checks share the name network on purpose: one word must be able to select several rows.
DoctorCheckList sample_list() {
  return {{{"config", row_of("config", "passed")},
           {"network", row_of("network", "warning")},
           {"audit", row_of("audit", "failed"), true},
           {"network", row_of("network", "passed")}},
          {{"endpoint", "network"}},
          {"config", "network", "endpoint", "audit"}};
}

// A refused word gives an empty list here, so a case that expects names also proves that the word
// was accepted.
std::vector<std::string> names_for(const std::optional<std::string>& check) {
  auto rows = run_doctor_checks(sample_list(), check);
  std::vector<std::string> names;
  if (rows) {
    for (const agent::DoctorCheck& row : *rows) names.push_back(row.name);
  }
  return names;
}

TEST(DoctorKit, SelectsChecksByNameAliasAndRequest) {
  struct Case {
    std::optional<std::string> check;
    std::vector<std::string> names;
  };
  // Without a word, audit is skipped and three rows remain. The alias endpoint selects both
  // network checks, and the rows carry the name network, not the alias.
  const std::vector<Case> cases = {
      {std::nullopt, {"config", "network", "network"}},
      {"config", {"config"}},
      {"endpoint", {"network", "network"}},
      {"network", {"network", "network"}},
      {"audit", {"audit"}},
  };
  for (const Case& c : cases) EXPECT_EQ(names_for(c.check), c.names) << c.check.value_or("(none)");
}

// Words are matched exactly, with no case folding or trimming, so "Config" and "config " are both
// refused. The message lists the accepted words in the order the check list gives them, not in the
// order of its checks.
TEST(DoctorKit, AnUnknownCheckListsTheAcceptedWords) {
  for (const char* bad : {"Config", "", "config "}) {
    auto rows = run_doctor_checks(sample_list(), std::string(bad));
    ASSERT_FALSE(rows) << bad;
    EXPECT_EQ(agent::fmt_cli_error(rows.error()), std::string("Validation error: unknown doctor check '") +
                                                      bad +
                                                      "': expected config, network, endpoint, or audit");
  }
}

TEST(DoctorKit, ASharedInputIsBuiltOnceAndItsErrorFailsEachCheckThatNeedsIt) {
  int builds = 0;
  // The builder counts its calls and then fails, so one run shows both that the input is built
  // once and that its error is kept for the second check that needs it.
  DoctorInput<std::string> profile([&]() -> platform::Expected<std::string, CliError> {
    ++builds;
    return platform::Unexpected(CliError::validation("profile must not be empty"));
  });
  // config and auth take the shared input and registry does not. The two lambdas would return
  // passed rows, so a failed row can only come from the input's error, with the lambda not
  // deciding the status.
  const DoctorCheckList list{
      {{"config", profile.check([](const std::string&) { return doctor_row("config", "passed", "", {}); })},
       {"registry", row_of("registry", "passed")},
       {"auth", profile.check([](const std::string&) { return doctor_row("auth", "passed", "", {}); })}},
      {},
      {"config", "registry", "auth"}};
  auto rows = run_doctor_checks(list, std::nullopt);
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 3u);
  EXPECT_EQ(builds, 1);
  // Rows 0 and 2 are the ones that depend on the input. The error does not end the run: it becomes
  // a failed row under the check's own name, and registry between them still passes.
  for (std::size_t i : {0u, 2u}) {
    EXPECT_EQ(agent::to_json((*rows)[i]), (json{{"name", i == 0 ? "config" : "auth"},
                                                {"status", "failed"},
                                                {"message", "Validation error: profile must not be empty"},
                                                {"details", {{"recoverable", true}}}}));
  }
  EXPECT_EQ((*rows)[1].status, "passed");

  auto registry_only = run_doctor_checks(list, std::string("registry"));
  ASSERT_TRUE(registry_only);
  // The counter is still 1 from the full run above, so an unchanged value means that this run
  // added no build.
  EXPECT_EQ(builds, 1) << "a check that does not need the input never builds it";
}

TEST(DoctorKit, TheReportCountsEachStatus) {
  auto rows = run_doctor_checks(sample_list(), std::nullopt);
  ASSERT_TRUE(rows);
  // The rows are moved into the report, so rows must not be read after this line.
  const json report = agent::to_json(doctor_report("default", std::move(*rows)));
  EXPECT_EQ(report.at("profile"), "default");
  EXPECT_EQ(report.at("checks").size(), 3u);
  EXPECT_FALSE(report.at("checks").at(0).contains("fix_command"));
  // The default run leaves out audit, the only failing check. That leaves config passed, one
  // network warning and one network passed: total 3, passed 2, warnings 1, failed 0.
  EXPECT_EQ(report.at("summary"), (json{{"total", 3}, {"passed", 2}, {"warnings", 1}, {"failed", 0}}));
}

TEST(DoctorKit, TheCommonRows) {
  EXPECT_EQ(agent::to_json(doctor_completion_check()),
            (json{{"name", "completion"},
                  {"status", "passed"},
                  {"message", "completion generation is registry-backed"},
                  {"details", {{"shells", {"bash", "zsh", "fish", "powershell"}}}}}));
  // The argument is passed through as the capabilities count in the details; the message does not
  // depend on it.
  const agent::DoctorCheck mcp = doctor_mcp_runtime_check(7);
  EXPECT_EQ(mcp.message, "MCP runtime is available for stdio and SSE transports");
  EXPECT_EQ(mcp.details, (json{{"capabilities", 7},
                               {"runtime", "available"},
                               {"stdio_status", "available"},
                               {"sse_status", "available"},
                               {"default_bind", "127.0.0.1"}}));
}

}  // namespace
}  // namespace zib::meta_kit
