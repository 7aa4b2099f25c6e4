/*
 * Checks the step between TOML text and the in-memory configuration in both directions.
 * parse_config_document turns text into profiles with optional override sections, and
 * render_config_document writes them back in one fixed layout. The text in kCanonical must pass
 * through both unchanged, while other accepted spellings must come out in that layout. The
 * remaining tests fix the borders: which names, types and duplicates the parser refuses, and which
 * counts the writer cannot express. No file is read or written, and an `ENC:` value passes through
 * like any other text.
 */
#include <gtest/gtest.h>

#include "infra/config/config_document.hpp"

namespace zib::infra {
namespace {

// A document in exactly the layout the writer produces.
constexpr const char* kCanonical = R"([default]
region = "cn-north-1"
access_key_id = "ENC:c2VhbGVk"
secret_access_key = "<YOUR_SECRET_ACCESS_KEY>"
security_token = ""
endpoint = "https://zib-cn-north-1.example.com"
checkpoint_dir = "~/.zib/checkpoints"
batch_report_dir = "/var/reports"
batch_report_format = "csv"
progress_enabled = false
checkpoint_threshold = "20MB"
batch_concurrency = 0
list_concurrency = 4
multipart_concurrency = 8
progress_granularity = "byte"
overwrite_strategy = "no-clobber"
max_retry_count = 4294967295
requesttimeout = 60
connecttimeout = 5
maxconnections = 9223372036854775807

[default.zib]
region = "r-zib"
psm = "zib.service"
idc = "dc1"
cluster = "c1"
addr_family = "v6"
control_endpoint = "https://ignored.example.com"

[default.jov-zib]
auth_mode = "unified"
account_id = "2100000001"
maxconnections = 7

[default.zibvector]
region = "r1"
connecttimeout = 5

[default.zibtable]

[default.kelmor]
auth_mode = "oauth"
auth_endpoint = "https://auth.example.com"
access_key_id = "AKID"
default_space = "space"
progress_enabled = true

["odd name"]
checkpoint_threshold = "1GB"

[p.kelmor]

[staging]
)";

// Byte equality fixes key order, section order, quoting and blank lines at once, so a change to
// the writer's layout or a new key in these sections has to be repeated in kCanonical.
TEST(ConfigDocument, CanonicalDocumentRoundTripsByteForByte) {
  auto config = parse_config_document(kCanonical);
  ASSERT_TRUE(config) << config.error();
  auto text = render_config_document(*config);
  ASSERT_TRUE(text) << text.error();
  EXPECT_EQ(*text, kCanonical);

  const Profile& profile = config->profiles.at("default");
  // 4294967295 is the largest 32-bit value; the refusal table below has the next number,
  // 4294967296, which does not fit.
  EXPECT_EQ(profile.max_retry_count, 4294967295u);
  EXPECT_EQ(profile.batch_concurrency, 0u);
  // An empty string, a zero and a false are set values, distinct from an absent key. Treating them
  // as unset would drop their lines on the next write.
  EXPECT_EQ(profile.security_token, "");
  EXPECT_EQ(profile.progress_enabled, false);
  // A bare section header creates the override record with its fields unset. The record itself
  // must survive, or the header would vanish when the document is written again.
  ASSERT_TRUE(profile.zibtable);
  EXPECT_EQ(*profile.zibtable, ZibTableOverride{});
  EXPECT_EQ(profile.jov_zib->auth_mode, "unified");
  EXPECT_FALSE(config->profiles.at("p").kelmor->auth_mode);
  EXPECT_EQ(config->profiles.at("staging"), Profile{});
}

// Empty text is a valid document without profiles, and a configuration without profiles renders to
// empty text rather than to a default section.
TEST(ConfigDocument, EmptyDocumentAndEmptyConfig) {
  auto config = parse_config_document("");
  ASSERT_TRUE(config);
  EXPECT_TRUE(config->profiles.empty());
  EXPECT_EQ(*render_config_document(ConfigFile{}), "");
}

// Spellings such as `request_timeout` and `jov_zib` are accepted but written in one form. Profiles
// come out in byte order, so `b`, `a`, `B` become `B`, `a`, `b`, and comments are lost. An inline
// table moves into a section after the profile's own keys. A nine-element array fills the zibtable
// fields by position, and a leading UTF-8 byte order mark is skipped.
TEST(ConfigDocument, AliasesAndOtherSpellingsAreWrittenCanonically) {
  struct Case {
    const char* input;
    const char* output;
  };
  const Case cases[] = {
      {"[default]\nrequest_timeout = 30\nconnect_timeout = 4\nmax_connections = 2\n",
       "[default]\nrequesttimeout = 30\nconnecttimeout = 4\nmaxconnections = 2\n"},
      {"[default.jov_zib]\nrequest_timeout = 60\n",
       "[default.jov-zib]\nrequesttimeout = 60\n"},
      {"[p]\nzib = { endpoint = \"e\" }\nregion = \"r\"\n",
       "[p]\nregion = \"r\"\n\n[p.zib]\nendpoint = \"e\"\n"},
      {"default.region = \"x\"\n", "[default]\nregion = \"x\"\n"},
      {"# comment\n[b]\n[a]\n[B]\n", "[B]\n\n[a]\n\n[b]\n"},
      {"[p.kelmor]\nmaxconnections = 1\nauth_mode = \"aksk\"\ndefault_space = \"s\"\nauth_endpoint = \"a\"\n",
       "[p.kelmor]\nauth_mode = \"aksk\"\nauth_endpoint = \"a\"\ndefault_space = \"s\"\nmaxconnections = 1\n"},
      {"[p.zibvector]\nconnect_timeout = 5\nregion = \"r1\"\n",
       "[p.zibvector]\nregion = \"r1\"\nconnecttimeout = 5\n"},
      {"[p]\nzibtable = [\"r\", \"e\", \"a\", \"s\", \"t\", 1, 2, 3, 4]\n",
       "[p.zibtable]\nregion = \"r\"\nendpoint = \"e\"\naccess_key_id = \"a\"\nsecret_access_key = \"s\"\n"
       "security_token = \"t\"\nmax_retry_count = 1\nrequesttimeout = 2\nconnecttimeout = 3\n"
       "maxconnections = 4\n"},
      {"\xEF\xBB\xBF[p]\nendpoint = \"\"\n", "[p]\nendpoint = \"\"\n"},
  };
  for (const auto& c : cases) {
    auto config = parse_config_document(c.input);
    ASSERT_TRUE(config) << c.input << ": " << config.error();
    EXPECT_EQ(*render_config_document(*config), c.output) << c.input;
  }
}

// Quotes, backslashes, line breaks, a control character and non-ASCII text must be escaped so that
// they read back the same. The records are compared, not the text, which leaves the exact escape
// form open.
TEST(ConfigDocument, AwkwardTextsReadBackUnchanged) {
  ConfigFile config;
  Profile& profile = config.profiles["name with \"quotes\" and ünïcode"];
  profile.region = "quote \" backslash \\ newline \n tab \t bell \x07 done";
  profile.endpoint = "中文 https://example.com/路径";
  // An empty psm differs from an unset one, so both the section and the key have to be written.
  profile.zib.emplace().psm = "";
  auto text = render_config_document(config);
  ASSERT_TRUE(text);
  auto again = parse_config_document(*text);
  ASSERT_TRUE(again) << *text;
  EXPECT_EQ(*again, config);
}

// Keys are case-sensitive and values are not converted: `"300"`, `300.0` and `-1` all fail for a
// timeout. Two spellings of one key or section in the same place count as a duplicate, even with
// equal values. Each section has its own key set, so `psm` fails directly under a profile but is
// valid in `[default.zib]`. The section names `jovzib` and `zibtables` work in set_config_value
// but not in a document.
TEST(ConfigDocument, RefusesWhatTheRecordsDoNotHold) {
  const char* refused[] = {
      "[default]\nRegion = \"x\"\n",
      "[default.JOV-ZIB]\n",
      "[default.zibtables]\n",
      "[default.jovzib]\n",
      "region = \"x\"\n[default]\n",
      "[default]\ncheckpoint_threshold = 20\n",
      "[default]\nprogress_enabled = \"true\"\n",
      "[default]\nbatch_concurrency = -1\n",
      "[default]\nmax_retry_count = 4294967296\n",
      "[default]\nrequesttimeout = 1.5\n",
      "[default]\nrequesttimeout = 40\nrequest_timeout = 30\n",
      "[default.jov-zib]\n[default.jov_zib]\n",
      "[default]\npsm = \"p\"\n",
      "[default]\naccount_id = \"a\"\n",
      "[default]\ncontrol_endpoint = \"c\"\n",
      "[default]\nauth_mode = \"aksk\"\n",
      "[default.zib]\nRegion = \"x\"\n",
      "[default.zib]\naddr-family = \"v4\"\n",
      "[default.zib]\nmax_connections = 1\nmaxconnections = 1\n",
      "[default.jov-zib]\naccount_id = 2100000001\n",
      "[default.jov-zib]\nprogress_enabled = \"true\"\n",
      "[default.jov-zib]\nmax_retry_count = -1\n",
      "[default.jov-zib]\nauth_endpoint = \"a\"\n",
      "[default.jov-zib]\ndefault_instance = \"i\"\n",
      "[default.jov-zib]\ndefault_space = \"s\"\n",
      "[default.kelmor]\npsm = \"p\"\n",
      "[default.kelmor]\ncluster = \"c\"\n",
      "[default.kelmor]\ncontrol_endpoint = \"c\"\n",
      "[default.kelmor]\ndefault_instance = 5\n",
      "[default.kelmor]\nconnect_timeout = 5\nconnecttimeout = 5\n",
      "[default.zibtable]\nrequesttimeout = \"300\"\n",
      "[default.zibtable]\nrequesttimeout = 300.0\n",
      "[default.zibtable]\nrequesttimeout = -1\n",
      "[default.zibtable]\nREGION = \"r\"\n",
      "[default.zibtable]\nrequest-timeout = 1\n",
      "[default]\nzibtable = \"text\"\n",
      "[default]\nzibtable = [\"r\", \"e\", \"a\", \"s\", \"t\", 1, 2, 3]\n",
      "[default]\nzib = 3\n",
      "default = \"x\"\n",
      "default = [1, 2]\n",
      "[default\n",
      "[default]\nregion = \"x\"\nregion = \"y\"\n",
      "[default]\nregion = 2025-01-02\n",
      "[default.kelmor]\nendpoint = 2025-01-02T03:04:05Z\n",
  };
  for (const char* text : refused) {
    EXPECT_FALSE(parse_config_document(text)) << text;
  }
}

// The parser checks types, not meaning: `auth_mode = "whatever"` passes. auth_mode under
// `[default.zib]` also parses here; load_config_file is the one that refuses it. Zero is accepted
// for batch_concurrency, though set_config_value turns it down.
TEST(ConfigDocument, AcceptsBoundaryValues) {
  const char* accepted[] = {
      "[default]\nmax_retry_count = 4294967295\nbatch_concurrency = 0\n",
      "[default.zibtable]\nrequesttimeout = 0\nmax_retry_count = 0\n",
      "[default.jov-zib]\nauth_mode = \"whatever\"\npsm = \"ignored\"\n",
      "[default.zib]\nauth_mode = \"unified\"\ncontrol_endpoint = \"c\"\n",
      "[default.jov-zib]\naccount_id = \"2100000001\"\n",
      "[default.kelmor]\ndefault_instance = \"5\"\n",
  };
  for (const char* text : accepted) {
    EXPECT_TRUE(parse_config_document(text)) << text;
  }
}

TEST(ConfigDocument, CountsAboveTheLargestTomlIntegerCannotBeWritten) {
  // The unary plus turns each lambda into a plain function pointer. Lambdas have distinct types,
  // and the braced list needs one common type. The three cases reach the shared fields and two
  // kinds of override section.
  for (auto set : {+[](Profile& p) { p.request_timeout = 9223372036854775808ull; },
                   +[](Profile& p) { p.jov_zib.emplace().max_connections = UINT64_MAX; },
                   +[](Profile& p) { p.zibtable.emplace().connect_timeout = 9223372036854775808ull; }}) {
    // A fresh configuration for each setter leaves one count out of range at a time. The fields
    // are unsigned 64-bit while a TOML integer is signed, so 9223372036854775808 fits the field
    // but is one above what can be written.
    ConfigFile config;
    set(config.profiles["p"]);
    auto text = render_config_document(config);
    ASSERT_FALSE(text);
    // The message has to name the largest allowed number, so the user learns the limit.
    EXPECT_NE(text.error().find("9223372036854775807"), std::string::npos) << text.error();
  }
}

}  // namespace
}  // namespace zib::infra
