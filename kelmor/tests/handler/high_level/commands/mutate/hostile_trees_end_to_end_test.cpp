// Hostile local trees through the built jov-kelmor-cli against the shared
// fake drive service: a folder link planted in a download's destination
// never carries a write out of it.
#include "kelmor/tests/handler/high_level/commands/mutate/mutate_test_support.hpp"

namespace zib::kelmor::handler {
namespace {

using testing::read_file;
using testing::write_file;

class HostileTreesEndToEnd : public testing::MutateCommands {
 protected:
  // What the run said about its items: its output and its report file.
  static std::string told(const testkit::CliRun& result) {
    std::string text = result.stdout_data + result.stderr_data;
    const auto parsed = nlohmann::json::parse(result.stdout_data, nullptr, false);
    if (!parsed.is_discarded() && parsed.contains("data") && parsed["data"].contains("report_path") &&
        parsed["data"]["report_path"].is_string()) {
      text += read_file(parsed["data"]["report_path"].get<std::string>());
    }
    return text;
  }
};

TEST_F(HostileTreesEndToEnd, DownloadsNeverWriteThroughAFolderLinkInTheDestination) {
  service.model().put_file("i1", "s1", "t/good/ok.txt", "through the link");
  service.model().put_file("i1", "s1", "t/fine.txt", "fine");
  struct Case {
    std::string name;
    std::vector<std::string> args;  // "{dest}" stands for the destination folder
  };
  const std::vector<Case> cases = {
      {"cp", {"cp", "--recursive", "kelmor://i1/s1/t/", "{dest}"}},
      {"sync", {"sync", "kelmor://i1/s1/t/", "{dest}"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto base = dir.path() / c.name;
    const auto dest = base / "dest";
    std::filesystem::create_directories(dest);
    std::filesystem::create_directories(base / "outside");
    std::filesystem::create_directory_symlink("../outside", dest / "good");
    std::vector<std::string> args;
    for (const auto& arg : c.args) args.push_back(arg == "{dest}" ? dest.string() + "/" : arg);
    auto result = run(args);
    EXPECT_NE(result.exit_code, 0) << result.stdout_data << result.stderr_data;
    EXPECT_FALSE(std::filesystem::exists(base / "outside" / "ok.txt"));
    EXPECT_TRUE(std::filesystem::is_symlink(dest / "good"));
    EXPECT_EQ(read_file(dest / "fine.txt"), "fine");
    EXPECT_NE(told(result).find("refusing to write through the symbolic link"), std::string::npos)
        << told(result);
  }
}

TEST_F(HostileTreesEndToEnd, RecursiveMoveDownKeepsTheSourceOfARefusedFile) {
  service.model().put_file("i1", "s1", "m/good/ok.txt", "through the link");
  service.model().put_file("i1", "s1", "m/fine.txt", "fine");
  const auto dest = dir.path() / "dest";
  std::filesystem::create_directories(dest);
  std::filesystem::create_directories(dir.path() / "outside");
  std::filesystem::create_directory_symlink("../outside", dest / "good");
  auto result = run({"mv", "--recursive", "kelmor://i1/s1/m/", dest.string() + "/", "--force", "--confirm",
                     "kelmor://i1/s1/m/"});
  EXPECT_NE(result.exit_code, 0) << result.stdout_data << result.stderr_data;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "outside" / "ok.txt"));
  EXPECT_EQ(read_file(dest / "fine.txt"), "fine");
  EXPECT_TRUE(has("s1", "m/good/ok.txt"));
}

}  // namespace
}  // namespace zib::kelmor::handler
