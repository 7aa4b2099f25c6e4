// `jov-kelmor sync --delete` run by a person at a terminal: a confirmation
// (-y, or "yes" typed at the prompt) lets the transfer run, but only
// --force lets the delete phase remove destination entries.
#include "kelmor/tests/handler/high_level/commands/mutate/mutate_test_support.hpp"
#include "testkit/binary_runner/terminal_runner.hpp"

namespace zib::kelmor::handler {
namespace {

using testing::write_file;

class SyncDeleteAtTerminal : public testing::MutateCommands {
 protected:
  // Standard input and standard error on the terminal, standard output on
  // a pipe; `typed` is what the person types.
  testkit::TerminalRun run_at_terminal(std::vector<std::string> args, const std::string& typed) {
    testkit::TerminalRunOptions options;
    options.env = cli_env();
    options.env.emplace_back("HOME", home().string());
    options.env.emplace_back("NO_COLOR", "1");
    options.stdout_on_terminal = false;
    options.keyboard = typed;
    args.insert(args.end(), {"-o", "json"});
    return testkit::run_on_terminal(testkit::executable_path(testkit::Executable::JovKelmorCli), args, options);
  }
};

TEST_F(SyncDeleteAtTerminal, OnlyForceLetsTheDeletePhaseRemoveExtras) {
  const auto local = dir.path() / "loc/sy";
  write_file(local / "kept.txt", "kept");
  struct Case {
    std::string name;
    std::vector<std::string> options;
    std::string typed;
    std::string destination;  // as typed
    bool deletes;
  };
  const std::vector<Case> cases = {
      {"-y without --force", {"-y"}, "", "kelmor://i1/s2/sy/", false},
      {"--yes without --force", {"--yes"}, "", "kelmor://i1/s2/sy/", false},
      {"yes typed at the prompt", {}, "yes\n", "kelmor://i1/s2/sy/", false},
      {"names resolved, -y without --force", {"-y", "--by-name"}, "", "kelmor://main/team/sy/", false},
      {"--force", {"--force"}, "", "kelmor://i1/s2/sy/", true},
      {"--force and -y", {"--force", "-y"}, "", "kelmor://i1/s2/sy/", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    service.model().put_file("i1", "s2", "sy/extra.txt", "extra");
    service.model().put_file("i1", "s2", "sy/kept.txt", "old");
    const auto report = dir.path() / (c.name + ".csv");
    std::vector<std::string> args = {"sync", local.string(), c.destination, "--delete", "--report-path",
                                     report.string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    auto result = run_at_terminal(args, c.typed);
    // The transfer ran in every case.
    EXPECT_EQ(service.model().file("i1", "s2", "sy/kept.txt")->content, "kept");
    if (c.deletes) {
      ASSERT_EQ(result.exit_code, 0) << result.stdout_data << result.terminal;
      auto data = nlohmann::json::parse(result.stdout_data, nullptr, false);
      ASSERT_FALSE(data.is_discarded()) << result.stdout_data;
      EXPECT_EQ(data["data"]["deleted"], 1);
      EXPECT_FALSE(has("s2", "sy/extra.txt"));
      EXPECT_TRUE(std::filesystem::exists(report));
      continue;
    }
    EXPECT_EQ(result.exit_code, 6) << result.stdout_data << result.terminal;
    EXPECT_NE(result.terminal.find("jov-kelmor sync --delete requires --force and --confirm " + c.destination +
                                   " to delete extraneous destination files/folders"),
              std::string::npos)
        << result.terminal;
    EXPECT_TRUE(has("s2", "sy/extra.txt"));
    EXPECT_EQ(count_requests("DELETE", "/"), 0u);
    // The command ended before it wrote its report.
    EXPECT_FALSE(std::filesystem::exists(report));
  }
}

}  // namespace
}  // namespace zib::kelmor::handler
