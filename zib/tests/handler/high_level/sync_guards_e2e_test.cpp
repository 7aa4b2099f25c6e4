// The guards around sync and the transfers through the built executables
// against the loopback fake object service: a sync --delete whose source
// lists nothing, local paths that climb out through "..", and the impact a
// dry run of sync lists from its source.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "testkit/fake_object_service/transfer_routes.hpp"
#include "zib/tests/handler/high_level/object_cli_fixture.hpp"

namespace zib::jovzib::handler::sync_guards_e2e {
namespace {

namespace fs = std::filesystem;
using object_cli_test::ObjectCli;
using testkit::CliRun;
using testkit::Executable;

// A file that cannot be opened reads as an empty string, so comparing with non-empty text also
// fails when the file is missing. Binary mode keeps line ends as they are.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Missing parent folders are created first, since opening the stream would fail without them. The
// temporary stream closes at the end of its statement, so the data is on disk before a command is
// run.
void write_file(const fs::path& path, const std::string& data) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << data;
}

// The fake service with the transfer routes, and a work folder whose
// "inside" sub-folder is where the commands run, so "../outside" climbs out.
struct GuardedService {
  GuardedService() {
    transfers = testkit::add_transfer_routes(cli.fake);
    // "alpha" and "beta!" are five bytes each. The dry-run test counts on these two objects and
    // their ten bytes, so a change here must be carried over to its table.
    cli.fake.put_object("photos", "synctest/a.txt", "alpha");
    cli.fake.put_object("photos", "synctest/sub/b.txt", "beta!");
    cli.fake.put_object("photos", "u/kept.txt", "kept");
    fs::create_directories(inside());
  }

  fs::path inside() const { return work.path() / "inside"; }

  // Takes the arguments by value so that the JSON option can be put in front without touching the
  // caller's list. Relative paths in the arguments resolve against inside(), which the constructor
  // has to create beforehand.
  CliRun run(std::vector<std::string> args, Executable which = Executable::JovZibCli) const {
    testkit::CliRunOptions options;
    options.home = cli.home.path();
    options.env = cli.environment();
    options.working_directory = inside();
    args.insert(args.begin(), {"--output", "json"});
    return testkit::run_cli(which, std::move(args), std::move(options));
  }

  // Looks at the requests the fake service received, so it also notices a delete whose effect on
  // the stored objects would be hard to see.
  std::size_t deletes() const { return cli.requests_of("DELETE").size(); }

  ObjectCli cli;
  testkit::TempDir work;
  std::shared_ptr<testkit::TransferRouteState> transfers;
};

// If the run printed no envelope with a message, the raw standard error is returned instead, and a
// failing comparison shows what really came out.
std::string error_message(const CliRun& run) {
  const auto error = ObjectCli::error_of(run);
  return error.is_object() && error.contains("message") ? error["message"].get<std::string>() : run.stderr_data;
}

// "synctets" is a misspelling of the seeded "synctest", so the source lists no object and, for a
// plain mirror, everything at the destination would count as surplus. --force and --confirm are
// both given, which means the refusal cannot come from a missing confirmation.
TEST(SyncGuardsE2e, SyncDeleteFromASourceThatListsNothingLeavesTheDestinationAlone) {
  GuardedService service;
  const fs::path target = service.inside() / "target";
  write_file(target / "mine.txt", "precious");
  write_file(target / "deep" / "notes.txt", "mine too");
  struct Case {
    std::string destination;
    Executable which;
    std::string shown;  // the command and rm as the set names them
  };
  // Covers a local and a bucket destination for one set, and the local one again for the other,
  // whose message must carry its own word.
  const std::vector<Case> cases = {
      {target.string(), Executable::JovZibCli, "jov-zib"},
      {"zib://photos/u/", Executable::JovZibCli, "jov-zib"},
      {target.string(), Executable::ZibCli, "zib"},
  };
  for (const auto& c : cases) {
    const CliRun run = service.run(
        {"sync", "zib://photos/synctets", c.destination, "--delete", "--force", "--confirm", c.destination}, c.which);
    EXPECT_EQ(run.exit_code, 6) << c.destination << run.stdout_data << run.stderr_data;
    EXPECT_TRUE(run.stdout_data.empty()) << run.stdout_data;
    const std::string message = error_message(run);
    // The message must name the source as typed, which lets the user spot the typo, and the next
    // check wants it to point to rm for a wanted deletion.
    EXPECT_NE(message.find(c.shown + " sync --delete refused: the source zib://photos/synctets lists no object"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("use " + c.shown + " rm"), std::string::npos) << message;
  }
  // Checked after all three refusals, so a loss caused by one of them shows here. The nested file
  // proves that sub-folders were spared too.
  EXPECT_EQ(read_file(target / "mine.txt"), "precious");
  EXPECT_EQ(read_file(target / "deep" / "notes.txt"), "mine too");
  EXPECT_EQ(service.cli.fake.object("photos", "u/kept.txt"), "kept");
  EXPECT_EQ(service.deletes(), 0u);

  // Spelled right, the same command copies and deletes the extras.
  const CliRun spelled = service.run(
      {"sync", "zib://photos/synctest", target.string(), "--delete", "--force", "--confirm", target.string()});
  // The counterpart to the refusals: with a source that lists objects the same options do delete,
  // so the guard depends on the empty listing and not on --delete itself.
  ASSERT_EQ(spelled.exit_code, 0) << spelled.stdout_data << spelled.stderr_data;
  EXPECT_EQ(read_file(target / "sub" / "b.txt"), "beta!");
  EXPECT_FALSE(fs::exists(target / "mine.txt"));
}

// Takes the same commands through three stages: without options, with --force alone, and with both
// --force and --confirm. The first two must be refused and change nothing; the third must do the
// transfer.
TEST(SyncGuardsE2e, PathsClimbingOutNeedForceAndConfirmWithoutATerminal) {
  GuardedService service;
  write_file(service.work.path() / "outside" / "a.txt", "outside file");
  write_file(service.work.path() / "outside" / "tree" / "t.txt", "tree file");
  struct Case {
    std::vector<std::string> command;
    std::string target;
    std::string label;
  };
  // Commands run in "inside", so "../outside/a.txt" is the file beside that folder. The fourth
  // case climbs out through its destination, the others through their source. target is the path
  // as typed, which is what both the message and --confirm use.
  const std::vector<Case> cases = {
      {{"cp", "../outside/a.txt", "zib://photos/pt.txt"}, "../outside/a.txt", "jov-zib cp"},
      {{"sync", "../outside/tree", "zib://photos/st/"}, "../outside/tree", "jov-zib sync"},
      {{"cp", "../outside/tree", "zib://photos/rt/", "--recursive"}, "../outside/tree", "jov-zib cp"},
      {{"cp", "zib://photos/synctest/a.txt", "../outside/down.txt"}, "../outside/down.txt", "jov-zib cp"},
      // Local batches check their items too, and take the same --confirm.
      {{"cp", "../outside/tree", "copy", "--recursive"}, "../outside/tree", "jov-zib cp"},
      {{"sync", "../outside/tree", "mirror"}, "../outside/tree", "jov-zib sync"},
  };
  for (const auto& c : cases) {
    // The start of the message is the same for both refusals; what follows lists the options still
    // lacking. Without options it asks for --force and --confirm, with --force for --confirm
    // alone.
    const std::string head = "path traversal risk for '" + c.target + "' in " + c.label + " requires ";
    const CliRun bare = service.run(c.command);
    EXPECT_EQ(bare.exit_code, 6) << c.target << bare.stderr_data;
    EXPECT_EQ(error_message(bare), "Validation error: " + head + "--force and --confirm " + c.target + " in non-interactive execution");

    // Works on a copy, because the confirmed loop further down starts again from the bare command.
    auto forced = c.command;
    forced.push_back("--force");
    const CliRun unconfirmed = service.run(forced);
    EXPECT_EQ(unconfirmed.exit_code, 6) << c.target << unconfirmed.stderr_data;
    EXPECT_EQ(error_message(unconfirmed), "Validation error: " + head + "--confirm " + c.target + " in non-interactive execution");
  }
  // These checks belong between the two loops: the confirmed runs below do upload and download, so
  // the absence of requests and files can be shown only now.
  EXPECT_TRUE(service.cli.requests_of("PUT").empty());
  EXPECT_TRUE(service.cli.requests_of("GET").empty());
  EXPECT_FALSE(fs::exists(service.work.path() / "outside" / "down.txt"));
  EXPECT_FALSE(fs::exists(service.inside() / "copy"));
  EXPECT_FALSE(fs::exists(service.inside() / "mirror"));

  for (const auto& c : cases) {
    auto confirmed = c.command;
    // The value after --confirm repeats the typed relative path and not its resolved form.
    confirmed.insert(confirmed.end(), {"--force", "--confirm", c.target});
    const CliRun run = service.run(confirmed);
    EXPECT_EQ(run.exit_code, 0) << c.target << run.stdout_data << run.stderr_data;
  }
  // The contents show that the confirmed commands reached the right files: the download wrote
  // "alpha" to the folder outside, and the local batches placed t.txt directly below copy and
  // mirror.
  EXPECT_EQ(service.cli.fake.object("photos", "pt.txt"), "outside file");
  EXPECT_EQ(service.cli.fake.object("photos", "st/t.txt"), "tree file");
  EXPECT_EQ(service.cli.fake.object("photos", "rt/t.txt"), "tree file");
  EXPECT_EQ(read_file(service.work.path() / "outside" / "down.txt"), "alpha");
  EXPECT_EQ(read_file(service.inside() / "copy" / "t.txt"), "tree file");
  EXPECT_EQ(read_file(service.inside() / "mirror" / "t.txt"), "tree file");

  // The compatibility set runs the same gate.
  const CliRun compat = service.run({"cp", "../outside/a.txt", "zib://photos/pt2.txt"}, Executable::ZibCli);
  EXPECT_EQ(compat.exit_code, 6) << compat.stderr_data;
  EXPECT_NE(error_message(compat).find("path traversal risk for '../outside/a.txt'"), std::string::npos)
      << compat.stderr_data;
  // A fresh key is used because pt.txt was uploaded above and could not show whether this refused
  // run wrote something.
  EXPECT_FALSE(service.cli.fake.object("photos", "pt2.txt"));
}

// A dry run is not stopped by the climbing path; it exits with 0 and reports what a real run would
// demand.
TEST(SyncGuardsE2e, DryRunWarnsOfAPathClimbingOut) {
  GuardedService service;
  write_file(service.work.path() / "outside" / "a.txt", "outside file");
  const CliRun run = service.run({"--dry-run", "cp", "../outside/a.txt", "zib://photos/pt.txt"});
  ASSERT_EQ(run.exit_code, 0) << run.stderr_data;
  const auto plan = nlohmann::json::parse(run.stdout_data)["data"];
  // The whole array is compared, so the order of the two warnings counts and a further one would
  // fail the test.
  EXPECT_EQ(plan["warnings"],
            nlohmann::json::array({"dry-run does not send network requests or mutate local files",
                                   "path traversal risk detected; real execution requires --force and, outside a "
                                   "TTY, --confirm ../outside/a.txt"}));
  // Holds for requests of every kind, in line with the first warning, which promises no network
  // traffic.
  EXPECT_TRUE(service.cli.fake.requests().empty());
}

TEST(SyncGuardsE2e, SyncDryRunFromABucketScansItsSource) {
  GuardedService service;
  struct Case {
    std::string source;
    int objects;
    int bytes;
    std::optional<std::string> duration;
  };
  // The first source holds two objects of five bytes each, hence 2 and 10. The second is the
  // misspelled prefix: the plan succeeds with zero counts and leaves the duration out instead of
  // giving a zero one.
  const std::vector<Case> cases = {
      {"zib://photos/synctest/", 2, 10, "10ms"},
      {"zib://photos/synctets/", 0, 0, std::nullopt},  // a typo shows as nothing to copy
  };
  for (const auto& c : cases) {
    const CliRun run = service.run({"--dry-run", "sync", c.source, "zib://photos/u/"});
    ASSERT_EQ(run.exit_code, 0) << run.stderr_data;
    const auto plan = nlohmann::json::parse(run.stdout_data)["data"];
    ASSERT_TRUE(plan.contains("impact")) << plan.dump();
    const auto& impact = plan["impact"];
    EXPECT_EQ(impact["affected_objects"], c.objects) << c.source;
    EXPECT_EQ(impact["affected_bytes"], c.bytes) << c.source;
    // scanned_count equals the affected count because both objects listed under the source are to
    // be copied; neither exists below u/.
    EXPECT_EQ(impact["scanned_count"], c.objects) << c.source;
    EXPECT_EQ(impact["preview_truncated"], false);
    EXPECT_EQ(impact["risk_level"], "medium");  // this invocation's risk: a sync without --delete
    // The key's presence is compared first, and the value is read only in the case that expects
    // one.
    EXPECT_EQ(impact.contains("estimated_duration"), c.duration.has_value()) << impact.dump();
    if (c.duration) { EXPECT_EQ(impact["estimated_duration"], *c.duration); }
    // Unlike the cp dry run, this one does list objects, so its first warning promises no mutating
    // request instead of no request at all.
    EXPECT_EQ(plan["warnings"][0],
              "dry-run lists objects to estimate impact; it sends no mutating request and changes no local file");
  }
  EXPECT_TRUE(service.cli.requests_of("PUT").empty());

  // From a local folder nothing is listed.
  write_file(service.inside() / "local" / "x.txt", "x");
  const CliRun local = service.run({"--dry-run", "sync", "local", "zib://photos/u/"});
  ASSERT_EQ(local.exit_code, 0) << local.stderr_data;
  // The impact section is left out entirely rather than filled with zeros, which keeps it distinct
  // from a bucket source that lists nothing.
  EXPECT_FALSE(nlohmann::json::parse(local.stdout_data)["data"].contains("impact"));
}

}  // namespace
}  // namespace zib::jovzib::handler::sync_guards_e2e
