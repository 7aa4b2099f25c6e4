// Hostile local trees through the built jov-kelmor-cli against the shared
// fake drive service: a folder link planted in a download's destination
// never carries a write out of it.
#include "kelmor/tests/handler/high_level/commands/mutate/mutate_test_support.hpp"

#include <algorithm>
#include <set>

#include <sys/stat.h>

#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/folder_swapper.hpp"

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

// A folder of the destination flipped between a real folder and a link to
// a folder outside while a recursive download runs: whatever the moment,
// no file is created, replaced or left outside (no companion file either).
TEST_F(HostileTreesEndToEnd, AFolderSwappedForALinkDuringADownloadNeverCarriesAWriteOutside) {
  for (int i = 0; i < 40; ++i) {
    const std::string name = "f" + std::to_string(100 + i);
    service.model().put_file("i1", "s1", "r/sub/" + name, "remote " + name);
  }
  struct Case {
    std::string name;
    std::vector<std::string> extra;
  };
  const std::vector<Case> cases = {
      {"whole", {}},
      {"ranged", {"--checkpoint", "--checkpoint-threshold", "1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int round = 0; round < 4; ++round) {
      const auto base = dir.path() / ("swap-" + c.name + "-" + std::to_string(round));
      const auto dest = base / "D";
      const auto outside = base / "outside";
      std::filesystem::create_directories(outside);
      write_file(outside / "f100", "precious");
      std::filesystem::create_directories(dest / "sub");
      std::vector<std::string> args = {"cp", "--recursive", "kelmor://i1/s1/r/", dest.string() + "/",
                                       "--checkpoint-dir", (base / "checkpoints").string()};
      args.insert(args.end(), c.extra.begin(), c.extra.end());
      testkit::CliRun result;
      {
        testkit::FolderSwapper swapper(dest / "sub", outside);
        result = run(args);
      }
      EXPECT_TRUE(result.exit_code == 0 || result.exit_code == 1) << result.stdout_data << result.stderr_data;
      ASSERT_EQ(testkit::names_in(outside), (std::set<std::string>{"f100"})) << "round " << round;
      ASSERT_EQ(read_file(outside / "f100"), "precious") << "round " << round;
    }
  }
}

// A source folder flipped between a real folder and a link to a folder
// outside while a recursive upload or move runs: no byte of a file outside
// is ever sent, and a move never removes a file outside.
TEST_F(HostileTreesEndToEnd, AFolderSwappedForALinkDuringAnUploadNeverSendsOrRemovesAFileOutside) {
  for (const std::string verb : {"cp", "mv"}) {
    SCOPED_TRACE(verb);
    for (int round = 0; round < 7; ++round) {
      const auto base = dir.path() / ("upswap-" + verb + "-" + std::to_string(round));
      const std::string prefix = "up-" + verb + "-" + std::to_string(round) + "/";
      std::vector<std::string> names;
      for (int i = 0; i < 40; ++i) names.push_back("f" + std::to_string(100 + i));
      for (const auto& name : names) {
        std::filesystem::create_directories(base / "src" / "sub");
        std::filesystem::create_directories(base / "outside");
        write_file(base / "src" / "sub" / name, "local " + name);
        write_file(base / "outside" / name, "secret " + name);
      }
      const std::string source = (base / "src").string() + "/";
      std::vector<std::string> args = {verb, "--recursive", source, "kelmor://i1/s1/" + prefix};
      if (verb == "mv") args.insert(args.end(), {"--force", "--confirm", source});
      testkit::CliRun result;
      {
        testkit::FolderSwapper swapper(base / "src" / "sub", base / "outside");
        result = run(args);
      }
      EXPECT_TRUE(result.exit_code == 0 || result.exit_code == 1) << result.stdout_data << result.stderr_data;
      for (const auto& name : names) {
        const auto sent = service.model().file("i1", "s1", prefix + "sub/" + name);
        if (sent) {
          ASSERT_EQ(sent->content, "local " + name) << "round " << round;
        }
        ASSERT_EQ(read_file(base / "outside" / name), "secret " + name) << "round " << round;
      }
    }
  }
}

// Every folder below `root`, found without following a link.
std::set<std::string> folders_below(const std::filesystem::path& root) {
  std::set<std::string> folders;
  std::error_code ec;
  for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_directory(ec) && !it->is_symlink(ec)) folders.insert(it->path().lexically_relative(root).string());
  }
  return folders;
}

// A source folder flipped between a real folder and a link to a tree of
// empty folders outside while a recursive move up runs and then removes
// the folders it emptied: whatever the moment, no folder outside is
// removed.
TEST_F(HostileTreesEndToEnd, AFolderSwappedForALinkWhileAMoveRemovesEmptiedFoldersNeverRemovesAFolderOutside) {
  const std::set<std::string> outside_folders = {"e1", "e1/x", "e2", "e2/y", "e2/y/z", "e3"};
  for (const bool streamed : {false, true}) {
    SCOPED_TRACE(streamed ? "streamed" : "planned");
    for (int round = 0; round < 100; ++round) {
      const std::string label = std::string(streamed ? "prune-s-" : "prune-p-") + std::to_string(round);
      const auto base = dir.path() / label;
      const auto outside = base / "outside";
      for (const auto& folder : outside_folders) std::filesystem::create_directories(outside / folder);
      write_file(base / "src" / "sub" / "f.txt", "moved");
      for (const std::string folder : {"e1/x", "e2/y/z", "e3"}) {
        std::filesystem::create_directories(base / "src" / "sub" / folder);
      }
      const std::string source = (base / "src").string() + "/";
      std::vector<std::string> args = {"mv", "--recursive", source, "kelmor://i1/s1/" + label + "/",
                                       "--force", "--confirm", source};
      if (streamed) args.push_back("--no-manifest");
      testkit::CliRun result;
      {
        testkit::FolderSwapper swapper(base / "src" / "sub", outside);
        result = run(args);
      }
      // A walk that meets the tree changing under it may end the run with
      // an error; the run still ends by itself.
      EXPECT_TRUE(result.exit_code >= 0 && result.exit_code < 128) << result.stdout_data << result.stderr_data;
      ASSERT_EQ(folders_below(outside), outside_folders) << "round " << round;
    }
  }
}

// A moved source replaced by another file of the same name after its
// upload and before its removal is kept, with a failed delete-source row:
// either engine removes only the file that was sent.
TEST_F(HostileTreesEndToEnd, AMovedSourceReplacedAfterItsUploadIsKept) {
  for (const bool streamed : {false, true}) {
    const std::string label = streamed ? "streamed" : "planned";
    SCOPED_TRACE(label);
    const auto base = dir.path() / ("replaced-" + label);
    const std::string prefix = "replaced-" + label + "/";
    const auto replaced = base / "src" / "sub" / "kept.txt";
    write_file(replaced, "sent");
    write_file(base / "src" / "sub" / "other.txt", "other");
    // The upload is answered, then the source's name is given to a new file.
    const auto swap_after_upload = [this, base, replaced](const testkit::RecordedRequest& request) {
      auto answer = service.model().handle(request);
      write_file(base / "fresh", "written after the send");
      std::filesystem::rename(base / "fresh", replaced);
      return answer;
    };
    service.on("POST", ".*/files/" + prefix + "sub/kept\\.txt", swap_after_upload);
    const std::string source = (base / "src").string() + "/";
    const auto report = base / "report.csv";
    std::vector<std::string> args = {"mv",      "--recursive", source, "kelmor://i1/s1/" + prefix,
                                     "--force", "--confirm",   source, "--report-path",
                                     report.string()};
    if (streamed) args.push_back("--no-manifest");
    const auto result = run(args);
    EXPECT_EQ(result.exit_code, 1) << result.stdout_data << result.stderr_data;
    EXPECT_EQ(service.model().file("i1", "s1", prefix + "sub/kept.txt")->content, "sent");
    EXPECT_EQ(read_file(replaced), "written after the send");
    EXPECT_FALSE(std::filesystem::exists(base / "src" / "sub" / "other.txt"));
    std::vector<std::vector<std::string>> removals;
    for (const auto& row : csv_rows(report)) {
      if (row.at(1) == "delete-source" && row.at(2) == replaced.string()) removals.push_back(row);
    }
    ASSERT_EQ(removals.size(), 1u);
    EXPECT_EQ(removals[0][4], "failed");
    EXPECT_NE(removals[0][5].find("no longer the file that was sent"), std::string::npos) << removals[0][5];
  }
}

// The same for a single file moved up: whatever takes the source's name
// after its upload (another file, or a link to a file elsewhere) stays, and
// so does what the link leads to; the move fails as the folder move's row
// does.
TEST_F(HostileTreesEndToEnd, ASingleMovedFileReplacedAfterItsUploadIsKept) {
  struct Case {
    std::string name;
    bool link;
  };
  for (const Case& c : {Case{"file", false}, Case{"link", true}}) {
    SCOPED_TRACE(c.name);
    const auto base = dir.path() / ("single-" + c.name);
    const std::string prefix = "single-" + c.name + "/";
    const auto source = base / "kept.txt";
    const auto elsewhere = base / "elsewhere.txt";
    write_file(source, "sent");
    write_file(base / "beside.txt", "beside");
    write_file(elsewhere, "not moved");
    // The upload is answered, then the source's name is given to a new file
    // or a link.
    const auto swap_after_upload = [this, link = c.link, base, source, elsewhere](const testkit::RecordedRequest& request) {
      auto answer = service.model().handle(request);
      if (link) {
        std::filesystem::create_symlink(elsewhere, base / "fresh");
      } else {
        write_file(base / "fresh", "written after the send");
      }
      std::filesystem::rename(base / "fresh", source);
      return answer;
    };
    service.on("POST", ".*/files/" + prefix + "kept\\.txt", swap_after_upload);
    const auto result = run({"mv", source.string(), "kelmor://i1/s1/" + prefix, "--force", "--confirm",
                             source.string()});
    EXPECT_EQ(result.exit_code, 1) << result.stdout_data << result.stderr_data;
    EXPECT_EQ(result.stdout_data.find("\"succeeded\""), std::string::npos) << result.stdout_data;
    EXPECT_NE(result.stderr_data.find("remove " + source.string() + ": it is no longer the file that was sent"),
              std::string::npos)
        << result.stderr_data;
    EXPECT_EQ(service.model().file("i1", "s1", prefix + "kept.txt")->content, "sent");
    EXPECT_EQ(std::filesystem::is_symlink(source), c.link);
    EXPECT_EQ(read_file(source), c.link ? "not moved" : "written after the send");
    EXPECT_EQ(read_file(elsewhere), "not moved");
    EXPECT_EQ(read_file(base / "beside.txt"), "beside");
  }
}

// A legal name of up to 255 bytes downloads, whole or by ranges, though its
// companion files' names would pass the limit: they take a shorter name.
TEST_F(HostileTreesEndToEnd, ALongLegalNameDownloadsAndLeavesNothingBeside) {
  const std::string name(250, 'n');
  service.model().put_file("i1", "s1", "long/" + name, "long content");
  struct Case {
    std::string name;
    std::vector<std::string> extra;
  };
  const std::vector<Case> cases = {
      {"whole", {}},
      {"ranged", {"--checkpoint", "--checkpoint-threshold", "1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto dest = dir.path() / ("long-" + c.name);
    std::filesystem::create_directories(dest);
    std::vector<std::string> args = {"cp", "--recursive", "kelmor://i1/s1/long/", dest.string() + "/",
                                     "--checkpoint-dir", (dir.path() / ("ckpt-" + c.name)).string()};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    auto result = run(args);
    EXPECT_EQ(result.exit_code, 0) << result.stdout_data << result.stderr_data;
    EXPECT_EQ(read_file(dest / name), "long content");
    EXPECT_EQ(testkit::names_in(dest), (std::set<std::string>{name}));
  }
}

// Devices, FIFOs and sockets in an upload source are passed over like
// links, each a skipped row that tells its kind, whichever engine plans it.
TEST_F(HostileTreesEndToEnd, SpecialFilesInASourceTreeAreSkippedRowsOfTheirKind) {
  for (const bool streamed : {false, true}) {
    const std::string label = streamed ? "streamed" : "planned";
    SCOPED_TRACE(label);
    const auto tree = dir.path() / ("special-" + label);
    write_file(tree / "a.txt", "alpha");
    std::filesystem::create_directories(tree / "sub");
    ASSERT_EQ(::mkfifo((tree / "sub" / "pipe").c_str(), 0600), 0);
    ASSERT_TRUE(testkit::make_socket_file(tree / "sock"));
    const auto report = dir.path() / ("special-" + label + "-report.csv");
    std::vector<std::string> args = {"cp", "--recursive", tree.string(), "kelmor://i1/s1/special-" + label + "/",
                                     "--report-path", report.string()};
    if (streamed) args.push_back("--no-manifest");
    auto result = run(args);
    ASSERT_EQ(result.exit_code, 0) << result.stdout_data << result.stderr_data;
    EXPECT_TRUE(has("s1", "special-" + label + "/a.txt"));
    EXPECT_FALSE(has("s1", "special-" + label + "/sub/pipe"));
    EXPECT_FALSE(has("s1", "special-" + label + "/sock"));
    std::vector<std::vector<std::string>> skipped;
    for (const auto& row : csv_rows(report)) {
      if (row.size() > 4 && row[4] == "skipped") skipped.push_back(row);
    }
    std::sort(skipped.begin(), skipped.end());
    EXPECT_EQ(skipped, (std::vector<std::vector<std::string>>{
                           {"jov-kelmor cp", "fifo", (tree / "sub" / "pipe").string(), "", "skipped", ""},
                           {"jov-kelmor cp", "socket", (tree / "sock").string(), "", "skipped", ""}}))
        << read_file(report);
  }
}

}  // namespace
}  // namespace zib::kelmor::handler
