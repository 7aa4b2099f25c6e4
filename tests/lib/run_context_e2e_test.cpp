// The settings a user leaves in the environment for one command set do not
// change what another set prints: each executable, run with them and
// without them, answers the same.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/e2e_run/e2e_run.hpp"

namespace zib::uni::run_context_e2e {
namespace {

using nlohmann::json;
using testkit::CliRun;
using testkit::CliRunOptions;
using testkit::EnvList;
using testkit::Executable;

// Starts from the isolated environment and appends the case's own variables after it. With an
// empty `user` the same function gives the clean run, so those variables are the one difference
// between the two runs compared.
CliRun run(Executable which, const std::vector<std::string>& args, const EnvList& user) {
  CliRunOptions options;
  options.env = testkit::isolated_env();
  options.env.insert(options.env.end(), user.begin(), user.end());
  return testkit::run_cli(which, args, std::move(options));
}

// The printed record without its fresh request id.
json record_of(const CliRun& run) {
  // Parsing without exceptions turns output that is not JSON into a discarded value, which is no
  // object. The erase is guarded because erasing by key throws on such a value; the test then
  // reports it through its own is_object check.
  json value = json::parse(run.stdout_data, nullptr, false);
  if (value.is_object()) value.erase("request_id");
  return value;
}

TEST(RunContextE2e, ASettingMeantForAnotherSetChangesNothing) {
  struct Case {
    Executable which;
    std::vector<std::string> args;
    EnvList user;
  };
  // The value names a different set from the one that runs in the cases using it: "jov-zib" for
  // the drive and compatibility programs, and "zib" in the last case for the object-storage
  // program.
  const EnvList object_storage_surface = {{"JOV_STORAGE_UNI_ZIB_CONFIG_BINARY", "jov-zib"}};
  const EnvList all_of_them = {{"JOV_STORAGE_UNI_ZIB_CONFIG_BINARY", "jov-zib"},
                               {"JOV_STORAGE_UNI_ZIB_FORCE_HIERARCHICAL_LISTING", "0"},
                               {"JOV_STORAGE_UNI_ZIB_FORCE_FNS_DELETE", "0"}};
  const std::vector<Case> cases = {
      {Executable::JovKelmorCli, {"ls", "--describe", "--language", "zh"}, object_storage_surface},
      {Executable::JovKelmorCli, {"rm", "--describe", "--language", "zh"}, all_of_them},
      {Executable::JovKelmorCli, {"config", "--describe", "--language", "zh"}, object_storage_surface},
      {Executable::ZibCli, {"rm", "--describe", "--language", "zh"}, all_of_them},
      {Executable::ZibCli, {"config", "--describe"}, object_storage_surface},
      {Executable::JovZibCli, {"ls", "--describe", "--language", "zh"},
       {{"JOV_STORAGE_UNI_ZIB_CONFIG_BINARY", "zib"}}},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const auto& word : c.args) line += word + " ";
    SCOPED_TRACE(line);
    // The clean run is the reference. It must succeed, or two runs failing alike would pass as
    // equal.
    const CliRun clean = run(c.which, c.args, {});
    const CliRun with_user_settings = run(c.which, c.args, c.user);
    ASSERT_EQ(clean.exit_code, 0) << clean.stdout_data << clean.stderr_data;
    EXPECT_EQ(with_user_settings.exit_code, clean.exit_code) << with_user_settings.stderr_data;
    const json expected = record_of(clean);
    // Stops the case if the reference is no record, since comparing two unparsed outputs would say
    // nothing about the settings.
    ASSERT_TRUE(expected.is_object()) << clean.stdout_data;
    EXPECT_EQ(record_of(with_user_settings), expected);
  }
}

}  // namespace
}  // namespace zib::uni::run_context_e2e
