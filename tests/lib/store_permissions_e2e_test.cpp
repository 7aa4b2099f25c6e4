// A credentials store or master key that users other than the one running
// the program could change is refused: the command fails before it sends
// anything, naming the file and the chmod or chown that mends it. A folder
// holding them that others can write is pointed out on standard error, once,
// and the command runs. In all three sets, with files that `config set`
// wrote.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/e2e_run/e2e_run.hpp"
#include "testkit/fake_drive_service/fake_drive_service.hpp"
#include "testkit/fake_object_service/fake_object_service.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::uni::store_permissions_e2e {
namespace {

using nlohmann::json;
using testkit::CliRun;
using testkit::EnvList;
using testkit::Executable;

constexpr std::chrono::seconds kStoreRunLimit{60};
constexpr const char* kStoredAccessKey = "AKSTORED0123";
constexpr const char* kStoredSecret = "secret-stored";
constexpr unsigned kStrangerUid = 4242;

// One set against its fake, the keys living in the credentials store only.
class SetWithStoredKeys {
 public:
  explicit SetWithStoredKeys(Executable which) : which_(which) {
    if (which == Executable::JovKelmorCli) {
      drive_.add_access_key(kStoredAccessKey, kStoredSecret);
      drive_.model().add_instance("i1", "main");
      drive_.model().add_space("i1", "s1", "docs");
    } else {
      object_.add_access_key(kStoredAccessKey, kStoredSecret);
      object_.create_bucket("bkt");
    }
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"access_key_id", kStoredAccessKey}, {"secret_access_key", kStoredSecret}}) {
      const CliRun saved = run({"config", "set", key, value});
      EXPECT_EQ(saved.exit_code, 0) << saved.stderr_data;
    }
  }

  CliRun run(std::vector<std::string> args) const {
    const bool drive = which_ == Executable::JovKelmorCli;
    EnvList env = testkit::service_env(
        which_, {drive ? drive_.base_url() : object_.endpoint(), drive ? drive_.region() : object_.region(), "", ""},
        std::string("0"));
    const std::string prefix = testkit::settings_prefix(which_);
    env.emplace_back(prefix + "ACCESS_KEY", std::nullopt);
    env.emplace_back(prefix + "SECRET_KEY", std::nullopt);
    return testkit::run_json(which_, std::move(args), std::move(env), home_.path(), kStoreRunLimit, home_.path());
  }

  CliRun list() const {
    return run(which_ == Executable::JovKelmorCli ? std::vector<std::string>{"ls", "kelmor://i1/s1/"}
                                                  : std::vector<std::string>{"ls", "zib://bkt"});
  }

  std::size_t requests_seen() const {
    return which_ == Executable::JovKelmorCli ? drive_.requests().size() : object_.request_count();
  }

  std::filesystem::path folder() const { return home_.path() / ".zib"; }

 private:
  Executable which_;
  testkit::TempDir home_;
  testkit::FakeObjectService object_;
  testkit::FakeDriveService drive_;
};

const std::vector<Executable>& every_set() {
  static const std::vector<Executable> sets = {Executable::JovZibCli, Executable::ZibCli,
                                               Executable::JovKelmorCli};
  return sets;
}

void set_mode(const std::filesystem::path& path, unsigned mode) {
  std::filesystem::permissions(path, static_cast<std::filesystem::perms>(mode),
                               std::filesystem::perm_options::replace);
}

void give_to_stranger(const std::filesystem::path& path) {
  ASSERT_EQ(::chown(path.c_str(), kStrangerUid, static_cast<gid_t>(-1)), 0) << path;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

struct UntrustedCase {
  std::string name;
  std::string file;  // in ~/.zib
  std::function<void(const std::filesystem::path&)> spoil;
  std::string mend;  // the command the message names, before the path
};

void expect_refused_in_every_set(const std::vector<UntrustedCase>& cases) {
  for (const UntrustedCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Executable which : every_set()) {
      SCOPED_TRACE(std::string(testkit::executable_name(which)));
      const SetWithStoredKeys set(which);
      const std::filesystem::path spoiled = set.folder() / c.file;
      c.spoil(spoiled);
      const std::size_t before = set.requests_seen();

      const CliRun result = set.list();
      ASSERT_FALSE(result.timed_out);
      EXPECT_EQ(result.exit_code, 5) << result.stdout_data << result.stderr_data;
      const json envelope = json::parse(result.stderr_data, nullptr, false);
      ASSERT_TRUE(envelope.is_object() && envelope["error"].is_object()) << result.stderr_data;
      EXPECT_EQ(envelope["error"].value("kind", ""), "permission_denied");
      const std::string message = envelope["error"].value("message", "");
      EXPECT_NE(message.find(spoiled.string()), std::string::npos) << message;
      EXPECT_NE(message.find(c.mend), std::string::npos) << message;
      EXPECT_EQ(set.requests_seen(), before);
    }
  }
}

TEST(StorePermissions, AStoreOthersCanWriteIsRefusedWithItsChmod) {
  const auto writable = [](unsigned mode) { return [mode](const std::filesystem::path& p) { set_mode(p, mode); }; };
  expect_refused_in_every_set({
      {"credentials writable by all", "credentials.toml", writable(0666), "chmod 600 "},
      {"credentials writable by the group", "credentials.toml", writable(0620), "chmod 600 "},
      {"master key writable by all", ".key", writable(0666), "chmod 600 "},
  });
}

TEST(StorePermissions, AStoreOfAnotherUserIsRefusedWithItsChown) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  expect_refused_in_every_set({
      {"credentials of another user", "credentials.toml", give_to_stranger, "owned by another user (uid 4242)"},
      {"master key of another user", ".key", give_to_stranger, "owned by another user (uid 4242)"},
  });
  // The chown it names gives the file back to the user who runs the program.
  const SetWithStoredKeys set(Executable::JovZibCli);
  give_to_stranger(set.folder() / "credentials.toml");
  const CliRun refused = set.list();
  EXPECT_NE(refused.stderr_data.find("run chown root " + (set.folder() / "credentials.toml").string()),
            std::string::npos)
      << refused.stderr_data;
}

// What others can write in the folder, they can replace; the command says
// so and goes on with the files, which are still the user's own.
TEST(StorePermissions, AFolderOthersCanWriteIsPointedOutOnce) {
  for (const Executable which : every_set()) {
    SCOPED_TRACE(std::string(testkit::executable_name(which)));
    const SetWithStoredKeys set(which);
    set_mode(set.folder(), 0777);
    const CliRun result = set.list();
    ASSERT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, 0) << result.stderr_data;
    const std::string warning = "warning: folder " + set.folder().string() + " holds the settings stores";
    EXPECT_EQ(occurrences(result.stderr_data, warning), 1u) << result.stderr_data;
    EXPECT_NE(result.stderr_data.find("chmod go-w " + set.folder().string()), std::string::npos)
        << result.stderr_data;
  }
}

}  // namespace
}  // namespace zib::uni::store_permissions_e2e
