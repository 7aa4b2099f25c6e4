#include <gtest/gtest.h>

#include "infra/config/secret_masking.hpp"

namespace zib::infra {
namespace {

TEST(SecretMasking, SensitiveKeyNames) {
  for (const char* name : {"access_key_id", "ACCESS_KEY_ID", "Secret_Access_Key", "security-token",
                           "client_secret_file", "x-amz-credential", "X-Zib-Signature",
                           "old_password", "db-passwd-file", "sessiontoken", "refresh-token",
                           "device_code", "oauth.access_token"}) {
    EXPECT_TRUE(is_sensitive_key(name)) << name;
  }
  for (const char* name : {"region", "endpoint", "auth_mode", "token", "secret", "session",
                           "signature", "access_key", "account_id", ""}) {
    EXPECT_FALSE(is_sensitive_key(name)) << name;
  }
}

TEST(SecretMasking, MaskedForms) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "****"},
      {"a", "****"},
      {"abc", "****"},
      {"abcd", "****"},
      {"ENC:", "ENC:****"},
      {"ENC:c2VjcmV0", "ENC:****"},
      {"AKIDEXAMPLE123456789", "****6789"},
      {"abcde", "****bcde"},
      {"key-密钥", "****\xE9\x92\xA5"},  // never starts inside a character
      {"enc:abcdef", "****cdef"},
  };
  for (const auto& [value, masked] : cases) EXPECT_EQ(mask_secret(value), masked) << value;
}

TEST(SecretMasking, RedactsResolvedProfileCredentialsOnly) {
  ResolvedProfile profile;
  profile.region = {"cn-north-1", ValueSource::Shared};
  profile.access_key_id = {"AKIDEXAMPLE123456789", ValueSource::CredentialsFile};
  profile.secret_access_key = {"ENC:abcdef", ValueSource::BinaryOverride};
  const ResolvedProfile redacted = redact_profile_secrets(profile);
  EXPECT_EQ(redacted.access_key_id, (SourcedText{"****6789", ValueSource::CredentialsFile}));
  EXPECT_EQ(redacted.secret_access_key, (SourcedText{"ENC:****", ValueSource::BinaryOverride}));
  EXPECT_EQ(redacted.security_token, SourcedText::unset());
  EXPECT_EQ(redacted.region, profile.region);

  EXPECT_EQ(redact_profile_secrets(ResolvedProfile{}), ResolvedProfile{});
}

TEST(SecretMasking, UrlPasswordsOfShownSettings) {
  // A URL setting may name no scheme; other values only mask URLs that do.
  EXPECT_EQ(shown_setting_value("endpoint", "gw:pw@host:9000"), "gw:[REDACTED]@host:9000");
  EXPECT_EQ(shown_setting_value("auth_endpoint", "https://gw:pw@auth/x"), "https://gw:[REDACTED]@auth/x");
  EXPECT_EQ(shown_setting_value("checkpoint_dir", "/data/a:b@c"), "/data/a:b@c");
  EXPECT_EQ(shown_setting_value("psm", "see http://u:p@h"), "see http://u:[REDACTED]@h");
  EXPECT_EQ(shown_setting_value("region", "cn-north-1"), "cn-north-1");

  ResolvedProfile profile;
  profile.endpoint = {"http://gw:pw@h:1", ValueSource::BinaryOverride};
  profile.control_endpoint = {"http://gw:pw@control", ValueSource::Derived};
  profile.auth_endpoint = SourcedText{"https://u:p@auth", ValueSource::BinaryOverride};
  profile.region = {"u:p@r", ValueSource::Shared};
  const ResolvedProfile masked = mask_endpoint_passwords(profile);
  EXPECT_EQ(masked.endpoint, (SourcedText{"http://gw:[REDACTED]@h:1", ValueSource::BinaryOverride}));
  EXPECT_EQ(masked.control_endpoint, (SourcedText{"http://gw:[REDACTED]@control", ValueSource::Derived}));
  EXPECT_EQ(masked.auth_endpoint, (SourcedText{"https://u:[REDACTED]@auth", ValueSource::BinaryOverride}));
  EXPECT_EQ(masked.region, profile.region);
  EXPECT_EQ(mask_endpoint_passwords(ResolvedProfile{}), ResolvedProfile{});
}

TEST(SecretMasking, ValueSourceLabels) {
  EXPECT_EQ(describe_value_source(ValueSource::Shared, "default", "jov-zib"), "[default]");
  EXPECT_EQ(describe_value_source(ValueSource::BinaryOverride, "work", "zibtable"), "[work.zibtable]");
  EXPECT_EQ(describe_value_source(ValueSource::Derived, "p", "s"), "derived from endpoint");
  EXPECT_EQ(describe_value_source(ValueSource::CredentialsFile, "p", "s"), "credentials_file");
  EXPECT_EQ(describe_value_source(ValueSource::Unset, "p", "s"), "-");
  EXPECT_EQ(describe_value_source(ValueSource::Default, "p", "s"), "default");
  EXPECT_EQ(describe_value_source(ValueSource::Environment, "p", "s"), "environment");
  EXPECT_EQ(describe_value_source(ValueSource::Option, "p", "s"), "command line");
}

}  // namespace
}  // namespace zib::infra
