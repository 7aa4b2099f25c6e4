// Progress of mv, sync and rm as a person at a terminal sees it: bars on
// standard error, labelled by the command, while standard output carries
// only the envelope.
#include "kelmor/tests/handler/high_level/commands/mutate/mutate_test_support.hpp"
#include "testkit/binary_runner/terminal_runner.hpp"

namespace zib::kelmor::handler {
namespace {

using testing::write_file;

class ProgressOnTerminal : public testing::MutateCommands {
 protected:
  // Standard error on the terminal, standard output on a pipe.
  testkit::TerminalRun run_at_terminal(std::vector<std::string> args) {
    testkit::TerminalRunOptions options;
    options.env = cli_env();
    options.env.emplace_back("HOME", home().string());
    options.env.emplace_back("NO_COLOR", "1");
    options.stdout_on_terminal = false;
    args.insert(args.end(), {"-o", "json"});
    return testkit::run_on_terminal(testkit::executable_path(testkit::Executable::JovKelmorCli), args, options);
  }
};

TEST_F(ProgressOnTerminal, BarsGoToTheTerminalAndTheEnvelopeToStandardOutput) {
  const auto tree = dir.path() / "pics";
  write_file(tree / "a.jpg", "a");
  write_file(tree / "sub/b.jpg", "b");
  service.model().put_file("i1", "s1", "old/x.txt", "x");
  // A bar drawn on the terminal is cleared at its end however quickly the
  // work went; the listing of rm ends with a line of its own.
  struct Case {
    std::vector<std::string> args;
    std::string drawn;
  };
  const std::string cleared = "\r\x1b[K";
  const std::vector<Case> cases = {
      {{"sync", tree.string(), "kelmor://i1/s1/synced/"}, cleared},
      {{"mv", "--recursive", tree.string(), "kelmor://i1/s1/moved/", "--force", "--confirm", tree.string()}, cleared},
      {{"mv", "--recursive", "kelmor://i1/s1/moved/", "kelmor://i1/s2/streamed/", "--no-manifest", "--force",
        "--confirm", "kelmor://i1/s1/moved/"},
       cleared},
      {{"rm", "kelmor://i1/s1/old/", "--recursive", "--force", "--confirm", "kelmor://i1/s1/old/"},
       "jov-kelmor rm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.at(0) + " " + c.args.at(1));
    auto result = run_at_terminal(c.args);
    ASSERT_EQ(result.exit_code, 0) << result.stdout_data << result.terminal;
    EXPECT_NE(result.terminal.find(c.drawn), std::string::npos) << result.terminal;
    auto parsed = nlohmann::json::parse(result.stdout_data, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << result.stdout_data;
    EXPECT_EQ(parsed["data"]["status"], "succeeded");
    EXPECT_EQ(result.stdout_data.find('\x1b'), std::string::npos);
  }
  EXPECT_TRUE(has("s2", "streamed/sub/b.jpg"));
  // The same kind of run with standard error on a pipe draws nothing.
  auto piped = run({"sync", "kelmor://i1/s2/streamed/", (dir.path() / "back").string()});
  ASSERT_EQ(piped.exit_code, 0) << piped.stderr_data;
  EXPECT_EQ(piped.stderr_data, "");
  EXPECT_FALSE(std::filesystem::exists(tree));
}

}  // namespace
}  // namespace zib::kelmor::handler
