// The executables against services whose listings answer outside the
// prefix they were asked for: keys of another folder, keys with a leading
// "/", keys whose ".." segments climb out of the prefix, and common prefixes
// (folders) of the same kinds, on the last page of a listing of several
// (the store's own dot-dot key on the first). Every walker (rm, sync
// --delete, mv, recursive cp, sync down, ls, find, du) ends with the
// validation error naming the entry and the prefix; the objects and files
// outside it are still there afterwards, nothing of them was written
// locally, and nothing reports them as done.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/e2e_run/e2e_run.hpp"
#include "testkit/fake_drive_service/fake_drive_service.hpp"
#include "testkit/fake_object_service/fake_object_service.hpp"
#include "testkit/fake_object_service/transfer_routes.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::uni::straying_listing_e2e {
namespace {

using nlohmann::json;
using testkit::CliRun;
using testkit::EnvList;
using testkit::Executable;

constexpr std::chrono::seconds kRunLimit{60};

// The objects (files) of every case: two inside the walked prefix "hl/",
// the ones a straying listing names, and the sibling that "hl/../hl2/x"
// reads as once its ".." is resolved.
struct Stored {
  std::string key;
  std::string data;
};

// Listed by the store itself under "hl/" (it starts with "hl/"), so held
// only in the case that is about it.
const Stored kDotDot{"hl/../hl2/x", "dot-dot key, outside the prefix"};

const std::vector<Stored>& inside() {
  static const std::vector<Stored> stored = {{"hl/a.txt", "alpha inside"}, {"hl/sub/b.txt", "bravo inside"}};
  return stored;
}

const std::vector<Stored>& outside() {
  static const std::vector<Stored> stored = {{"outside/escape5.txt", "escape five, outside the prefix"},
                                             {"/abs/x", "absolute key, outside the prefix"},
                                             {"hl2/x", "the sibling a resolved dot-dot names"}};
  return stored;
}

// One way of straying: the entries the listing of "hl/" adds on its last
// page, whether the store holds the dot-dot key, and the text the error
// names.
struct Stray {
  std::string name;
  std::vector<std::string> added;
  std::string named;
  bool dot_dot_stored = false;
};

// The outside objects (files) of a case.
std::vector<Stored> outside_of(const Stray& stray) {
  std::vector<Stored> stored = outside();
  if (stray.dot_dot_stored) stored.push_back(kDotDot);
  return stored;
}

const std::vector<Stray>& strays() {
  static const std::vector<Stray> cases = {
      {"key of another folder", {"outside/escape5.txt"}, "outside/escape5.txt"},
      {"key with a leading slash", {"/abs/x"}, "/abs/x"},
      // Listed by the store itself under "hl/": as a key of a flat
      // listing, as the common prefix "hl/../" of a level listing.
      {"key climbing out with ..", {}, "hl/..", true},
      {"folder of another folder", {"outside/"}, "outside/"},
  };
  return cases;
}

// A run in `work`, where "./empty/" is an empty folder and the local
// destinations "./d/" and "./down/" are made by the run.
CliRun run(Executable which, std::vector<std::string> args, EnvList env, const std::filesystem::path& work) {
  return testkit::run_json(which, std::move(args), std::move(env), work / "home", kRunLimit, work);
}

// Every regular file below `root` holding one of the outside contents.
std::vector<std::string> written_outside_data(const std::filesystem::path& root) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const Stored& stored : outside()) {
      if (data == stored.data) found.push_back(entry.path().string());
    }
    if (data == kDotDot.data) found.push_back(entry.path().string());
  }
  return found;
}

// The run ended with the validation error naming the stray and the
// prefix, reported nothing of the stray on standard output, and wrote none
// of the outside data.
void expect_refused(const CliRun& result, const Stray& stray, const std::filesystem::path& work) {
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(written_outside_data(work), std::vector<std::string>());
  for (const Stored& stored : outside_of(stray)) {
    EXPECT_EQ(result.stdout_data.find(stored.key), std::string::npos) << stored.key << " shown: " << result.stdout_data;
  }
  EXPECT_EQ(result.stdout_data.find("succeeded"), std::string::npos) << result.stdout_data;
  EXPECT_EQ(result.exit_code, 6) << result.stderr_data.substr(0, 600);
  // A walk that fails a level says so on a line of its own first.
  const std::size_t brace = result.stderr_data.find('{');
  const json envelope =
      json::parse(brace == std::string::npos ? std::string() : result.stderr_data.substr(brace), nullptr, false);
  ASSERT_TRUE(envelope.is_object()) << result.stderr_data.substr(0, 600);
  EXPECT_EQ(envelope["status"], "failed");
  const std::string message = envelope["error"].value("message", std::string());
  EXPECT_NE(message.find("\"" + stray.named), std::string::npos) << message;
  EXPECT_NE(message.find("outside the requested prefix \"hl/\""), std::string::npos) << message;
}

// --- object storage, both sets -------------------------------------------

struct ObjectCase {
  Executable which;
  std::vector<std::string> args;
};

std::vector<ObjectCase> object_cases() {
  const std::string hl = "zib://bkt/hl/";
  std::vector<ObjectCase> cases;
  for (const Executable which : {Executable::JovZibCli, Executable::ZibCli}) {
    cases.push_back({which, {"rm", hl, "--recursive", "--force", "--confirm", hl}});
    cases.push_back({which, {"sync", "./empty/", hl, "--delete", "--force", "--confirm", hl}});
    cases.push_back({which, {"mv", hl, "./d/", "--recursive", "--force", "--confirm", hl}});
    cases.push_back({which, {"cp", hl, "./down/", "--recursive"}});
    cases.push_back({which, {"cp", hl, "./down/", "--recursive", "--no-manifest"}});
    cases.push_back({which, {"sync", hl, "./down/"}});
    cases.push_back({which, {"ls", hl}});
    cases.push_back({which, {"find", hl}});
    cases.push_back({which, {"du", hl}});
  }
  return cases;
}

// A fake object service holding the inside and outside objects, paging
// one entry at a time, whose listings of "hl/" carry `stray`.
struct ObjectSide {
  explicit ObjectSide(const Stray& stray) {
    fake.add_access_key("AKSTRAY", "secret-stray");
    transfers = testkit::add_transfer_routes(fake);
    fake.create_bucket("bkt");
    for (const Stored& stored : inside()) fake.put_object("bkt", stored.key, stored.data);
    for (const Stored& stored : outside_of(stray)) fake.put_object("bkt", stored.key, stored.data);
    fake.set_page_limit(1);
    fake.add_listing_strays("bkt", "hl/", stray.added);
    std::filesystem::create_directories(work / "empty");
  }

  EnvList env(Executable which, bool hierarchical) const {
    EnvList env = testkit::service_env(which, {fake.endpoint(), fake.region(), "AKSTRAY", "secret-stray"}, "0");
    if (hierarchical) env.emplace_back("JOV_STORAGE_UNI_ZIB_FORCE_HIERARCHICAL_LISTING", "1");
    return env;
  }

  testkit::TempDir work;
  testkit::FakeObjectService fake;
  std::shared_ptr<testkit::TransferRouteState> transfers;
};

TEST(StrayingListing, ObjectWalkersRefuseEntriesOutsideTheirPrefixAndTouchNothingOfThem) {
  for (const bool hierarchical : {false, true}) {
    for (const Stray& stray : strays()) {
      for (const ObjectCase& run_case : object_cases()) {
        std::string line(testkit::executable_name(run_case.which));
        for (const std::string& arg : run_case.args) line += " " + arg;
        SCOPED_TRACE(line + ", " + stray.name + (hierarchical ? ", level by level" : ", flat"));
        ObjectSide side(stray);
        const CliRun result = run(run_case.which, run_case.args, side.env(run_case.which, hierarchical), side.work.path());
        expect_refused(result, stray, side.work.path());
        for (const Stored& stored : outside_of(stray)) {
          EXPECT_EQ(side.fake.object("bkt", stored.key), std::optional<std::string>(stored.data)) << stored.key;
        }
      }
    }
  }
}

TEST(StrayingListing, ObjectVersionAndUploadListingsOutsideThePrefixDeleteNothing) {
  using Listing = testkit::FakeObjectService::Listing;
  for (const auto& [option, listing] : {std::pair{std::string("--all-versions"), Listing::Versions},
                                        std::pair{std::string("--include-uploads"), Listing::Uploads}}) {
    SCOPED_TRACE(option);
    const Stray stray{"key of another folder", {}, "outside/escape5.txt"};
    ObjectSide side(stray);
    side.fake.put_object_version("bkt", "outside/escape5.txt", "v-outside", "escape five, an older version");
    side.fake.create_upload("bkt", "outside/escape5.txt");
    side.fake.add_listing_strays("bkt", "hl/", {"outside/escape5.txt"}, listing);
    const std::string hl = "zib://bkt/hl/";
    const CliRun result = run(Executable::JovZibCli, {"rm", hl, "--recursive", option, "--force", "--confirm", hl},
                              side.env(Executable::JovZibCli, false), side.work.path());
    expect_refused(result, stray, side.work.path());
    EXPECT_TRUE(side.fake.object("bkt", "outside/escape5.txt").has_value());
    for (const testkit::ObjectRequest& request : side.fake.requests()) {
      if (request.received.method == "DELETE") {
        EXPECT_NE(request.key, "outside/escape5.txt");
      }
    }
  }
}

// --- the drive --------------------------------------------------------------

std::vector<std::vector<std::string>> drive_cases() {
  const std::string hl = "kelmor://inst-1/sp-1/hl/";
  return {{"rm", hl, "--recursive", "--force", "--confirm", hl},
          {"sync", "./empty/", hl, "--delete", "--force", "--confirm", hl},
          {"mv", hl, "./d/", "--recursive", "--force", "--confirm", hl},
          {"cp", hl, "./down/", "--recursive"},
          {"sync", hl, "./down/"},
          {"ls", hl},
          {"find", hl},
          {"du", hl}};
}

// A fake drive service holding the inside and outside files, paging one
// entry at a time, whose listings of "hl/" carry `stray`.
struct DriveSide {
  explicit DriveSide(const Stray& stray) {
    fake.add_access_key("AKSTRAY", "secret-stray");
    fake.model().add_instance("inst-1", "main");
    fake.model().add_space("inst-1", "sp-1", "docs");
    for (const Stored& stored : inside()) fake.model().put_file("inst-1", "sp-1", stored.key, stored.data);
    for (const Stored& stored : outside_of(stray)) fake.model().put_file("inst-1", "sp-1", stored.key, stored.data);
    fake.model().use_fixed_page_size(1);
    fake.model().add_listing_strays("inst-1", "sp-1", "hl/", stray.added);
    std::filesystem::create_directories(work / "empty");
  }

  EnvList env() const {
    return testkit::service_env(Executable::JovKelmorCli, {fake.base_url(), fake.region(), "AKSTRAY", "secret-stray"},
                                "0");
  }

  testkit::TempDir work;
  testkit::FakeDriveService fake;
};

TEST(StrayingListing, DriveWalkersRefuseEntriesOutsideTheirPrefixAndTouchNothingOfThem) {
  for (const Stray& stray : strays()) {
    for (const std::vector<std::string>& args : drive_cases()) {
      std::string line = "jov-kelmor-cli";
      for (const std::string& arg : args) line += " " + arg;
      SCOPED_TRACE(line + ", " + stray.name);
      DriveSide side(stray);
      const CliRun result = run(Executable::JovKelmorCli, args, side.env(), side.work.path());
      expect_refused(result, stray, side.work.path());
      for (const Stored& stored : outside_of(stray)) {
        const auto file = side.fake.model().file("inst-1", "sp-1", stored.key);
        EXPECT_TRUE(file.has_value() && file->content == stored.data) << stored.key;
      }
    }
  }
}

}  // namespace
}  // namespace zib::uni::straying_listing_e2e
