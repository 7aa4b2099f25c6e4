// The dry run of a recursive or single-object `rm`, through both built
// object-storage executables against the loopback fake object service: the
// objects and bytes it counts (with --all-versions the versions and delete
// markers) are the ones the same command then deletes.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "zib/tests/handler/high_level/object_cli_fixture.hpp"

namespace zib::jovzib::handler {
namespace delete_previews_e2e {

using object_cli_test::ObjectCli;

// The bucket every case starts from: five objects under del/, and keys
// beside it that a raw prefix "de" or "del" would also reach.
const std::map<std::string, std::string>& seeded_objects() {
  // The length of each text is the object's size, which the test adds up to compare byte counts.
  static const std::map<std::string, std::string> objects{
      {"del/a.css", "aa"},           {"del/a.css.old", "old"},   {"del/b.txt", "bbbb"},
      {"del/sub/c.txt", "ccccc"},    {"del/sub/d.css", "dddddd"}, {"delta.txt", "delta-text"},
      {"del.bak", "backup"},
  };
  return objects;
}

// One table row serves both the preview and the real run, so the two command lines cannot drift
// apart in target or options.
struct DeleteCase {
  std::string target;
  std::vector<std::string> options;  // after the target
  std::uint64_t deleted;             // what the run removes from the bucket
};

// Leaves out force and confirm: the preview has to work without either.
std::vector<std::string> words_of_preview(const DeleteCase& c) {
  std::vector<std::string> args{"--dry-run", "rm", c.target};
  args.insert(args.end(), c.options.begin(), c.options.end());
  return args;
}

std::vector<std::string> words_of_run(const DeleteCase& c) {
  std::vector<std::string> args{"rm", c.target};
  args.insert(args.end(), c.options.begin(), c.options.end());
  args.insert(args.end(), {"--force", "--confirm", c.target});
  return args;
}

TEST(DeletePreviewsE2e, TheDryRunCountsWhatTheRunThenDeletes) {
  // The expected counts follow from the seeded keys. Under del/, "*.css" fits a.css and sub/d.css
  // but not a.css.old, which gives 2, and excluding "*.txt" leaves 3 of 5. The target "del" means
  // the folder and removes 5, leaving del.bak and delta.txt, while "de" is no folder and removes
  // nothing. Across the bucket, "*.txt" also reaches delta.txt, which gives 3.
  const std::vector<DeleteCase> cases{
      {"zib://team/del/", {"--recursive", "--include", "*.css"}, 2},
      {"zib://team/del/", {"--recursive", "--exclude", "*.txt"}, 3},
      {"zib://team/del/", {"--recursive", "--include", "*.css", "--no-manifest"}, 2},
      {"zib://team/de", {"--recursive"}, 0},
      {"zib://team/del", {"--recursive"}, 5},
      {"zib://team/del/sub", {"--recursive", "--exclude", "*d.css"}, 1},
      {"zib://team", {"--recursive", "--include", "*.txt"}, 3},
      {"zib://team/del/a.css", {}, 1},
      {"zib://team/del/nothing.css", {}, 0},
  };
  for (const auto which : {testkit::Executable::JovZibCli, testkit::Executable::ZibCli}) {
    for (const auto& c : cases) {
      // Each case deletes objects, so each one needs a newly seeded service.
      ObjectCli cli;
      for (const auto& [key, data] : seeded_objects()) cli.fake.put_object("team", key, data);
      std::string shown(testkit::executable_name(which));
      for (const auto& word : words_of_run(c)) shown += " " + word;

      // The preview must come before the run, since afterwards the objects it should count are
      // gone.
      const auto planned = cli.envelope(words_of_preview(c), which);
      ASSERT_TRUE(planned.is_object()) << shown;
      const auto& impact = planned["data"]["impact"];
      ASSERT_TRUE(impact.is_object()) << shown << "\n" << planned.dump();

      const auto ran = cli.run(words_of_run(c), which);
      // Deleting nothing is a success as well: the cases that expect 0 also exit with 0.
      EXPECT_EQ(ran.exit_code, 0) << shown << "\n" << ran.stdout_data << ran.stderr_data;
      std::uint64_t removed = 0;
      std::uint64_t removed_bytes = 0;
      // Counts what is missing from the store instead of trusting the command's own report. For
      // the first case that is a.css and sub/d.css, 2 objects with 2 + 6 = 8 bytes.
      for (const auto& [key, data] : seeded_objects()) {
        if (cli.fake.object("team", key)) continue;
        ++removed;
        removed_bytes += data.size();
      }
      // Compared with the fixed number too; without it, a preview and a run that were wrong in the
      // same way would agree.
      EXPECT_EQ(removed, c.deleted) << shown;
      EXPECT_EQ(impact["affected_objects"], removed) << shown << "\n" << impact.dump();
      EXPECT_EQ(impact["affected_bytes"], removed_bytes) << shown << "\n" << impact.dump();
      // The estimate appears only if there is something to delete.
      EXPECT_EQ(impact.contains("estimated_duration"), removed > 0) << shown << "\n" << impact.dump();
    }
  }
}

// Versions and delete markers under del/ and beside it, and one object put
// without versions of its own (it lists as version "null").
struct SeededVersion {
  std::string key;
  std::string version_id;
  std::string data;
  // A marker has no data, so it adds one to the count and nothing to the bytes.
  bool marker = false;
};

// Two keys have a history of more than one entry: a.css has two versions, and b.txt has one
// version with a delete marker after it. This makes the number of versions differ from the number
// of keys.
const std::vector<SeededVersion>& seeded_versions() {
  static const std::vector<SeededVersion> versions{
      {"del/a.css", "v1", "aa"},          {"del/a.css", "v2", "aaa"},     {"del/b.txt", "v1", "bbbb"},
      {"del/b.txt", "m1", "", true},      {"del/sub/c.txt", "v1", "ccccc"}, {"delta.txt", "v1", "delta-text"},
      {"del.bak", "v1", "backup"},
  };
  return versions;
}

// The bucket's content must be complete before the preview runs. The last object is not in the
// table, so whatever counts removals has to handle it separately.
void seed_versions(ObjectCli& cli) {
  for (const auto& version : seeded_versions()) {
    if (version.marker) {
      cli.fake.put_delete_marker("team", version.key, version.version_id);
    } else {
      cli.fake.put_object_version("team", version.key, version.version_id, version.data);
    }
  }
  cli.fake.put_object("team", "del/e.txt", "eeeeeee");
}

// The seeded versions (and the unversioned object) the run removed, and
// their bytes.
std::pair<std::uint64_t, std::uint64_t> removed_versions(const ObjectCli& cli) {
  std::uint64_t removed = cli.fake.object("team", "del/e.txt") ? 0 : 1;
  // The 7 is the length of the text stored in del/e.txt and must change with it.
  std::uint64_t bytes = removed * 7;
  for (const auto& version : seeded_versions()) {
    // Asks for the exact version, so one that is merely hidden behind a new delete marker does not
    // count as removed.
    if (cli.fake.has_version("team", version.key, version.version_id)) continue;
    ++removed;
    bytes += version.data.size();
  }
  return {removed, bytes};
}

TEST(DeletePreviewsE2e, TheDryRunOfAllVersionsCountsTheVersionsTheRunDeletes) {
  // Under del/ there are two versions of a.css, the version and the marker of b.txt, one version
  // of c.txt, and e.txt: 6 entries with 2 + 3 + 4 + 0 + 5 + 7 = 21 bytes. A filter works on keys
  // and takes all entries of a key, so "*.css" gives 2 and its exclusion 4. Over the whole bucket,
  // "*.txt" adds delta.txt to those 4, which gives 5.
  const std::vector<DeleteCase> cases{
      {"zib://team/del/", {"--recursive", "--all-versions"}, 6},
      {"zib://team/del/", {"--recursive", "--all-versions", "--include", "*.css"}, 2},
      {"zib://team/del", {"--recursive", "--all-versions", "--exclude", "*.css"}, 4},
      {"zib://team/de", {"--recursive", "--all-versions"}, 0},
      {"zib://team", {"--recursive", "--all-versions", "--include", "*.txt"}, 5},
  };
  for (const auto which : {testkit::Executable::JovZibCli, testkit::Executable::ZibCli}) {
    for (const auto& c : cases) {
      ObjectCli cli;
      seed_versions(cli);
      std::string shown(testkit::executable_name(which));
      for (const auto& word : words_of_run(c)) shown += " " + word;

      const auto planned = cli.envelope(words_of_preview(c), which);
      ASSERT_TRUE(planned.is_object()) << shown;
      const auto& impact = planned["data"]["impact"];
      ASSERT_TRUE(impact.is_object()) << shown << "\n" << planned.dump();

      const auto ran = cli.run(words_of_run(c), which);
      EXPECT_EQ(ran.exit_code, 0) << shown << "\n" << ran.stdout_data << ran.stderr_data;
      // Read from the store after the run, and compared below with the preview taken before it.
      const auto [removed, removed_bytes] = removed_versions(cli);
      EXPECT_EQ(removed, c.deleted) << shown;
      EXPECT_EQ(impact["affected_objects"], removed) << shown << "\n" << impact.dump();
      EXPECT_EQ(impact["affected_bytes"], removed_bytes) << shown << "\n" << impact.dump();
    }
  }
}

}  // namespace delete_previews_e2e
}  // namespace zib::jovzib::handler
