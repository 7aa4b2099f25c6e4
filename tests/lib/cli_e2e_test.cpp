// The three executables run as child processes, the way a person or an
// agent runs them.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/e2e_run/e2e_run.hpp"
#include "platform/version/version.hpp"

namespace zib::uni::cli_e2e {
namespace {

using nlohmann::json;
using testkit::CliRun;
using testkit::CliRunOptions;
using testkit::EnvList;
using testkit::Executable;

// The child starts from a clean slate whatever the caller's environment
// holds; `extra` is applied on top.
CliRun run(Executable which, std::vector<std::string> args, EnvList extra = {}) {
  CliRunOptions options;
  options.env = testkit::isolated_env();
  options.env.insert(options.env.end(), extra.begin(), extra.end());
  return testkit::run_cli(which, std::move(args), std::move(options));
}

// Without a newline `find` returns `npos`, and the whole text comes back. The newline itself is
// never included.
std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

// Reads an expected page byte for byte; binary mode keeps line endings as they are stored. A file
// that cannot be opened gives an empty string, which is why the callers assert that the page is
// not empty before comparing.
std::string read_data(const std::string& name) {
  std::ifstream file(std::string(ENTRY_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Invalid JSON is recorded as a failure together with the text that was received, and the
// discarded value is still returned. Indexing that value by a member name then throws, which ends
// the test.
json parse_json(const std::string& text) {
  json value = json::parse(text, nullptr, false);
  EXPECT_FALSE(value.is_discarded()) << text;
  return value;
}

TEST(Version, BareVersionFlagOfEachExecutable) {
  const std::pair<Executable, std::string> programs[] = {
      {Executable::JovKelmorCli, "jov-kelmor-cli"},
      {Executable::JovZibCli, "jov-zib-cli"},
      {Executable::ZibCli, "zib-cli"}};
  // The expected version comes from the function linked into this test, so raising the product
  // version needs no edit here. The comparison covers the whole output: name, one space, version,
  // newline.
  for (const auto& [which, name] : programs) {
    for (const char* flag : {"-V", "--version"}) {
      CliRun result = run(which, {flag});
      EXPECT_EQ(result.exit_code, 0);
      EXPECT_EQ(result.stdout_data, name + " " + std::string(platform::product_version()) + "\n");
      EXPECT_EQ(result.stderr_data, "");
    }
  }
}

TEST(Version, VersionFlagsInsideACommandAreUnknownArguments) {
  // The version flag counts only when it stands alone. Both `ls -V` and `--version ls` go through
  // the parser, which refuses the flag with exit code 6, whether it comes before or after the
  // command.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"ls", "-V"}, std::vector<std::string>{"--version", "ls"}}) {
    CliRun result = run(Executable::JovKelmorCli, args);
    EXPECT_EQ(result.exit_code, 6) << args.front();
    EXPECT_EQ(result.stdout_data, "");
    json envelope = parse_json(result.stderr_data);
    EXPECT_EQ(envelope["error"]["code"], "ValidationError");
    EXPECT_NE(envelope["error"]["message"].get<std::string>().find("unexpected argument"),
              std::string::npos);
  }
}

TEST(Help, DriveRootPageExactly) {
  const std::string page = read_data("kelmor_root_page.txt");
  // Stops at once when the data file is missing, so the report names the cause and not five
  // mismatched pages.
  ASSERT_FALSE(page.empty());
  // The first element spells out its type because the loop deduces the list's type from it; the
  // bare braces after it give nothing to deduce from. An empty argument list must print the same
  // page as an explicit help request, and the language value is matched whatever its case, as `EN`
  // shows.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"help"}, {"-h"}, {"--help"}, {"--help", "--language", "EN"}}) {
    CliRun result = run(Executable::JovKelmorCli, args);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.stdout_data, page) << (args.empty() ? "(none)" : args.front());
    EXPECT_EQ(result.stderr_data, "");
  }
}

TEST(Help, FirstLinesOfParserPagesAndTheirRewrite) {
  struct Case {
    Executable which;
    std::vector<std::string> args;
    std::string first;
  };
  // The first three rows ask for one page in three ways: the flag after the command, the word
  // `help` before it, and `-h` before it. All must end on the same first line.
  const Case cases[] = {
      {Executable::JovKelmorCli, {"cp", "--help"}, "Copy local files, Kelmor files, or folders"},
      {Executable::JovKelmorCli, {"help", "cp"}, "Copy local files, Kelmor files, or folders"},
      {Executable::JovKelmorCli, {"-h", "cp"}, "Copy local files, Kelmor files, or folders"},
      {Executable::ZibCli, {"ls", "--help"}, "List object prefixes or objects within a bucket"},
      {Executable::ZibCli, {"help", "presign"}, "Generate a presigned URL"},
      {Executable::JovZibCli, {"-h", "ls"}, "List buckets or objects"},
  };
  for (const Case& c : cases) {
    CliRun result = run(c.which, c.args);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(first_line(result.stdout_data), c.first);
    // Every page in the table, whichever program prints it, must close with the language section,
    // so nothing may be printed after it.
    EXPECT_TRUE(result.stdout_data.ends_with(
        "\nLanguage:\n  --language <en|zh>      Help output language, e.g. --help --language zh\n"))
        << result.stdout_data;
  }
  CliRun cp = run(Executable::JovKelmorCli, {"cp", "--help"});
  // Both the option names and pieces of their descriptions are searched for, so an option whose
  // name is removed but whose text stays behind is still caught.
  for (const char* dropped :
       {"--psm", "--idc", "--cluster", "--addr-family", "--control-endpoint", "--account-id",
        "Cluster used with PSM", "Account ID for control-plane"}) {
    EXPECT_EQ(cp.stdout_data.find(dropped), std::string::npos) << dropped;
  }
  // The sets hide different options: the compatibility set keeps `--psm` and hides
  // `--control-endpoint`, while the object-storage set hides `--psm` and offers `--auth-mode`.
  CliRun zib = run(Executable::ZibCli, {"ls", "--help"});
  EXPECT_EQ(zib.stdout_data.find("--control-endpoint"), std::string::npos);
  EXPECT_NE(zib.stdout_data.find("--psm"), std::string::npos);
  CliRun jov_zib = run(Executable::JovZibCli, {"ls", "--help"});
  EXPECT_EQ(jov_zib.stdout_data.find("--psm"), std::string::npos);
  EXPECT_NE(jov_zib.stdout_data.find("--auth-mode <MODE>"), std::string::npos);
}

TEST(Help, ChineseDrivePagesAndErrors) {
  CliRun root = run(Executable::JovKelmorCli, {"--help", "--language", "zh"});
  EXPECT_EQ(root.exit_code, 0);
  EXPECT_TRUE(root.stdout_data.starts_with("Kelmor"));
  EXPECT_NE(root.stdout_data.find("用法:\n  jov-kelmor-cli <命令> [选项]\n"), std::string::npos);
  EXPECT_NE(root.stdout_data.find("常用选项:\n"), std::string::npos);
  // `zh`, `cn` and `Chinese` name the same language, `--help-language` works like `--language`,
  // and the language may come before or after the help flag. Each form is compared with the whole
  // page printed above, not with a fragment.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-h", "--language", "zh"}, {"--language=cn", "--help"},
        {"--help", "--help-language", "Chinese"}}) {
    EXPECT_EQ(run(Executable::JovKelmorCli, args).stdout_data, root.stdout_data);
  }

  // The regional form `zh-CN` is accepted too. A command's page opens with a description heading,
  // and its closing language section is translated along with the rest.
  CliRun cp = run(Executable::JovKelmorCli, {"cp", "--help", "--language", "zh-CN"});
  EXPECT_EQ(cp.exit_code, 0);
  EXPECT_TRUE(cp.stdout_data.starts_with("说明:\n  ")) << cp.stdout_data;
  EXPECT_NE(cp.stdout_data.find("\n用法: "), std::string::npos);
  EXPECT_NE(cp.stdout_data.find("\n选项:\n"), std::string::npos);
  EXPECT_TRUE(cp.stdout_data.ends_with(
      "\n语言:\n  --language <en|zh>      帮助输出语言，例如 --help --language zh\n"));

  // An unknown command under a help request is answered in plain Chinese text on stderr, not in a
  // JSON envelope, though the exit code is still 6.
  CliRun unknown = run(Executable::JovKelmorCli, {"nosuch", "--help", "--language", "zh"});
  EXPECT_EQ(unknown.exit_code, 6);
  EXPECT_EQ(unknown.stdout_data, "");
  EXPECT_EQ(unknown.stderr_data,
            "未知命令：jov-kelmor nosuch\n请运行根命令的 `--help --language zh` 查看可用命令。\n");
}

TEST(Help, UnsupportedOrMissingLanguageValue) {
  // Three ways to go wrong: no value at the end of the line, an empty value after `=`, and a
  // language that is not offered. All give the same plain message, and no page is printed in a
  // fallback language.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help", "--language"}, {"--help", "--language="},
        {"cp", "--help", "--language", "fr"}}) {
    CliRun result = run(Executable::JovKelmorCli, args);
    EXPECT_EQ(result.exit_code, 6);
    EXPECT_EQ(result.stdout_data, "");
    EXPECT_EQ(result.stderr_data, "unsupported or missing --language value; expected en or zh\n");
  }
}

TEST(Help, AHelpFlagTakenAsAValueAsksForHelpAndRunsNothing) {
  // "--help" after "--" parses as the folder name; with a help language the
  // request is still one for help: nothing is printed and mkdir never runs.
  for (const char* language : {"en", "zh"}) {
    CliRun result =
        run(Executable::JovKelmorCli, {"mkdir", "--", "--help", "--language", language});
    EXPECT_EQ(result.exit_code, 0) << language;
    EXPECT_EQ(result.stdout_data, "");
    EXPECT_EQ(result.stderr_data, "");
  }
}

TEST(RootDescribe, DriveDocumentInJsonAndYaml) {
  CliRun result = run(Executable::JovKelmorCli, {"--describe"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.stderr_data, "");
  json envelope = parse_json(result.stdout_data);
  EXPECT_EQ(envelope["command"], "jov-kelmor");
  EXPECT_EQ(envelope["success"], true);
  std::vector<std::string> keys;
  // The JSON library keeps object members sorted by name, so the keys come out in alphabetical
  // order whatever order the program printed them in. The expected list must therefore be sorted;
  // a new member has to be inserted at its sorted place.
  for (const auto& item : envelope["data"].items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"description", "groups", "implemented_layers", "tool",
                                            "unimplemented_layers", "uri_format", "version"}));
  // Fixes the position of this group as well as its name.
  EXPECT_EQ(envelope["data"]["groups"][1]["command"], "jov-kelmor capabilities");

  CliRun yaml = run(Executable::JovKelmorCli, {"--describe", "-o", "yaml"});
  EXPECT_EQ(yaml.exit_code, 0);
  EXPECT_TRUE(yaml.stdout_data.starts_with("command: jov-kelmor\ndata:\n")) << yaml.stdout_data;
  EXPECT_NE(yaml.stdout_data.find("  tool: jov-kelmor\n"), std::string::npos);

  // A query prints only the selected value: the version as a JSON string with its quotes and a
  // newline, without the envelope around it.
  CliRun query = run(Executable::JovKelmorCli, {"--describe", "--query", "data.version"});
  EXPECT_EQ(query.exit_code, 0);
  EXPECT_EQ(query.stdout_data, "\"" + std::string(platform::product_version()) + "\"\n");
}

TEST(RootDescribe, CommandsThatDoNotParseAndChinese) {
  // `cp` has required operands, yet a describe request without them must succeed and name the
  // command.
  CliRun cp = run(Executable::JovKelmorCli, {"cp", "--describe"});
  EXPECT_EQ(cp.exit_code, 0) << cp.stderr_data;
  EXPECT_EQ(parse_json(cp.stdout_data)["data"]["command"], "jov-kelmor cp");

  CliRun api = run(Executable::JovKelmorCli, {"api", "--describe"});
  EXPECT_EQ(api.exit_code, 0) << api.stderr_data;

  // cp without its operands does not parse, so the descriptor answers; the
  // help-language option is left to it and localises the document
  CliRun english = run(Executable::JovKelmorCli, {"cp", "--describe"});
  CliRun chinese = run(Executable::JovKelmorCli, {"cp", "--describe", "--language", "zh"});
  EXPECT_EQ(chinese.exit_code, 0) << chinese.stderr_data;
  // Only a difference between the two descriptions is required, not a particular translation. If
  // the member were missing from both documents, two nulls would compare equal and the check would
  // fail.
  EXPECT_NE(parse_json(english.stdout_data)["data"]["description"],
            parse_json(chinese.stdout_data)["data"]["description"]);
}

TEST(RootDescribe, CompatibilityDocumentsInChinese) {
  CliRun root = run(Executable::ZibCli, {"--describe", "--language", "zh"});
  EXPECT_EQ(root.exit_code, 0) << root.stderr_data;
  // The envelope names the set, `zib`, and not the executable, `zib-cli`. The description is
  // translated, while the URI form stays as it is because callers read it as data.
  json document = parse_json(root.stdout_data);
  EXPECT_EQ(document["command"], "zib");
  EXPECT_EQ(document["data"]["description"], "Morvane ZIB CLI 高层对象存储工作流和实用工具");
  EXPECT_EQ(document["data"]["uri_format"], "zib://bucket/key");

  CliRun api = run(Executable::ZibCli, {"api", "bucket", "list", "--describe", "--language", "zh"});
  EXPECT_EQ(api.exit_code, 0) << api.stderr_data;
  // Only the prose of the record changes with the language; `mode` and `layer` are fixed
  // identifiers that programs compare, so they must stay in English.
  json record = parse_json(api.stdout_data)["data"];
  EXPECT_EQ(record["description"], "受保护的 ZIB 工具 API 元数据：bucket.list；zib-cli 仅执行高层工作流");
  EXPECT_EQ(record["mode"], "guarded_utility");
  EXPECT_EQ(record["layer"], "meta");
}

TEST(RootDescribe, InvalidQueryIsAValidationErrorNotSilence) {
  // The path `data.[` is incomplete. The run has to fail before any of the document reaches
  // stdout, and the message must repeat the expression so that the user can see what was refused.
  CliRun result = run(Executable::JovKelmorCli, {"--describe", "--query", "data.["});
  EXPECT_EQ(result.exit_code, 6);
  EXPECT_EQ(result.stdout_data, "");
  json envelope = parse_json(result.stderr_data);
  EXPECT_EQ(envelope["error"]["kind"], "validation_error");
  EXPECT_NE(envelope["error"]["message"].get<std::string>().find("data.["), std::string::npos);
}

TEST(RootDescribe, ObjectStorageAndCompatibilityRoots) {
  CliRun jov_zib = run(Executable::JovZibCli, {"--describe"});
  EXPECT_EQ(jov_zib.exit_code, 0) << jov_zib.stderr_data;
  json data = parse_json(jov_zib.stdout_data)["data"];
  // The long group list is checked by its size and one sample row instead of in full. Adding or
  // removing a group means updating this count, and a change ahead of the sample also shifts its
  // index.
  ASSERT_EQ(data["groups"].size(), 63u);
  EXPECT_EQ(data["groups"][22], json::parse(R"({"name":"storageclass",
      "command":"jov-zib storageclass","layer":"low_level","category":"bucket_config",
      "description":"Bucket default storage class","supports_help":true,
      "supports_describe":true,"implemented":true})"));
  // With the groups removed, what is left is small enough to compare exactly, so an extra member
  // in the root document fails here. Member order does not matter to the comparison.
  data.erase("groups");
  EXPECT_EQ(data, json::parse(R"({"command":"jov-zib","kind":"tool","layer":"tool",
      "description":"ZIB Object Storage CLI","supports_help":true,"supports_describe":true})"));

  CliRun zib = run(Executable::ZibCli, {"--describe", "-o", "yaml"});
  EXPECT_EQ(zib.exit_code, 0) << zib.stderr_data;
  EXPECT_TRUE(zib.stdout_data.starts_with("command: zib\ndata:\n")) << zib.stdout_data;
  EXPECT_NE(zib.stdout_data.find("  listing_semantics:\n    delimiter: /\n"), std::string::npos);
}

TEST(ErrorExit, ParseErrorEnvelopeOfTheDriveSet) {
  // The label in the envelope stops at `jov-kelmor ls`, without the refused flag. The suggested
  // fix is a general form with a placeholder, not a command built from this line.
  CliRun result = run(Executable::JovKelmorCli, {"ls", "--no-such-flag"});
  EXPECT_EQ(result.exit_code, 6);
  EXPECT_EQ(result.stdout_data, "");
  json envelope = parse_json(result.stderr_data);
  EXPECT_EQ(envelope["command"], "jov-kelmor ls");
  EXPECT_EQ(envelope["status"], "failed");
  EXPECT_EQ(envelope["error"]["code"], "ValidationError");
  EXPECT_EQ(envelope["error"]["fix_command"], "jov-kelmor <command> --help");
  EXPECT_EQ(envelope["error"]["doctor_hint"], "jov-kelmor capabilities --view groups");
}

TEST(ErrorExit, ParsedCommandsFailLoudly) {
  struct Case {
    Executable which;
    std::vector<std::string> args;
    int exit_code;
    std::string message;
  };
  // The exit code tells the causes apart: 3 is a command that parsed but lacks configuration, 6 a
  // line that was refused. When `--psm` and `--control-endpoint` are both given to the drive, the
  // message names `--control-endpoint`, even though it comes second on the line.
  const Case cases[] = {
      {Executable::JovKelmorCli, {"ls", "kelmor://a"}, 3,
       "Configuration missing: KELMOR_ACCESS_KEY is required"},
      {Executable::JovZibCli, {"--auth-mode", "unified"}, 6,
       "`jov-zib` requires a subcommand; use `jov-zib --help` or `jov-zib --describe`"},
      {Executable::JovKelmorCli, {"ls", "--psm", "x"}, 6, "jov-kelmor does not support --psm"},
      {Executable::JovKelmorCli, {"ls", "--psm", "x", "--control-endpoint", "e"}, 6,
       "jov-kelmor does not support --control-endpoint"},
      {Executable::JovZibCli, {"--idc", "i"}, 6, "jov-zib does not support --idc"},
  };
  for (const Case& c : cases) {
    CliRun result = run(c.which, c.args);
    EXPECT_EQ(result.exit_code, c.exit_code) << c.message;
    EXPECT_EQ(result.stdout_data, "");
    json envelope = parse_json(result.stderr_data);
    // Searches for the expected text inside the message, which leaves room for more words around
    // it.
    EXPECT_NE(envelope["error"]["message"].get<std::string>().find(c.message), std::string::npos)
        << result.stderr_data;
  }
}

TEST(ErrorExit, ObjectStorageAuthModeValuesAreExact) {
  // Only the exact lower-case values are accepted, unlike the help language, where `EN` works. The
  // refusal has to list the allowed values, and the label is the bare set name because `AKSK` is
  // an option's value and not a command word.
  CliRun result = run(Executable::JovZibCli, {"--auth-mode", "AKSK"});
  EXPECT_EQ(result.exit_code, 6);
  json envelope = parse_json(result.stderr_data);
  EXPECT_EQ(envelope["command"], "jov-zib");
  EXPECT_NE(envelope["error"]["message"].get<std::string>().find("aksk, unified"),
            std::string::npos);
}

TEST(SetChoice, AFileCalledZibKeepsTheDriveProfileAndOutput) {
  // The operand `zib` must not switch the run to the compatibility set. The two variables hold
  // different values, so the page shows which one was read: `work` from the shared variable, not
  // `other`.
  CliRun help = run(Executable::JovKelmorCli, {"cp", "zib", "x", "--help"},
                    {{"ZIB_PROFILE", "work"}, {"QAVR_ZIB_PROFILE", "other"}});
  EXPECT_NE(help.stdout_data.find("[env: ZIB_PROFILE=work]"), std::string::npos)
      << help.stdout_data;
  // A bad ZIB_OUTPUT still fails the parse: it was not swapped away.
  CliRun bad_output = run(Executable::JovKelmorCli, {"ls", "zib"}, {{"ZIB_OUTPUT", "bogus"}});
  EXPECT_EQ(bad_output.exit_code, 6);
  EXPECT_NE(bad_output.stderr_data.find("bogus"), std::string::npos) << bad_output.stderr_data;
  // The compatibility set does read the QAVR_ variables.
  CliRun zib = run(Executable::ZibCli, {"ls", "--help"}, {{"ZIB_PROFILE", "work"}});
  EXPECT_NE(zib.stdout_data.find("[env: QAVR_ZIB_PROFILE=]"), std::string::npos);
}

// The compatibility set's help names the variables it reads, with the
// value found there, on every page, and a bad value of its own output
// variable fails its parse while the shared one is left to the other sets.
TEST(SetChoice, TheCompatibilitySetsPagesNameTheVariablesItReads) {
  // All four values differ, so a value on the page can be traced to the one variable it came from.
  const EnvList both = {
      {"ZIB_PROFILE", "work"}, {"QAVR_ZIB_PROFILE", "other"}, {"ZIB_OUTPUT", "csv"}, {"QAVR_ZIB_OUTPUT", "yaml"}};
  for (const std::vector<std::string>& args : {std::vector<std::string>{"ls", "--help"},
                                               std::vector<std::string>{"skill"}}) {
    SCOPED_TRACE(args.front());
    CliRun page = run(Executable::ZibCli, args, both);
    // The two lines may print their page to different streams, so both are joined before
    // searching.
    const std::string text = page.stdout_data + page.stderr_data;
    EXPECT_NE(text.find("[env: QAVR_ZIB_PROFILE=other]"), std::string::npos) << text;
    EXPECT_NE(text.find("[env: QAVR_ZIB_OUTPUT=yaml]"), std::string::npos) << text;
    // The opening bracket and `env: ` are part of the search because `ZIB_PROFILE=` alone would
    // also match inside `QAVR_ZIB_PROFILE=`.
    EXPECT_EQ(text.find("[env: ZIB_PROFILE="), std::string::npos) << text;
  }
  // The shared variable holds a valid format here, so the failure can only come from the set's own
  // variable, and `json` does not rescue the run.
  CliRun bad_own = run(Executable::ZibCli, {"ls"}, {{"QAVR_ZIB_OUTPUT", "bogus"}, {"ZIB_OUTPUT", "json"}});
  EXPECT_EQ(bad_own.exit_code, 6);
  EXPECT_NE(bad_own.stderr_data.find("bogus"), std::string::npos) << bad_own.stderr_data;
  CliRun bad_shared = run(Executable::ZibCli, {"--version"}, {{"ZIB_OUTPUT", "bogus"}});
  EXPECT_EQ(bad_shared.exit_code, 0) << bad_shared.stderr_data;
}

TEST(GlobalOptions, EnvironmentFallbackAppliesInTheDriveSet) {
  // A bad value from the environment fails the parse just as one on the command line would, even
  // though `ls` was given no colour option. The lenient reader is more forgiving: it takes
  // `--no-color maybe` as true.
  CliRun result = run(Executable::JovKelmorCli, {"ls"}, {{"NO_COLOR", "maybe"}});
  EXPECT_EQ(result.exit_code, 6);
  EXPECT_NE(result.stderr_data.find("value was not a boolean"), std::string::npos);
}

}  // namespace
}  // namespace zib::uni::cli_e2e

namespace zib::uni::cli_e2e {
namespace {

TEST(ObjectStorageHelp, RootPagesExactly) {
  const std::string jov_zib_page = read_data("jov_zib_root_page.txt");
  const std::string zib_page = read_data("zib_cli_root_page.txt");
  ASSERT_FALSE(jov_zib_page.empty());
  ASSERT_FALSE(zib_page.empty());
  // The same five requests as for the drive's page, run against both object sets. Each set has its
  // own data file, and the whole output is compared, so a change to either page's text needs its
  // file updated too.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"help"}, {"-h"}, {"--help"}, {"--help", "--language=en"}}) {
    const std::string shown = args.empty() ? "(none)" : args.front();
    CliRun jov_zib = run(Executable::JovZibCli, args);
    EXPECT_EQ(jov_zib.exit_code, 0);
    EXPECT_EQ(jov_zib.stdout_data, jov_zib_page) << shown;
    CliRun zib = run(Executable::ZibCli, args);
    EXPECT_EQ(zib.exit_code, 0);
    EXPECT_EQ(zib.stdout_data, zib_page) << shown;
  }
}

TEST(ObjectStorageHelp, ChineseRootPages) {
  CliRun jov_zib = run(Executable::JovZibCli, {"--help", "--language", "zh"});
  EXPECT_EQ(jov_zib.exit_code, 0);
  // The match runs from the title through the usage lines to the first command heading, so their
  // order and the blank lines between them are fixed as well.
  EXPECT_TRUE(jov_zib.stdout_data.starts_with(
      "ZIB 对象存储 CLI - 面向 Agent\n\n用法:\n  jov-zib-cli <命令> [选项]\n"
      "  jov-storage-uni-cli jov-zib <命令> [选项]\n\n高阶命令:\n"))
      << jov_zib.stdout_data;
  EXPECT_NE(jov_zib.stdout_data.find("\n低阶 API - Bucket 配置:\n"), std::string::npos);
  EXPECT_TRUE(jov_zib.stdout_data.ends_with("查看命令详情：jov-zib-cli <命令> --help --language zh\n"));
  CliRun zib = run(Executable::ZibCli, {"-h", "--language=cn"});
  EXPECT_EQ(zib.exit_code, 0);
  EXPECT_TRUE(zib.stdout_data.starts_with("ZIB CLI - 面向 Agent\n\n用法:\n  zib-cli <命令> [选项]\n"))
      << zib.stdout_data;
  EXPECT_NE(zib.stdout_data.find("Morvane ZIB PSM 选项:\n"), std::string::npos);
  // The newline and two spaces match a row of the command table, so the word `doctor` inside a
  // sentence would not count. The compatibility set's page must have no such row.
  EXPECT_EQ(zib.stdout_data.find("\n  doctor "), std::string::npos);
}

TEST(ObjectStorageErrors, ParseErrorsAreValidationEnvelopes) {
  struct Case {
    Executable which;
    std::vector<std::string> args;
    std::string command;
    std::string message;
  };
  // Covers a missing operand, two arguments that exclude each other, a bucket name without its
  // scheme, and options the set does not take on that line. `--language` is refused for `skill`
  // because nothing here asks for help or a description.
  const Case cases[] = {
      {Executable::JovZibCli, {"cp", "a"}, "jov-zib cp a",
       "the following required arguments were not provided:\n  <DESTINATION>"},
      {Executable::JovZibCli, {"rm", "zib://b/k", "--bucket", "b"}, "jov-zib rm zib://b/k",
       "the argument '<PATH>' cannot be used with '--bucket <BUCKET>'"},
      {Executable::JovZibCli, {"mb", "new-bucket"}, "jov-zib mb new-bucket",
       "invalid bucket URI 'new-bucket': expected zib://bucket"},
      {Executable::ZibCli, {"ls", "--auth-mode", "unified"}, "zib ls",
       "unexpected argument '--auth-mode' found"},
      {Executable::ZibCli, {"skill", "--language", "zh"}, "zib skill",
       "unexpected argument '--language' found"},
  };
  for (const Case& c : cases) {
    CliRun result = run(c.which, c.args);
    EXPECT_EQ(result.exit_code, 6) << c.message;
    EXPECT_EQ(result.stdout_data, "");
    json envelope = parse_json(result.stderr_data);
    EXPECT_EQ(envelope["error"]["code"], "ValidationError");
    EXPECT_NE(envelope["error"]["message"].get<std::string>().find(c.message), std::string::npos)
        << result.stderr_data;
  }
}

TEST(ObjectStorageErrors, ParsedCommandsWaitForTheirDispatchers) {
  // cp reaches its dispatcher, which needs a service to talk to.
  const std::pair<std::vector<std::string>, std::string> jov_zib[] = {
      {{"cp", "zib://b/a", "zib://b/c"}, "endpoint"},
  };
  // Neither an endpoint nor a PSM may come from the environment; otherwise `cp` could find a
  // service and go on to contact it.
  const EnvList no_service = {{"ZIB_ENDPOINT", std::nullopt}, {"ZIB_PSM", std::nullopt}};
  for (const auto& [args, message] : jov_zib) {
    CliRun result = run(Executable::JovZibCli, args, no_service);
    // Exit code 3 and not 6 shows that the line was parsed and that the run stopped for lack of an
    // endpoint.
    EXPECT_EQ(result.exit_code, 3) << message;
    EXPECT_NE(result.stderr_data.find(message), std::string::npos) << result.stderr_data;
  }
  // The compatibility set's api never sends a raw request: it refuses.
  CliRun api = run(Executable::ZibCli, {"api", "Object", "list"});
  EXPECT_EQ(api.exit_code, 6);
  // The label keeps the words as typed, capital letter included.
  EXPECT_EQ(parse_json(api.stderr_data)["command"], "zib api Object list");
}

TEST(ObjectStorageDescribe, AKnownCommandIsDescribedFromItsCapabilityRow) {
  // The line does not parse, yet the registry knows "jov-zib restore".
  CliRun result = run(Executable::JovZibCli, {"restore", "--describe", "--days", "x"});
  EXPECT_EQ(result.exit_code, 0) << result.stderr_data;
  const auto document = parse_json(result.stdout_data);
  EXPECT_EQ(document["command"], "jov-zib restore");
  EXPECT_EQ(document["data"]["risk_level"], "high");
  // A group describes itself through its handler; a group line that does
  // not parse is that parse error.
  CliRun group = run(Executable::JovZibCli, {"accelerator", "--describe", "--days", "x"});
  EXPECT_EQ(group.exit_code, 6) << group.stdout_data;
  EXPECT_EQ(group.stdout_data, "");
  EXPECT_EQ(parse_json(group.stderr_data)["error"]["code"], "ValidationError");
}

// A command describes itself: the values given beside --describe never
// change the record it prints.
TEST(DescribeRecord, TheValuesGivenDoNotChangeIt) {
  // Each row holds two lines of one command that differ in paths, and in some rows also in a flag
  // or a JSON value. The type has no name, so the loop below refers to its elements with `auto`.
  const struct {
    Executable which;
    std::vector<std::string> one;
    std::vector<std::string> other;
  } cases[] = {
      {Executable::ZibCli, {"cp", "./a.txt", "zib://bucket/a.txt"}, {"cp", "./b.txt", "zib://other/b.txt"}},
      {Executable::ZibCli, {"sync", "./dir", "zib://bucket/p"}, {"sync", "./other", "zib://other/q"}},
      {Executable::ZibCli, {"ls", "zib://bucket"}, {"ls", "zib://other/p"}},
      {Executable::JovZibCli, {"object", "delete", "zib://bucket/k"}, {"object", "delete", "zib://other/x", "--force"}},
      {Executable::JovZibCli,
       {"policy", "set", "zib://bucket", "--config", "{}"},
       {"policy", "set", "zib://other", "--config", "{\"Statement\":[]}"}},
      {Executable::JovKelmorCli, {"cp", "./a.txt", "kelmor://i1/s1/a.txt"}, {"cp", "./b.txt", "kelmor://i2/s2/b.txt"}},
  };
  auto record = [](Executable which, std::vector<std::string> args) {
    // Appended at the end so that the command's own words keep their places at the front of the
    // line.
    args.insert(args.end(), {"--describe", "-o", "json"});
    CliRun result = run(which, args);
    EXPECT_EQ(result.exit_code, 0) << result.stdout_data << result.stderr_data;
    json envelope = json::parse(result.stdout_data, nullptr, false);
    // The request id identifies a run and not the command, so it is dropped before two records are
    // compared. The check comes first because `erase` by name throws on anything but an object.
    if (envelope.is_object()) envelope.erase("request_id");
    return envelope;
  };
  for (const auto& c : cases) {
    const json one = record(c.which, c.one);
    // Makes sure that a real record came back; without it, two identical documents lacking a
    // description would satisfy the comparison below.
    EXPECT_TRUE(one.is_object() && one["data"].contains("description")) << c.one[0];
    EXPECT_EQ(record(c.which, c.other), one) << c.one[0];
  }
}

// A group line that does not parse without an action is that parse error,
// in either language.
TEST(DescribeRecord, AGroupLineThatDoesNotParseIsItsParseError) {
  for (bool chinese : {false, true}) {
    // `skill` needs an action even beside `--describe`, unlike the advanced groups in the next
    // test, which describe themselves from the group word alone.
    std::vector<std::string> args = {"skill", "--describe", "-o", "json"};
    if (chinese) args.insert(args.end(), {"--language", "zh"});
    CliRun result = run(Executable::JovZibCli, args);
    ASSERT_EQ(result.exit_code, 6) << result.stdout_data << result.stderr_data;
    EXPECT_EQ(result.stdout_data, "");
    EXPECT_EQ(parse_json(result.stderr_data)["error"]["code"], "ValidationError");
  }
}

// The advanced groups' own describes are wholly Chinese under --language zh.
TEST(DescribeRecord, AdvancedGroupsDescribeThemselvesInChinese) {
  // Looks for two English phrases that must not be left over, not for particular Chinese texts.
  // The exit code is asserted first because a failed run would print neither phrase and so appear
  // to pass.
  for (const char* group : {"data-process", "object-set", "accelerator", "mrap", "ap", "cap", "dataset", "control"}) {
    CliRun result = run(Executable::JovZibCli, {group, "--describe", "--language", "zh", "-o", "json"});
    ASSERT_EQ(result.exit_code, 0) << group << result.stderr_data;
    EXPECT_EQ(result.stdout_data.find("Use control endpoint"), std::string::npos) << group;
    EXPECT_EQ(result.stdout_data.find("Use bucket endpoint"), std::string::npos) << group;
  }
}

// The data-process group's Chinese texts are its table's own, in the help
// (action helps, the group's line) and in the group document (action-list
// descriptions), where the shared dictionary has other words for them.
TEST(ChineseHelp, DataProcessTextsAreTheGroupTablesOwn) {
  CliRun help = run(Executable::JovZibCli, {"data-process", "--help", "--language", "zh"});
  ASSERT_EQ(help.exit_code, 0) << help.stderr_data;
  // These are the help's wordings, which can be longer than those of the group document checked
  // further down: the help has 列出图片样式摘要信息 where the document has 列出图片样式摘要. A change to one does
  // not carry over to the other.
  for (const char* text : {"列出图片样式摘要信息", "创建审计任务", "删除增量审计配置", "获取审计配置", "获取增量审计配置",
                           "列出审计配置", "列出增量审计配置", "创建增量审计配置", "创建审计配置", "创建文档处理任务",
                           "删除图片样式"}) {
    EXPECT_NE(help.stdout_data.find(text), std::string::npos) << text << "\n" << help.stdout_data;
  }
  // The group's word for an audit is 审计 throughout; 审核 must not appear anywhere on the page.
  EXPECT_EQ(help.stdout_data.find("审核"), std::string::npos) << help.stdout_data;

  // The parser's page of the set (an option before --help) lists the group.
  CliRun root = run(Executable::JovZibCli, {"-o", "json", "--help", "--language", "zh"});
  ASSERT_EQ(root.exit_code, 0) << root.stderr_data;
  EXPECT_NE(root.stdout_data.find("数据处理（图片样式、工作流、审计）"), std::string::npos) << root.stdout_data;

  CliRun described = run(Executable::JovZibCli, {"data-process", "--describe", "--language", "zh", "-o", "json"});
  ASSERT_EQ(described.exit_code, 0) << described.stderr_data;
  const json document = json::parse(described.stdout_data)["data"];
  // Collected by name so that the checks below do not depend on the order of the actions. Two
  // actions with the same name would share one entry and lower the count.
  std::map<std::string, std::string> descriptions;
  for (const json& action : document["subcommands"]) {
    descriptions[action["name"].get<std::string>()] = action["description"].get<std::string>();
  }
  const std::pair<const char*, const char*> expected[] = {
      {"set-image-style", "使用 --config JSON 设置图片样式"},
      {"list-image-style-brief-infos", "列出图片样式摘要"},
      {"get-workflow-execution", "获取工作流执行信息"},
      {"create-doc-job", "创建文档任务"},
      {"create-file-job", "创建文件任务"},
      {"create-media-job", "创建媒体任务"},
      {"create-audit", "创建审计"},
      {"delete-image-style", "删除图片样式"},
  };
  // Looking up a name that is absent inserts an empty text, so a missing action fails here as a
  // mismatch, under its own name.
  for (const auto& [name, text] : expected) EXPECT_EQ(descriptions[name], text) << name;
  // Covers the whole table, of which only eight texts are compared above. A lookup that missed has
  // already added an entry by now, so read this count together with the results of the loop.
  EXPECT_EQ(descriptions.size(), 35u);
  EXPECT_EQ(document["description"], "数据处理 API");
}

// The help of an option is Chinese under --language zh, down to sync's
// --size-only.
TEST(ChineseHelp, SyncSizeOnlyIsTranslated) {
  // Both object sets are run, since each prints its own page for `sync`. The English text must be
  // gone and the Chinese one present, so a page that merely lost the option's help would fail too.
  for (Executable which : {Executable::JovZibCli, Executable::ZibCli}) {
    CliRun result = run(which, {"sync", "--help", "--language", "zh"});
    ASSERT_EQ(result.exit_code, 0) << result.stderr_data;
    EXPECT_EQ(result.stdout_data.find("Accepted, changes nothing"), std::string::npos) << result.stdout_data;
    EXPECT_NE(result.stdout_data.find("可接受但不改变比较"), std::string::npos);
  }
}

// The config pages of the object sets: the stdin sentence and the long
// paragraphs are Chinese under --language zh, and the compatibility set's
// English keeps the sentence that tells both sets' sections apart.
TEST(ChineseHelp, ConfigPagesOfTheObjectSets) {
  struct Case {
    Executable which;
    std::vector<std::string> args;
    std::string_view present;
    std::string_view absent;
  };
  // Each row pairs a text that must be present with one that must not. In the Chinese rows the
  // absent text is mostly the English original. In the two English rows it is what the sentence
  // would become if `jov-zib` were changed to `zib` throughout, leaving both sets with the same
  // section name.
  const Case cases[] = {
      {Executable::JovZibCli, {"config", "set", "--help", "--language", "zh"}, "传入 `-` 时从标准输入读取值",
       "Give `-` to read"},
      {Executable::ZibCli, {"config", "set", "--help", "--language", "zh"}, "传入 `-` 时从标准输入读取值",
       "Give `-` to read"},
      {Executable::ZibCli, {"config", "set", "--help", "--language", "zh"},
       "`jov-zib` 写入 `[active-profile.jov-zib]`，`zib` 写入 `[active-profile.zib]`", "Bare AK/SK"},
      {Executable::ZibCli, {"config", "init", "--help", "--language", "zh"},
       "（`[profile.jov-zib]` 或 `[profile.zib]`）", "The command creates"},
      {Executable::ZibCli, {"config", "show", "--help", "--language", "zh"}, "输出会隐藏敏感信息",
       "Output redacts secrets"},
      {Executable::ZibCli, {"config", "set", "--help"},
       "`[active-profile.jov-zib]` for `jov-zib` and `[active-profile.zib]` for `zib`",
       "`[active-profile.zib]` for `jov-zib`"},
      {Executable::ZibCli, {"config", "init", "--help"}, "(`[profile.jov-zib]` or `[profile.zib]`)",
       "(`[profile.zib]` or `[profile.zib]`)"},
  };
  for (const Case& c : cases) {
    CliRun result = run(c.which, c.args);
    ASSERT_EQ(result.exit_code, 0) << result.stderr_data;
    EXPECT_NE(result.stdout_data.find(c.present), std::string::npos) << c.present << "\n" << result.stdout_data;
    EXPECT_EQ(result.stdout_data.find(c.absent), std::string::npos) << c.absent << "\n" << result.stdout_data;
  }
}

// `api G A --describe` is the api's own record in both languages, labelled
// with the command's words and never with an option's value.
TEST(DescribeRecord, DriveApiAnswersItsOwnRecordInBothLanguages) {
  // The value `{bad` is not valid JSON, so success shows that a description does not depend on the
  // request body. It must not turn up in the label either, which ends at `file list`.
  std::vector<std::string> args = {"api", "file", "list", "--request", "{bad", "--describe", "-o", "json"};
  CliRun english = run(Executable::JovKelmorCli, args);
  // The second run reuses the same list with only the language added, so any difference between
  // the records comes from the language.
  args.insert(args.end(), {"--language", "zh"});
  CliRun chinese = run(Executable::JovKelmorCli, args);
  ASSERT_EQ(english.exit_code, 0) << english.stdout_data << english.stderr_data;
  ASSERT_EQ(chinese.exit_code, 0) << chinese.stdout_data << chinese.stderr_data;
  json en = json::parse(english.stdout_data);
  json zh = json::parse(chinese.stdout_data);
  EXPECT_EQ(en["command"], "jov-kelmor api file list");
  EXPECT_EQ(zh["command"], "jov-kelmor api file list");
  // These members mark the record as the api's own.
  for (const char* member : {"capability", "service", "supports_force", "mode"}) {
    EXPECT_TRUE(en["data"].contains(member)) << member;
  }
  std::vector<std::string> en_keys, zh_keys;
  for (auto it = en["data"].begin(); it != en["data"].end(); ++it) en_keys.push_back(it.key());
  for (auto it = zh["data"].begin(); it != zh["data"].end(); ++it) zh_keys.push_back(it.key());
  // Both lists come out sorted by name, so this compares which members exist, not their printed
  // order. Translation may change values but must not add, drop or rename a member.
  EXPECT_EQ(en_keys, zh_keys);
}

}  // namespace
}  // namespace zib::uni::cli_e2e
