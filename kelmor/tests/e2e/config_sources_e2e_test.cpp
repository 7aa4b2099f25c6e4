// Where each effective setting comes from, as the built programs report it:
// `config show` of the three sets, the drive doctor and the error of a run
// that fails on a setting all name the same value and the same source.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/fake_drive_service/fake_drive_service.hpp"
#include "testkit/fake_object_service/fake_object_service.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::kelmor {
namespace {

using nlohmann::json;
using testkit::CliRun;
using testkit::Executable;
using EnvList = std::vector<std::pair<std::string, std::optional<std::string>>>;

// Sets up configuration layers in files, environment variables and options, then checks that the
// built programs report the winning value together with its source. The fixture first clears the
// related variables in run(), then adds those a test asks for, so the layers present are the ones
// the test made. write_config() and `config set` fill the files under the home's .zib directory,
// shown_profile() reads the result through `config show`, and row_of() picks a row out of a doctor
// report. Two tests also provoke a refusal from a fake service, to compare the error text with the
// same sources.
class ConfigSourcesE2e : public ::testing::Test {
 protected:
  CliRun run(Executable which, std::vector<std::string> args, const EnvList& extra = {}) const {
    testkit::CliRunOptions options;
    options.home = home.path();
    // A variable left over from the calling shell would add a layer the test does not know of and
    // change the reported source. A new variable that can supply a setting belongs in this list
    // too.
    for (const char* name :
         {"ZIB_CONFIG_PATH", "ZIB_CREDENTIALS_PATH", "ZIB_PROFILE", "ZIB_OUTPUT", "ZIB_AUTH_MODE",
          "ZIB_REGION", "ZIB_ENDPOINT", "ZIB_ACCESS_KEY", "ZIB_SECRET_KEY", "ZIB_MAX_RETRY_COUNT",
          "QAVR_ZIB_REGION", "QAVR_ZIB_ENDPOINT", "QAVR_ZIB_PSM", "QAVR_ZIB_ACCESS_KEY",
          "QAVR_ZIB_SECRET_KEY", "KELMOR_AUTH_MODE", "KELMOR_REGION", "KELMOR_ENDPOINT",
          "KELMOR_ACCESS_KEY", "KELMOR_SECRET_KEY", "KELMOR_SECURITY_TOKEN", "KELMOR_MAX_RETRY_COUNT",
          "KELMOR_ACCESS_TOKEN", "KELMOR_REFRESH_TOKEN", "JOV_STORAGE_UNI_ZIB_CONFIG_BINARY"}) {
      options.env.emplace_back(name, std::nullopt);
    }
    // These entries must come after the cleared ones. A name such as KELMOR_REGION may then stand
    // in the list twice, first without a value and then with the test's, and the expectations rely
    // on the later one winning.
    for (const auto& entry : extra) options.env.push_back(entry);
    return testkit::run_cli(which, std::move(args), options);
  }

  // The tests set no path variable, so the programs have to find the configuration at this place
  // in the home directory by themselves.
  std::filesystem::path zib_dir() const { return home.path() / ".zib"; }
  std::filesystem::path config_path() const { return zib_dir() / "config.toml"; }
  void write_config(const std::string& text) const {
    // A new home has no such directory yet. When it already exists, as on later rounds of a loop,
    // the call does nothing.
    std::filesystem::create_directories(zib_dir());
    testkit::write_file_text(config_path(), text);
  }

  // The one shown profile of `config show -o json`.
  json shown_profile(Executable which, std::vector<std::string> options = {},
                     const EnvList& extra = {}) const {
    // Global options go in front of the command words, so {"--region", "option-r"} gives: --region
    // option-r config show -o json.
    std::vector<std::string> args = std::move(options);
    for (const char* word : {"config", "show", "-o", "json"}) args.emplace_back(word);
    CliRun shown = run(which, std::move(args), extra);
    EXPECT_EQ(shown.exit_code, 0) << shown.stderr_data;
    json envelope = json::parse(shown.stdout_data, nullptr, false);
    // Unparsable output yields a null value here, after the exit code above has been checked and
    // reported.
    if (!envelope.is_object()) return json();
    const json& profiles = envelope["data"]["profiles"];
    // The tests write one profile at most, so a second entry, or none, means the file was read
    // differently from what the test set up.
    EXPECT_EQ(profiles.size(), 1u) << profiles.dump();
    return profiles.empty() ? json() : profiles[0];
  }

  // Gives the first check with the wanted name, or null when the report has no such row. A report
  // without a list of checks counts as an empty one.
  static json row_of(const json& report, const std::string& name) {
    for (const json& check : report.value("checks", json::array())) {
      if (check.value("name", "") == name) return check;
    }
    return json();
  }

  testkit::TempDir home;
};

// The reported fault: the object-storage set writes the shared region, the
// drive signs with it and the service refuses. Show, doctor and the error
// all name that region and its place.
TEST_F(ConfigSourcesE2e, SharedRegionFromTheObjectSetIsShownAndNamedInTheDriveError) {
  testkit::FakeDriveService service;  // serves region cn-test
  service.add_access_key("AKSOURCES", "sources-secret-value");
  // The endpoint goes into the drive's own section, which is why it is expected below with the
  // source BinaryOverride, in contrast to the shared region.
  write_config("[default.kelmor]\nendpoint = \"" + service.base_url() + "\"\n");
  for (const auto& [key, value] :
       {std::pair{"access_key_id", "AKSOURCES"}, std::pair{"secret_access_key", "sources-secret-value"}}) {
    ASSERT_EQ(run(Executable::JovKelmorCli, {"config", "set", key, value, "-o", "json"}).exit_code, 0);
  }
  // The key name carries no profile or section. The object set puts it into the [default] table,
  // and the assertion on that section is what makes the region count as shared for the drive.
  CliRun set = run(Executable::JovZibCli, {"config", "set", "region", "cn-north-1", "-o", "json"});
  ASSERT_EQ(set.exit_code, 0) << set.stderr_data;
  ASSERT_EQ(json::parse(set.stdout_data)["data"]["section"], "[default]") << set.stdout_data;

  const json profile = shown_profile(Executable::JovKelmorCli);
  // Whole objects are compared, so a wrong source, a wrong value or an extra field fails alike.
  EXPECT_EQ(profile["region"], (json{{"source", "Shared"}, {"value", "cn-north-1"}})) << profile.dump();
  EXPECT_EQ(profile["endpoint"], (json{{"source", "BinaryOverride"}, {"value", service.base_url()}}));
  EXPECT_EQ(profile["access_key_id"]["source"], "credentials_file");
  // The mask keeps the last four characters: "sources-secret-value" becomes "****alue".
  EXPECT_EQ(profile["secret_access_key"], (json{{"source", "credentials_file"}, {"value", "****alue"}}));
  // Nothing in this test sets the sign-in mode, so it shows the built-in layer beside the shared,
  // section and credentials ones.
  EXPECT_EQ(profile["auth_mode"], (json{{"source", "Default"}, {"value", "aksk"}}));

  // The table has its own rendering, so the visible region and the hidden secret are checked there
  // again.
  CliRun table = run(Executable::JovKelmorCli, {"config", "show", "-o", "table"});
  ASSERT_EQ(table.exit_code, 0) << table.stderr_data;
  EXPECT_NE(table.stdout_data.find("cn-north-1"), std::string::npos) << table.stdout_data;
  EXPECT_EQ(table.stdout_data.find("sources-secret-value"), std::string::npos);

  CliRun doctor = run(Executable::JovKelmorCli, {"doctor", "--check", "config", "-o", "json"});
  ASSERT_EQ(doctor.exit_code, 0) << doctor.stderr_data;
  const json config = row_of(json::parse(doctor.stdout_data)["data"], "config");
  // One string serves both the doctor and the error check, so the two must describe the place in
  // exactly the same words.
  const std::string origin = "[default] in " + config_path().string();
  EXPECT_EQ(config["details"]["effective"]["region"],
            (json{{"origin", origin}, {"source", "Shared"}, {"value", "cn-north-1"}}))
      << config.dump();
  EXPECT_EQ(config["message"], "effective Kelmor resource configuration loaded") << config.dump();

  // The service accepts cn-test while the request is signed for cn-north-1, so the listing has to
  // fail, and its message must lead the user to the table and file that hold the region.
  CliRun listed = run(Executable::JovKelmorCli, {"ls", "-o", "json"});
  EXPECT_NE(listed.exit_code, 0) << listed.stdout_data;
  EXPECT_NE(listed.stderr_data.find("region 'cn-north-1' from " + origin), std::string::npos)
      << listed.stderr_data;
  EXPECT_EQ(listed.stderr_data.find("sources-secret-value"), std::string::npos);
}

// The object-storage sets name the same sources when the service refuses
// their signature: the shared region from the file, the key from the
// environment.
TEST_F(ConfigSourcesE2e, ObjectSetsNameTheSourcesOfARefusedSignature) {
  testkit::FakeObjectService service;  // serves region cn-north-1
  service.add_access_key("AKOBJECT", "object-secret-value");
  // The region is the one wrong setting. Endpoint and key come from the environment and are
  // correct, so the refusal can be traced to this file.
  write_config("[default]\nregion = \"cn-wrong\"\n");
  // Both programs read the same file but differ in the prefix of their variables, such as
  // ZIB_ENDPOINT and QAVR_ZIB_ENDPOINT.
  const struct {
    Executable which;
    std::string prefix;
  } sets[] = {{Executable::JovZibCli, "ZIB"}, {Executable::ZibCli, "QAVR_ZIB"}};
  for (const auto& set : sets) {
    SCOPED_TRACE(std::string(testkit::executable_name(set.which)));
    const EnvList env = {{set.prefix + "_ENDPOINT", service.endpoint()},
                         {set.prefix + "_ACCESS_KEY", "AKOBJECT"},
                         {set.prefix + "_SECRET_KEY", "object-secret-value"}};
    CliRun listed = run(set.which, {"ls", "zib://bkt/", "-o", "json"}, env);
    EXPECT_NE(listed.exit_code, 0) << listed.stdout_data;
    EXPECT_NE(listed.stderr_data.find("region 'cn-wrong' from [default] in " + config_path().string()),
              std::string::npos)
        << listed.stderr_data;
    // The key is masked to its last four characters, "AKOBJECT" to "****JECT", and the message
    // names the variable with the prefix of the program that ran.
    EXPECT_NE(listed.stderr_data.find("access key '****JECT' from environment variable " + set.prefix +
                                      "_ACCESS_KEY"),
              std::string::npos)
        << listed.stderr_data;
    EXPECT_EQ(listed.stderr_data.find("object-secret-value"), std::string::npos);
  }
}

// Precedence of one setting: option over the profile (its section over its
// shared table) over the environment; a built-in default only where
// nothing else gives a value. A profile's default stands above the
// environment, as the runtime stacks its layers.
TEST_F(ConfigSourcesE2e, EachSetShowsTheWinningLayerOfEverySetting) {
  // What differs between the programs for the same setting: the section they own in a profile and
  // the prefix of their environment variables.
  struct Surface {
    Executable which;
    std::string section;
    std::string env_prefix;
  };
  const Surface surfaces[] = {{Executable::JovKelmorCli, "kelmor", "KELMOR"},
                              {Executable::JovZibCli, "jov-zib", "ZIB"},
                              {Executable::ZibCli, "zib", "QAVR_ZIB"}};
  // The four flags say which layers hold a region in this case; the JSON value is the exact entry
  // that `config show` must then give.
  struct Case {
    std::string name;
    bool shared;
    bool section;
    bool env;
    bool option;
    json region;
  };
  // Apart from the first row, each row adds one stronger layer to those before it, so a change of
  // winner can be put down to that layer. The nested braces become JSON objects because each inner
  // pair starts with a string.
  const Case cases[] = {
      {"nothing", false, false, false, false, {{"source", "Unset"}, {"value", nullptr}}},
      {"environment", false, false, true, false, {{"source", "Environment"}, {"value", "env-r"}}},
      {"shared over environment", true, false, true, false, {{"source", "Shared"}, {"value", "shared-r"}}},
      {"section over shared", true, true, true, false,
       {{"source", "BinaryOverride"}, {"value", "section-r"}}},
      {"option over all", true, true, true, true, {{"source", "Option"}, {"value", "option-r"}}},
  };
  for (const Surface& surface : surfaces) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(testkit::executable_name(surface.which)) + ": " + c.name);
      // Both table headers are written even when they stay empty, so the file has a default
      // profile in each case, the one called "nothing" included.
      std::string config = "[default]\n";
      // A TOML key belongs to the header above it, so the shared region must be added before the
      // section header. Added after it, the region would count as a section value.
      if (c.shared) config += "region = \"shared-r\"\n";
      config += "[default." + surface.section + "]\n";
      if (c.section) config += "region = \"section-r\"\n";
      write_config(config);
      EnvList env;
      if (c.env) {
        env.emplace_back(surface.env_prefix + "_REGION", "env-r");
        // This value is expected to lose. With a profile in the file, the retry count stays at its
        // default of 3 although the environment says 7, while the region from the environment does
        // show, since nothing stands above it.
        env.emplace_back(surface.env_prefix + "_MAX_RETRY_COUNT", "7");
      }
      std::vector<std::string> options;
      if (c.option) options = {"--region", "option-r"};
      const json profile = shown_profile(surface.which, options, env);
      // In the "section over shared" case the file holds shared-r and section-r and the
      // environment env-r; the entry must be section-r from BinaryOverride.
      EXPECT_EQ(profile["region"], c.region) << profile.dump();
      EXPECT_EQ(profile["max_retry_count"], (json{{"source", "Default"}, {"value", 3}}));
    }
  }
}

// Without a profile in the file, the environment is all the run has.
TEST_F(ConfigSourcesE2e, EnvironmentValuesOfAProfileLessRunAreShownByDoctor) {
  // No configuration is written before this run, so the home holds no profile and no profile
  // default can stand above the environment.
  CliRun doctor = run(Executable::JovKelmorCli, {"doctor", "--check", "config", "-o", "json"},
                      {{"KELMOR_REGION", "env-only"}, {"KELMOR_ENDPOINT", "https://drive.example"}});
  ASSERT_EQ(doctor.exit_code, 0) << doctor.stderr_data;
  const json config = row_of(json::parse(doctor.stdout_data)["data"], "config");
  // The origin names the variable itself, where a value from a file would have its table and path.
  EXPECT_EQ(config["details"]["effective"]["region"],
            (json{{"origin", "environment variable KELMOR_REGION"}, {"source", "Environment"},
                  {"value", "env-only"}}))
      << config.dump();
}

}  // namespace
}  // namespace zib::kelmor
