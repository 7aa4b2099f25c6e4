// The object-storage dispatcher, the advanced groups and the utility
// commands run as child processes, against a loopback fake object service
// where a request is sent.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/process/process.hpp"
#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/binary_runner/mcp_stdio_session.hpp"
#include "testkit/fake_object_service/fake_object_service.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::jovzib {
namespace {

using nlohmann::json;
using testkit::CliRun;
using testkit::CliRunOptions;
using testkit::Executable;

using EnvList = std::vector<std::pair<std::string, std::optional<std::string>>>;

constexpr const char* kAccessKey = "AKMETA";
constexpr const char* kSecret = "secret-meta";

// Runs the CLI with the listed variables cleared, so that settings of the machine running the
// tests do not leak in. The extra entries are appended after the clearing ones, because profile_of
// sets several of the same names and its values have to win.
CliRun run(std::vector<std::string> args, EnvList extra = {}) {
  CliRunOptions options;
  for (const char* name : {"ZIB_PROFILE", "ZIB_OUTPUT", "ZIB_CONFIG_PATH", "ZIB_CREDENTIALS_PATH",
                           "ZIB_ENDPOINT", "ZIB_REGION", "ZIB_ACCESS_KEY", "ZIB_SECRET_KEY",
                           "ZIB_CONTROL_ENDPOINT", "ZIB_ACCOUNT_ID", "ZIB_AUTH_MODE", "NO_COLOR"}) {
    options.env.emplace_back(name, std::nullopt);
  }
  options.env.insert(options.env.end(), extra.begin(), extra.end());
  // The output option is appended after the caller's arguments, so it follows the subcommand in
  // every run. output_of depends on it, since it parses the output as JSON.
  args.insert(args.end(), {"-o", "json"});
  return testkit::run_cli(Executable::JovZibCli, std::move(args), std::move(options));
}

json output_of(const CliRun& result) {
  // A successful run is read from stdout and a failed one from stderr. If the chosen stream is
  // empty, stdout is parsed instead, and an empty stdout then fails the check below.
  const std::string& text = result.exit_code == 0 ? result.stdout_data : result.stderr_data;
  // With exceptions switched off, unparsable text gives a discarded value, so the check can print
  // both streams instead of ending the test with a parse exception.
  json value = json::parse(text.empty() ? result.stdout_data : text, nullptr, false);
  EXPECT_FALSE(value.is_discarded()) << result.stdout_data << result.stderr_data;
  return value;
}

// Returns an empty string when the document has no error object, so comparing with an expected
// message also fails for a run that unexpectedly succeeded.
std::string error_message(const CliRun& result) {
  json value = output_of(result);
  return value.is_object() && value.contains("error") ? value["error"].value("message", "") : "";
}

// Data and control endpoints both point at the same fake, so its request count covers
// control-plane commands such as ap list as well as object requests.
EnvList profile_of(const testkit::FakeObjectService& fake) {
  return {{"ZIB_ENDPOINT", fake.endpoint()},
          {"ZIB_CONTROL_ENDPOINT", fake.endpoint()},
          {"ZIB_REGION", fake.region()},
          {"ZIB_ACCESS_KEY", kAccessKey},
          {"ZIB_SECRET_KEY", kSecret}};
}

TEST(ZibDispatch, DiscoveryOptionsAndMissingCommand) {
  // These refusals share exit code 6 and are compared by their full message. The last two rows
  // show that --dry-run does not change the answer for a group named without a subcommand.
  const struct {
    std::vector<std::string> args;
    int exit_code;
    std::string message;
  } cases[] = {
      {{"--psm", "p", "--idc", "i", "bucket", "list"}, 6, "Validation error: jov-zib does not support --psm"},
      {{"--addr-family", "v4", "quota", "get", "--describe"}, 6,
       "Validation error: jov-zib does not support --addr-family"},
      {{"--dry-run"}, 6,
       "Validation error: `jov-zib` requires a subcommand; use `jov-zib --help` or `jov-zib --describe`"},
      {{"ap"}, 6,
       "Validation error: `jov-zib ap` requires a subcommand; use `jov-zib ap --help` or `jov-zib ap "
       "--describe`"},
      {{"ap", "--dry-run"}, 6,
       "Validation error: `jov-zib ap` requires a subcommand; use `jov-zib ap --help` or `jov-zib ap "
       "--describe`"},
  };
  for (const auto& row : cases) {
    CliRun result = run(row.args);
    EXPECT_EQ(result.exit_code, row.exit_code) << row.args[0];
    EXPECT_EQ(error_message(result), row.message) << row.args[0];
  }
  // Unlike the options refused above, the control endpoint and account id are accepted ahead of a
  // group.
  CliRun control = run({"--control-endpoint", "https://c.example.com", "--account-id", "a1", "ap", "--describe"});
  EXPECT_EQ(control.exit_code, 0) << control.stderr_data;
  // On its own --dry-run is refused for lack of a subcommand, as in the table above. Together with
  // --describe the description wins and the run succeeds.
  CliRun root = run({"--describe", "--dry-run"});
  ASSERT_EQ(root.exit_code, 0) << root.stderr_data;
  EXPECT_EQ(output_of(root)["data"]["command"], "jov-zib");
}

TEST(ZibDispatch, AdvancedGroupDescribe) {
  CliRun group = run({"ap", "--describe"});
  ASSERT_EQ(group.exit_code, 0) << group.stderr_data;
  json doc = output_of(group)["data"];
  // The count is pinned, so adding or removing an ap subcommand means changing this number too.
  EXPECT_EQ(doc["subcommands"].size(), 10u);
  EXPECT_TRUE(doc.contains("endpoint_rule"));
  // Describing never uses the profile: the registry answers instead.
  CliRun fallback = run({"accelerator", "list-az", "--describe"});
  ASSERT_EQ(fallback.exit_code, 0) << fallback.stderr_data;
  EXPECT_EQ(output_of(fallback)["command"], "jov-zib accelerator list-az");
  // Description takes precedence over the dry run for a leaf command as well: the data carries no
  // dry_run key, whereas the execution test finds that key when --describe is absent.
  CliRun both = run({"ap", "delete", "--name", "a1", "--describe", "--dry-run"});
  ASSERT_EQ(both.exit_code, 0) << both.stderr_data;
  EXPECT_FALSE(output_of(both)["data"].contains("dry_run"));
}

TEST(ZibDispatch, AdvancedGroupExecution) {
  testkit::FakeObjectService fake;
  fake.add_access_key(kAccessKey, kSecret);
  const EnvList profile = profile_of(fake);

  // The missing body is reported even for a dry run, so a plan for ap create cannot be made
  // without --config.
  CliRun body = run({"ap", "create", "--name", "a1", "--dry-run"}, profile);
  EXPECT_EQ(error_message(body), "Validation error: jov-zib ap create requires --config for JSON body");
  // Planning a delete needs no --force, and the count below shows that neither this run nor the
  // refused create reached the service.
  CliRun plan = run({"ap", "delete", "--name", "a1", "--dry-run"}, profile);
  ASSERT_EQ(plan.exit_code, 0) << plan.stderr_data;
  EXPECT_EQ(output_of(plan)["data"]["dry_run"], true);
  EXPECT_EQ(fake.request_count(), 0u);

  // The reply covers a GET on whatever path the command chooses, so the test does not depend on
  // the route used for listing.
  fake.on("GET", ".*", [](const testkit::ObjectRequest&) {
    testkit::ObjectReply reply;
    reply.status = 200;
    reply.headers = {{"Content-Type", "application/json"}};
    reply.body = R"({"AccessPoints":[]})";
    return reply;
  });
  CliRun listed = run({"ap", "list"}, profile);
  ASSERT_EQ(listed.exit_code, 0) << listed.stderr_data;
  EXPECT_EQ(output_of(listed)["command"], "jov-zib ap list");
  // This is the first request the fake has seen. The same count is checked again after the refused
  // delete, which proves that the delete sent nothing.
  ASSERT_EQ(fake.request_count(), 1u);

  // A destructive action in a script needs --force; nothing is sent without.
  CliRun refused = run({"--quiet", "ap", "delete", "--name", "a1"}, profile);
  EXPECT_EQ(refused.exit_code, 6) << refused.stdout_data;
  EXPECT_EQ(fake.request_count(), 1u);
}

// The scripts are loaded by the shells themselves, because comparing text would not show whether a
// shell accepts them. Bash, zsh and fish are started by name, so the machine needs all three.
TEST(ZibMeta, CompletionScriptsLoadInRealShells) {
  testkit::TempDir dir;
  // The path of the script is appended as the last argument of each command. Bash and zsh see it
  // as $0 because it follows the -c text, while fish sees it as $argv[1].
  const struct {
    const char* shell;
    std::vector<std::string> argv;
  } shells[] = {
      {"bash", {"bash", "--norc", "-c", "source \"$0\" && complete -p jov-zib-cli"}},
      // zsh loads a #compdef file from its function path.
      {"zsh",
       {"zsh", "-f", "-c",
        "fpath=(${0:h} $fpath) && autoload -Uz compinit && compinit -u -d ${0:h}/dump && "
        "print -r -- $_comps[jov-zib-cli]"}},
      {"fish", {"fish", "--no-config", "-c", "source $argv[1]; and complete -C 'jov-zib-cli quo'"}},
  };
  for (const auto& row : shells) {
    CliRun result = run({"completion", row.shell});
    ASSERT_EQ(result.exit_code, 0) << result.stderr_data;
    // compinit picks up completion files whose names start with an underscore, so the zsh script
    // needs this name. It is also the function name that the zsh check below expects to be
    // registered.
    const auto path = dir.path() / (row.argv[0] == std::string("zsh") ? std::string("_jov-zib")
                                                                      : std::string("completion.") + row.shell);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the shell reads it.
    std::ofstream(path) << output_of(result)["data"]["script"].get<std::string>();
    platform::ProcessLaunch spec;
    spec.argv = row.argv;
    spec.argv.push_back(path.string());
    // HOME points into the temporary directory, so the shells do not work with the home directory
    // of the user running the tests.
    spec.env_changes = {{"HOME", dir.path().string()}};
    // The limit keeps a shell that waits for input from hanging the whole test run.
    spec.timeout = std::chrono::seconds(60);
    auto loaded = platform::run_process(spec);
    ASSERT_TRUE(loaded) << row.shell;
    EXPECT_EQ(loaded->exit_code, 0) << row.shell << ": " << loaded->stderr_data;
    if (row.argv[0] == std::string("bash")) {
      EXPECT_NE(loaded->stdout_data.find("complete -F _zib_complete jov-zib-cli"), std::string::npos);
    }
    if (row.argv[0] == std::string("zsh")) {
      // The _comps table of zsh maps a command to its completion function, so printing the entry
      // shows that compinit bound the CLI name to the exported file.
      EXPECT_EQ(loaded->stdout_data, "_jov-zib\n");
    }
    if (row.argv[0] == std::string("fish")) {
      // Fish is asked to complete the partial word quo, so finding quota proves that the script
      // offers real subcommands and not merely that it loads.
      EXPECT_NE(loaded->stdout_data.find("quota"), std::string::npos);
    }
  }
}

TEST(ZibMeta, DescribeOfCompletionAndSkill) {
  // The shell name is not a supported one, yet the description is still given: --describe answers
  // without checking the argument's value.
  CliRun completion = run({"completion", "nosuch", "--describe"});
  ASSERT_EQ(completion.exit_code, 0) << completion.stderr_data;
  EXPECT_EQ(output_of(completion)["command"], "jov-zib completion");
  CliRun skill = run({"skill", "export", "--describe"});
  ASSERT_EQ(skill.exit_code, 0) << skill.stderr_data;
  EXPECT_EQ(output_of(skill)["command"], "jov-zib skill export");
}

TEST(ZibMeta, ServeWithoutMcpPlans) {
  // Although --mcp is given, --dry-run makes the command print its plan and exit, so port 9090
  // need not be free on the test machine.
  CliRun plan = run({"serve", "--mcp", "--transport", "sse", "--port", "9090", "--dry-run"});
  ASSERT_EQ(plan.exit_code, 0) << plan.stderr_data;
  const json data = output_of(plan)["data"];
  EXPECT_EQ(data["mode"], "mcp");
  EXPECT_EQ(data["bind"], "127.0.0.1:9090");
}

TEST(ZibMeta, RawApiPlanAndExecution) {
  testkit::FakeObjectService fake;
  fake.add_access_key(kAccessKey, kSecret);
  fake.put_object("photos", "a.txt", "hello");
  const EnvList profile = profile_of(fake);

  // No request: the plan, without touching the service or the profile.
  CliRun plan = run({"api", "object", "upload", "--force"});
  ASSERT_EQ(plan.exit_code, 0) << plan.stderr_data;
  // With neither a request nor a profile, the command describes the registered capability and does
  // not try to send anything.
  EXPECT_EQ(output_of(plan)["data"]["mode"], "capability_metadata");

  // The same request text is used with and without --force, so the flag is the one difference
  // between the refused run and the one that is sent.
  const std::string put = R"({"method":"PUT","bucket":"photos","key":"b.json","body":{"a":1}})";
  CliRun gated = run({"api", "object", "upload", "--request", put}, profile);
  EXPECT_EQ(error_message(gated),
            "Validation error: raw API method 'PUT' requires --force because it may mutate remote state");
  // The force check comes before any traffic, so the refused PUT leaves the count at zero.
  EXPECT_EQ(fake.request_count(), 0u);

  CliRun sent = run({"api", "object", "upload", "--request", put, "--force"}, profile);
  ASSERT_EQ(sent.exit_code, 0) << sent.stderr_data << sent.stdout_data;
  EXPECT_EQ(output_of(sent)["command"], "jov-zib api");
  // The body was written as a JSON object and is stored as its compact text, so the service
  // receives {"a":1} without any wrapper.
  EXPECT_EQ(fake.object("photos", "b.json"), std::optional<std::string>(R"({"a":1})"));
  const auto requests = fake.requests();
  // Exactly one request in total means that the plan and the refused PUT sent none and that the
  // accepted one was not repeated.
  ASSERT_EQ(requests.size(), 1u);
  // The request text names no content type, so the header found here was supplied on the client
  // side for the JSON body.
  bool json_type = false;
  for (const auto& [name, value] : requests[0].received.headers) {
    // Header names are compared in two spellings; any other capitalisation would leave the flag
    // false and fail the test.
    if (name == "content-type" || name == "Content-Type") json_type = value == "application/json";
  }
  EXPECT_TRUE(json_type);

  // The request gives no method and passes without --force, so it is treated as a read. The absent
  // key then ends in exit code 4, distinct from the 6 used for validation errors.
  CliRun missing = run({"api", "raw", "get", "--request", R"({"bucket":"photos","key":"nope"})"}, profile);
  EXPECT_EQ(missing.exit_code, 4) << missing.stdout_data;
}


// The steps build on one another: a plan for a directory that does not exist yet, a real export, a
// plan that sees the result, and a second export that must be refused.
TEST(ZibMeta, SkillExportNeverOverwrites) {
  testkit::TempDir dir;
  const std::string out = (dir.path() / "pack").string();
  CliRun planned = run({"skill", "export", "--dir", out, "--name", "jov_zib_cp", "--dry-run"});
  ASSERT_EQ(planned.exit_code, 0) << planned.stderr_data;
  EXPECT_EQ(output_of(planned)["data"]["entries"][0]["conflict"], false);
  // The plan must not even create the target directory, otherwise a dry run would leave traces on
  // disk.
  EXPECT_FALSE(std::filesystem::exists(out));

  // Without --name the export writes the whole pack, including the jov_zib_cp skill that was
  // planned above.
  CliRun written = run({"skill", "export", "--dir", out});
  ASSERT_EQ(written.exit_code, 0) << written.stderr_data;
  const json data = output_of(written)["data"];
  EXPECT_EQ(data["files"][0], out + "/SKILL.md");
  // The file list also holds the top-level SKILL.md, which is not itself a selected skill. With
  // three skills selected, for example, four files would be listed.
  EXPECT_EQ(data["selected"], data["files"].size() - 1);
  EXPECT_TRUE(std::filesystem::exists(out + "/zib-transfer/jov_zib_cp/SKILL.md"));

  // Each skill goes to DIR/DOMAIN/NAME/SKILL.md; a plan shows the file
  // already there as a conflict.
  CliRun replanned = run({"skill", "export", "--dir", out, "--name", "jov_zib_cp", "--dry-run"});
  ASSERT_EQ(replanned.exit_code, 0) << replanned.stderr_data;
  const json entry = output_of(replanned)["data"]["entries"][0];
  EXPECT_EQ(entry["path"], out + "/zib-transfer/jov_zib_cp/SKILL.md");
  EXPECT_EQ(entry["conflict"], true);

  // The conflict has its own exit code, 9, and the message names the top-level file, although the
  // skill files are in place as well.
  CliRun again = run({"skill", "export", "--dir", out});
  EXPECT_EQ(again.exit_code, 9);
  EXPECT_EQ(error_message(again), "Conflict: skill export target '" + out + "/SKILL.md' already exists");
  // The unknown name is reported although the directory already holds an export, so a name without
  // a match is not hidden behind the conflict.
  CliRun none = run({"skill", "export", "--dir", out, "--name", "zzz-nothing"});
  EXPECT_EQ(error_message(none), "Validation error: no skill matches 'zzz-nothing'");
}


TEST(ZibMeta, DoctorProbesOnlyWhenAsked) {
  testkit::FakeObjectService fake;
  fake.add_access_key(kAccessKey, kSecret);
  // The probe is a plain unsigned HEAD.
  fake.require_signatures(false);
  // The 503 gives the live probe a recognisable answer, so the status in the report can be traced
  // back to this reply.
  fake.on("HEAD", ".*", [](const testkit::ObjectRequest&) {
    testkit::ObjectReply reply;
    reply.status = 503;
    return reply;
  });
  const EnvList profile = profile_of(fake);
  // A plain run goes through its checks without --live-network, and the count below proves that no
  // request left the process even though an endpoint is configured.
  CliRun offline = run({"doctor"}, profile);
  ASSERT_EQ(offline.exit_code, 0) << offline.stderr_data;
  const json checks = output_of(offline)["data"]["checks"];
  ASSERT_EQ(checks.size(), 8u);
  EXPECT_EQ(fake.request_count(), 0u);
  for (const json& row : checks) {
    // Secrets show as present or absent only.
    if (row["name"] == "auth") {
      EXPECT_EQ(row["details"]["secret_access_key"], "present");
      // The search covers the whole output and not just this row, so the secret may not turn up
      // under another check either.
      EXPECT_EQ(offline.stdout_data.find(kSecret), std::string::npos);
    }
  }
  // Naming one check narrows the report, so the first row is the network row. A service that
  // answers with 503 counts as a warning and leaves the exit code at 0.
  CliRun live = run({"doctor", "--check", "network", "--live-network"}, profile);
  ASSERT_EQ(live.exit_code, 0) << live.stderr_data;
  const json row = output_of(live)["data"]["checks"][0];
  EXPECT_EQ(row["status"], "warning");
  EXPECT_EQ(row["details"]["http_status"], 503);
}


// The api tool runs in the server's own process and signs with the server's
// profile; a call cannot point it at a file.
TEST(ZibMeta, McpApiToolExecutesAgainstTheService) {
  testkit::FakeObjectService fake;
  fake.add_access_key(kAccessKey, kSecret);
  fake.put_object("photos", "a.txt", "hello");
  // The session is one JSON message per line. The initialized notification has no id and gets no
  // answer, so the two tool calls are matched by their ids 2 and 3.
  const std::string calls =
      R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-03-26","capabilities":{},"clientInfo":{"name":"t","version":"1"}}})"
      "\n"
      R"({"jsonrpc":"2.0","method":"notifications/initialized"})"
      "\n"
      R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"jov_zib_api","arguments":{"execute":true,"request":{"bucket":"photos","key":"a.txt"}}}})"
      "\n"
      R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"jov_zib_api","arguments":{"execute":true,"request":"file:///etc/hostname"}}})"
      "\n";
  CliRunOptions options;
  // The range-based loop keeps the returned list alive while it runs, and each name and value is
  // copied into the options.
  for (auto& [name, value] : profile_of(fake)) options.env.emplace_back(name, value);
  options.stdin_data = calls;
  CliRun served = testkit::run_cli(Executable::JovZibCli, {"serve", "--mcp"}, options);
  ASSERT_EQ(served.exit_code, 0) << served.stderr_data;
  std::map<int, json> answers;
  std::istringstream lines(served.stdout_data);
  // Answers are collected by id, so the checks depend neither on their order nor on other lines in
  // the output.
  for (std::string line; std::getline(lines, line);) {
    json message = json::parse(line, nullptr, false);
    if (message.is_object() && message.contains("id")) answers[message["id"].get<int>()] = message;
  }
  ASSERT_TRUE(answers.contains(2)) << served.stdout_data;
  // The reference stays valid when answers[3] is looked up later, because inserting into a
  // std::map does not move its existing elements.
  const json& executed = answers[2]["result"];
  EXPECT_EQ(executed["isError"], false) << executed.dump();
  EXPECT_EQ(executed["structuredContent"]["command"], "jov-zib api");
  // The object holds plain text and not JSON, so the api tool returns it under the raw key of the
  // body.
  EXPECT_EQ(executed["structuredContent"]["data"]["body"]["raw"], "hello");
  // The server has finished both calls by now, so a count of one also shows that the refused file
  // reference sent nothing.
  ASSERT_EQ(fake.request_count(), 1u);
  ASSERT_TRUE(answers.contains(3));
  EXPECT_EQ(answers[3]["result"]["isError"], true);
  // The reference is handled as request text and fails to parse as JSON, which is the sign that
  // the file was not opened.
  EXPECT_NE(answers[3]["result"]["content"][0]["text"].get<std::string>().find("invalid --request JSON"),
            std::string::npos);
}

// What an executed call returns of the child's output is capped, and binary
// output is omitted with its size instead of being turned into text.
TEST(ZibMeta, McpCatResultsAreCappedAndBinaryIsOmitted) {
  testkit::FakeObjectService fake;
  fake.add_access_key(kAccessKey, kSecret);
  // The object is 9 MiB, or 9437184 bytes, which exceeds the 8388608 bytes expected below by
  // exactly 1 MiB.
  fake.put_object("photos", "big.txt", std::string(9 * 1024 * 1024, 'x'));
  // The length is given because the tenth byte is NUL. Without it the string would end there and
  // hold 9 bytes instead of the 11 that the note must report.
  fake.put_object("photos", "image.bin", std::string("\x89PNG\r\n\x1a\n\xff\x00\xfe", 11));
  CliRunOptions options;
  for (auto& [name, value] : profile_of(fake)) options.env.emplace_back(name, value);
  auto session = testkit::run_mcp_stdio_session(
      Executable::JovZibCli,
      {{"jov_zib_cat", {{"path", "zib://photos/big.txt"}, {"execute", true}}},
       {"jov_zib_cat", {{"path", "zib://photos/image.bin"}, {"execute", true}}}},
      options);
  ASSERT_EQ(session.server.exit_code, 0) << session.server.stderr_data;

  const json& big = session.results[0]["structuredContent"];
  // The dump is shortened because a failure could otherwise print megabytes of object content.
  ASSERT_TRUE(big.is_object()) << session.results[0].dump().substr(0, 2000);
  EXPECT_EQ(big["stdout"].get<std::string>().size(), 8u * 1024 * 1024);
  EXPECT_EQ(big["stdout_truncated"], true);
  EXPECT_NE(big["stdout_note"].get<std::string>().find("output cut at 8388608 bytes"), std::string::npos)
      << big["stdout_note"];

  const json& binary = session.results[1]["structuredContent"];
  // Leaving out the bytes is not an error: the call succeeds, the child's exit code is kept, and a
  // null stdout with a note takes the place of the content.
  EXPECT_EQ(session.results[1]["isError"], false) << session.results[1].dump();
  EXPECT_EQ(binary["exit_code"], 0);
  EXPECT_TRUE(binary["stdout"].is_null()) << binary.dump();
  EXPECT_EQ(binary["stdout_note"], "binary output omitted (11 bytes)");
  // These three bytes are the UTF-8 form of the replacement character, which would appear if the
  // binary data had been forced into text.
  EXPECT_EQ(session.results[1]["content"][0]["text"].get<std::string>().find("\xef\xbf\xbd"),
            std::string::npos);
}

// A stored endpoint, profile or key would steer every later call and every
// plain run, so executed config writes need the server's own opt-in; plans
// and dry runs stay open.
TEST(ZibMeta, McpConfigWritesNeedTheServersOptIn) {
  testkit::TempDir home;
  const std::filesystem::path config = home.path() / "config.toml";
  // The first two calls would really write the configuration. The third repeats the first with
  // dry_run added, which separates executing a command from changing the file.
  const std::vector<testkit::McpToolCall> calls = {
      {"jov_zib_config_set",
       {{"key", "endpoint"}, {"value", "http://127.0.0.1:47001"}, {"execute", true}}},
      {"jov_zib_config_init", {{"execute", true}}},
      {"jov_zib_config_set",
       {{"key", "endpoint"}, {"value", "http://127.0.0.1:47001"}, {"execute", true}, {"dry_run", true}}},
  };
  for (const bool opted_in : {false, true}) {
    SCOPED_TRACE(opted_in ? "opted in" : "closed");
    // The file is removed before each pass so that what is found afterwards was written in that
    // pass. Removing a file that does not exist is not an error here.
    std::filesystem::remove(config);
    CliRunOptions options;
    options.home = home.path();
    options.env = {{"ZIB_PROFILE", std::nullopt}, {"ZIB_ENDPOINT", std::nullopt},
                   {"ZIB_CONFIG_PATH", config.string()}, {"ZIB_CREDENTIALS_PATH", std::nullopt},
                   {"JOV_ZIB_MCP_ALLOW_CONFIG_WRITE", opted_in ? std::optional<std::string>("1") : std::nullopt}};
    // With the opt-in just the first call is sent, since one successful write is enough. The
    // parentheses matter: braces would build a vector of two iterators instead of a vector with
    // one call.
    auto session = testkit::run_mcp_stdio_session(
        Executable::JovZibCli, opted_in ? std::vector(calls.begin(), calls.begin() + 1) : calls, options);
    ASSERT_EQ(session.server.exit_code, 0) << session.server.stderr_data;
    if (opted_in) {
      EXPECT_EQ(session.results[0]["isError"], false) << session.results[0].dump();
      // If nothing was written, the stream does not open and the collected text stays empty, so
      // the search below fails.
      std::ifstream written(config);
      std::stringstream text;
      text << written.rdbuf();
      EXPECT_NE(text.str().find("http://127.0.0.1:47001"), std::string::npos) << text.str();
      continue;
    }
    // Setting a key and creating the initial file are refused alike, and both refusals must name
    // the variable that would allow them.
    for (int i : {0, 1}) {
      EXPECT_EQ(session.results[i]["isError"], true) << session.results[i].dump();
      const std::string text = session.results[i]["content"][0]["text"];
      EXPECT_NE(text.find("writes the configuration and is not executed by this server"), std::string::npos)
          << text;
      EXPECT_NE(text.find("JOV_ZIB_MCP_ALLOW_CONFIG_WRITE=1"), std::string::npos) << text;
    }
    EXPECT_EQ(session.results[2]["isError"], false) << session.results[2].dump();
    // The dry run does reach the child and exits with 0, unlike the two refused calls.
    EXPECT_EQ(session.results[2]["structuredContent"]["exit_code"], 0);
    // Checked after all three calls, so it covers the refused writes and the dry run together.
    EXPECT_FALSE(std::filesystem::exists(config));
  }
}

}  // namespace
}  // namespace zib::jovzib

namespace zib::jovzib {
namespace {

// A critical tool runs through MCP once the call names its exact target in
// the reserved `confirm` argument, which the tool's schema offers; without
// it the child's guard refuses and nothing is deleted.
TEST(ZibMeta, McpCriticalDeleteRunsWithTheConfirmArgument) {
  testkit::FakeObjectService fake;
  fake.add_access_key(kAccessKey, kSecret);
  // Two objects let one session show both outcomes: a.txt is targeted without confirmation and
  // must survive, while b.txt is targeted with it and must go.
  fake.put_object("photos", "a.txt", "hello");
  fake.put_object("photos", "b.txt", "world");
  CliRunOptions options;
  for (auto& [name, value] : profile_of(fake)) options.env.emplace_back(name, value);
  // An empty call list gives the input of a session without tool calls, and the tools/list request
  // is added by hand. Its id 2 is what the loop below looks for.
  options.stdin_data = testkit::mcp_stdio_session_input({}) +
                       R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})" "\n";
  CliRun listed = testkit::run_cli(Executable::JovZibCli, {"serve", "--mcp"}, options);
  ASSERT_EQ(listed.exit_code, 0) << listed.stderr_data;
  json tools;
  std::istringstream lines(listed.stdout_data);
  for (std::string line; std::getline(lines, line);) {
    json message = json::parse(line, nullptr, false);
    if (message.is_object() && message.value("id", 0) == 2) tools = message["result"]["tools"];
  }
  ASSERT_TRUE(tools.is_array()) << listed.stdout_data.substr(0, 2000);
  for (const json& tool : tools) {
    if (tool["name"] != "jov_zib_rm" && tool["name"] != "jov_zib_ls") continue;
    const bool critical = tool["name"] == "jov_zib_rm";
    // The schema has to offer confirm for jov_zib_rm, or a client could not know of it, and must
    // leave it out for jov_zib_ls, which refuses it below.
    EXPECT_EQ(tool["inputSchema"]["properties"].contains("confirm"), critical) << tool.dump();
  }

  // The options are reused for their environment, so the input of the listing run is dropped
  // before the next session.
  options.stdin_data.reset();
  // The first two calls both carry force and execute and differ, apart from their targets, in the
  // confirm argument, so force alone is shown not to be enough. The confirmation repeats the path
  // exactly.
  auto session = testkit::run_mcp_stdio_session(
      Executable::JovZibCli,
      {{"jov_zib_rm", {{"path", "zib://photos/a.txt"}, {"force", true}, {"execute", true}}},
       {"jov_zib_rm",
        {{"path", "zib://photos/b.txt"}, {"force", true}, {"confirm", "zib://photos/b.txt"}, {"execute", true}}},
       {"jov_zib_ls", {{"path", "zib://photos/"}, {"confirm", "zib://photos/"}}}},
      options);
  ASSERT_EQ(session.server.exit_code, 0) << session.server.stderr_data;
  ASSERT_EQ(session.results.size(), 3u);
  EXPECT_EQ(session.results[0]["isError"], true) << session.results[0].dump();
  EXPECT_NE(session.results[0].dump().find("requires --confirm"), std::string::npos)
      << session.results[0].dump();
  EXPECT_EQ(session.results[1]["isError"], false) << session.results[1].dump();
  EXPECT_EQ(session.results[1]["structuredContent"]["exit_code"], 0) << session.results[1].dump();
  // The store is inspected as well as the answers, so a refusal that had deleted the object anyway
  // would be noticed.
  EXPECT_TRUE(fake.object("photos", "a.txt").has_value());
  EXPECT_FALSE(fake.object("photos", "b.txt").has_value());
  // A tool whose command guards nothing takes no confirmation.
  EXPECT_EQ(session.results[2]["isError"], true) << session.results[2].dump();
  EXPECT_NE(session.results[2].dump().find("unknown argument 'confirm'"), std::string::npos);
}

}  // namespace
}  // namespace zib::jovzib
