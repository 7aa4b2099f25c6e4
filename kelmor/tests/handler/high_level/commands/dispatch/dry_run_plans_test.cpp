// The plans of --dry-run: the facts of each command, the argument checks
// the command itself would run, and the impact preview of rm and
// sync --delete from a read-only listing of the fake drive service.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "kelmor/src/handler/high_level/commands/dry_run_plans.hpp"
#include "kelmor/src/handler/model/catalog.hpp"
#include "kelmor/tests/handler/high_level/commands/dispatch/dispatch_test_support.hpp"

namespace zib::kelmor::handler {
namespace {

using ::testing::HasSubstr;
using nlohmann::json;

// Checks the JSON plans printed by the built executable, and calls count_preview_impact and
// preview_duration directly for limits that would otherwise take thousands of files. The fixture
// tests mostly go through plan(), which adds --dry-run, checks the fields shared by the plans and
// returns the data object. Two tests then repeat the same arguments for real with --force and
// --confirm, and compare what vanished from the fake service's model with the planned counts;
// there the plan must come first, because the run removes what it counts. Requests add up within a
// test, so checks that nothing was sent or listed depend on their place.
class DryRunPlans : public testing::DriveCliFixture {
 protected:
  void SetUp() override {
    DriveCliFixture::SetUp();
    service.model().put_file("i1", "s1", "a.txt", "alpha");
    // Contents are one, two and three bytes long, so tree/ totals 6 bytes in three files, and
    // their paths imply the folders tree, sub and sub/deeper. The impact tests below rest on these
    // numbers.
    service.model().put_file("i1", "s1", "tree/one.txt", "1");
    service.model().put_file("i1", "s1", "tree/sub/two.txt", "22");
    service.model().put_file("i1", "s1", "tree/sub/deeper/three.txt", "333");
    testing::write_file(dir.path() / "local/x.txt", "x");
  }

  // Fails the test unless the run exits with 0, is marked as a dry run that executed nothing, and
  // names the same command in the envelope and in its data. Returns only the data part.
  json plan(std::vector<std::string> args) {
    args.push_back("--dry-run");
    json printed = envelope(std::move(args));
    EXPECT_EQ(printed["data"]["dry_run"], true);
    EXPECT_EQ(printed["data"]["execution_status"], "planned_not_executed");
    EXPECT_EQ(printed["command"], printed["data"]["command"]);
    return printed["data"];
  }

  // HEAD requests are passed over because they look up a single file rather than list. The search
  // covers every request since the test began, so once this is true it stays true.
  bool listed_anything() const {
    for (const auto& request : service.requests()) {
      if (request.method != "HEAD" && request.path.find("/files") != std::string::npos) return true;
    }
    return false;
  }
};

TEST_F(DryRunPlans, EachCommandDescribesItsWork) {
  const std::string local = (dir.path() / "local/x.txt").string();
  // first_operation is compared with the first entry of request_plan only; later entries are free
  // to differ.
  struct Case {
    std::vector<std::string> args;
    std::string description;
    std::string first_operation;
    bool mutates;
    bool destructive;
    bool recursive;
  };
  // Some facts do not follow from the flags: mv is destructive, sync is recursive without
  // --recursive but not destructive without --delete, and du is recursive while find is not. del
  // shows its target without the trailing slash, and mkdir with no target still gets a plan. rm
  // cannot join this table, since its plan carries an impact drawn from requests to the service.
  const std::vector<Case> cases = {
      {{"cp", local, "kelmor://i1/s1/docs/"}, "Copy " + local + " -> kelmor://i1/s1/docs/",
       "put_file/get_file/copy_file", true, false, false},
      {{"mv", "kelmor://i1/s1/a.txt", "kelmor://i1/s1/b.txt", "--recursive"},
       "Move kelmor://i1/s1/a.txt -> kelmor://i1/s1/b.txt", "rename_file/rename_folder for same space", true, true,
       true},
      {{"sync", local, "kelmor://i1/s1/tree/"}, "Sync " + local + " -> kelmor://i1/s1/tree/", "list_files", true,
       false, true},
      {{"crt", "kelmor://photos"}, "Create instance kelmor://photos", "create_instance/create_space", true, false,
       false},
      {{"crt", "--instance", "i1", "--space", "family"}, "Create space kelmor://i1/family",
       "create_instance/create_space", true, false, false},
      {{"del", "kelmor://i1/s1/"}, "Delete kelmor://i1/s1", "delete_instance/delete_space", true, true, false},
      {{"ls", "kelmor://i1/s1/"}, "List instances, spaces, files, or folders",
       "get_instance/get_space/list_instances/list_spaces/list_my_spaces/list_my_group_spaces/list_files", false,
       false, false},
      {{"stat", "kelmor://i1/s1/a.txt"}, "Get instance, space, file, or folder metadata",
       "get_instance/get_space/head_file", false, false, false},
      {{"du", "kelmor://i1/s1/"}, "Calculate disk usage from listed files", "list_files", false, false, true},
      {{"find", "kelmor://i1/s1/"}, "Search files", "list_files", false, false, false},
      {{"cat", "kelmor://i1/s1/a.txt"}, "Read file content", "get_file", false, false, false},
      {{"put", "kelmor://i1/s1/in.txt"}, "Upload stdin -> kelmor://i1/s1/in.txt",
       "put_file when stdin is below --multipart-threshold", true, false, false},
      {{"mkdir", "kelmor://i1/s1/a/b", "--parents"}, "Create folder kelmor://i1/s1/a/b",
       "create_folder for each parent prefix", true, false, true},
      {{"mkdir"}, "Create folder <missing>", "create_folder", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.description);
    json data = plan(c.args);
    EXPECT_EQ(data["command"], "jov-kelmor " + c.args.front());
    EXPECT_EQ(data["description"], c.description);
    EXPECT_EQ(data["request_plan"][0], c.first_operation);
    EXPECT_EQ(data["summary"]["mutates"], c.mutates);
    EXPECT_EQ(data["summary"]["destructive"], c.destructive);
    // The need for --force has no column of its own: both places that report it must agree with
    // destructive.
    EXPECT_EQ(data["summary"]["requires_force"], c.destructive);
    EXPECT_EQ(data["consistency_guards"]["force_required_for_destructive"], c.destructive);
    EXPECT_EQ(data["summary"]["recursive"], c.recursive);
    EXPECT_FALSE(data.contains("impact"));
  }
  EXPECT_EQ(request_count(), 0u);
}

TEST_F(DryRunPlans, CheckpointReportAndProgressEntries) {
  const std::string local = (dir.path() / "local/x.txt").string();
  json cp = plan({"cp", local, "kelmor://i1/s1/", "--checkpoint", "--checkpoint-dir", "/tmp/cps", "--report-path",
                  "/tmp/r.csv", "--no-progress"});
  // Whole objects are compared, so an extra or missing key fails as well as a wrong value.
  EXPECT_EQ(cp["checkpoint"], json({{"directory", "/tmp/cps"},
                                    {"enabled", true},
                                    {"identity", "stable_task_fingerprint"},
                                    {"scope", "multipart_upload"}}));
  EXPECT_EQ(cp["report"], json({{"enabled", true}, {"format", "csv"}, {"path", "/tmp/r.csv"}}));
  EXPECT_EQ(cp["progress"], json({{"disabled_reason", "no_progress"},
                                  {"enabled", false},
                                  {"mode", "batch-summary"},
                                  {"render_to", "stderr"}}));
  // Standard error is a pipe here.
  EXPECT_EQ(cp["list_echo"]["disabled_reason"], "non_tty");

  // sync writes its report and its manifest on every run, at paths made
  // for the run unless given: the plan says so.
  json sync = plan({"sync", local, "kelmor://i1/s1/"});
  EXPECT_EQ(sync["report"], json({{"enabled", true}, {"format", "csv"}, {"path", nullptr}}));
  EXPECT_EQ(sync["manifest"], json({{"enabled", true}, {"format", "csv"}, {"path", nullptr}}));
  json named = plan({"sync", local, "kelmor://i1/s1/", "--manifest-path", "/tmp/m.csv"});
  EXPECT_EQ(named["manifest"]["path"], "/tmp/m.csv");
  // --no-manifest removes the whole entry instead of showing it with enabled set to false.
  EXPECT_FALSE(plan({"sync", local, "kelmor://i1/s1/", "--no-manifest"}).contains("manifest"));

  json stat = plan({"stat", "kelmor://i1/s1/a.txt"});
  // The default directory is shown even where the scope is none and no checkpoint would be used.
  EXPECT_EQ(stat["checkpoint"]["directory"], "~/.zib/checkpoints/jov-kelmor");
  EXPECT_EQ(stat["checkpoint"]["scope"], "none");
  EXPECT_EQ(stat["report"]["path"], nullptr);
  EXPECT_EQ(stat["progress"]["disabled_reason"], "not_applicable");
  EXPECT_EQ(stat["list_echo"]["disabled_reason"], "not_applicable");

  // Standard error is still a pipe, which turned the echo off for cp above; the explicit flag
  // overrides that.
  json du = plan({"du", "kelmor://i1/s1/", "--list-echo"});
  EXPECT_EQ(du["list_echo"]["enabled"], true);
  EXPECT_EQ(du["list_echo"]["disabled_reason"], nullptr);

  // Neither --recursive nor a delete mode is given, so this also pins bottom-up as the default
  // mode. --include-uploads changes the checkpoint scope and adds a second step after the
  // deletion.
  json rm = plan({"rm", "kelmor://i1/s1/tree/", "--include-uploads"});
  EXPECT_EQ(rm["summary"]["recursive_delete_mode"], "bottom-up");
  EXPECT_EQ(rm["checkpoint"]["scope"], "rm_include_uploads");
  EXPECT_EQ(rm["request_plan"],
            json({"delete_file/delete_folder", "abort_multipart_upload for matching checkpointed uploads"}));
  // Direct mode replaces the file and folder deletions with a single operation.
  json direct = plan({"rm", "kelmor://i1/s1/tree/", "--recursive", "--recursive-delete-mode", "direct"});
  EXPECT_EQ(direct["request_plan"], json({"delete_folder direct"}));
  EXPECT_EQ(direct["summary"]["recursive_delete_mode"], "direct");
}

TEST_F(DryRunPlans, TheProfileCanTurnProgressOff) {
  testing::write_file(dir.path() / "config.toml", "[default.kelmor]\nprogress_enabled = false\n");
  extra_env = {{"ZIB_CONFIG_PATH", (dir.path() / "config.toml").string()}};
  json rm = plan({"rm", "kelmor://i1/s1/a.txt"});
  EXPECT_EQ(rm["progress"]["disabled_reason"], "config");
  // extra_env is still set, so the config file continues to say false: the flag on the command
  // line wins over the profile.
  json forced = plan({"rm", "kelmor://i1/s1/a.txt", "--progress"});
  EXPECT_EQ(forced["progress"]["enabled"], true);
}

TEST_F(DryRunPlans, RmPreviewCountsWhatWouldGo) {
  // objects counts files and folders together, while bytes come from files alone.
  struct Case {
    std::vector<std::string> args;
    std::uint64_t objects;
    std::uint64_t bytes;
    std::uint64_t scanned;
  };
  const std::vector<Case> cases = {
      // A file target is the one file, not an empty folder.
      {{"rm", "kelmor://i1/s1/a.txt"}, 1, 5, 1},
      // Bottom-up: three files, then the folders sub/deeper, sub and tree.
      {{"rm", "kelmor://i1/s1/tree/", "--recursive"}, 6, 6, 6},
      {{"rm", "kelmor://i1/s1/tree", "--recursive"}, 6, 6, 6},
      // Direct: the files only.
      {{"rm", "kelmor://i1/s1/tree/", "--recursive", "--recursive-delete-mode", "direct"}, 3, 6, 3},
  };
  for (const Case& c : cases) {
    // Two cases share the target tree/, so the number of arguments (3 or 5) tells them apart in
    // the trace.
    SCOPED_TRACE(c.args[1] + " " + std::to_string(c.args.size()));
    json impact = plan(c.args)["impact"];
    EXPECT_EQ(impact["affected_objects"], c.objects);
    EXPECT_EQ(impact["affected_bytes"], c.bytes);
    EXPECT_EQ(impact["scanned_count"], c.scanned);
    EXPECT_EQ(impact["preview_truncated"], false);
    // Taken from the catalog and not written out, so the plan must follow the catalog entry if
    // that changes.
    EXPECT_EQ(impact["risk_level"], kelmor_command_risk("jov-kelmor rm"));
    // Five milliseconds an object: 6 objects give "30ms". The plain ms form holds here because the
    // counts stay below 200, where the text changes to seconds.
    EXPECT_EQ(impact["estimated_duration"], std::to_string(c.objects * 5) + "ms");
  }
  EXPECT_EQ(service.model().file("i1", "s1", "a.txt")->content, "alpha");
  // Covers the requests of all the previews above: a dry run may read but must not write.
  for (const auto& request : service.requests()) {
    EXPECT_TRUE(request.method == "GET" || request.method == "HEAD") << request.method << " " << request.path;
  }
}

// The bottom-up plan a dry run counts is the one the run then carries out,
// filters included: the target folder goes too, a folder holding an entry a
// filter keeps stays.
TEST_F(DryRunPlans, RmPreviewCountsWhatTheRunThenDeletes) {
  struct Case {
    std::vector<std::string> options;
    std::uint64_t deleted;
  };
  const std::vector<Case> cases = {
      {{}, 8},
      {{"--include", "*.css"}, 2},
      {{"--exclude", "*.txt"}, 2},
      {{"--exclude", "*deeper*"}, 3},
      {{"--include", "*/sub*"}, 5},
  };
  const std::map<std::string, std::string> files = {
      {"keep.css", "css"},           {"one.txt", "1"},           {"sub/two.txt", "22"},
      {"sub/deeper/three.txt", "333"}, {"sub/deeper/four.css", "4444"},
  };
  // The empty entry is the target folder itself, which rm removes when nothing is left in it.
  const std::vector<std::string> folders = {"", "/sub", "/sub/deeper"};
  // Each case works in a folder named after its index, so deletions in one cannot change the
  // counts of another.
  for (std::size_t index = 0; index < cases.size(); ++index) {
    const Case& c = cases[index];
    const std::string root = "case" + std::to_string(index);
    const std::string target = "kelmor://i1/s1/" + root + "/";
    for (const auto& [path, content] : files) service.model().put_file("i1", "s1", root + "/" + path, content);
    for (const auto& folder : folders) service.model().add_folder("i1", "s1", root + folder);
    std::vector<std::string> args{"rm", target, "--recursive"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    SCOPED_TRACE(::testing::PrintToString(args));

    // Planned before the real run, while the files are still there to be listed.
    json impact = plan(args)["impact"];
    // Only now are the guard flags added: the plan needs none, but the real run has no terminal
    // and would be refused without them.
    args.insert(args.end(), {"--force", "--confirm", target});
    const testkit::CliRun ran = run(args);
    EXPECT_EQ(ran.exit_code, 0) << ran.stdout_data << ran.stderr_data;
    std::uint64_t removed = 0;
    std::uint64_t removed_bytes = 0;
    for (const auto& [path, content] : files) {
      // A file still in the model was kept by a filter; only those that are gone count, with the
      // size they were stored with.
      if (service.model().file("i1", "s1", root + "/" + path)) continue;
      ++removed;
      removed_bytes += content.size();
    }
    // A folder that is gone adds one object and no bytes.
    for (const auto& folder : folders) removed += service.model().has_folder("i1", "s1", root + folder) ? 0 : 1;
    // Ties the real run to the table first; the next two checks then tie the plan to the real run,
    // so both cannot be wrong in the same way unnoticed.
    EXPECT_EQ(removed, c.deleted);
    EXPECT_EQ(impact["affected_objects"], removed) << impact.dump();
    EXPECT_EQ(impact["affected_bytes"], removed_bytes) << impact.dump();
  }
}

TEST_F(DryRunPlans, EmptyListingGivesZeroImpactWithoutDuration) {
  service.model().add_space("i1", "empty", "empty");
  // A listing that succeeds but finds nothing still yields an impact, with zeros, and the space
  // itself is not counted.
  json impact = plan({"rm", "kelmor://i1/empty/", "--recursive"})["impact"];
  EXPECT_EQ(impact["affected_objects"], 0);
  EXPECT_EQ(impact["affected_bytes"], 0);
  EXPECT_EQ(impact["scanned_count"], 0);
  EXPECT_EQ(impact["preview_truncated"], false);
  // No objects means no duration text, and the key is then left out rather than set to null.
  EXPECT_FALSE(impact.contains("estimated_duration"));
}

TEST_F(DryRunPlans, SyncListsOnlyWithDeleteAndASpace) {
  const std::string local = (dir.path() / "local").string();
  // The two plans that must not list come before the one that must, since listed_anything() looks
  // back over the whole test.
  json plain = plan({"sync", local, "kelmor://i1/s1/tree/"});
  EXPECT_FALSE(plain.contains("impact"));
  EXPECT_FALSE(listed_anything());

  // With no space in the destination there is nothing to list, so --delete alone does not bring an
  // impact.
  json instance_only = plan({"sync", local, "kelmor://i1", "--delete"});
  EXPECT_FALSE(instance_only.contains("impact"));
  EXPECT_FALSE(listed_anything());

  // The source holds only x.txt: the three files go, then the folders
  // sub/deeper and sub; the destination folder itself stays.
  json deleting = plan({"sync", local, "kelmor://i1/s1/tree/", "--delete"});
  EXPECT_EQ(deleting["summary"]["destructive"], true);
  // Three files and two folders make 5 objects; the folders add nothing to the 1 + 2 + 3 = 6
  // bytes.
  EXPECT_EQ(deleting["impact"]["affected_objects"], 5);
  EXPECT_EQ(deleting["impact"]["affected_bytes"], 6);
  // The impact carries the command's one risk, its catalog entry's.
  EXPECT_EQ(deleting["impact"]["risk_level"], kelmor_command_risk("jov-kelmor sync"));
  EXPECT_TRUE(listed_anything());
}

// The delete phase a dry run counts is the one the run then carries out:
// only what the source lacks, filters included, and never a folder that
// still holds an entry a filter keeps.
TEST_F(DryRunPlans, SyncDeletePreviewCountsWhatTheRunThenDeletes) {
  // drive_source selects a source folder on the service, which also holds sub/two.txt, instead of
  // a local one with keep.txt alone.
  struct Case {
    bool drive_source;
    std::vector<std::string> options;
    std::uint64_t deleted;
  };
  // From the local source four files and both folders go, 6 in all. Excluding *.css keeps
  // sub/keep.css and so the folder sub: three files and sub/deeper make 4. Including *deeper*
  // leaves three.txt and its folder, 2. The drive source also has sub/two.txt, so three files and
  // sub/deeper go, 4; excluding *three* then keeps three.txt and the folder around it, leaving 2.
  const std::vector<Case> cases = {
      {false, {}, 6},
      {false, {"--exclude", "*.css"}, 4},
      {false, {"--include", "*deeper*"}, 2},
      {true, {}, 4},
      {true, {"--exclude", "*three*"}, 2},
  };
  const std::map<std::string, std::string> files = {
      {"keep.txt", "k"},         {"old.txt", "old"},          {"sub/two.txt", "22"},
      {"sub/keep.css", "css"},   {"sub/deeper/three.txt", "333"},
  };
  // The destination folder is not in this list because sync must keep it, which is checked on its
  // own after the run.
  const std::vector<std::string> folders = {"/sub", "/sub/deeper"};
  for (std::size_t index = 0; index < cases.size(); ++index) {
    const Case& c = cases[index];
    const std::string root = "sync" + std::to_string(index);
    const std::string target = "kelmor://i1/s1/" + root + "/";
    for (const auto& [path, content] : files) service.model().put_file("i1", "s1", root + "/" + path, content);
    service.model().add_folder("i1", "s1", root);
    for (const auto& folder : folders) service.model().add_folder("i1", "s1", root + folder);
    std::string source;
    if (c.drive_source) {
      // The source is a sibling of the destination in the same space, outside the folder whose
      // deletions are counted.
      source = "kelmor://i1/s1/from" + std::to_string(index) + "/";
      service.model().put_file("i1", "s1", "from" + std::to_string(index) + "/keep.txt", "k");
      service.model().put_file("i1", "s1", "from" + std::to_string(index) + "/sub/two.txt", "22");
    } else {
      source = (dir.path() / ("from" + std::to_string(index))).string();
      testing::write_file(dir.path() / ("from" + std::to_string(index)) / "keep.txt", "k");
    }
    std::vector<std::string> args{"sync", source, target, "--delete"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    SCOPED_TRACE(::testing::PrintToString(args));

    json impact = plan(args)["impact"];
    // sync wants the destination confirmed as typed, trailing slash included, so the same string
    // serves for both.
    args.insert(args.end(), {"--force", "--confirm", target});
    const testkit::CliRun ran = run(args);
    EXPECT_EQ(ran.exit_code, 0) << ran.stdout_data << ran.stderr_data;
    std::uint64_t removed = 0;
    std::uint64_t removed_bytes = 0;
    for (const auto& [path, content] : files) {
      if (service.model().file("i1", "s1", root + "/" + path)) continue;
      ++removed;
      removed_bytes += content.size();
    }
    for (const auto& folder : folders) removed += service.model().has_folder("i1", "s1", root + folder) ? 0 : 1;
    // Even when everything else in it is deleted, the destination folder must remain.
    EXPECT_TRUE(service.model().has_folder("i1", "s1", root));
    EXPECT_EQ(removed, c.deleted);
    EXPECT_EQ(impact["affected_objects"], removed) << impact.dump();
    EXPECT_EQ(impact["affected_bytes"], removed_bytes) << impact.dump();
  }
}

TEST_F(DryRunPlans, UnreachableServiceLeavesTheImpactOut) {
  // cli_env() reads endpoint at each run, so assigning it here redirects the runs that follow.
  endpoint = "http://127.0.0.1:1";
  // With no retries the refused connection ends the attempt at once.
  extra_env = {{"KELMOR_MAX_RETRY_COUNT", "0"}};
  // plan() still demands exit code 0: a listing that fails costs the plan its impact, not its
  // success.
  json data = plan({"rm", "kelmor://i1/s1/tree/", "--recursive"});
  EXPECT_FALSE(data.contains("impact"));
  EXPECT_EQ(data["summary"]["destructive"], true);
}

TEST_F(DryRunPlans, ChecksOfTheCommandStillFail) {
  EXPECT_THAT(failure({"ls", "kelmor://i1/s1/", "--max-keys", "0", "--dry-run"}, 6),
              HasSubstr("jov-kelmor ls --max-keys must be greater than 0"));
  EXPECT_THAT(failure({"crt", "kelmor://photos/family/2024", "--dry-run"}, 6),
              HasSubstr("jov-kelmor crt only creates instances or spaces; use jov-kelmor mkdir for folders"));
  EXPECT_THAT(failure({"rm", "kelmor://i1", "--dry-run"}, 6), HasSubstr("use jov-kelmor del for instances"));
  // Includes rm, whose plan would otherwise query the service: the argument checks come before the
  // preview.
  EXPECT_EQ(request_count(), 0u);
}

TEST(PreviewCounting, CountsAtMostTheLimitAndSaturates) {
  std::vector<domain::FileInfo> files(12000);
  for (auto& file : files) file.size = 1;
  // The arguments are the files, the number of folders and whether folders count. The 12000 files
  // alone fill the limit of 10000, so bytes stop at 10000 too, while scanned_count still takes in
  // everything: 12000 + 50. The duration follows the capped count, 10000 * 5 ms = 50.0s.
  agent::Impact truncated = count_preview_impact(files, 50, true);
  EXPECT_EQ(truncated.affected_objects, 10000u);
  EXPECT_EQ(truncated.affected_bytes, 10000u);
  EXPECT_EQ(truncated.scanned_count, 12050u);
  EXPECT_EQ(truncated.preview_truncated, true);
  EXPECT_EQ(truncated.estimated_duration, "50.0s");

  // Folders count after the files in one running count.
  agent::Impact folders = count_preview_impact(std::vector<domain::FileInfo>(9990), 50, true);
  // The 9990 files leave room for ten of the 50 folders, but all 50 are scanned.
  EXPECT_EQ(folders.affected_objects, 10000u);
  EXPECT_EQ(folders.scanned_count, 10040u);
  // With the flag false the folder count is ignored altogether.
  EXPECT_EQ(count_preview_impact(std::vector<domain::FileInfo>(9990), 50, false).scanned_count, 9990u);

  std::vector<domain::FileInfo> odd(4, domain::FileInfo{});
  for (auto& file : odd) file.size = std::numeric_limits<std::int64_t>::max();
  odd[0].size = -7;  // counts as 0
  // 0 + 2 * (2^63 - 1) = 2^64 - 2, one below the largest unsigned value, so this sum must still
  // come out exact.
  EXPECT_EQ(count_preview_impact({odd[0], odd[1], odd[2]}, 0, false).affected_bytes,
            std::numeric_limits<std::uint64_t>::max() - 1);
  agent::Impact saturated = count_preview_impact(odd, 0, false);
  // A third maximum size would overflow the sum, which stops at the largest value instead of
  // wrapping round to a small one.
  EXPECT_EQ(saturated.affected_bytes, std::numeric_limits<std::uint64_t>::max());
  // The file with the negative size adds no bytes but is still an object.
  EXPECT_EQ(saturated.affected_objects, 4u);
}

TEST(PreviewCounting, DurationTexts) {
  // 199 * 5 = 995 stays in milliseconds, and 200 * 5 = 1000 is the first to be shown in seconds.
  // Seconds carry one rounded decimal: 333 * 5 = 1665 ms becomes 1.7s.
  const std::vector<std::pair<std::uint64_t, std::optional<std::string>>> cases = {
      {0, std::nullopt}, {1, "5ms"}, {199, "995ms"}, {200, "1.0s"}, {10000, "50.0s"}, {333, "1.7s"}};
  for (const auto& [objects, text] : cases) EXPECT_EQ(preview_duration(objects), text) << objects;
}

}  // namespace
}  // namespace zib::kelmor::handler
