// Who answers `--describe`: a line that parses is described by its own
// command (its group or handler), a line that does not parse is described
// by its set's root descriptors when they know the command, and a line
// naming no command at all is the parse error it is.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"

namespace zib::uni::describe_routing {
namespace {

using nlohmann::json;
using testkit::CliRun;
using testkit::CliRunOptions;
using testkit::Executable;

// Runs one executable with the settings the caller's own environment might hold left without a
// value, so that a profile, an output format or a path set on the developer's machine does not
// decide an answer. A new variable that can change `--describe` output belongs in this list too.
CliRun run(Executable which, std::vector<std::string> args) {
  CliRunOptions options;
  for (const char* name :
       {"ZIB_PROFILE", "ZIB_OUTPUT", "ZIB_CONFIG_PATH", "ZIB_CREDENTIALS_PATH", "QAVR_ZIB_PROFILE",
        "QAVR_ZIB_OUTPUT", "NO_COLOR", "ZIB_AUTH_MODE", "KELMOR_AUTH_MODE", "JOV_STORAGE_UNI_LOG",
        "JOV_STORAGE_UNI_KELMOR_EXAMPLE_PREFIX", "JOV_STORAGE_UNI_ZIB_CONFIG_BINARY"}) {
    // The entry pairs the name with an empty optional, which is not the same as pairing it with an
    // empty string.
    options.env.emplace_back(name, std::nullopt);
  }
  // `args` came in by value, so moving it here leaves the case table's own copy intact.
  return testkit::run_cli(which, std::move(args), std::move(options));
}

// One fact about the envelope. Both the place and the JSON type count: the number 6 does not equal
// the string "6", and true does not equal "true".
struct Expected {
  // A JSON Pointer: a number selects an array element counted from 0, and spaces or parentheses in
  // a key stand as they are. A key holding "/" would have to write it as "~1", and one holding "~"
  // as "~0".
  std::string pointer;
  // A null here asks for a member that is there and holds null. The test looks for the member
  // first, so an envelope without `/data` does not pass for one whose `/data` is null.
  json value;
};

// One command line and what its envelope must and must not hold. Members named in neither list are
// not checked, so a descriptor may gain a member without breaking its case.
struct Case {
  Executable which;
  // Without `-o json`: the test adds it to every line, so a case must not choose an output format
  // itself.
  std::vector<std::string> args;
  // Also chooses the stream to read. A case with 0 is read from standard output; a case with 6 is
  // read from standard error and must leave standard output empty.
  int exit_code;
  // Checked in the envelope on standard output (exit 0) or standard error.
  std::vector<Expected> present;
  // Pointers that must lead nowhere. Together with `present` they fix an array's length:
  // `/data/subcommands/2/name` present and `/data/subcommands/3` absent means exactly three
  // subcommands.
  std::vector<std::string> absent;
};

// The case as a command line for failure messages. Arguments are joined by single spaces without
// quoting, so it is a label to read, not a line to paste when an argument holds spaces.
std::string shown(const Case& c) {
  std::string line(testkit::executable_name(c.which));
  for (const std::string& arg : c.args) line += " " + arg;
  return line;
}

// The table is built on the first call and kept until the program ends, so the reference handed
// out stays valid for the test's whole loop. A case that adds an element to a group's list has to
// move that group's `absent` index up by one as well.
const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      // The drive config group describes itself, with or without its action.
      {Executable::JovKelmorCli,
       {"config", "--describe"},
       0,
       {{"/command", "jov-kelmor config"},
        {"/data/kind", "command_group"},
        {"/data/layer", "meta"},
        {"/data/description", "Configuration management"},
        {"/data/subcommands/0/name", "init"},
        {"/data/subcommands/0/risk_level", "low"},
        {"/data/subcommands/1/name", "show"},
        {"/data/subcommands/1/risk_level", "low"},
        {"/data/subcommands/2/name", "set"},
        {"/data/subcommands/2/risk_level", "low"}},
       {"/data/subcommands/3"}},
      {Executable::JovKelmorCli,
       {"config", "show", "--describe"},
       0,
       {{"/command", "jov-kelmor config"},
        {"/data/kind", "command_group"},
        {"/data/description", "Configuration management"},
        {"/data/subcommands/2/risk_level", "low"}},
       {"/data/subcommands/3"}},
      // The drive utilities' own texts, in both languages.
      {Executable::JovKelmorCli,
       {"serve", "--describe"},
       0,
       {{"/command", "jov-kelmor serve"}, {"/data/description", "Start the registry-backed Kelmor MCP server."}},
       {}},
      {Executable::JovKelmorCli,
       {"completion", "bash", "--describe"},
       0,
       {{"/command", "jov-kelmor completion"},
        {"/data/description",
         "Generate shell completion scripts and installation snippets for Kelmor CLI names."}},
       {}},
      {Executable::JovKelmorCli,
       {"completion", "--describe"},
       0,
       {{"/command", "jov-kelmor completion"},
        {"/data/description",
         "Generate shell completion scripts and installation snippets for Kelmor CLI names."}},
       {}},
      {Executable::JovKelmorCli,
       {"serve", "--describe", "--language", "zh"},
       0,
       {{"/data/description", "启动由 registry 支持的 Kelmor MCP 服务。"}},
       {}},
      {Executable::JovKelmorCli,
       {"completion", "bash", "--describe", "--language", "zh"},
       0,
       {{"/data/description", "为 Kelmor CLI 名称生成 shell 补全脚本和安装片段。"}},
       {}},
      // Object actions: their own description and parameter list.
      {Executable::JovZibCli,
       {"object", "delete", "zib://b/k", "--describe"},
       0,
       {{"/command", "jov-zib object delete"},
        {"/data/command", "jov-zib object delete"},
        {"/data/api", "DeleteObject"},
        {"/data/layer", "low_level"},
        {"/data/description", "Delete one object or a specific version (requires --force for execution)"},
        {"/data/parameters/0/name", "bucket"},
        {"/data/parameters/3/name", "force"},
        {"/data/parameters/3/location", "flag"},
        {"/data/parameters/16/name", "X-Inner-Properties-TimeStampNsec"},
        {"/data/scenario_routing/Preview delete", "jov-zib object delete zib://bucket/key --dry-run"}},
       {"/data/parameters/17", "/data/low_level_apis", "/data/related_commands", "/data/wraps_apis"}},
      {Executable::JovZibCli,
       {"object", "stat", "zib://b/k", "--describe"},
       0,
       {{"/data/api", "GetFileStatus"},
        {"/data/description", "Get object file status"},
        {"/data/risk_level", "low"},
        {"/data/scenario_routing/Describe Example", "jov-zib object stat --describe"},
        {"/data/scenario_routing/English Example", "jov-zib object stat --help"}},
       {"/data/low_level_apis", "/data/related_commands", "/data/wraps_apis"}},
      {Executable::JovZibCli,
       {"object", "status", "zib://b/k", "--describe"},
       0,
       {{"/data/api", "GetFileStatus"}, {"/data/description", "Get object processing status alias"}},
       {}},
      {Executable::JovZibCli,
       {"object", "delete-tagging", "zib://b/k", "--describe"},
       0,
       {{"/data/api", "DeleteObjectTagging"},
        {"/data/description", "Delete object tagging"},
        {"/data/risk_level", "critical"},
        {"/data/supports_pipe", true}},
       {}},
      {Executable::JovZibCli,
       {"object", "--describe"},
       0,
       {{"/command", "jov-zib object"},
        {"/data/kind", "command_group"},
        {"/data/layer", "low_level"},
        {"/data/description", "Object Core APIs"},
        {"/data/subcommands/7/name", "set-retention"},
        {"/data/subcommands/7/risk_level", "high"}},
       {"/data/subcommands/8"}},
      // Multipart abort: its own text and its two routes.
      {Executable::JovZibCli,
       {"multipart", "abort", "zib://b/k", "--upload-id", "u", "--describe"},
       0,
       {{"/command", "jov-zib multipart abort"},
        {"/data/api", "AbortMultipartUpload"},
        {"/data/risk_level", "high"},
        {"/data/description", "Abort a multipart upload (requires --force for execution)"},
        {"/data/scenario_routing/Confirm abort (requires --force)",
         "jov-zib multipart abort zib://bucket/key --upload-id <id> --force"},
        {"/data/scenario_routing/Preview abort", "jov-zib multipart abort zib://bucket/key --upload-id <id> --dry-run"}},
       {"/data/scenario_routing/Describe Example", "/data/low_level_apis", "/data/wraps_apis"}},
      // A bucket-configuration action and its group.
      {Executable::JovZibCli,
       {"website", "delete", "--bucket", "b", "--describe"},
       0,
       {{"/command", "jov-zib website delete"},
        {"/data/api", "DeleteBucketWebsite"},
        {"/data/description", "Delete bucket website configuration (requires --force for execution)"},
        {"/data/parameters/0/name", "bucket"},
        {"/data/parameters/1/name", "force"},
        {"/data/parameters/1/location", "flag"},
        {"/data/parameters/1/description", "Required for destructive execution"}},
       {"/data/parameters/2"}},
      {Executable::JovZibCli,
       {"website", "--describe"},
       0,
       {{"/command", "jov-zib website"},
        {"/data/command", "jov-zib website"},
        {"/data/layer", "low_level"},
        {"/data/description", "Bucket static website hosting"},
        {"/data/subcommands/2/name", "delete"},
        {"/data/subcommands/2/description", "Delete website configuration"}},
       {"/data/subcommands/3", "/data/kind", "/data/category"}},
      // The bucket group document.
      {Executable::JovZibCli,
       {"bucket", "--describe"},
       0,
       {{"/command", "jov-zib bucket"},
        {"/data/command", "jov-zib bucket"},
        {"/data/kind", "command_group"},
        {"/data/layer", "low_level"},
        {"/data/description", "Bucket Core APIs"},
        {"/data/subcommands/0/api", "CreateBucket"},
        {"/data/subcommands/2/name", "delete"},
        {"/data/subcommands/6/name", "location"},
        {"/data/subcommands/6/description", "Get bucket location"}},
       {"/data/subcommands/7", "/data/category"}},
      // An advanced group carries its endpoint rule.
      {Executable::JovZibCli,
       {"data-process", "--describe"},
       0,
       {{"/command", "jov-zib data-process"},
        {"/data/description", "Data processing APIs"},
        {"/data/endpoint_rule/data_plane", "Use bucket endpoint for bucket-scoped Advanced APIs."},
        {"/data/subcommands/34/name", "create-audit"}},
       {"/data/subcommands/35"}},
      // A command that does not exist is the parse error it is.
      {Executable::JovZibCli,
       {"bucket", "nonexist", "--describe"},
       6,
       {{"/data", nullptr},
        {"/error/code", "ValidationError"},
        {"/error/exit_code", 6},
        {"/error/fix_command", "jov-zib <command> --help"}},
       {}},
      {Executable::JovZibCli,
       {"skill", "--describe"},
       6,
       {{"/data", nullptr}, {"/error/code", "ValidationError"}},
       {}},
      // A known command whose line does not parse is still described.
      {Executable::JovKelmorCli,
       {"cp", "--describe"},
       0,
       {{"/command", "jov-kelmor cp"}, {"/data/command", "jov-kelmor cp"}},
       {}},
      // The alias is labelled by its command's name.
      {Executable::JovZibCli,
       {"storgeclass", "set", "zib://b", "--storage-class", "STANDARD", "--dry-run"},
       0,
       {{"/command", "jov-zib storageclass set"}},
       {}},
      {Executable::JovZibCli,
       {"storgeclass", "set", "zib://b", "--storage-class", "STANDARD", "--describe"},
       0,
       {{"/command", "jov-zib storageclass set"}},
       {}},
  };
  return all;
}

// Takes the cases in table order, each in a process of its own. Most failures are recorded and the
// loop goes on, so one run of the test shows every descriptor that differs.
TEST(DescribeRouting, EveryCaseAnswersWithItsCommandsOwnRecord) {
  for (const Case& c : cases()) {
    const std::string name = shown(c);
    std::vector<std::string> args = c.args;
    // Appended to a copy, after the case's own arguments, so lines that do not parse are asked for
    // JSON as well and their errors can be read as envelopes.
    args.insert(args.end(), {"-o", "json"});
    CliRun result = run(c.which, args);
    // The one check that ends the whole test: after a timeout the remaining cases are not run,
    // since each of them might hang for as long.
    ASSERT_FALSE(result.timed_out) << name;
    // Both streams go into the message, because a wrong exit code may mean the answer was printed
    // on the stream this case does not read.
    EXPECT_EQ(result.exit_code, c.exit_code) << name << "\n" << result.stdout_data << result.stderr_data;
    const std::string& printed = c.exit_code == 0 ? result.stdout_data : result.stderr_data;
    // A failing line must not also print a description: `bucket nonexist --describe` exits with 6
    // and gives standard output nothing at all.
    if (c.exit_code != 0) {
      EXPECT_EQ(result.stdout_data, "") << name;
    }
    // With exceptions turned off, text that is not JSON gives a discarded value, which is not an
    // object. The check below then reports it with the printed text instead of ending the test by
    // a throw.
    json envelope = json::parse(printed, nullptr, false);
    if (!envelope.is_object()) {
      ADD_FAILURE() << name << " printed no envelope:\n" << printed;
      // Without an object the pointers have nothing to look in, so the case ends here and the next
      // one runs.
      continue;
    }
    for (const Expected& expected : c.present) {
      // The constructor throws when a non-empty pointer does not start with "/", so a mistyped
      // table entry shows up as an exception, not as a missing member.
      const json::json_pointer pointer(expected.pointer);
      // Asked before `at`, which throws on a pointer that leads nowhere. The whole envelope is
      // printed, as the wanted member may sit one level away.
      if (!envelope.contains(pointer)) {
        ADD_FAILURE() << name << ": no " << expected.pointer << "\n" << envelope.dump(2);
        continue;
      }
      EXPECT_EQ(envelope.at(pointer), expected.value) << name << ": " << expected.pointer;
    }
    // An index past an array's end, or a member below a missing parent, counts as absent. An
    // absent entry therefore proves little alone and needs a neighbour in `present` to show that
    // its parent is there.
    for (const std::string& absent : c.absent) {
      EXPECT_FALSE(envelope.contains(json::json_pointer(absent))) << name << ": " << absent << " is there";
    }
  }
}

}  // namespace
}  // namespace zib::uni::describe_routing
