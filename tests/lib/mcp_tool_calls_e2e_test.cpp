// What an MCP tool call runs, through the built executables' servers over
// standard input and output against the fake services: an argument whose
// JSON type is not the one the tool's schema states is refused and nothing
// runs; a put, which no call can hand content to, runs only as a dry run or
// a describe; and every tool's describe answers with its command's describe
// as the command line gives it.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/binary_runner/mcp_stdio_session.hpp"
#include "testkit/fake_drive_service/fake_drive_service.hpp"
#include "testkit/fake_object_service/fake_object_service.hpp"
#include "testkit/fake_object_service/transfer_routes.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::uni::mcp_tool_calls {
namespace {

using nlohmann::json;
using testkit::CliRunOptions;
using testkit::Executable;

using EnvList = std::vector<std::pair<std::string, std::optional<std::string>>>;

// Sends tool calls to MCP servers started from three executables, and checks both the replies and
// what reached the fake services. drive_set() and object_set() each start a fake holding one file
// with this content and wrap it in a ServedSet, whose functions give the server's options, read
// the file back and list the writing requests. The tests send their calls in batches and match
// results to calls by index. A refusal is then confirmed on the fake: the file is unchanged and no
// write was recorded. One fake serves the successive sessions of a set, so those checks must come
// before a call that really deletes.
const std::string kVictim(100, 'v');

// The set builders append their own values to this list, and KELMOR_ENDPOINT, ZIB_ENDPOINT or
// QAVR_ZIB_ENDPOINT then stands in it twice. The entries without a value therefore have to come
// first.
EnvList clean_mcp_env() {
  EnvList env;
  for (const char* name :
       {"ZIB_PROFILE", "ZIB_OUTPUT", "ZIB_CONFIG_PATH", "ZIB_CREDENTIALS_PATH", "ZIB_ENDPOINT", "QAVR_ZIB_PROFILE",
        "QAVR_ZIB_ENDPOINT", "KELMOR_PROFILE", "KELMOR_CONFIG_PATH", "KELMOR_CREDENTIALS_PATH", "KELMOR_ENDPOINT",
        "KELMOR_AUTH_MODE", "KELMOR_ACCESS_TOKEN", "KELMOR_REFRESH_TOKEN", "KELMOR_SECURITY_TOKEN",
        "JOV_STORAGE_UNI_LOG", "JOV_STORAGE_UNI_ZIB_CONFIG_BINARY", "NO_COLOR"}) {
    env.emplace_back(name, std::nullopt);
  }
  return env;
}

// One command set served against its fake, holding one 100-byte file that
// a tool call may delete or overwrite.
struct ServedSet {
  Executable which;
  std::string tool_prefix;  // "jov_kelmor"
  std::string victim;       // the file's URI
  // Builds new options on each call, so one session's options are not shared with the next, while
  // the home folder and the fake stay the same.
  std::function<CliRunOptions()> options;
  // Nullopt once the file is gone, which is how a test sees that a delete took place.
  std::function<std::optional<std::string>()> victim_content;
  // The requests that change data the fake has seen (DELETE, PUT, POST).
  std::function<std::vector<std::string>()> writes_seen;
  // Typed as void because each builder keeps its own local struct here; the shared pointer still
  // destroys it as the type it was made with.
  std::shared_ptr<void> keep;  // the fake and the home folder
};

// Other methods, such as GET and HEAD, count as reads and are left out of writes_seen.
bool is_write(const std::string& method) { return method == "DELETE" || method == "PUT" || method == "POST"; }

ServedSet drive_set() {
  struct Owned {
    testkit::TempDir home;
    testkit::FakeDriveService service;
  };
  // The functions below capture this pointer by value, so the fake and the home folder live until
  // the last copy of the set or of its functions is gone.
  auto owned = std::make_shared<Owned>();
  owned->service.add_access_key("AKMCPCALL", "mcp-call-secret");
  owned->service.model().add_instance("inst-1", "inst-one");
  owned->service.model().add_space("inst-1", "sp-1", "space-one");
  // The instance, space and file name are repeated in the victim URI and in victim_content; the
  // three must be changed together.
  owned->service.model().put_file("inst-1", "sp-1", "victim.txt", kVictim);
  ServedSet set;
  set.which = Executable::JovKelmorCli;
  set.tool_prefix = "jov_kelmor";
  set.victim = "kelmor://inst-1/sp-1/victim.txt";
  set.options = [owned] {
    CliRunOptions options;
    options.home = owned->home.path();
    options.env = clean_mcp_env();
    options.env.emplace_back("KELMOR_ENDPOINT", owned->service.base_url());
    options.env.emplace_back("KELMOR_REGION", owned->service.region());
    options.env.emplace_back("KELMOR_ACCESS_KEY", "AKMCPCALL");
    options.env.emplace_back("KELMOR_SECRET_KEY", "mcp-call-secret");
    options.timeout = std::chrono::seconds(180);
    return options;
  };
  // The return type is written out because the two returns differ, nullopt and a string, and a
  // lambda could not deduce a common type.
  set.victim_content = [owned]() -> std::optional<std::string> {
    auto file = owned->service.model().file("inst-1", "sp-1", "victim.txt");
    if (!file) return std::nullopt;
    return file->content;
  };
  set.writes_seen = [owned] {
    std::vector<std::string> writes;
    for (const auto& request : owned->service.requests()) {
      if (is_write(request.method)) writes.push_back(request.method + " " + request.path);
    }
    return writes;
  };
  set.keep = owned;
  return set;
}

// Serves both object executables from the same kind of fake; which decides only the tool prefix
// and the names of the environment variables.
ServedSet object_set(Executable which) {
  struct Owned {
    testkit::TempDir home;
    testkit::FakeObjectService fake;
    std::shared_ptr<testkit::TransferRouteState> transfers;
  };
  auto owned = std::make_shared<Owned>();
  owned->fake.add_access_key("AKMCPCALL", "mcp-call-secret");
  owned->transfers = testkit::add_transfer_routes(owned->fake);
  owned->fake.create_bucket("bkt1");
  owned->fake.put_object("bkt1", "data/victim.txt", kVictim);
  ServedSet set;
  set.which = which;
  set.tool_prefix = which == Executable::ZibCli ? "zib" : "jov_zib";
  set.victim = "zib://bkt1/data/victim.txt";
  set.options = [owned, which] {
    CliRunOptions options;
    options.home = owned->home.path();
    options.env = clean_mcp_env();
    // The endpoint, for one, goes to QAVR_ZIB_ENDPOINT for ZibCli and to ZIB_ENDPOINT for
    // JovZibCli.
    const std::string prefix = which == Executable::ZibCli ? "QAVR_ZIB_" : "ZIB_";
    options.env.emplace_back(prefix + "ENDPOINT", owned->fake.endpoint());
    options.env.emplace_back(prefix + "REGION", owned->fake.region());
    options.env.emplace_back(prefix + "ACCESS_KEY", "AKMCPCALL");
    options.env.emplace_back(prefix + "SECRET_KEY", "mcp-call-secret");
    options.env.emplace_back(prefix + "MAX_RETRY_COUNT", "0");
    options.timeout = std::chrono::seconds(180);
    return options;
  };
  set.victim_content = [owned] { return owned->fake.object("bkt1", "data/victim.txt"); };
  set.writes_seen = [owned] {
    std::vector<std::string> writes;
    for (const testkit::ObjectRequest& request : owned->fake.requests()) {
      // Reports the object's key, where the drive set reports the request path. The tests only
      // compare the list with an empty one, so the difference shows just in failure messages.
      if (is_write(request.received.method)) writes.push_back(request.received.method + " " + request.key);
    }
    return writes;
  };
  set.keep = owned;
  return set;
}

std::vector<std::function<ServedSet()>> every_set() {
  // Functions rather than finished sets: a fake is started when the loop reaches it and released
  // at the end of that round.
  return {drive_set, [] { return object_set(Executable::JovZibCli); },
          [] { return object_set(Executable::ZibCli); }};
}

std::string result_text(const json& result) {
  // A result of another shape is given back whole, so a failed text comparison shows what came
  // instead.
  if (!result.is_object() || !result["content"].is_array() || result["content"].empty()) return result.dump();
  return result["content"][0].value("text", std::string());
}

// The command path a tool's calls report, from its plan.
std::string planned_command(const ServedSet& set, const std::string& tool, const json& arguments) {
  // Uses a session of its own for one call. The error texts name the command, such as 'jov-zib
  // rm', and not the tool, jov_zib_rm, so a test has to learn that name first.
  const testkit::McpStdioSession session = testkit::run_mcp_stdio_session(set.which, {{tool, arguments}}, set.options());
  if (session.results.empty()) return {};
  return session.results[0]["structuredContent"].value("command", std::string());
}

struct WrongType {
  std::string argument;
  json value;
  // The words that end the error text, after "must be".
  std::string must_be;
};

TEST(McpToolCalls, AWronglyTypedArgumentIsRefusedAndNothingRuns) {
  // Many of the values are ones a lenient reader would convert, such as "true", 1 or 0 for a
  // boolean, so the cases also show that nothing is converted.
  const std::vector<WrongType> cases = {
      {"dry_run", "true", "a boolean"},   {"dry_run", 1, "a boolean"},      {"dry_run", 0, "a boolean"},
      {"execute", "false", "a boolean"},  {"execute", 1, "a boolean"},      {"force", 0, "a boolean"},
      {"force", "yes", "a boolean"},      {"force", "false", "a boolean"},  {"describe", "true", "a boolean"},
      {"quiet", "yes", "a boolean"},      {"verbose", 1, "a boolean"},      {"recursive", "false", "a boolean"},
      {"confirm", 5, "a string"},         {"confirm", json::array(), "a string"},
      {"output", 5, "a string"},          {"profile", true, "a string"},    {"region", 7, "a string"},
  };
  for (const auto& make : every_set()) {
    const ServedSet set = make();
    SCOPED_TRACE(set.tool_prefix);
    const std::string tool = set.tool_prefix + "_rm";
    // Everything a real deletion needs. The wrong type put in below is then the only thing that
    // keeps the file from being deleted.
    const json deleting = {{"path", set.victim}, {"force", true}, {"confirm", set.victim}, {"execute", true}};
    // Asked without force or execute, so this call only plans and the file stays for the cases
    // below.
    const std::string command = planned_command(set, tool, {{"path", set.victim}});
    ASSERT_FALSE(command.empty());

    std::vector<testkit::McpToolCall> calls;
    for (const WrongType& c : cases) {
      json arguments = deleting;
      // Replaces force, confirm or execute where the case names one of them, and otherwise adds an
      // argument to a call that would delete.
      arguments[c.argument] = c.value;
      calls.push_back({tool, arguments});
    }
    const testkit::McpStdioSession session = testkit::run_mcp_stdio_session(set.which, calls, set.options());
    ASSERT_EQ(session.results.size(), cases.size()) << session.server.stderr_data;
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const WrongType& c = cases[i];
      const std::string name = c.argument + "=" + c.value.dump();
      EXPECT_EQ(session.results[i].value("isError", false), true) << name << "\n" << session.results[i].dump();
      // Even a call that is only planned carries structuredContent, so its absence shows that the
      // call was turned down before that point.
      EXPECT_FALSE(session.results[i].contains("structuredContent")) << name << ": something ran";
      // For force=0 on the jov_zib set this gives: Validation error: MCP argument 'force' for MCP
      // tool 'jov-zib rm' must be a boolean.
      EXPECT_EQ(result_text(session.results[i]), "Validation error: MCP argument '" + c.argument + "' for MCP tool '" +
                                                      command + "' must be " + c.must_be)
          << name;
    }
    // Checked once for the whole batch, so a failure here does not tell which case got through. It
    // has to stay above the real deletion, which removes the file.
    EXPECT_EQ(set.victim_content(), kVictim);
    EXPECT_EQ(set.writes_seen(), std::vector<std::string>{});

    // The same call with its arguments rightly typed: a dry run deletes
    // nothing, and the run deletes the file.
    json dry = deleting;
    // force, confirm and execute are still set, so this also shows that dry_run prevails over
    // them.
    dry["dry_run"] = true;
    const testkit::McpStdioSession checked =
        testkit::run_mcp_stdio_session(set.which, {{tool, dry}}, set.options());
    ASSERT_EQ(checked.results.size(), 1u);
    // A result without an exit code reads as -1 and fails.
    EXPECT_EQ(checked.results[0]["structuredContent"].value("exit_code", -1), 0) << checked.results[0].dump();
    EXPECT_EQ(set.victim_content(), kVictim);
    // Proves that the arguments in deleting are enough to delete. Without this the refusals above
    // could have come from something other than the wrong type.
    const testkit::McpStdioSession run = testkit::run_mcp_stdio_session(set.which, {{tool, deleting}}, set.options());
    ASSERT_EQ(run.results.size(), 1u);
    EXPECT_EQ(run.results[0]["structuredContent"].value("exit_code", -1), 0) << run.results[0].dump();
    EXPECT_EQ(set.victim_content(), std::nullopt) << "the rightly typed call must delete";
  }
}

TEST(McpToolCalls, ARepeatableOptionTakesAnArrayOfItsType) {
  const ServedSet set = object_set(Executable::JovZibCli);
  // None of the calls sets execute, so the first is only planned. The second hides a number among
  // strings, and the third gives an integer option as text.
  const std::vector<testkit::McpToolCall> calls = {
      {"jov_zib_rm", {{"path", "zib://bkt1/data/"}, {"recursive", true}, {"include", json::array({"*.css", "*.js"})}}},
      {"jov_zib_rm", {{"path", "zib://bkt1/data/"}, {"recursive", true}, {"include", json::array({"*.css", 7})}}},
      {"jov_zib_ls", {{"path", "zib://bkt1/data/"}, {"max-keys", "5"}}},
  };
  const testkit::McpStdioSession session = testkit::run_mcp_stdio_session(set.which, calls, set.options());
  ASSERT_EQ(session.results.size(), calls.size()) << session.server.stderr_data;
  EXPECT_EQ(session.results[0].value("isError", true), false) << session.results[0].dump();
  const json argv = session.results[0]["structuredContent"]["argv"];
  // The array is spread into one --include= word for each element; finding the second pattern
  // shows that the list was not cut after its first.
  EXPECT_NE(std::find(argv.begin(), argv.end(), "--include=*.js"), argv.end()) << argv.dump();
  // One wrong element refuses the whole argument, and the text names both accepted forms, the
  // single value and the array.
  EXPECT_EQ(result_text(session.results[1]),
            "Validation error: MCP argument 'include' for MCP tool 'jov-zib rm' must be a string or an array of "
            "strings");
  EXPECT_EQ(result_text(session.results[2]),
            "Validation error: MCP argument 'max-keys' for MCP tool 'jov-zib ls' must be an integer or an array of "
            "integers");
}

TEST(McpToolCalls, APutWithNothingToSendDoesNotRun) {
  for (const auto& make : every_set()) {
    const ServedSet set = make();
    SCOPED_TRACE(set.tool_prefix);
    const std::string tool = set.tool_prefix + "_put";
    const std::vector<testkit::McpToolCall> calls = {
        {tool, {{"path", set.victim}, {"execute", true}}},
        {tool, {{"path", set.victim}, {"execute", true}, {"dry_run", false}}},
        {tool, {{"path", set.victim}, {"execute", true}, {"dry_run", true}}},
        {tool, {{"path", set.victim}, {"execute", true}, {"describe", true}}},
        {tool, {{"path", set.victim}}},
    };
    const testkit::McpStdioSession session = testkit::run_mcp_stdio_session(set.which, calls, set.options());
    ASSERT_EQ(session.results.size(), calls.size()) << session.server.stderr_data;
    // The second call shows that an explicit dry_run of false is treated like one left out.
    for (std::size_t i : {0u, 1u}) {
      EXPECT_EQ(session.results[i].value("isError", false), true) << session.results[i].dump();
      EXPECT_FALSE(session.results[i].contains("structuredContent")) << "put ran";
      const std::string text = result_text(session.results[i]);
      // This text names the tool itself, as in jov_zib_put, where the type errors name the
      // command.
      EXPECT_TRUE(text.starts_with("Validation error: MCP tool '" + tool + "' cannot send content to the standard input"))
          << text;
      EXPECT_NE(text.find("from a shell with the content piped in"), std::string::npos) << text;
    }
    for (std::size_t i : {2u, 3u}) {
      EXPECT_EQ(session.results[i]["structuredContent"].value("exit_code", -1), 0) << session.results[i].dump();
    }
    // Without execute there is nothing to send, so a plan is still given for the same arguments.
    EXPECT_EQ(session.results[4]["structuredContent"].value("execution_status", ""), "planned_not_executed");
    EXPECT_EQ(set.victim_content(), kVictim);
    // Covers the five calls together, so the dry run and the describe must not have written
    // either.
    EXPECT_EQ(set.writes_seen(), std::vector<std::string>{});

    // The tool says so before it is called.
    const std::vector<json> tools = testkit::list_mcp_tools(set.which, set.options());
    const auto put = std::find_if(tools.begin(), tools.end(), [&](const json& t) { return t["name"] == tool; });
    // Must stop the test, since put is dereferenced below.
    ASSERT_NE(put, tools.end());
    EXPECT_NE(put->value("description", "").find("cannot send content to the command's standard input"),
              std::string::npos)
        << put->dump();
    const std::string execute = (*put)["inputSchema"]["properties"]["execute"].value("description", "");
    EXPECT_NE(execute.find("refused unless dry_run or describe is set"), std::string::npos) << execute;
  }
}

// A placeholder for a value the describe does not read.
json placeholder(Executable which, const std::string& name, const json& property) {
  // A property that states no type is treated as a string.
  const std::string type = property.value("type", "string");
  if (type == "integer" || type == "number") return 1;
  if (type == "boolean") return true;
  // True for JovZibCli alone; ZibCli takes the same group and action words as the drive set, "raw"
  // and "request".
  const bool object_storage = which == Executable::JovZibCli;
  if (name == "group") return object_storage ? "bucket" : "raw";
  if (name == "action") return object_storage ? "list" : "request";
  if (name == "key") return "region";
  if (name == "value") return "cn-test-1";
  if (name == "shell") return "bash";
  // Other names get a URI in the set's own scheme. It names a file the fakes were not given, so
  // the describe has to answer without it.
  return which == Executable::JovKelmorCli ? "kelmor://inst-1/sp-1/docs/a.txt" : "zib://bkt1/data/a.txt";
}

// The arguments of a describe call: the required ones and a path.
json describe_arguments(Executable which, const json& tool) {
  // execute is needed as well: without it the call would return a plan and not the describe's
  // answer.
  json arguments = {{"describe", true}, {"execute", true}};
  const json& schema = tool["inputSchema"];
  std::vector<std::string> names = schema.value("required", std::vector<std::string>{});
  // A path that is also required is then listed twice, which only assigns the same value again.
  if (schema["properties"].contains("path")) names.push_back("path");
  for (const std::string& name : names) arguments[name] = placeholder(which, name, schema["properties"][name]);
  return arguments;
}

// The command line's own answer for the words a call ran, with the
// describe after the command words.
std::vector<std::string> command_line_describe(const json& outcome, const json& arguments) {
  std::vector<std::string> argv;
  if (outcome.contains("argv")) {
    argv = outcome["argv"].get<std::vector<std::string>>();
    // Taken out wherever the server put it, so that the word stands once, at the place chosen
    // below.
    argv.erase(std::remove(argv.begin(), argv.end(), "--describe"), argv.end());
  } else {
    // The answer given in process has no argv, so the command line is rebuilt from the call's own
    // group and action.
    argv = {"--output=json", "api", arguments.value("group", ""), arguments.value("action", "")};
  }
  // Words after "--" are no longer read as options, so the word goes in front of it: a -- b
  // becomes a --describe -- b. Without a "--" it goes to the end. The search follows the erase,
  // which would invalidate an earlier iterator.
  const auto end = std::find(argv.begin(), argv.end(), "--");
  argv.insert(end, "--describe");
  return argv;
}

json without_request_id(json envelope) {
  // The id belongs to a single run, so two equal answers would differ in it. A value that is not
  // an object passes through unchanged and fails the comparison instead of throwing.
  if (envelope.is_object()) envelope.erase("request_id");
  return envelope;
}

TEST(McpToolCalls, EveryToolsDescribeAnswersWithItsCommandsDescribe) {
  for (const auto& make : every_set()) {
    const ServedSet set = make();
    SCOPED_TRACE(set.tool_prefix);
    const std::vector<json> tools = testkit::list_mcp_tools(set.which, set.options());
    // With an empty or nearly empty listing the loop below would pass while checking next to
    // nothing.
    ASSERT_GT(tools.size(), 10u);
    std::vector<testkit::McpToolCall> calls;
    // Keeps the order of the listing, so one index serves the call, its name and its result.
    for (const json& tool : tools) calls.push_back({tool.value("name", ""), describe_arguments(set.which, tool)});
    const testkit::McpStdioSession session = testkit::run_mcp_stdio_session(set.which, calls, set.options());
    ASSERT_EQ(session.results.size(), calls.size()) << session.server.stderr_data;
    std::size_t answered = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
      const std::string& name = calls[i].name;
      const json& result = session.results[i];
      ASSERT_TRUE(result.is_object()) << name;
      // A refused call has no structuredContent and becomes null here, and the next line then
      // reports the refusal's text.
      const json outcome = result.value("structuredContent", json());
      ASSERT_TRUE(outcome.is_object()) << name << ": " << result_text(result);
      // A child's answer comes as its output; the api tool of the object set
      // answers in process with the envelope itself.
      const json envelope =
          outcome.contains("stdout") ? json::parse(outcome.value("stdout", ""), nullptr, false) : outcome;
      // An answer without an exit code passes here; the success flag below defaults to false and
      // so has to be present.
      EXPECT_EQ(outcome.value("exit_code", 0), 0) << name << "\n" << outcome.value("stderr", "");
      ASSERT_TRUE(envelope.is_object()) << name << "\n" << outcome.dump();
      EXPECT_EQ(envelope.value("success", false), true) << name << "\n" << outcome.dump();

      const testkit::CliRun line =
          testkit::run_cli(set.which, command_line_describe(outcome, calls[i].arguments), set.options());
      ASSERT_EQ(line.exit_code, 0) << name << "\n" << line.stderr_data;
      EXPECT_EQ(without_request_id(envelope), without_request_id(json::parse(line.stdout_data, nullptr, false)))
          << name;
      ++answered;
    }
    EXPECT_EQ(answered, tools.size());
    // The calls covered the deleting and sending tools too, with execute set, so this shows that
    // describe held them back.
    EXPECT_EQ(set.writes_seen(), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace zib::uni::mcp_tool_calls
