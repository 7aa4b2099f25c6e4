#include "lib/error_exit.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "lib/dispatch.hpp"
#include "platform/env/environment.hpp"

namespace zib::uni {
namespace {

using agent::CliError;
using nlohmann::json;
using platform::env::EnvGuard;

TEST(ZibCliFixCommand, ByVariantAndMessage) {
  struct Case {
    CliError error;
    std::string label;
    std::optional<std::string> fix;
  };
  const Case cases[] = {
      {CliError::auth_failed("bad key"), "zib ls", "zib config init (reconfigure credentials)"},
      {CliError::config_missing("no endpoint or region"), "zib ls",
       "zib config set endpoint <endpoint>"},
      {CliError::config_missing("no region"), "zib ls", "zib config set region <region>"},
      {CliError::config_missing("nothing"), "zib ls", "zib config init"},
      {CliError::validation("bad"), "zib cp", "zib cp --help"},
      {CliError::validation("bad"), "zib", "zib zib --help"},
      {CliError::not_found("x"), "zib ls", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(zib_cli_fix_command(c.error, c.label), c.fix);
}

class JovZibHintsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("entry-hints-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path write_config(const std::string& text) {
    std::filesystem::path path = dir_ / "config.toml";
    std::ofstream(path) << text;
    return path;
  }

  std::filesystem::path dir_;
  EnvGuard auth_mode_ = EnvGuard::unset("ZIB_AUTH_MODE");
  EnvGuard home_ = EnvGuard::set("HOME", "/nonexistent-home-for-tests");
};

const CliError kUnifiedFailure =
    CliError::auth_failed("no unified login credential for profile default");

TEST_F(JovZibHintsTest, UnifiedLoginHintFromEachSourceOfTheMode) {
  agent::GlobalArgs args = agent::global_args_default();
  args.jov_zib_auth_mode = "unified";
  JovZibHints hints = jov_zib_hints(args, kUnifiedFailure);
  EXPECT_EQ(hints.fix_command, "jov login");
  EXPECT_EQ(hints.doctor_hint, "jov-zib doctor --check auth");

  args.jov_zib_auth_mode.reset();
  args.profile = "work";
  args.config_path = write_config("[work.jov-zib]\nauth_mode = \" Unified \"\n");
  EXPECT_EQ(jov_zib_hints(args, kUnifiedFailure).fix_command, "jov login");

  args.config_path.reset();
  EnvGuard env = EnvGuard::set("ZIB_AUTH_MODE", "unified");
  EXPECT_EQ(jov_zib_hints(args, kUnifiedFailure).fix_command, "jov login");
}

TEST_F(JovZibHintsTest, UnreadableOrInvalidModeCountsAsNotUnified) {
  agent::GlobalArgs args = agent::global_args_default();
  args.config_path = write_config("this is not toml [");
  EnvGuard env = EnvGuard::set("ZIB_AUTH_MODE", "unified");
  EXPECT_EQ(jov_zib_hints(args, kUnifiedFailure).fix_command,
            "jov-zib config init (reconfigure credentials)");
  args.config_path = dir_ / "missing.toml";
  EXPECT_EQ(jov_zib_hints(args, kUnifiedFailure).doctor_hint,
            "jov-zib capabilities --view groups");
  args.config_path.reset();
  args.jov_zib_auth_mode = "bogus";
  EXPECT_EQ(jov_zib_hints(args, kUnifiedFailure).fix_command,
            "jov-zib config init (reconfigure credentials)");
}

TEST_F(JovZibHintsTest, FixCommandByVariantAndMessage) {
  struct Case {
    CliError error;
    std::optional<std::string> fix;
  };
  const Case cases[] = {
      {CliError::config_missing("control_endpoint is not set"),
       "jov-zib config set control_endpoint <endpoint>"},
      {CliError::config_missing("endpoint is not set"), "jov-zib config set endpoint <endpoint>"},
      {CliError::config_missing("region is not set"), "jov-zib config set region <region>"},
      {CliError::config_missing("nothing"), "jov-zib config init"},
      {CliError::not_found("HTTP 404 [NoSuchBucket] gone"),
       "jov-zib bucket create --bucket <name> --region <region>"},
      {CliError::not_found("NoSuchKey"), std::nullopt},
      {CliError::conflict("x"), std::nullopt},
  };
  agent::GlobalArgs args = agent::global_args_default();
  for (const Case& c : cases) {
    JovZibHints hints = jov_zib_hints(args, c.error);
    EXPECT_EQ(hints.fix_command, c.fix) << agent::fmt_cli_error(c.error);
    EXPECT_EQ(hints.doctor_hint, "jov-zib capabilities --view groups");
  }
}

TEST(ValidationEnvelope, LabelAndHintsOfTheSet) {
  auto error = platform::cli::make_parse_error(platform::cli::ParseErrorKind::UnknownArgument,
                                               "unexpected argument '-x' found");
  error.message = "error: unexpected argument '-x' found\n";
  struct Case {
    ArgList list;
    CommandSetKind set;
    std::string label;
  };
  const Case cases[] = {
      {{"u", "jov-zib", "bucket", "head", "-x"}, CommandSetKind::ObjectStorage,
       "jov-zib bucket head"},
      {{"u", "jov-zib", "--bad"}, CommandSetKind::ObjectStorage, "jov-zib"},
      {{"u", "zib", "ls"}, CommandSetKind::Compatibility, "zib ls"},
      // Global options and their values before the command words.
      {{"u", "jov-zib", "-o", "json", "object", "head", "zib://b/k", "--bad"},
       CommandSetKind::ObjectStorage, "jov-zib object head"},
      {{"u", "jov-zib", "--output", "json", "--profile", "object", "object", "head", "-x"},
       CommandSetKind::ObjectStorage, "jov-zib object head"},
      {{"u", "jov-zib", "--output=json", "bucket", "--bad", "head"}, CommandSetKind::ObjectStorage,
       "jov-zib bucket head"},
      // What a user typed as a value never becomes part of the label.
      {{"u", "jov-kelmor", "ls", "a", "b", "c"}, CommandSetKind::Drive, "jov-kelmor ls"},
      {{"u", "jov-kelmor", "cp", "./src.txt", "kelmor://i/s/", "--bad"}, CommandSetKind::Drive,
       "jov-kelmor cp"},
      {{"u", "zib", "cp", "./src.txt", "zib://b/", "--bad"}, CommandSetKind::Compatibility, "zib cp"},
      {{"u", "jov-zib", "bucket", "no-such-action"}, CommandSetKind::ObjectStorage, "jov-zib bucket"},
      {{"u", "jov-zib", "--", "object", "head"}, CommandSetKind::ObjectStorage, "jov-zib"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    json envelope = json::parse(validation_envelope_text(c.list, c.set, error, agent::ExamplePrefixes{}));
    EXPECT_EQ(envelope["command"], c.label);
    std::string word(set_word(c.set));
    const json& body = envelope["error"];
    EXPECT_EQ(body["code"], "ValidationError");
    EXPECT_EQ(body["message"], "error: unexpected argument '-x' found\n");
    EXPECT_EQ(body["exit_code"], 6);
    EXPECT_EQ(body["kind"], "validation_error");
    EXPECT_EQ(body["category"], "InvalidParam");
    EXPECT_EQ(body["suggested_action"], "validate arguments, then run " + word + " <command> --help");
    EXPECT_EQ(body["fix_command"], word + " <command> --help");
    EXPECT_EQ(body["doctor_hint"], word + " capabilities --view groups");
    EXPECT_FALSE(body.contains("docs_url"));
  }
}

TEST(ParseErrorText, EnvelopeMessageNamesTheProgramRun) {
  const agent::ExamplePrefixes prefixes;
  auto error = platform::cli::make_parse_error(platform::cli::ParseErrorKind::UnknownArgument,
                                               "unexpected argument '--bad' found");
  error.message =
      "error: unexpected argument '--bad' found\n\nUsage: jov-storage-uni-cli jov-zib cp <SOURCE>\n\n"
      "For more information, try '--help'.\n";
  const json envelope =
      json::parse(validation_envelope_text({"u", "jov-zib", "cp", "--bad"}, CommandSetKind::ObjectStorage, error,
                                           prefixes));
  EXPECT_EQ(envelope["error"]["message"],
            "error: unexpected argument '--bad' found\n\nUsage: jov-zib-cli cp <SOURCE>\n\n"
            "For more information, try '--help'.\n");
}

TEST(HandlerErrorExit, ObjectStorageEnvelopeInDeclaredOrderWithDocsLink) {
  EnvGuard auth_mode = EnvGuard::unset("ZIB_AUTH_MODE");
  agent::GlobalArgs args = agent::global_args_default();
  args.config_path = "/nonexistent/config.toml";
  std::ostringstream out, err;
  int code = exit_on_handler_error({CommandSetKind::ObjectStorage, args, "jov-zib", {}},
                                   CliError::not_found("NoSuchBucket: b"), {out, err});
  EXPECT_EQ(code, 4);
  EXPECT_EQ(out.str(), "");
  std::string text = err.str();
  EXPECT_LT(text.find("\"success\""), text.find("\"error\"")) << text;
  json envelope = json::parse(text);
  EXPECT_EQ(envelope["command"], "jov-zib");
  EXPECT_EQ(envelope["error"]["docs_url"], std::string(kJovZibDocsUrl));
  EXPECT_EQ(envelope["error"]["fix_command"],
            "jov-zib bucket create --bucket <name> --region <region>");
  EXPECT_EQ(envelope["error"]["kind"], "resource_not_found");
}

TEST(HandlerErrorExit, RequestIdOfTheLastResponseAndCompatibilityHints) {
  agent::GlobalArgs args = agent::global_args_default();
  args.request_trace->record_request_id("req-last", false);
  std::ostringstream out, err;
  int code = exit_on_handler_error({CommandSetKind::Compatibility, args, "zib ls", {}},
                                   CliError::auth_failed("denied"), {out, err});
  EXPECT_EQ(code, 2);
  json envelope = json::parse(err.str());
  EXPECT_EQ(envelope["request_id"], "req-last");
  EXPECT_EQ(envelope["error"]["fix_command"], "zib config init (reconfigure credentials)");
  EXPECT_EQ(envelope["error"]["doctor_hint"], "zib doctor");
  EXPECT_FALSE(envelope["error"].contains("docs_url"));
}

TEST(HandlerErrorExit, DriveEnvelopeKeysInByteOrder) {
  agent::GlobalArgs args = agent::global_args_default();
  std::ostringstream out, err;
  int code = exit_on_handler_error(
      {CommandSetKind::Drive, args, "jov-kelmor ls", kelmor::cli::KelmorAuthMode::Aksk},
      CliError::validation("bad path"), {out, err});
  EXPECT_EQ(code, 6);
  std::string text = err.str();
  EXPECT_EQ(text.rfind("{\n  \"command\": \"jov-kelmor ls\",\n  \"data\": null,", 0), 0u) << text;
  EXPECT_TRUE(text.ends_with("}\n"));
}

TEST(HandlerErrorExit, PasswordsOfUrlsInTheMessageAreMasked) {
  agent::GlobalArgs args = agent::global_args_default();
  args.config_path = "/nonexistent/config.toml";
  for (const CommandSetKind set : {CommandSetKind::Drive, CommandSetKind::ObjectStorage, CommandSetKind::Compatibility}) {
    std::ostringstream out, err;
    exit_on_handler_error({set, args, "ls", kelmor::cli::KelmorAuthMode::Aksk},
                          CliError::transfer_failed("cannot reach 'https://gw:s3cret@host.example/v1'"), {out, err});
    json envelope = json::parse(err.str());
    EXPECT_EQ(envelope["error"]["message"], "Transfer failed: cannot reach 'https://gw:[REDACTED]@host.example/v1'");
  }
}

TEST(OptionRejection, FirstOptionInItsOrder) {
  agent::GlobalArgs args = agent::global_args_default();
  EXPECT_TRUE(reject_control_options(args, "zib"));
  EXPECT_TRUE(reject_psm_options(args, "jov-kelmor"));
  args.cluster = "c";
  args.idc = "i";
  args.account_id = "1";
  EXPECT_EQ(agent::fmt_cli_error(reject_psm_options(args, "jov-kelmor").error()),
            "Validation error: jov-kelmor does not support --idc");
  EXPECT_EQ(agent::fmt_cli_error(reject_control_options(args, "zib").error()),
            "Validation error: zib does not support --account-id");
  args.control_endpoint = "e";
  EXPECT_EQ(agent::fmt_cli_error(reject_control_options(args, "zib").error()),
            "Validation error: zib does not support --control-endpoint");
}

}  // namespace
}  // namespace zib::uni
