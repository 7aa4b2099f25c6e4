// ls, stat, du and find through the built executable against the fake
// drive service: one table of commands and what their envelopes hold, the
// other output formats, and the errors with their exit codes.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "kelmor/tests/handler/high_level/commands/reading/reading_support.hpp"

namespace zib::kelmor {
namespace {

using nlohmann::json;

// Seeds one small tree and runs the reading commands over it, checking envelopes, other output
// formats, manifests, errors and retries. Most tests are tables: a row holds the arguments and
// what must come back, and a loop runs the command and compares. Expected counts and sizes follow
// from the files put in `SetUp`, so a change to that tree changes the numbers in the tables. Tests
// that need another sign-in or retry setting put it in `extra_env` before they run a command.
class ReadingCommands : public reading_testing::ReadingFixture {
 protected:
  void SetUp() override {
    // This override replaces the base version, so the fixture's own setup has to be called
    // explicitly.
    ReadingFixture::SetUp();
    // The second space is owned by a group, which the owner_type rows and the group listing under
    // OAuth rely on.
    service.model().add_space("i1", "s2", "team", "group", "g1");
    // The four files hold 3, 5, 1024 and 6 bytes, 1038 in total. With the empty folder there are
    // three folders: docs/, docs/sub/ and empty/.
    service.model().put_file("i1", "s1", "top.txt", "top");
    service.model().put_file("i1", "s1", "docs/a.txt", "alpha");
    service.model().put_file("i1", "s1", "docs/b.pdf", std::string(1024, 'b'));
    service.model().put_file("i1", "s1", "docs/sub/c.txt", "gamma!");
    service.model().add_folder("i1", "s1", "empty/");
  }
};

// One command and one value in its envelope. Rows that share arguments run the command again,
// which keeps the rows independent.
struct EnvelopeCase {
  std::vector<std::string> args;
  std::string pointer;  // into the envelope
  json expected;
};

TEST_F(ReadingCommands, EnvelopesOfTheReadingCommands) {
  // Read from the model so that the table holds no checksum worked out by hand.
  const auto a_crc = service.model().file("i1", "s1", "docs/a.txt")->crc64;
  // du returns 7 entries, 4 files plus 3 folders. Under docs the sizes are 5 + 1024 + 6 = 1035
  // bytes, and 1035 / 1024 rounds to 1.01 KiB. Listing docs gives 3 entries: a.txt, b.pdf and the
  // folder sub/. A size of +1KB includes 1024 itself, so b.pdf matches. The files were written a
  // moment ago, so -1d finds all four and +1d none.
  const std::vector<EnvelopeCase> cases = {
      {{"ls"}, "/data/scope", "instances"},
      {{"ls"}, "/data/instances/0/instance_id", "i1"},
      {{"ls"}, "/data/is_truncated", false},
      {{"ls", "kelmor://i1"}, "/data/scope", "spaces"},
      {{"ls", "kelmor://i1"}, "/data/spaces/1/owner_type", "group"},
      {{"ls", "kelmor://i1"}, "/pagination/total_returned", 2},
      {{"ls", "kelmor://i1/s1"}, "/data/target", "kelmor://i1/s1"},
      {{"ls", "kelmor://i1/s1"}, "/data/folders/0/Folder", "docs/"},
      {{"ls", "kelmor://i1/s1"}, "/data/folders/1/Folder", "empty/"},
      {{"ls", "kelmor://i1/s1"}, "/data/files/0/FilePath", "top.txt"},
      {{"ls", "kelmor://i1/s1"}, "/data/manifest_path", nullptr},
      {{"ls", "kelmor://i1/s1/docs"}, "/data/target", "kelmor://i1/s1/docs"},
      {{"ls", "kelmor://i1/s1/docs"}, "/pagination/total_returned", 3},
      {{"ls", "--instance", "i1", "--space", "s1", "--folder", "docs"}, "/data/folders/0/Folder", "docs/sub/"},
      {{"ls", "kelmor://i1/s1/docs/"}, "/data/next_marker", ""},
      {{"stat", "kelmor://i1"}, "/data/resource_type", "instance"},
      {{"stat", "kelmor://i1"}, "/data/target", "kelmor://i1"},
      {{"stat", "kelmor://i1/s2"}, "/data/owner_id", "g1"},
      {{"stat", "kelmor://i1/s2"}, "/data/target", "kelmor://i1/s2"},
      {{"stat", "kelmor://i1/s1/docs/a.txt"}, "/data/resource_type", "file"},
      {{"stat", "kelmor://i1/s1/docs/a.txt"}, "/data/size", 5},
      {{"stat", "kelmor://i1/s1/docs/a.txt"}, "/data/crc64", a_crc},
      {{"stat", "kelmor://i1/s1/docs/a.txt"}, "/data/meta", json::object()},
      {{"stat", "kelmor://i1/s1/docs/a.txt"}, "/command", "jov-kelmor stat"},
      {{"stat", "kelmor://i1/s1/empty/"}, "/data/resource_type", "folder"},
      {{"stat", "kelmor://i1/s1/empty/"}, "/data/is_folder", true},
      {{"stat", "kelmor://i1/s1/empty/"}, "/data/target", "kelmor://i1/s1/empty/"},
      {{"du", "kelmor://i1/s1"}, "/data/files", 4},
      {{"du", "kelmor://i1/s1"}, "/data/folders", 3},
      {{"du", "kelmor://i1/s1"}, "/data/total_bytes", 3 + 5 + 1024 + 6},
      {{"du", "kelmor://i1/s1"}, "/pagination/total_returned", 7},
      {{"du", "kelmor://i1/s1/docs", "-H"}, "/data/human_readable", "1.01 KiB"},
      {{"du", "kelmor://i1/s1", "--max-depth", "1"}, "/data/groups/docs/file_count", 3},
      {{"du", "kelmor://i1/s2"}, "/data/files", 0},
      {{"du", "kelmor://i1/s2"}, "/pagination/total_returned", 0},
      {{"find", "kelmor://i1/s1", "--name", "*.txt"}, "/pagination/total_returned", 3},
      {{"find", "kelmor://i1/s1", "--name", "*.txt"}, "/data/matches/0/file_path", "docs/a.txt"},
      {{"find", "kelmor://i1/s1", "--size", "+1KB"}, "/data/matches/0/file_path", "docs/b.pdf"},
      {{"find", "kelmor://i1/s1", "--size", "+1KB"}, "/pagination/total_returned", 1},
      {{"find", "kelmor://i1/s1/docs/", "--name", "sub"}, "/data/matches/0/file_path", "docs/sub/c.txt"},
      {{"find", "kelmor://i1/s1", "--mtime", "-1d"}, "/pagination/total_returned", 4},
      {{"find", "kelmor://i1/s1", "--mtime", "+1d"}, "/data/matches", json::array()},
  };
  for (const auto& test : cases) {
    json envelope = envelope_of(test.args);
    SCOPED_TRACE(envelope.dump());
    // A pointer that leads nowhere yields "<missing>", so an absent key differs from a null one.
    // The manifest_path row depends on this: the key must be present and null.
    EXPECT_EQ(envelope.value(json::json_pointer(test.pointer), json("<missing>")), test.expected)
        << testing::PrintToString(test.args) << " " << test.pointer;
  }
}

TEST_F(ReadingCommands, ListingRowsInTableCsvAndYaml) {
  // With -H sizes are written for people: 1024 becomes 1.00 KiB and a folder shows 0 B. The find
  // run further down has no -H and prints the plain 1024.
  auto csv = run({"ls", "kelmor://i1/s1/docs", "-o", "csv", "-H"});
  ASSERT_EQ(csv.exit_code, 0) << csv.stderr_data;
  EXPECT_NE(csv.stdout_data.find("file_path,size,file_type,updated_at,is_folder"), std::string::npos)
      << csv.stdout_data;
  EXPECT_NE(csv.stdout_data.find("docs/sub/,0 B,folder"), std::string::npos) << csv.stdout_data;
  EXPECT_NE(csv.stdout_data.find("docs/b.pdf,1.00 KiB,file"), std::string::npos) << csv.stdout_data;

  // The empty item between the two commas must be ignored. Since owner_type was not chosen, its
  // heading must be absent.
  auto table = run({"ls", "kelmor://i1", "-o", "table", "--columns", "name,,space_id"});
  ASSERT_EQ(table.exit_code, 0) << table.stderr_data;
  EXPECT_NE(table.stdout_data.find("team"), std::string::npos) << table.stdout_data;
  EXPECT_EQ(table.stdout_data.find("owner_type"), std::string::npos) << table.stdout_data;

  auto find = run({"find", "kelmor://i1/s1", "--name", "*.pdf", "-o", "csv"});
  ASSERT_EQ(find.exit_code, 0) << find.stderr_data;
  EXPECT_NE(find.stdout_data.find("docs/b.pdf,1024,file,"), std::string::npos) << find.stdout_data;

  auto yaml = run({"stat", "kelmor://i1/s1/top.txt", "-o", "yaml"});
  ASSERT_EQ(yaml.exit_code, 0) << yaml.stderr_data;
  EXPECT_NE(yaml.stdout_data.find("resource_type: file"), std::string::npos) << yaml.stdout_data;

  // JSON has no table rows.
  EXPECT_FALSE(envelope_of({"ls", "kelmor://i1/s1"})["data"].contains("entries"));
}

TEST_F(ReadingCommands, ManifestsOfListings) {
  // The test does not create "out" itself, so the command has to make the folder for the manifest.
  const auto path = dir.path() / "out" / "ls.csv";
  json envelope = envelope_of({"ls", "kelmor://i1/s1/docs", "--manifest-path", path.string()});
  EXPECT_EQ(envelope["data"]["manifest_path"], path.string());
  std::ifstream in(path);
  // If the manifest could not be opened, this string is empty and the assertions below fail with
  // nothing to show.
  std::string manifest((std::istreambuf_iterator<char>(in)), {});
  const auto file_row = manifest.find("kelmor://i1/s1/docs/a.txt");
  const auto folder_row = manifest.find("kelmor://i1/s1/docs/sub/");
  ASSERT_NE(file_row, std::string::npos) << manifest;
  ASSERT_NE(folder_row, std::string::npos) << manifest;
  EXPECT_LT(file_row, folder_row) << "files come before folders";

  const auto empty = dir.path() / "find.csv";
  json none = envelope_of({"find", "kelmor://i1/s1", "--name", "nothing", "--manifest-path", empty.string()});
  EXPECT_EQ(none["data"]["matches"], json::array());
  // A search without matches still writes its manifest, so a script can tell "nothing found" from
  // "did not run".
  EXPECT_TRUE(std::filesystem::exists(empty));
}

// `message` is a part of the standard error text. An empty one matches anything, leaving the exit
// code as the check.
struct ErrorCase {
  std::vector<std::string> args;
  int exit_code;
  std::string message;
};

TEST_F(ReadingCommands, ErrorsAndExitCodes) {
  // Exit code 4 stands for a target that does not exist, 6 for arguments that are refused. The
  // value 1001 is the first one over the --top-k limit of 1000.
  const std::vector<ErrorCase> cases = {
      {{"stat", "kelmor://i1/s1/missing.txt"}, 4, ""},
      {{"stat", "kelmor://nope/s1"}, 4, ""},
      {{"stat"}, 6, "jov-kelmor stat requires an instance, space, file, or folder target"},
      {{"ls", "kelmor://i1/s1", "--max-keys", "0"}, 6, "jov-kelmor ls --max-keys must be greater than 0"},
      {{"ls", "kelmor://i1", "--owner-type", "group"}, 6, "--owner-type is supported only in OAuth mode"},
      {{"ls", "kelmor://i1/s1", "--owner-type", "user"}, 6,
       "--owner-type is valid only when listing Spaces under one Instance"},
      {{"ls", "kelmor://nope"}, 4, ""},
      {{"du", "kelmor://i1/s1", "--top-k", "1001"}, 6, "du --top-k must be less than or equal to 1000"},
      {{"du", "kelmor://i1/s1", "--storage-price", "ia"}, 6, "--storage-price expects CLASS=PRICE, got 'ia'"},
      {{"du", "kelmor://i1/s1", "--list-concurrency", "0"}, 6, "list_concurrency must be a positive integer"},
      // The error envelope reads "[+|-]" in these two messages as an error
      // code, so only their kind is checked here.
      {{"find", "kelmor://i1/s1", "--size", "1.5GB"}, 6, "validation_error"},
      {{"find", "kelmor://i1/s1", "--mtime", "7w"}, 6, "validation_error"},
      {{"du", "kelmor://i1/nospace"}, 4, ""},
  };
  for (const auto& test : cases) {
    auto result = run(test.args);
    EXPECT_EQ(result.exit_code, test.exit_code)
        << testing::PrintToString(test.args) << "\n" << result.stdout_data << result.stderr_data;
    // Errors must leave standard output empty, so a script reading the pipe does not take them for
    // data.
    EXPECT_EQ(result.stdout_data, "") << testing::PrintToString(test.args);
    EXPECT_NE(result.stderr_data.find(test.message), std::string::npos)
        << testing::PrintToString(test.args) << "\n" << result.stderr_data;
  }
}

TEST_F(ReadingCommands, AFailedListingPrintsNothingAndWritesNoManifest) {
  for (const std::string command : {"ls", "du", "find"}) {
    const auto manifest = dir.path() / (command + ".csv");
    // The error is injected anew for each command, inside the loop and before the run that should
    // meet it.
    service.inject_error(403, "AccessDenied", "not yours");
    auto result = run({command, "kelmor://i1/s1", "--manifest-path", manifest.string()});
    EXPECT_EQ(result.exit_code, 5) << command << result.stderr_data;
    EXPECT_EQ(result.stdout_data, "") << command;
    EXPECT_NE(result.stderr_data.find("not yours"), std::string::npos) << result.stderr_data;
    // A manifest left behind after the refusal could pass for a complete listing, so the file must
    // not exist.
    EXPECT_FALSE(std::filesystem::exists(manifest)) << command;
  }
}

TEST_F(ReadingCommands, AConnectionResetBeforeTheAnswerCostsOneRetry) {
  // One retry is allowed, just enough to get past the single reset injected below.
  extra_env = {{"KELMOR_MAX_RETRY_COUNT", "1"}};
  const auto listings = [this] {
    std::size_t count = 0;
    // The comparison gives 0 or 1, so the sum counts the GET requests whose path ends in /files.
    for (const auto& request : service.requests()) count += request.method == "GET" && request.path.ends_with("/files");
    return count;
  };
  // Counted before the run, so that the difference below holds the requests of this one command.
  const std::size_t before = listings();
  service.inject_reset("GET", ".*/files");
  auto listed = envelope_of({"ls", "kelmor://i1/s1/docs/"});
  EXPECT_EQ(listed["data"]["target"], "kelmor://i1/s1/docs/");
  EXPECT_EQ(listed["pagination"]["total_returned"], 3);
  // Two requests: the one that was reset, which is recorded as well, and the retry that was
  // answered.
  EXPECT_EQ(listings() - before, 2u);
}

TEST_F(ReadingCommands, ListingsUnderOAuthSignIn) {
  service.accept_bearer_token("oauth-token");
  extra_env = {{"KELMOR_AUTH_MODE", "oauth"}, {"KELMOR_ACCESS_TOKEN", "oauth-token"}};

  // An environment token names no instance, so the root cannot be listed.
  auto root = run({"ls"});
  EXPECT_EQ(root.exit_code, 3) << root.stderr_data;
  EXPECT_NE(root.stderr_data.find("oauth_instance_required"), std::string::npos) << root.stderr_data;
  EXPECT_EQ(root.stdout_data, "");

  // `route` is the last part of the path that must be asked, and `spaces` the ids expected from
  // it.
  struct Case {
    std::vector<std::string> args;
    std::string route;
    std::vector<std::string> spaces;
  };
  // Without --owner-type the listing takes the same route as with "user" and shows s1. With
  // "group" it takes the other route and shows s2, the space that `SetUp` gave to a group.
  for (const auto& test : std::vector<Case>{{{"ls", "kelmor://i1"}, "myspaces", {"s1"}},
                                            {{"ls", "kelmor://i1", "--owner-type", "user"}, "myspaces", {"s1"}},
                                            {{"ls", "kelmor://i1", "--owner-type", "group"}, "mygroupspaces", {"s2"}}}) {
    json envelope = envelope_of(test.args);
    std::vector<std::string> listed;
    for (const auto& space : envelope["data"]["spaces"]) listed.push_back(space["space_id"]);
    EXPECT_EQ(listed, test.spaces) << testing::PrintToString(test.args);
    // Looking at the last recorded request means that the space listing must be the final call the
    // command makes.
    EXPECT_EQ(service.requests().back().path, "/v1/instances/i1/" + test.route);
  }
}

// Stored OAuth credentials of instance i1, and --by-name targets: a name
// that names no instance is not found (the instance listing is where the
// names are); a name of another instance is that instance, which the
// credentials do not reach.
TEST_F(ReadingCommands, AnInstanceNameThatNamesNothingIsNotFound) {
  // A second instance with a space of its own gives the table a name that exists but lies outside
  // the stored credentials.
  service.model().add_instance("i2", "other");
  service.model().add_space("i2", "s9", "far");
  service.accept_bearer_token("oauth-token");
  const auto credentials = dir.path() / "credentials.toml";
  {
    // The inner scope closes the stream, so the text is on disk before a command reads it.
    std::ofstream file(credentials);
    // The access token must equal the one the service was told to accept. The expiry lies far
    // ahead, so the token does not count as expired, and instance_id ties the credentials to i1.
    file << "schema_version = 1\n[default.kelmor.oauth]\naccess_token = \"oauth-token\"\n"
            "refresh_token = \"refresh-token\"\nexpires_at = \"2100-01-01T00:00:00Z\"\ninstance_id = \"i1\"\n";
  }
  // Leaves the file readable and writable by its owner alone, whatever the umask gave it.
  std::filesystem::permissions(credentials, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  extra_env = {{"KELMOR_AUTH_MODE", "oauth"}, {"ZIB_CREDENTIALS_PATH", credentials.string()}};

  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::vector<std::string> said;  // in the error's message
  };
  // "teamdrve" names no instance and "dcos" no space, so both end with 4. "other" does exist but
  // belongs to i2, so it ends with 2, a credentials error. The last two rows reach the same folder
  // by the instance's name and by its id, so --by-name must accept an id too.
  const std::vector<Case> cases = {
      {{"ls", "kelmor://teamdrve/docs/", "--by-name"}, 4, {"'teamdrve'", "jov-kelmor ls"}},
      {{"ls", "--instance", "teamdrve", "--space", "docs", "--by-name"}, 4, {"'teamdrve'", "jov-kelmor ls"}},
      {{"cat", "kelmor://teamdrve/docs/docs/a.txt", "--by-name"}, 4, {"'teamdrve'", "jov-kelmor ls"}},
      {{"ls", "kelmor://main/dcos/", "--by-name"}, 4, {"no such space"}},
      {{"ls", "kelmor://other/far/", "--by-name"}, 2, {"OAuth credentials belong to a different Kelmor Instance"}},
      {{"ls", "kelmor://main/docs/docs/", "--by-name"}, 0, {}},
      {{"ls", "kelmor://i1/docs/docs/", "--by-name"}, 0, {}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(testing::PrintToString(test.args));
    std::vector<std::string> args = test.args;
    args.insert(args.end(), {"-o", "json"});
    const auto result = run(args);
    EXPECT_EQ(result.exit_code, test.exit_code) << result.stdout_data << result.stderr_data;
    // A successful run has no error envelope to parse, so its exit code is the whole check.
    if (test.exit_code == 0) continue;
    const auto error = json::parse(result.stderr_data, nullptr, false);
    ASSERT_TRUE(error.is_object()) << result.stderr_data;
    const std::string message = error["error"]["message"].get<std::string>();
    for (const auto& text : test.said) EXPECT_NE(message.find(text), std::string::npos) << text << "\n" << message;
    // A mistyped name must not be reported as a credentials mismatch, which would send the user
    // after the wrong problem.
    if (test.exit_code == 4) {
      EXPECT_EQ(message.find("different Kelmor Instance"), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace zib::kelmor
