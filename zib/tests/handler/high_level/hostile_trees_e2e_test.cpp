// Hostile local trees and keys through the built executables of both object
// sets against the loopback fake object service: links in a source tree are
// never followed or deleted through, and are reported as skipped rows.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/fake_object_service/transfer_routes.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/folder_swapper.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::jovzib::handler {
namespace hostile_trees_e2e {

namespace fs = std::filesystem;
using testkit::CliRun;
using testkit::Executable;

using testkit::read_file_text;

// Makes the parent folders first and accepts those already there, so tests can name files in any
// order without preparing the tree.
void write_file(const fs::path& path, const std::string& data) {
  fs::create_directories(path.parent_path());
  testkit::write_file_text(path, data);
}

// The rows of a report CSV whose operation and status match, by source.
std::vector<std::string> report_sources(const fs::path& report, std::string_view operation,
                                        std::string_view status) {
  // Column 1 is the operation, 2 the source and 4 the status, counted from zero.
  std::vector<std::string> sources;
  std::istringstream lines(read_file_text(report));
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> cells;
    std::stringstream row(line);
    // Splits at each comma without regard to quotes, so it suits rows whose cells hold no comma
    // themselves.
    for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
    // Five cells are needed before index 4 may be read; shorter lines are passed over.
    if (cells.size() >= 5 && cells[1] == operation && cells[4] == status) sources.push_back(cells[2]);
  }
  // Sorted so that callers can compare with a fixed list whatever order the run wrote its rows in.
  std::sort(sources.begin(), sources.end());
  return sources;
}

// The fixture is built anew for each test, but the cases of one test share its service and
// folders. That is why cases work in a folder, and where they upload under a key prefix, of their
// own: leftovers of one would otherwise satisfy or spoil the checks of the next.
class ObjectSets : public ::testing::Test {
 protected:
  ObjectSets() {
    // service_env() and configure_compat() pass the same pair to the executables, so it has to be
    // changed in all three places.
    fake.add_access_key("AKTC", "secret-tc");
    transfers = testkit::add_transfer_routes(fake);
    fake.create_bucket("dst");
  }

  // Names paired with nullopt carry no value; the others direct the run to the fake service.
  std::vector<std::pair<std::string, std::optional<std::string>>> service_env() const {
    return {{"ZIB_CONFIG_PATH", std::nullopt},    {"ZIB_CREDENTIALS_PATH", std::nullopt},
            {"ZIB_PROFILE", std::nullopt},        {"ZIB_AUTH_MODE", std::nullopt},
            {"ZIB_ENDPOINT", fake.endpoint()},    {"ZIB_REGION", fake.region()},
            {"ZIB_ACCESS_KEY", "AKTC"},           {"ZIB_SECRET_KEY", "secret-tc"},
            {"ZIB_MAX_RETRY_COUNT", "1"}};
  }

  // Runs either executable against the same home and service. The arguments are adjusted in a
  // fixed order: the check for cp looks at the first word, so it has to come before "--output
  // json" is put in front.
  CliRun run(Executable set, std::vector<std::string> args) {
    // The profile is written when the compatibility set is first used, so tests that never run it
    // skip the four config commands.
    if (set == Executable::ZibCli && !compat_configured_) configure_compat();
    testkit::CliRunOptions options;
    options.home = home.path();
    options.env = service_env();
    // The compatibility set's cp replaces what it writes: a high-risk
    // invocation that runs with --force.
    if (set == Executable::ZibCli && !args.empty() && args.front() == "cp" &&
        std::find(args.begin(), args.end(), "--force") == args.end()) {
      args.push_back("--force");
    }
    // An output format given by the caller is kept, as the listing of non-UTF-8 keys needs.
    if (std::find(args.begin(), args.end(), "--output") == args.end()) args.insert(args.begin(), {"--output", "json"});
    return testkit::run_cli(set, std::move(args), std::move(options));
  }

  // The compatibility set reads its service from its own profile.
  void configure_compat() {
    // Set before the loop because the loop calls run(), which would otherwise come back here
    // without end.
    compat_configured_ = true;
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"endpoint", fake.endpoint()},
             {"region", fake.region()},
             {"access_key_id", "AKTC"},
             {"secret_access_key", "secret-tc"}}) {
      // A fatal check leaves only this function; the run() that called it still goes on to its own
      // command.
      ASSERT_EQ(run(Executable::ZibCli, {"config", "set", name, value}).exit_code, 0) << name;
    }
  }

  // base/src holds a.txt and sub/b.txt and two links out of the tree:
  // leak.txt -> ../outside/secret.txt and leakdir -> ../outside.
  fs::path hostile_source(const std::string& name) {
    // Returns the case folder and not the source, because callers also need the outside folder
    // next to src.
    const fs::path base = work / name;
    write_file(base / "src" / "a.txt", "alpha");
    write_file(base / "src" / "sub" / "b.txt", "beta");
    // The files that must neither be sent nor deleted. Both links lead to this folder, one to a
    // file in it and one to the folder itself.
    write_file(base / "outside" / "secret.txt", "secret");
    write_file(base / "outside" / "in" / "f.txt", "f");
    // A relative target is resolved from the folder of the link, so "../outside" under src means
    // base/outside. The targets exist, so a command that followed the links would really find
    // content.
    fs::create_symlink("../outside/secret.txt", base / "src" / "leak.txt");
    fs::create_symlink("../outside", base / "src" / "leakdir");
    return base;
  }

  // Checks both sides of each link: the content behind it is as written, and the link itself is
  // still a link, even after a move has emptied the folders around it.
  static void expect_outside_untouched(const fs::path& base) {
    EXPECT_EQ(read_file_text(base / "outside" / "secret.txt"), "secret");
    EXPECT_EQ(read_file_text(base / "outside" / "in" / "f.txt"), "f");
    EXPECT_TRUE(fs::is_symlink(base / "src" / "leak.txt"));
    EXPECT_TRUE(fs::is_symlink(base / "src" / "leakdir"));
  }

  // Tests the three keys that would appear if an upload followed leak.txt, or entered leakdir and
  // then its subfolder.
  bool uploaded_anything_outside(const std::string& prefix) const {
    return fake.object("dst", prefix + "leak.txt").has_value() ||
           fake.object("dst", prefix + "leakdir/secret.txt").has_value() ||
           fake.object("dst", prefix + "leakdir/in/f.txt").has_value();
  }

  // Kept apart from the work folder, so files the executables write for themselves do not mix with
  // the trees under test.
  testkit::TempDir home;
  testkit::TempDir work;
  testkit::FakeObjectService fake;
  std::shared_ptr<testkit::TransferRouteState> transfers;

 private:
  // Belongs to the fixture, as the profile does: a new test has a new home and must write its
  // profile again.
  bool compat_configured_ = false;
};

// Runs copy, move and sync, uploading and local, through the same tree. Skipped links are no
// failure, so each case ends with exit 0, two skipped rows and the ordinary files delivered.
TEST_F(ObjectSets, LinksInASourceTreeAreNeitherFollowedNorDeletedThrough) {
  struct Case {
    std::string name;
    Executable set;
    std::vector<std::string> args;  // after the source; the destination is "{dest}"
    // Set for moves, which need --force and --confirm and after which the ordinary source files
    // must be gone.
    bool moves = false;
  };
  const std::vector<Case> cases = {
      {"mv-up", Executable::JovZibCli, {"mv", "{src}", "zib://dst/mv-up/", "--recursive"}, true},
      {"mv-up-streamed", Executable::JovZibCli, {"mv", "{src}", "zib://dst/mv-s/", "--recursive", "--no-manifest"}, true},
      {"mv-compat", Executable::ZibCli, {"mv", "{src}", "zib://dst/mv-c/", "--recursive"}, true},
      {"mv-local", Executable::JovZibCli, {"mv", "{src}", "{base}/moved", "--recursive"}, true},
      {"cp-up", Executable::JovZibCli, {"cp", "{src}", "zib://dst/cp-up/", "--recursive"}, false},
      {"cp-up-streamed", Executable::JovZibCli, {"cp", "{src}", "zib://dst/cp-s/", "--recursive", "--no-manifest"}, false},
      {"cp-local", Executable::JovZibCli, {"cp", "{src}", "{base}/copied", "--recursive"}, false},
      {"sync-up", Executable::JovZibCli, {"sync", "{src}", "zib://dst/sync-up/"}, false},
      {"sync-local", Executable::JovZibCli, {"sync", "{src}", "{base}/mirror"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path base = hostile_source(c.name);
    // The closing slash makes the expected report entries simple joins, such as source +
    // "leak.txt".
    const std::string source = (base / "src").string() + "/";
    std::vector<std::string> args;
    // Taken by value, because the placeholders are replaced in the copy and the table stays as it
    // is.
    for (std::string arg : c.args) {
      if (arg == "{src}") arg = source;
      // 6 is the length of "{base}"; the rest of the argument, such as "/moved", is kept.
      if (const auto at = arg.find("{base}"); at != std::string::npos) arg.replace(at, 6, base.string());
      args.push_back(arg);
    }
    // --confirm has to repeat the source as given, closing slash included, so the same string is
    // used for both.
    if (c.moves) args.insert(args.end(), {"--force", "--confirm", source});
    const CliRun result = run(c.set, args);
    ASSERT_EQ(result.exit_code, 0) << result.stdout_data << result.stderr_data;
    // Comes right after the exit code check, so damage outside the tree is reported whatever the
    // report looks like.
    expect_outside_untouched(base);

    const auto printed = nlohmann::json::parse(result.stdout_data, nullptr, false);
    ASSERT_TRUE(printed["data"]["report_path"].is_string()) << result.stdout_data;
    const fs::path report = printed["data"]["report_path"].get<std::string>();
    // leak.txt sorts before leakdir because "." precedes "d". The linked folder gives one row of
    // its own and none for the files behind it.
    EXPECT_EQ(report_sources(report, "symlink", "skipped"),
              (std::vector<std::string>{source + "leak.txt", source + "leakdir"}))
        << read_file_text(report);
    // The summary must agree with the report: two links, two skipped.
    EXPECT_EQ(printed["data"]["skipped"], 2) << result.stdout_data;

    // The arguments are verb, source, destination, so index 2 is the destination with its
    // placeholder already replaced.
    const std::string destination = args[2];
    if (destination.starts_with("zib://dst/")) {
      const std::string prefix = destination.substr(10);
      EXPECT_EQ(fake.object("dst", prefix + "sub/b.txt"), "beta");
      EXPECT_FALSE(uploaded_anything_outside(prefix));
    } else {
      EXPECT_EQ(read_file_text(fs::path(destination) / "sub" / "b.txt"), "beta");
      // symlink_status looks at the entry itself. A plain exists() follows links and would miss a
      // copied link whose target is absent.
      EXPECT_FALSE(fs::exists(fs::symlink_status(fs::path(destination) / "leak.txt")));
      EXPECT_FALSE(fs::exists(fs::symlink_status(fs::path(destination) / "leakdir")));
    }
    // Proves that the move really deleted its source, so the untouched links above are not just
    // the result of a move that removed nothing.
    if (c.moves) { EXPECT_FALSE(fs::exists(base / "src" / "a.txt")); }
  }
}

// The destination already holds a link named good, and one of the two objects would land below it.
// That one is refused and the other still arrives.
TEST_F(ObjectSets, DownloadsNeverWriteThroughAFolderLinkInTheDestination) {
  fake.put_object("bkt", "t/good/ok.txt", "through the link");
  fake.put_object("bkt", "t/fine.txt", "fine");
  struct Case {
    std::string name;
    Executable set;
    std::vector<std::string> args;  // "{dest}" stands for the destination folder
    // The source expected in the report for the refused item; "{local}" is filled in below for the
    // case that copies from a folder.
    std::string refused_source;
  };
  const std::vector<Case> cases = {
      {"cp", Executable::JovZibCli, {"cp", "zib://bkt/t/", "{dest}", "--recursive"}, "zib://bkt/t/good/ok.txt"},
      {"cp-streamed", Executable::JovZibCli, {"cp", "zib://bkt/t/", "{dest}", "--recursive", "--no-manifest"},
       "zib://bkt/t/good/ok.txt"},
      {"cp-compat", Executable::ZibCli, {"cp", "zib://bkt/t/", "{dest}", "--recursive"}, "zib://bkt/t/good/ok.txt"},
      {"sync", Executable::JovZibCli, {"sync", "zib://bkt/t/", "{dest}"}, "zib://bkt/t/good/ok.txt"},
      {"cp-local", Executable::JovZibCli, {"cp", "{local}", "{dest}", "--recursive"}, "{local}good/ok.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path base = work / ("down-" + c.name);
    const fs::path dest = base / "dest";
    const std::string local = (base / "local").string() + "/";
    // The same two files as the remote objects, so the local copy meets the same link under the
    // same relative names.
    write_file(base / "local" / "good" / "ok.txt", "through the link");
    write_file(base / "local" / "fine.txt", "fine");
    fs::create_directories(dest);
    fs::create_directories(base / "outside");
    // Resolved from dest, this leads to base/outside, an existing folder into which a careless
    // write would succeed.
    fs::create_directory_symlink("../outside", dest / "good");
    std::vector<std::string> args;
    for (std::string arg : c.args) {
      // These placeholders stand for whole arguments, so they are compared and not searched for.
      if (arg == "{dest}") arg = dest.string() + "/";
      if (arg == "{local}") arg = local;
      args.push_back(arg);
    }
    const CliRun result = run(c.set, args);
    // Exit 1 stands for a run that finished with a failed item, not for one that stopped at it.
    EXPECT_EQ(result.exit_code, 1) << result.stdout_data << result.stderr_data;
    EXPECT_FALSE(fs::exists(base / "outside" / "ok.txt"));
    // The link must also not be replaced by a real folder to make room for the file.
    EXPECT_TRUE(fs::is_symlink(dest / "good"));
    EXPECT_EQ(read_file_text(dest / "fine.txt"), "fine");
    const auto printed = nlohmann::json::parse(result.stdout_data, nullptr, false);
    ASSERT_TRUE(printed["data"]["report_path"].is_string()) << result.stdout_data;
    const fs::path report = printed["data"]["report_path"].get<std::string>();
    std::string refused = c.refused_source;
    // 7 is the length of "{local}"; the inserted path ends in a slash, so "{local}good/ok.txt"
    // becomes a proper file path.
    if (const auto at = refused.find("{local}"); at != std::string::npos) refused.replace(at, 7, local);
    const std::string text = read_file_text(report);
    EXPECT_NE(text.find(refused), std::string::npos) << text;
    // The reason is checked along with the source, so a failure of another kind does not pass for
    // the refusal.
    EXPECT_NE(text.find("refusing to write through the symbolic link"), std::string::npos) << text;
  }
}

// (A key whose ".." climbs out of the prefix is refused with the listing,
// straying_listing_e2e_test.cpp.)
TEST_F(ObjectSets, AnUnsafeKeyInARecursiveDownloadIsAFailedRowAndTheOthersGoOn) {
  fake.put_object("bkt", "u/ok.txt", "ok");
  // The empty segment between the two slashes has no counterpart on disk, where a//x and a/x are
  // the same path. Saving it would put the file under a name that belongs to another key.
  fake.put_object("bkt", "u/a//empty-segment.txt", "evil");
  struct Case {
    std::string name;
    Executable set;
    std::vector<std::string> args;
  };
  const std::vector<Case> cases = {
      {"cp", Executable::JovZibCli, {"cp", "zib://bkt/u/", "{dest}", "--recursive"}},
      {"cp-streamed", Executable::JovZibCli, {"cp", "zib://bkt/u/", "{dest}", "--recursive", "--no-manifest"}},
      {"cp-compat", Executable::ZibCli, {"cp", "zib://bkt/u/", "{dest}", "--recursive"}},
      {"sync", Executable::JovZibCli, {"sync", "zib://bkt/u/", "{dest}"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path base = work / ("unsafe-" + c.name);
    // Not created here, so the download has to make both missing levels.
    const fs::path dest = base / "deep" / "dest";
    std::vector<std::string> args;
    for (std::string arg : c.args) args.push_back(arg == "{dest}" ? dest.string() : arg);
    const CliRun result = run(c.set, args);
    EXPECT_EQ(result.exit_code, 1) << result.stdout_data << result.stderr_data;
    EXPECT_EQ(read_file_text(dest / "ok.txt"), "ok");
    // The path the key would collapse to must stay absent.
    EXPECT_FALSE(fs::exists(dest / "a" / "empty-segment.txt"));
    const auto printed = nlohmann::json::parse(result.stdout_data, nullptr, false);
    ASSERT_TRUE(printed["data"]["report_path"].is_string()) << result.stdout_data;
    const fs::path report = printed["data"]["report_path"].get<std::string>();
    // The same transfer is reported as sync-copy by sync and as download by cp.
    const auto failed = report_sources(report, c.name == "sync" ? "sync-copy" : "download", "failed");
    // The report keeps the key with its double slash, so the row names the object as it is stored.
    EXPECT_EQ(failed, (std::vector<std::string>{"zib://bkt/u/a//empty-segment.txt"})) << read_file_text(report);
  }
}

TEST_F(ObjectSets, ListedKeysThatAreNotUtf8KeepTheirBytes) {
  // The bytes 0xff and 0xfe occur nowhere in valid UTF-8. The two keys differ in that byte alone,
  // so replacing it would make them one.
  fake.put_object("bkt", "n/a\xff.txt", "one");
  fake.put_object("bkt", "n/a\xfe.txt", "two");
  fake.put_object("bkt", "n/plain.txt", "plain");
  for (const Executable set : {Executable::JovZibCli, Executable::ZibCli}) {
    // Gives each executable its own keys and folder, so the second run cannot pass on what the
    // first one wrote.
    const std::string prefix = set == Executable::ZibCli ? "compat/" : "public/";
    SCOPED_TRACE(prefix);
    // Between buckets each key is asked for, and written, byte for byte.
    CliRun result = run(set, {"cp", "zib://bkt/n/", "zib://dst/" + prefix, "--recursive"});
    EXPECT_EQ(result.exit_code, 0) << result.stdout_data << result.stderr_data;
    EXPECT_EQ(fake.object("dst", prefix + "a\xff.txt"), "one");
    EXPECT_EQ(fake.object("dst", prefix + "a\xfe.txt"), "two");
    // These three bytes encode U+FFFD, the replacement character; a key with them would mean that
    // the name was converted on its way.
    EXPECT_FALSE(fake.object("dst", prefix + "a\xef\xbf\xbd.txt"));

    // Down to a folder such a key has no faithful name: a failed row each.
    const fs::path dest = work / ("names-" + prefix);
    result = run(set, {"cp", "zib://bkt/n/", dest.string(), "--recursive"});
    EXPECT_EQ(result.exit_code, 1) << result.stdout_data << result.stderr_data;
    // Neither a replaced nor an escaped form of the two names may appear on disk next to the good
    // file.
    EXPECT_EQ(testkit::names_in(dest), (std::set<std::string>{"plain.txt"}));
    const auto printed = nlohmann::json::parse(result.stdout_data, nullptr, false);
    ASSERT_TRUE(printed["data"]["report_path"].is_string()) << result.stdout_data;
    const std::string report = read_file_text(printed["data"]["report_path"].get<std::string>());
    // The report carries the original byte, so the failed key can still be identified exactly.
    EXPECT_NE(report.find("zib://bkt/n/a\xff.txt"), std::string::npos) << report;
    EXPECT_NE(report.find("not valid UTF-8"), std::string::npos) << report;
  }
  // Shown, the bytes are replaced in every output format, and the listing
  // still reads and prints.
  for (const std::string format : {"json", "table", "csv", "yaml", "xml", "markdown"}) {
    const CliRun listed = run(Executable::JovZibCli, {"ls", "zib://bkt/n/", "--output", format});
    EXPECT_EQ(listed.exit_code, 0) << format << listed.stdout_data << listed.stderr_data;
    EXPECT_NE(listed.stdout_data.find("plain.txt"), std::string::npos) << format << listed.stdout_data;
  }
  // A recursive delete removes exactly the listed keys.
  const CliRun removed = run(Executable::JovZibCli, {"rm", "zib://bkt/n/", "--recursive", "--force", "--confirm",
                                                     "zib://bkt/n/"});
  EXPECT_EQ(removed.exit_code, 0) << removed.stdout_data << removed.stderr_data;
  EXPECT_FALSE(fake.object("bkt", "n/a\xff.txt"));
  EXPECT_FALSE(fake.object("bkt", "n/a\xfe.txt"));
}

// A folder of the destination flipped between a real folder and a link to
// a folder outside while a recursive download runs: whatever the moment,
// no file is created, replaced or left outside. Each run gives the swap
// many chances (every file of the folder is a companion file created,
// written and renamed, or a data file and its markers), and the runs go on
// until enough have passed.
TEST_F(ObjectSets, AFolderSwappedForALinkDuringADownloadNeverCarriesAWriteOutside) {
  // Forty files, f100 to f139, below the folder that will be swapped; each gives the race further
  // moments to go wrong.
  for (int i = 0; i < 40; ++i) {
    const std::string name = "f" + std::to_string(100 + i);
    fake.put_object("bkt", "r/sub/" + name, "remote " + name);
  }
  struct Case {
    std::string name;
    Executable set;
    std::vector<std::string> extra;
  };
  // The second case sets the checkpoint threshold to 1, which the 11-byte bodies exceed, to take
  // the ranged path with its data file and markers.
  const std::vector<Case> cases = {
      {"cp", Executable::JovZibCli, {}},
      {"cp-ranged", Executable::JovZibCli, {"--checkpoint", "--checkpoint-threshold", "1"}},
      {"cp-compat", Executable::ZibCli, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int round = 0; round < 3; ++round) {
      const fs::path base = work / ("swap-" + c.name + "-" + std::to_string(round));
      const fs::path dest = base / "D";
      const fs::path outside = base / "outside";
      // Bears the same name as the first remote file. A rename through the link would replace it,
      // which shows as changed content, while any other stray file shows as an extra name.
      write_file(outside / "f100", "precious");
      fs::create_directories(dest / "sub");
      std::vector<std::string> args = {"cp", "zib://bkt/r/", dest.string() + "/", "--recursive"};
      args.insert(args.end(), c.extra.begin(), c.extra.end());
      // Declared outside the block so that it outlives the swapper.
      CliRun result;
      {
        // Lives only as long as the block. The checks after it must not run while the folder is
        // still being flipped.
        testkit::FolderSwapper swapper(dest / "sub", outside);
        result = run(c.set, args);
      }
      // Timing decides whether single files are refused, so both a clean finish and one with
      // failed items are accepted.
      EXPECT_TRUE(result.exit_code == 0 || result.exit_code == 1) << result.stdout_data << result.stderr_data;
      // Fatal, so the first bad round stops the test with its folder and number named.
      ASSERT_EQ(testkit::names_in(outside), (std::set<std::string>{"f100"})) << "round " << round;
      ASSERT_EQ(read_file_text(outside / "f100"), "precious") << "round " << round;
    }
  }
}

// A source folder flipped between a real folder and a link to a folder
// outside while a recursive upload, move or upward sync runs: no byte of a
// file outside is ever sent, and a move never removes a file outside.
TEST_F(ObjectSets, AFolderSwappedForALinkDuringAnUploadNeverSendsOrRemovesAFileOutside) {
  // The verb is kept apart from the case name, because two cases run mv and differ in the
  // --no-manifest added for one of them.
  struct Case {
    std::string name;
    Executable set;
    std::string verb;
  };
  const std::vector<Case> cases = {
      {"cp", Executable::JovZibCli, "cp"},
      {"cp-compat", Executable::ZibCli, "cp"},
      {"mv", Executable::JovZibCli, "mv"},
      {"mv-streamed", Executable::JovZibCli, "mv"},
      {"sync", Executable::JovZibCli, "sync"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int round = 0; round < 3; ++round) {
      const fs::path base = work / ("upswap-" + c.name + "-" + std::to_string(round));
      const std::string prefix = "up-" + c.name + "-" + std::to_string(round) + "/";
      std::vector<std::string> names;
      for (int i = 0; i < 40; ++i) names.push_back("f" + std::to_string(100 + i));
      for (const auto& name : names) {
        // Inside and outside share their file names but not their text, so the first word of an
        // uploaded object tells which of the two was read.
        write_file(base / "src" / "sub" / name, "local " + name);
        write_file(base / "outside" / name, "secret " + name);
      }
      const std::string source = (base / "src").string() + "/";
      std::vector<std::string> args = {c.verb, source, "zib://dst/" + prefix};
      // sync walks a tree by itself and is the one verb here that is not given --recursive.
      if (c.verb != "sync") args.push_back("--recursive");
      if (c.verb == "mv") args.insert(args.end(), {"--force", "--confirm", source});
      if (c.name == "mv-streamed") args.push_back("--no-manifest");
      CliRun result;
      {
        testkit::FolderSwapper swapper(base / "src" / "sub", base / "outside");
        result = run(c.set, args);
      }
      EXPECT_TRUE(result.exit_code == 0 || result.exit_code == 1) << result.stdout_data << result.stderr_data;
      for (const auto& name : names) {
        // The object may be missing when its file was refused during a swap. If it did arrive, it
        // must hold the local text.
        const auto sent = fake.object("dst", prefix + "sub/" + name);
        if (sent) {
          ASSERT_EQ(*sent, "local " + name) << "round " << round;
        }
        // Covers the move cases: deleting through the link would remove the outside file of the
        // same name, and reading it would no longer give this text.
        ASSERT_EQ(read_file_text(base / "outside" / name), "secret " + name) << "round " << round;
      }
    }
  }
}

// Every folder below `root`, found without following a link.
std::set<std::string> folders_below(const fs::path& root) {
  std::set<std::string> folders;
  std::error_code ec;
  // The iterator does not enter linked folders by default. Errors end the loop instead of
  // throwing, so an unreadable tree gives a shorter set, which then differs from the expected one.
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    // is_directory follows links, so the second test is needed to leave out a link that leads to a
    // folder.
    if (it->is_directory(ec) && !it->is_symlink(ec)) folders.insert(it->path().lexically_relative(root).string());
  }
  return folders;
}

// A source folder flipped between a real folder and a link to a tree of
// empty folders outside while a recursive move runs and then removes the
// folders it emptied: whatever the moment, no folder outside is removed.
TEST_F(ObjectSets, AFolderSwappedForALinkWhileAMoveRemovesEmptiedFoldersNeverRemovesAFolderOutside) {
  // Here the danger is the clean-up after the transfer: removing an emptied folder by its path
  // could hit the outside folder of the same name while the link is in place.
  struct Case {
    std::string name;
    Executable set;
    bool local = true;
    std::vector<std::string> extra;
  };
  const std::vector<Case> cases = {
      {"local", Executable::JovZibCli, true, {}},
      {"local-compat", Executable::ZibCli, true, {}},
      {"up", Executable::JovZibCli, false, {}},
      {"up-streamed", Executable::JovZibCli, false, {"--no-manifest"}},
  };
  // Lists each level, parents too, in the form folders_below() returns, so one set both builds the
  // tree and checks it.
  const std::set<std::string> outside_folders = {"e1", "e1/x", "e2", "e2/y", "e2/y/z", "e3"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A round holds one file and few folders and gives the swap little time, so this test takes a
    // hundred rounds where the file tests take three.
    for (int round = 0; round < 100; ++round) {
      const std::string label = "prune-" + c.name + "-" + std::to_string(round);
      const fs::path base = work / label;
      const fs::path outside = base / "outside";
      for (const auto& folder : outside_folders) fs::create_directories(outside / folder);
      // The one file to move; without it the source would hold nothing but folders.
      write_file(base / "src" / "sub" / "f.txt", "moved");
      // Making these three paths also makes e1, e2 and e2/y, so the names match the outside tree
      // exactly. The outside folders are empty at their ends, so a wrong removal would succeed and
      // be seen.
      for (const std::string folder : {"e1/x", "e2/y/z", "e3"}) fs::create_directories(base / "src" / "sub" / folder);
      const std::string source = (base / "src").string() + "/";
      const std::string destination = c.local ? (base / "dst").string() + "/" : "zib://dst/" + label + "/";
      std::vector<std::string> args = {"mv", source, destination, "--recursive", "--force", "--confirm", source};
      args.insert(args.end(), c.extra.begin(), c.extra.end());
      CliRun result;
      {
        // Ends with the block, before the outside tree is read.
        testkit::FolderSwapper swapper(base / "src" / "sub", outside);
        result = run(c.set, args);
      }
      // A walk that meets the tree changing under it may end the run with
      // an error; the run still ends by itself.
      EXPECT_TRUE(result.exit_code >= 0 && result.exit_code < 128) << result.stdout_data << result.stderr_data;
      ASSERT_EQ(folders_below(outside), outside_folders) << "round " << round;
    }
  }
}

// A moved source replaced by another file after its upload and before its
// delete is kept, with a failed delete row: only the file that was sent
// is removed.
TEST_F(ObjectSets, AMovedSourceReplacedAfterItsUploadIsKept) {
  // Both ways of moving a tree are covered, with a manifest and with --no-manifest, because the
  // check before the delete must hold in each.
  for (const bool streamed : {false, true}) {
    const std::string label = streamed ? "streamed" : "planned";
    SCOPED_TRACE(label);
    const fs::path base = work / ("replaced-" + label);
    const std::string prefix = "replaced-" + label + "/";
    write_file(base / "src" / "sub" / "kept.txt", "sent");
    write_file(base / "src" / "sub" / "other.txt", "other");
    const fs::path replaced = base / "src" / "sub" / "kept.txt";
    // Called while the fake handles a request, which is the point between sending the file and
    // deleting it. A swap made before the run would merely upload the new text.
    fake.observe_requests([&](const testkit::ObjectRequest& request) {
      // Reacts to the upload of kept.txt alone, so other.txt stays as it was and is moved
      // normally.
      if (request.received.method != "PUT" || request.key != prefix + "sub/kept.txt") return;
      // Written beside src, so the walk does not meet it as a further source file. The rename then
      // puts a different file under the old path in one step.
      const fs::path fresh = base / "fresh";
      testkit::write_file_text(fresh, "written after the send");
      fs::rename(fresh, replaced);
    });
    const std::string source = (base / "src").string() + "/";
    std::vector<std::string> args = {"mv", source, "zib://dst/" + prefix, "--recursive", "--force", "--confirm", source};
    if (streamed) args.push_back("--no-manifest");
    const CliRun result = run(Executable::JovZibCli, args);
    // The observer holds references to locals of this loop pass, so it is removed before they go
    // out of scope.
    fake.observe_requests({});
    EXPECT_EQ(result.exit_code, 1) << result.stdout_data << result.stderr_data;
    // The three results belong together: the stored object has the old text, the new file is still
    // on disk, and the exit code reports the delete that was not done.
    EXPECT_EQ(fake.object("dst", prefix + "sub/kept.txt"), std::optional<std::string>("sent"));
    EXPECT_EQ(read_file_text(replaced), "written after the send");
    // The neighbour was not replaced, so its move completes in spite of the failed row.
    EXPECT_FALSE(fs::exists(base / "src" / "sub" / "other.txt"));
    EXPECT_NE(result.stderr_data.find("no longer the file that was sent"), std::string::npos) << result.stderr_data;
  }
}

// A single moved file replaced by another after its upload is kept, and the
// move fails: only the file that was sent is removed.
TEST_F(ObjectSets, ASingleMovedFileReplacedAfterItsUploadIsKept) {
  // The move of a single file is checked with both executables, next to the recursive moves tested
  // above.
  for (const Executable set : {Executable::JovZibCli, Executable::ZibCli}) {
    const std::string label(testkit::executable_name(set));
    SCOPED_TRACE(label);
    const fs::path base = work / ("single-replaced-" + label);
    const std::string key = "single-replaced-" + label + "/kept.txt";
    write_file(base / "kept.txt", "sent");
    write_file(base / "neighbour.txt", "neighbour");
    const fs::path replaced = base / "kept.txt";
    // The key is compared in full, because one file is moved to exactly this key.
    fake.observe_requests([&](const testkit::ObjectRequest& request) {
      if (request.received.method != "PUT" || request.key != key) return;
      const fs::path fresh = base / "fresh";
      testkit::write_file_text(fresh, "written after the send");
      fs::rename(fresh, replaced);
    });
    // The destination names the key itself and there is no --recursive; --confirm repeats the path
    // of the file.
    const CliRun result =
        run(set, {"mv", replaced.string(), "zib://dst/" + key, "--force", "--confirm", replaced.string()});
    fake.observe_requests({});
    // Any failing code is accepted here, while the recursive move is held to exit 1 for its failed
    // row.
    EXPECT_NE(result.exit_code, 0) << result.stdout_data << result.stderr_data;
    EXPECT_EQ(fake.object("dst", key), std::optional<std::string>("sent"));
    EXPECT_EQ(read_file_text(replaced), "written after the send");
    // A file in the same folder that was never named must not be touched by the move.
    EXPECT_EQ(read_file_text(base / "neighbour.txt"), "neighbour");
    EXPECT_NE(result.stderr_data.find("no longer the file that was sent"), std::string::npos) << result.stderr_data;
  }
}

// A legal name of up to 255 bytes downloads, whole or by ranges, though its
// companion files' names would pass the limit: they take a shorter name.
TEST_F(ObjectSets, ALongLegalNameDownloadsAndLeavesNothingBeside) {
  // 250 bytes leave five below the limit of 255, too few for a companion file that appends a
  // longer ending to the full name.
  const std::string name(250, 'n');
  fake.put_object("bkt", "long/" + name, "long content");
  struct Case {
    std::string name;
    Executable set;
    std::vector<std::string> extra;
  };
  const std::vector<Case> cases = {
      {"cp", Executable::JovZibCli, {}},
      {"cp-ranged", Executable::JovZibCli, {"--checkpoint", "--checkpoint-threshold", "1"}},
      {"cp-compat", Executable::ZibCli, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The name is reached in two ways: given as the target path for one object, or taken from the
    // key in a recursive copy.
    for (const bool recursive : {false, true}) {
      const fs::path dest = work / ("long-" + c.name + (recursive ? "-tree" : "-one"));
      fs::create_directories(dest);
      std::vector<std::string> args = recursive
                                          ? std::vector<std::string>{"cp", "zib://bkt/long/", dest.string(), "--recursive"}
                                          : std::vector<std::string>{"cp", "zib://bkt/long/" + name, (dest / name).string()};
      args.insert(args.end(), c.extra.begin(), c.extra.end());
      const CliRun result = run(c.set, args);
      EXPECT_EQ(result.exit_code, 0) << result.stdout_data << result.stderr_data;
      EXPECT_EQ(read_file_text(dest / name), "long content");
      // The folder may hold the finished file and nothing else, so a companion left behind under
      // its shorter name is caught too.
      EXPECT_EQ(testkit::names_in(dest), (std::set<std::string>{name}));
    }
  }
}

// Devices, FIFOs and sockets in a source tree are passed over like links,
// each a skipped row that tells its kind.
TEST_F(ObjectSets, SpecialFilesInASourceTreeAreSkippedRowsOfTheirKind) {
  // The verb and the source are added in the loop, so args begins with the destination.
  struct Case {
    std::string name;
    Executable set;
    std::vector<std::string> args;  // after the source; "{base}" stands for the case's folder
  };
  const std::vector<Case> cases = {
      {"cp", Executable::JovZibCli, {"zib://dst/special/", "--recursive"}},
      {"cp-streamed", Executable::JovZibCli, {"zib://dst/special-s/", "--recursive", "--no-manifest"}},
      {"cp-compat", Executable::ZibCli, {"zib://dst/special-compat/", "--recursive"}},
      {"cp-local", Executable::JovZibCli, {"{base}/copied", "--recursive"}},
      {"sync", Executable::JovZibCli, {"zib://dst/special-sync/"}},
      {"sync-local", Executable::JovZibCli, {"{base}/mirror"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path base = work / ("special-" + c.name);
    write_file(base / "src" / "a.txt", "alpha");
    fs::create_directories(base / "src" / "sub");
    // Opening a FIFO for reading waits for a writer, so a command that treated it as a file could
    // hang instead of failing.
    ASSERT_EQ(::mkfifo((base / "src" / "sub" / "pipe").c_str(), 0600), 0);
    // The socket lies at the top of the tree and the FIFO one level down, so both depths of the
    // walk are covered.
    ASSERT_TRUE(testkit::make_socket_file(base / "src" / "sock"));

    const std::string source = (base / "src").string() + "/";
    // The verb comes from the case name: names that begin with "sync" run sync, the others cp.
    std::vector<std::string> args = {c.name.starts_with("sync") ? "sync" : "cp", source};
    for (std::string arg : c.args) {
      if (const auto at = arg.find("{base}"); at != std::string::npos) arg.replace(at, 6, base.string());
      args.push_back(arg);
    }
    const CliRun result = run(c.set, args);
    ASSERT_EQ(result.exit_code, 0) << result.stdout_data << result.stderr_data;
    const auto printed = nlohmann::json::parse(result.stdout_data, nullptr, false);
    ASSERT_TRUE(printed["data"]["report_path"].is_string()) << result.stdout_data;
    const fs::path report = printed["data"]["report_path"].get<std::string>();
    // The operation column carries the kind of the entry, which is what tells these rows from
    // those of links.
    EXPECT_EQ(report_sources(report, "fifo", "skipped"), (std::vector<std::string>{source + "sub/pipe"}))
        << read_file_text(report);
    EXPECT_EQ(report_sources(report, "socket", "skipped"), (std::vector<std::string>{source + "sock"}))
        << read_file_text(report);
    // Neither entry may be filed under the kind used for links.
    EXPECT_TRUE(report_sources(report, "symlink", "skipped").empty()) << read_file_text(report);
    EXPECT_EQ(printed["data"]["skipped"], 2) << result.stdout_data;
    // The manifest is checked only when the run printed a path for one, since the streamed case
    // asks for none.
    if (printed["data"]["manifest_path"].is_string()) {
      const std::string manifest = read_file_text(printed["data"]["manifest_path"].get<std::string>());
      EXPECT_NE(manifest.find("fifo"), std::string::npos) << manifest;
      EXPECT_NE(manifest.find("socket"), std::string::npos) << manifest;
      EXPECT_EQ(manifest.find("symlink"), std::string::npos) << manifest;
    }
    const std::string destination = args[2];
    if (destination.starts_with("zib://dst/")) {
      const std::string prefix = destination.substr(10);
      EXPECT_EQ(fake.object("dst", prefix + "a.txt"), "alpha");
      EXPECT_FALSE(fake.object("dst", prefix + "sub/pipe"));
      EXPECT_FALSE(fake.object("dst", prefix + "sock"));
    } else {
      EXPECT_EQ(read_file_text(fs::path(destination) / "a.txt"), "alpha");
      // Looks at the entry itself, so a FIFO, socket or link made in the copy would be found
      // without being opened.
      EXPECT_FALSE(fs::exists(fs::symlink_status(fs::path(destination) / "sub" / "pipe")));
      EXPECT_FALSE(fs::exists(fs::symlink_status(fs::path(destination) / "sock")));
    }
  }
}

}  // namespace hostile_trees_e2e
}  // namespace zib::jovzib::handler
