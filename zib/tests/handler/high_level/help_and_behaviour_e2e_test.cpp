// What the help of ls, cat, presign and find says, held against what the
// commands do, through the built executables and the loopback fake object
// service.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testkit/temp_dir/file_helpers.hpp"
#include "zib/tests/handler/high_level/object_cli_fixture.hpp"

namespace zib::jovzib::object_cli_test {
namespace {

// Returns the keys in array order, so comparing the result with a vector checks the listing's
// order as well as its contents. The envelope is const, so indexing adds nothing; it must already
// hold data.objects, and each entry a string key.
std::vector<std::string> object_keys(const nlohmann::json& envelope) {
  std::vector<std::string> keys;
  for (const auto& object : envelope["data"]["objects"]) keys.push_back(object["key"]);
  return keys;
}

TEST(HelpAndBehaviourE2e, LsSortOrdersTheJsonObjectsAsItOrdersTableRows) {
  ObjectCli cli;
  // The sizes are 5, 1, 2 and 1 bytes, so size order (b, d, c, a) differs from key order and a
  // sort that did nothing would show. The two one-byte objects make the tie.
  cli.fake.put_object("bkt", "a.txt", "three");
  cli.fake.put_object("bkt", "b.txt", "1");
  cli.fake.put_object("bkt", "c.txt", "22");
  cli.fake.put_object("bkt", "d.txt", "1");

  for (const auto which : {testkit::Executable::JovZibCli, testkit::Executable::ZibCli}) {
    const std::string set(testkit::executable_name(which));
    const auto by_size = cli.envelope({"ls", "zib://bkt", "--sort", "size"}, which);
    // Equal sizes keep key order.
    EXPECT_EQ(object_keys(by_size), (std::vector<std::string>{"b.txt", "d.txt", "c.txt", "a.txt"})) << set;
    // The sorted rows must not turn up in a second array beside data.objects; a reader of the JSON
    // finds the order in objects itself.
    EXPECT_FALSE(by_size["data"].contains("entries")) << set;
    // The same objects without --sort come back in key order, which shows that the order above is
    // the work of the flag.
    const auto by_key = cli.envelope({"ls", "zib://bkt"}, which);
    EXPECT_EQ(object_keys(by_key), (std::vector<std::string>{"a.txt", "b.txt", "c.txt", "d.txt"})) << set;

    // In CSV only the relative positions of the names are compared, so the test does not depend on
    // the columns. The exit code is asserted first, because positions in the output of a failed
    // run would mean nothing.
    const auto csv = cli.run({"--output", "csv", "ls", "zib://bkt", "--sort", "size"}, which);
    ASSERT_EQ(csv.exit_code, 0) << set << csv.stderr_data;
    EXPECT_LT(csv.stdout_data.find("b.txt"), csv.stdout_data.find("d.txt")) << set << csv.stdout_data;
    EXPECT_LT(csv.stdout_data.find("d.txt"), csv.stdout_data.find("c.txt")) << set << csv.stdout_data;
    EXPECT_LT(csv.stdout_data.find("c.txt"), csv.stdout_data.find("a.txt")) << set << csv.stdout_data;
  }
  // Differs from the accepted "size" only in its capital letter: field names are matched by exact
  // case, and the message repeats the value as typed.
  const auto refused = cli.run({"ls", "zib://bkt", "--sort", "Size"});
  EXPECT_EQ(refused.exit_code, 6);
  EXPECT_EQ(ObjectCli::error_of(refused)["message"],
            "Validation error: unsupported ls sort field 'Size': expected key, size, or last-modified");
}

// An open range is a value for the range check, which names the forms it
// takes, not an unknown option "-1"; nothing is fetched.
TEST(HelpAndBehaviourE2e, CatOpenRangesReachTheRangeCheck) {
  ObjectCli cli;
  cli.fake.put_object("bkt", "a.txt", "0123456789abcdef");
  // The value is given once as a separate word and once joined with "=". Only the separate word
  // could be mistaken for an option, and both must end in the same range error.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"cat", "zib://bkt/a.txt", "--range", "-10"},
        std::vector<std::string>{"cat", "zib://bkt/a.txt", "--range=-10"}}) {
    const auto refused = cli.run(args);
    EXPECT_EQ(refused.exit_code, 6) << refused.stderr_data;
    // The output of cat is the object's bytes, so a refusal must leave stdout empty and report on
    // stderr alone.
    EXPECT_EQ(refused.stdout_data, "");
    EXPECT_EQ(ObjectCli::error_of(refused)["message"], "Validation error: invalid --range '-10': range bounds must be decimal bytes; open ranges "
                                                        "such as -500 or 100- are refused, give both bounds as START-END")
        << refused.stderr_data;
  }
  // Has to come before the valid range below, since that run does fetch the object.
  EXPECT_TRUE(cli.requests_of("GET").empty());

  // Both bounds are zero-based and inclusive: 10-15 takes six bytes, from 'a' at offset 10 to 'f'
  // at offset 15.
  const auto ranged = cli.run({"cat", "zib://bkt/a.txt", "--range", "10-15"});
  ASSERT_EQ(ranged.exit_code, 0) << ranged.stderr_data;
  EXPECT_EQ(ranged.stdout_data, "abcdef");

  const auto help = cli.run({"cat", "--help"});
  EXPECT_NE(help.stdout_data.find("START-END or bytes=START-END"), std::string::npos) << help.stdout_data;
  EXPECT_NE(help.stdout_data.find("open ranges such as -500 or 100- are refused"), std::string::npos)
      << help.stdout_data;
}

// The command signs for GET, PUT, HEAD and DELETE and sets no upper bound
// on the expiry; the help says both.
TEST(HelpAndBehaviourE2e, PresignHelpNamesEveryMethodAndTheExpiryRule) {
  ObjectCli cli;
  const auto help = cli.run({"presign", "--help"});
  EXPECT_NE(help.stdout_data.find("GET, PUT, HEAD or DELETE"), std::string::npos) << help.stdout_data;
  EXPECT_NE(help.stdout_data.find("no upper bound is checked"), std::string::npos) << help.stdout_data;

  // The mixed spellings show that the method is matched without regard to case. The large expiry
  // must come back unchanged, neither refused nor clamped. No object is stored, so signing does
  // not depend on the key existing.
  for (const std::string method : {"get", "PUT", "head", "Delete"}) {
    const auto printed = cli.envelope({"presign", "zib://bkt/a.txt", "--method", method, "--expires", "977616000"});
    EXPECT_EQ(printed["data"]["expires"], 977616000u) << method;
  }
  const auto refused = cli.run({"presign", "zib://bkt/a.txt", "--method", "POST"});
  EXPECT_EQ(refused.exit_code, 6);
  EXPECT_EQ(ObjectCli::error_of(refused)["message"],
            "Validation error: unsupported presign method 'POST': expected GET, PUT, HEAD, or DELETE");
}

// The counterpart of object_keys for find, whose results lie under data.matches; the order is kept
// here too.
std::vector<std::string> match_keys(const nlohmann::json& envelope) {
  std::vector<std::string> keys;
  for (const auto& match : envelope["data"]["matches"]) keys.push_back(match["key"]);
  return keys;
}

// --name keeps its whole-key rule and --size its inclusive bounds; the help
// says both, and the way to find a file name in any folder.
TEST(HelpAndBehaviourE2e, FindDoesWhatItsHelpSays) {
  ObjectCli cli;
  // The sizes sit on and one byte either side of 1024, with a one-byte object far below, so the
  // --size checks can tell an inclusive bound from an exclusive one.
  cli.fake.put_object("bkt", "file-1", std::string(1024, 'a'));
  cli.fake.put_object("bkt", "dir/file-2", std::string(1023, 'b'));
  cli.fake.put_object("bkt", "dir/sub/file-3", std::string(1025, 'c'));
  cli.fake.put_object("bkt", "dir/myfile-4", "d");

  for (const auto which : {testkit::Executable::JovZibCli, testkit::Executable::ZibCli}) {
    const std::string set(testkit::executable_name(which));
    const auto help = cli.run({"find", "--help"}, which);
    // Each phrase is searched for as one unbroken string, so a line break put inside one of them
    // in the help would fail the test.
    for (const char* said : {"it must match the whole key", "'*/file-*' or '*file-*'", "+N at least N",
                             "-N at most N", "both bounds inclusive", "-7d modified in the last 7 days",
                             "a bare 7d between 8 and 7 days ago"}) {
      EXPECT_NE(help.stdout_data.find(said), std::string::npos) << set << ": " << said << "\n" << help.stdout_data;
    }
    EXPECT_EQ(help.stdout_data.find("within that window"), std::string::npos) << set;

    // The pattern is anchored at the start of the key, so "dir/file-2" does not match although its
    // last part does.
    EXPECT_EQ(match_keys(cli.envelope({"find", "zib://bkt", "--name", "file-*"}, which)),
              (std::vector<std::string>{"file-1"}))
        << set;
    // The star also crosses slashes, so "dir/sub/file-3" matches. The pattern needs a slash right
    // before "file-", which leaves out "file-1" at the top and "dir/myfile-4".
    EXPECT_EQ(match_keys(cli.envelope({"find", "zib://bkt", "--name", "*/file-*"}, which)),
              (std::vector<std::string>{"dir/file-2", "dir/sub/file-3"}))
        << set;
    // A leading star may match nothing, so "file-1" is found, and so is "dir/myfile-4": this form
    // is wider than a search by file name.
    EXPECT_EQ(match_keys(cli.envelope({"find", "zib://bkt", "--name", "*file-*"}, which)).size(), 4u) << set;
    // 1KB counts as 1024 bytes: 1024 and 1025 match and 1023 does not, as it would if the unit
    // were 1000.
    EXPECT_EQ(match_keys(cli.envelope({"find", "zib://bkt", "--size", "+1KB"}, which)),
              (std::vector<std::string>{"dir/sub/file-3", "file-1"}))
        << set;
    // The 1024-byte "file-1" appears here as well as under +1KB, so both bounds include the exact
    // size.
    EXPECT_EQ(match_keys(cli.envelope({"find", "zib://bkt", "--size", "-1KB"}, which)),
              (std::vector<std::string>{"dir/file-2", "dir/myfile-4", "file-1"}))
        << set;
  }
}

// The comparison of sync skips a same-size file; its help and its dry run
// say so and name --exact-timestamps for an edit that kept the size.
TEST(HelpAndBehaviourE2e, SyncHelpAndDryRunSayWhatTheComparisonDoes) {
  ObjectCli cli;
  const testkit::TempDir work;
  std::filesystem::create_directories(work / "src");
  const auto help = cli.run({"sync", "--help"});
  EXPECT_NE(help.stdout_data.find("so that a file edited without a size change is copied"), std::string::npos)
      << help.stdout_data;
  EXPECT_EQ(help.stdout_data.find("Use exact timestamps for comparison"), std::string::npos) << help.stdout_data;

  const auto planned = cli.envelope({"sync", (work / "src").string(), "zib://bkt/dst/", "--dry-run"});
  // Dumped to one string so that the wording is found wherever it stands inside the guards. The
  // source folder is empty, so the guards are reported even when there is nothing to copy.
  const std::string guards = planned["data"]["consistency_guards"].dump();
  EXPECT_EQ(guards.find("compares size and mtime"), std::string::npos) << guards;
  EXPECT_NE(guards.find("a file edited without a size change is copied only with --exact-timestamps"),
            std::string::npos)
      << guards;
}

// The long help of sync says what its comparison leaves behind and what to
// run when files change in place, and both remedies do what it says.
TEST(HelpAndBehaviourE2e, SyncHelpSaysWhatToRunWhenFilesChangeInPlace) {
  for (const auto which : {testkit::Executable::JovZibCli, testkit::Executable::ZibCli}) {
    const std::string set(testkit::executable_name(which));
    SCOPED_TRACE(set);
    // Each executable gets its own service and work folder. With a shared bucket the second pass
    // would find "omega" left at d/a.txt, the same five bytes long as "alpha", and its first sync
    // would skip the file.
    ObjectCli cli;
    cli.fake.create_bucket("bkt");
    const auto help = cli.run({"sync", "--help"}, which);
    for (const char* said : {"so an edit that keeps a file's size is not sent",
                             "When files change in place, run sync with --exact-timestamps, or copy the changed "
                             "files with cp."}) {
      EXPECT_NE(help.stdout_data.find(said), std::string::npos) << help.stdout_data;
    }

    const testkit::TempDir work;
    std::filesystem::create_directories(work / "src");
    const std::string file = (work / "src" / "a.txt").string();
    testkit::write_file_text(file, "alpha");
    const std::vector<std::string> sync = {"sync", (work / "src").string(), "zib://bkt/d/"};
    cli.envelope(sync, which);
    ASSERT_EQ(cli.fake.object("bkt", "d/a.txt"), "alpha");

    // Same length as "alpha", so the plain sync sees no difference in size and leaves the old
    // bytes in the bucket.
    testkit::write_file_text(file, "ALPHA");
    cli.envelope(sync, which);
    EXPECT_EQ(cli.fake.object("bkt", "d/a.txt"), "alpha") << "an edit of the same size was sent";
    // The file is not touched between the two syncs, so the added flag alone accounts for the
    // copy.
    std::vector<std::string> exact = sync;
    exact.push_back("--exact-timestamps");
    cli.envelope(exact, which);
    EXPECT_EQ(cli.fake.object("bkt", "d/a.txt"), "ALPHA");

    // Again five bytes, an edit that a plain sync would skip; cp sends it without that comparison.
    testkit::write_file_text(file, "omega");
    cli.envelope({"cp", file, "zib://bkt/d/a.txt"}, which);
    EXPECT_EQ(cli.fake.object("bkt", "d/a.txt"), "omega");
  }
}

}  // namespace
}  // namespace zib::jovzib::object_cli_test
