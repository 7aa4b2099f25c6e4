#include "lib/error_exit.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "lib/dispatch.hpp"
#include "platform/env/environment.hpp"

namespace zib::uni {
namespace {

using agent::CliError;
using nlohmann::json;
using platform::env::EnvGuard;

CliError calling_for(CliError error, agent::Remedy remedy) { return std::move(error).with_remedy(remedy); }

TEST(ZibCliFixCommand, ByVariantAndRemedy) {
  using agent::Remedy;
  struct Case {
    CliError error;
    std::string label;
    std::optional<std::string> fix;
  };
  const Case cases[] = {
      {CliError::auth_failed("bad key"), "zib ls", "zib config init (reconfigure credentials)"},
      {calling_for(CliError::config_missing("no endpoint or region"), Remedy::SetEndpoint), "zib ls",
       "zib config set endpoint <endpoint>"},
      {calling_for(CliError::config_missing("no control_endpoint"), Remedy::SetControlEndpoint), "zib ls",
       "zib config set endpoint <endpoint>"},
      {calling_for(CliError::config_missing("no region"), Remedy::SetRegion), "zib ls",
       "zib config set region <region>"},
      // The words of a message choose nothing.
      {CliError::config_missing("no region"), "zib ls", "zib config init"},
      {CliError::config_missing("nothing"), "zib ls", "zib config init"},
      {calling_for(CliError::config_missing("[x] unified login credentials are unavailable"), Remedy::UnifiedLogin),
       "zib ls", "zib config init"},
      {CliError::validation("bad"), "zib cp", "zib cp --help"},
      {CliError::validation("bad"), "zib", "zib zib --help"},
      {CliError::not_found("x"), "zib ls", std::nullopt},
      {calling_for(CliError::not_found("[NoSuchBucket] x"), Remedy::CreateBucket), "zib ls", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(zib_cli_fix_command(c.error, c.label), c.fix) << agent::fmt_cli_error(c.error);
}

TEST(JovZibHints, UnifiedLoginHintForAFailedSignInOfAnyVariant) {
  for (CliError error : {CliError::auth_failed("[a] unified login credentials are unavailable"),
                         CliError::config_missing("[b] unified login credentials are unavailable"),
                         CliError::unknown("[UnifiedCredentialJoin] unified login credential task failed")}) {
    JovZibHints hints = jov_zib_hints(std::move(error).with_remedy(agent::Remedy::UnifiedLogin));
    EXPECT_EQ(hints.fix_command, "jov login");
    EXPECT_EQ(hints.doctor_hint, "jov-zib doctor --check auth");
  }
  // A message that only mentions the unified login is no failed sign-in.
  JovZibHints hints = jov_zib_hints(CliError::auth_failed("no unified login credential for profile default"));
  EXPECT_EQ(hints.fix_command, "jov-zib config init (reconfigure credentials)");
  EXPECT_EQ(hints.doctor_hint, "jov-zib capabilities --view groups");
}

TEST(JovZibHints, FixCommandByRemedyElseVariant) {
  using agent::Remedy;
  struct Case {
    CliError error;
    std::optional<std::string> fix;
  };
  const Case cases[] = {
      {calling_for(CliError::config_missing("control_endpoint is not set"), Remedy::SetControlEndpoint),
       "jov-zib config set control_endpoint <endpoint>"},
      {calling_for(CliError::config_missing("endpoint is not set"), Remedy::SetEndpoint),
       "jov-zib config set endpoint <endpoint>"},
      {calling_for(CliError::config_missing("region is not set"), Remedy::SetRegion),
       "jov-zib config set region <region>"},
      {CliError::config_missing("region is not set"), "jov-zib config init"},
      {CliError::config_missing("nothing"), "jov-zib config init"},
      {CliError::auth_failed("denied"), "jov-zib config init (reconfigure credentials)"},
      {calling_for(CliError::not_found("HTTP 404 [NoSuchBucket] gone"), Remedy::CreateBucket),
       "jov-zib bucket create --bucket <name> --region <region>"},
      {CliError::not_found("HTTP 404 [NoSuchBucket] gone"), std::nullopt},
      {CliError::not_found("NoSuchKey"), std::nullopt},
      {CliError::conflict("x"), std::nullopt},
  };
  for (const Case& c : cases) {
    JovZibHints hints = jov_zib_hints(c.error);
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
      // An option right after the set word leaves the set word alone.
      {{"u", "jov-zib", "-o", "json", "object", "head", "zib://b/k", "--bad"},
       CommandSetKind::ObjectStorage, "jov-zib"},
      {{"u", "jov-zib", "bucket", "--bad", "head"}, CommandSetKind::ObjectStorage, "jov-zib bucket"},
      // At most two elements after the set word, whatever they are.
      {{"u", "jov-kelmor", "ls", "a", "b", "c"}, CommandSetKind::Drive, "jov-kelmor ls a"},
      {{"u", "jov-kelmor", "cp", "./src.txt", "kelmor://i/s/", "--bad"}, CommandSetKind::Drive,
       "jov-kelmor cp ./src.txt"},
      {{"u", "zib", "cp", "./src.txt", "zib://b/", "--bad"}, CommandSetKind::Compatibility,
       "zib cp ./src.txt"},
      {{"u", "jov-zib", "bucket", "no-such-action"}, CommandSetKind::ObjectStorage,
       "jov-zib bucket no-such-action"},
      {{"u", "jov-zib", "foo", "bar"}, CommandSetKind::ObjectStorage, "jov-zib foo bar"},
      {{"u", "jov-zib", "--", "object", "head"}, CommandSetKind::ObjectStorage, "jov-zib"},
      // Without its set word the list is labelled by the set word alone.
      {{"u", "--bad"}, CommandSetKind::Drive, "jov-kelmor"},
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
                                   calling_for(CliError::not_found("NoSuchBucket: b"), agent::Remedy::CreateBucket),
                                   {out, err});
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

// The note of what a refused request was signed with comes with the error,
// in every set; an error without one reads only its own message.
TEST(HandlerErrorExit, TheMessageEndsWithTheSigningNoteTheErrorCarries) {
  const std::string note = " (signed with region 'r1' from --region)";
  struct Case {
    CommandSetKind set;
    std::string label;
    std::optional<kelmor::cli::KelmorAuthMode> mode;
  } cases[] = {
      {CommandSetKind::Compatibility, "zib ls", std::nullopt},
      {CommandSetKind::ObjectStorage, "jov-zib ls", std::nullopt},
      {CommandSetKind::Drive, "jov-kelmor ls", kelmor::cli::KelmorAuthMode::Aksk},
  };
  const agent::GlobalArgs args = agent::global_args_default();
  for (const Case& c : cases) {
    for (const bool noted : {true, false}) {
      CliError error = CliError::permission_denied("HTTP 403 [AccessDenied] no");
      if (noted) error = std::move(error).with_signing_note(note);
      std::ostringstream out, err;
      EXPECT_EQ(exit_on_handler_error({c.set, args, c.label, c.mode}, error, {out, err}), 5) << c.label;
      const json envelope = json::parse(err.str());
      EXPECT_EQ(envelope["error"]["message"], "no" + (noted ? note : ""))
          << c.label;
    }
  }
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
