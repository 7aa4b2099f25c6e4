// Key paths of `config set` on both sets.

#include <gtest/gtest.h>

#include "zib/src/handler/config/config_keys.hpp"

namespace zib::jovzib::handler {
namespace {

using infra::ConfigSection;
using Path = std::vector<std::string>;

// Flattens either result into one string so that the table needs a single expected column: the
// path segments joined by "|", or the message after "error: ".
std::string outcome(std::string_view key, ConfigSection kind, std::string_view profile = "default") {
  auto path = normalize_config_key_path(key, profile, kind);
  if (!path) return "error: " + *path.error().text();
  std::string out;
  for (const std::string& segment : *path) out += (out.empty() ? "" : "|") + segment;
  return out;
}

TEST(ConfigKeys, ExpansionAndSurfaceChecks) {
  // Fields differ in where a short key goes. region stays at the profile's top level, while
  // endpoint moves into the section of the calling program, also when a profile is given.
  // access_key_id moves there only when typed bare; "staging.access_key_id" stays at the top
  // level. A key of three segments keeps the section as typed, including the spelling jov_zib. The
  // checks look at that section as well as the caller, so psm under jov-zib is refused even for
  // the Zib surface.
  const struct {
    const char* key;
    ConfigSection kind;
    const char* expected;
  } cases[] = {
      {"region", ConfigSection::JovZib, "default|region"},
      {"endpoint", ConfigSection::JovZib, "default|jov-zib|endpoint"},
      {"endpoint", ConfigSection::Zib, "default|zib|endpoint"},
      {"staging.endpoint", ConfigSection::JovZib, "staging|jov-zib|endpoint"},
      {"staging.access_key_id", ConfigSection::JovZib, "staging|access_key_id"},
      {"access_key_id", ConfigSection::JovZib, "default|jov-zib|access_key_id"},
      {"psm", ConfigSection::JovZib, "error: PSM config fields are only supported by zib"},
      {"psm", ConfigSection::Zib, "default|zib|psm"},
      {"default.jov-zib.psm", ConfigSection::Zib, "error: PSM config fields are only supported by zib"},
      {"control_endpoint", ConfigSection::Zib,
       "error: control_endpoint is only supported by jov-zib; use `jov-zib config set control_endpoint <value>`"},
      {"control_endpoint", ConfigSection::JovZib, "default|jov-zib|control_endpoint"},
      {"auth_mode", ConfigSection::Zib,
       "error: auth_mode is not supported by zib; use `jov-zib config set auth_mode <aksk|unified>`"},
      {"default.auth_mode", ConfigSection::JovZib, "default|jov-zib|auth_mode"},
      {"default.jov_zib.auth_mode", ConfigSection::JovZib, "default|jov_zib|auth_mode"},
      {"default.kelmor.auth_mode", ConfigSection::JovZib,
       "error: auth_mode for kelmor is only supported by jov-kelmor; use `jov-kelmor config set auth_mode "
       "<aksk|oauth|unified>`"},
      {"default.zib.auth_mode", ConfigSection::JovZib, "error: auth_mode is not supported in the zib config namespace"},
      {"a..b", ConfigSection::JovZib,
       "error: Invalid config key 'a..b'. Expected: <field> or <profile>.<field> or <profile>.<binary>.<field>"},
      {".a", ConfigSection::JovZib,
       "error: Invalid config key '.a'. Expected: <field> or <profile>.<field> or <profile>.<binary>.<field>"},
      {"a.b.c.d", ConfigSection::JovZib, "error: Invalid config key 'a.b.c.d': too many segments (max 3)"},
  };
  for (const auto& row : cases) EXPECT_EQ(outcome(row.key, row.kind), row.expected) << row.key;
  // region is a valid key, so the empty profile name alone causes this error.
  EXPECT_EQ(outcome("region", ConfigSection::JovZib, ""), "error: Invalid profile name: profile must not be empty");
}

TEST(ConfigKeys, SecretKeys) {
  // A profile prefix does not hide a secret field, and a bare field name is recognised as well.
  EXPECT_TRUE(is_secret_key_path("staging.secret_access_key"));
  EXPECT_TRUE(is_secret_key_path("client_secret"));
  EXPECT_FALSE(is_secret_key_path("endpoint"));
}

}  // namespace
}  // namespace zib::jovzib::handler
