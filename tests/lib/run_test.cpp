/*
 * Runs whole command lines inside the test process through run_uni_cli and checks the exit code
 * and the text written to the two streams handed in. The fixture clears the variables that could
 * steer a run and restores them afterwards, so each test starts from the same environment. Several
 * tests make run after run in one process to show that the User-Agent, request ids and example
 * prefixes of one run do not leak into the next. Tests that need a service start a fake one and
 * point the endpoint and key variables at it. Others redirect the process's own streams to tell
 * what was written there from what went to the run's streams.
 */
#include "lib/run.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

#include "lib/kelmor_root_help.hpp"
#include "platform/env/environment.hpp"
#include "platform/text/ascii_case.hpp"
#include "testkit/fake_object_service/fake_object_service.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::uni {
namespace {

using platform::env::EnvGuard;

// Every variable a run reads or writes, put back after each test.
class RunTest : public ::testing::Test {
 protected:
  struct Result {
    int exit_code;
    std::string out;
    std::string err;
  };

  // Gives each call fresh streams, so the output of one run never mixes with that of another.
  // Element 0 of the list is the invocation name, and default_set is what the caller offers for
  // names that do not settle the set by themselves.
  Result run(ArgList list, CommandSetKind default_set = CommandSetKind::Drive) {
    std::ostringstream out, err;
    int code = run_uni_cli(list, default_set, {out, err});
    return {code, out.str(), err.str()};
  }

  // The data of the envelope a run prints; the run has to succeed.
  nlohmann::json data_of(ArgList list, CommandSetKind default_set) {
    // A function that returns a value cannot use ASSERT, so a failed run is recorded with EXPECT
    // and an empty object is returned. That also keeps the throwing parse away from the output of
    // a failed run.
    Result result = run(std::move(list), default_set);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return result.exit_code == 0 ? nlohmann::json::parse(result.out)["data"] : nlohmann::json::object();
  }

  // Built with the fixture, which googletest creates anew for each test, and destroyed with it. A
  // guard a test sets for itself is a local and goes first, so the value put back last is the one
  // from before the test.
  std::vector<EnvGuard> guards_ = [] {
    std::vector<EnvGuard> guards;
    for (const char* name :
         {"JOV_STORAGE_UNI_USER_AGENT_NAME", "JOV_STORAGE_UNI_WOB_ZIB_EXAMPLE_PREFIX",
          "JOV_STORAGE_UNI_ZIB_EXAMPLE_PREFIX", "JOV_STORAGE_UNI_KELMOR_EXAMPLE_PREFIX",
          "JOV_STORAGE_UNI_ZIB_CONFIG_BINARY", "ZIB_PROFILE", "ZIB_OUTPUT", "QAVR_ZIB_PROFILE",
          "QAVR_ZIB_OUTPUT", "ZIB_CONFIG_PATH", "ZIB_CREDENTIALS_PATH", "NO_COLOR",
          "ZIB_LAST_REQUEST_ID"}) {
      guards.push_back(EnvGuard::unset(name));
    }
    return guards;
  }();
};

TEST_F(RunTest, InvocationNameChoosesTheSetAndWritesNoVariable) {
  // A path with backslashes and an ".exe" ending has to be cut down to the program name. The
  // default set is the drive set, so an answer from "jov-zib" can have come from the name alone.
  Result result = run({"C:\\tools\\jov-zib-cli.exe", "--describe"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(nlohmann::json::parse(result.out)["command"], "jov-zib");
  // the User-Agent name and the example prefixes travel in the run context,
  // not the environment
  EXPECT_FALSE(platform::env::get("JOV_STORAGE_UNI_ZIB_EXAMPLE_PREFIX").has_value());
  EXPECT_FALSE(platform::env::get("JOV_STORAGE_UNI_USER_AGENT_NAME").has_value());
  // the surface variable of the dispatch is put back afterwards
  EXPECT_FALSE(platform::env::get("JOV_STORAGE_UNI_ZIB_CONFIG_BINARY").has_value());
}

TEST_F(RunTest, CaseMismatchKeepsTheListUnderTheDefaultSet) {
  // "ZIB" is no stem, so the list stays: element 1 "ls" names no set
  Result result = run({"ZIB.exe", "ls"});
  // An unrecognized subcommand ends with exit code 2, and its message goes to the error stream
  // with nothing on the output stream.
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("error: the subcommand 'ls' wasn't recognized"), std::string::npos)
      << result.err;
  // every set's prefix travels in the run context, not the environment
  EXPECT_FALSE(platform::env::get("JOV_STORAGE_UNI_ZIB_EXAMPLE_PREFIX").has_value());
  EXPECT_FALSE(platform::env::get("JOV_STORAGE_UNI_KELMOR_EXAMPLE_PREFIX").has_value());
}

TEST_F(RunTest, UmbrellaListUsesTheNamedSet) {
  // Here the second word picks the set: the default is still the drive set, and the record
  // describes the "jov-zib" tool.
  Result result = run({"jov-storage-uni-cli", "jov-zib", "--describe"});
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_EQ(nlohmann::json::parse(result.out)["data"]["kind"], "tool");
  EXPECT_FALSE(platform::env::get("JOV_STORAGE_UNI_WOB_ZIB_EXAMPLE_PREFIX").has_value());
}

// Through the umbrella the compatibility set describes its commands in its
// own words, as zib-cli does, and offers no command it lacks. The
// high-level handler prints its record on the process's standard output.
TEST_F(RunTest, UmbrellaCompatibilityDescribeNamesItsOwnCommands) {
  // Collects a describe record wherever it is printed. std::cout is pointed at a local buffer for
  // the length of the run and put back before that buffer is destroyed; leaving it in place would
  // make later output write through a dangling pointer.
  auto described = [this](const std::string& command) {
    std::ostringstream printed;
    std::streambuf* const kept = std::cout.rdbuf(printed.rdbuf());
    Result result = run({"jov-storage-uni-cli", "zib", command, "--describe", "-o", "json"});
    std::cout.rdbuf(kept);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    // The record arrives on one of the two streams, so the texts are simply joined; the result
    // parses if the other stream stayed empty or held just white space. Anything printed on both
    // would spoil the document and fail the checks below.
    const nlohmann::json envelope = nlohmann::json::parse(result.out + printed.str(), nullptr, false);
    return envelope.is_object() ? envelope["data"] : nlohmann::json::object();
  };
  const nlohmann::json find = described("find");
  // The related commands carry the compatibility set's own name, "zib ls" and not "jov-zib ls".
  EXPECT_EQ(find["related_commands"]["low_level"], nlohmann::json::array({"zib ls", "zib du"})) << find;
  const nlohmann::json rm = described("rm");
  EXPECT_EQ(rm["scenario_routing"]["target_scope"], "rm accepts object or prefix targets only") << rm;
  // The key has to be absent, not present with an empty list.
  EXPECT_FALSE(rm["related_commands"].contains("low_level")) << rm["related_commands"];
}

// The User-Agent of every request the fake received since its log was
// cleared.
std::vector<std::string> user_agents(const testkit::FakeObjectService& fake) {
  std::vector<std::string> agents;
  for (const testkit::ObjectRequest& request : fake.requests()) {
    for (const auto& [name, value] : request.received.headers) {
      // HTTP header names are case-insensitive, so the name is lowered before the comparison. A
      // request without the header adds nothing to the list.
      if (platform::ascii_lower(name) == "user-agent") agents.push_back(value);
    }
  }
  return agents;
}

// Makes four runs against one fake service. The second and third use the same arguments with
// different default sets, and the expected agent differs: under the umbrella name it follows the
// default set and not the "jov-zib" in the list. The last case repeats the first to show that the
// runs between them left nothing behind.
TEST_F(RunTest, RunsInOneProcessKeepTheirUserAgentAndRequestIdsToThemselves) {
  testkit::FakeObjectService fake;
  // The key pair must match the one put into the variables below, because the runs sign their
  // requests with it.
  fake.add_access_key("AKRUN", "secret-run");
  fake.put_object("bkt", "a.txt", "hello");
  const testkit::TempDir home;
  // These guards are declared after the fake and the home directory, so they are released first
  // and the variables stop naming either before it goes away.
  std::vector<EnvGuard> service;
  service.push_back(EnvGuard::set("HOME", home.path().string()));
  service.push_back(EnvGuard::set("ZIB_ENDPOINT", fake.endpoint()));
  service.push_back(EnvGuard::set("ZIB_REGION", fake.region()));
  service.push_back(EnvGuard::set("ZIB_ACCESS_KEY", "AKRUN"));
  service.push_back(EnvGuard::set("ZIB_SECRET_KEY", "secret-run"));
  // Cleared so that a mode set in the tester's shell cannot change how the runs sign in.
  service.push_back(EnvGuard::unset("ZIB_AUTH_MODE"));

  struct Case {
    ArgList list;
    CommandSetKind default_set;
    std::string agent;
  };
  const Case cases[] = {
      {{"jov-zib-cli", "--output", "json", "ls", "zib://bkt"}, CommandSetKind::Drive, "jov-zib-cli"},
      {{"jov-storage-uni-cli", "jov-zib", "--output", "json", "ls", "zib://bkt"}, CommandSetKind::Drive,
       "jov-kelmor-cli"},
      {{"jov-storage-uni-cli", "jov-zib", "--output", "json", "ls", "zib://bkt"}, CommandSetKind::Umbrella,
       "jov-storage-uni-cli"},
      {{"jov-zib-cli", "--output", "json", "ls", "zib://bkt"}, CommandSetKind::Drive, "jov-zib-cli"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.agent);
    // Empties the log so that the agents read below belong to this run alone.
    fake.clear_log();
    Result result = run(c.list, c.default_set);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const std::vector<std::string> agents = user_agents(fake);
    // Without this check a run that sent no request would pass, as the loop below would have
    // nothing to look at.
    ASSERT_FALSE(agents.empty());
    // The "/v" ends the name, so a longer name that merely begins with the expected one does not
    // match.
    for (const std::string& agent : agents) EXPECT_TRUE(agent.starts_with(c.agent + "/v")) << agent;
    // the service's request ids stay with the run that received them
    EXPECT_FALSE(platform::env::get("ZIB_LAST_REQUEST_ID").has_value());
    EXPECT_FALSE(platform::env::get("JOV_STORAGE_UNI_USER_AGENT_NAME").has_value());
  }
}

TEST_F(RunTest, RunsInOneProcessPrintTheirOwnExamplePrefixes) {
  struct Case {
    ArgList list;
    CommandSetKind default_set;
    std::string prefix;
  };
  // The expected prefix follows the words of the list and not the default set:
  // "jov-storage-uni-cli zib" is run with the drive set as default, and "jov-storage-uni-cli
  // jov-zib" with the compatibility set. The first case comes back at the end to catch a prefix
  // left over from an earlier run.
  const Case cases[] = {
      {{"jov-kelmor-cli", "--help"}, CommandSetKind::Drive, "jov-kelmor-cli"},
      {{"jov-storage-uni-cli", "jov-kelmor", "--help"}, CommandSetKind::Umbrella, "jov-storage-uni-cli jov-kelmor"},
      {{"zib-cli", "--help"}, CommandSetKind::Drive, "zib-cli"},
      {{"jov-storage-uni-cli", "zib", "--help"}, CommandSetKind::Drive, "jov-storage-uni-cli zib"},
      {{"jov-zib-cli", "--help"}, CommandSetKind::Drive, "jov-zib-cli"},
      {{"jov-storage-uni-cli", "jov-zib", "--help"}, CommandSetKind::Compatibility, "jov-storage-uni-cli jov-zib"},
      {{"jov-kelmor-cli", "--help"}, CommandSetKind::Drive, "jov-kelmor-cli"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    Result result = run(c.list, c.default_set);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // The prefix is checked at both ends of the page, in the first usage line and in the closing
    // line, so a page with just one of them replaced fails.
    EXPECT_NE(result.out.find("Usage:\n  " + c.prefix + " <command> [options]\n"), std::string::npos)
        << result.out;
    EXPECT_TRUE(result.out.ends_with("Run '" + c.prefix + " doctor' for environment diagnostics.\n"))
        << result.out;
  }
  // The drive set's describe records take the prefix of their own run too.
  const Case described[] = {
      {{"jov-kelmor-cli", "--output", "json", "serve", "--describe"}, CommandSetKind::Drive, "jov-kelmor-cli"},
      {{"jov-storage-uni-cli", "jov-kelmor", "--output", "json", "serve", "--describe"}, CommandSetKind::Umbrella,
       "jov-storage-uni-cli jov-kelmor"},
      {{"jov-kelmor-cli", "--output", "json", "serve", "--describe"}, CommandSetKind::Drive, "jov-kelmor-cli"},
  };
  for (const Case& c : described) {
    SCOPED_TRACE(c.prefix);
    // The example is the run's prefix followed by the command, for instance "jov-storage-uni-cli
    // jov-kelmor serve --mcp" when started through the umbrella.
    EXPECT_EQ(data_of(c.list, c.default_set)["examples"][0], c.prefix + " serve --mcp");
    EXPECT_FALSE(platform::env::get("JOV_STORAGE_UNI_KELMOR_EXAMPLE_PREFIX").has_value());
  }
  // So do the object-storage set's describe records, made from its registry,
  // and the compatibility set's catalog examples; a variable of the old
  // name set by the user changes none of them.
  const EnvGuard zib_variable = EnvGuard::set("JOV_STORAGE_UNI_ZIB_EXAMPLE_PREFIX", "user-zib");
  // Both guards last until the end of the test, so the object-storage and the compatibility runs
  // below are made with the misleading values in place.
  const EnvGuard wob_variable = EnvGuard::set("JOV_STORAGE_UNI_WOB_ZIB_EXAMPLE_PREFIX", "user-wob");
  // `cp` without its targets does not parse, so the run's own describer
  // answers, on the run's streams.
  const Case object_storage[] = {
      {{"jov-zib-cli", "--output", "json", "cp", "--describe"}, CommandSetKind::Drive, "jov-zib-cli"},
      {{"jov-storage-uni-cli", "jov-zib", "--output", "json", "cp", "--describe"}, CommandSetKind::Drive,
       "jov-storage-uni-cli jov-zib"},
      {{"jov-zib-cli", "--output", "json", "cp", "--describe"}, CommandSetKind::Drive, "jov-zib-cli"},
  };
  for (const Case& c : object_storage) {
    SCOPED_TRACE(c.prefix);
    const nlohmann::json examples = data_of(c.list, c.default_set)["output_filter_examples"];
    // Needed before the loop and the access to examples[0]: an empty list would pass the loop
    // unseen and leave no first element to read.
    ASSERT_TRUE(examples.is_array() && !examples.empty()) << examples;
    for (const nlohmann::json& example : examples) {
      EXPECT_TRUE(example.get<std::string>().starts_with(c.prefix + " ")) << example;
    }
    // The first example has to keep the global option between the prefix and the command, as in
    // "jov-zib-cli --output json cp ".
    EXPECT_TRUE(examples[0].get<std::string>().starts_with(c.prefix + " --output json cp ")) << examples[0];
  }
  const Case compatibility[] = {
      {{"zib-cli", "--output", "json", "capabilities", "--view", "full"}, CommandSetKind::Drive, "zib-cli"},
      {{"jov-storage-uni-cli", "zib", "--output", "json", "capabilities", "--view", "full"}, CommandSetKind::Drive,
       "jov-storage-uni-cli zib"},
      {{"zib-cli", "--output", "json", "capabilities", "--view", "full"}, CommandSetKind::Drive, "zib-cli"},
  };
  for (const Case& c : compatibility) {
    SCOPED_TRACE(c.prefix);
    const nlohmann::json data = data_of(c.list, c.default_set);
    ASSERT_TRUE(data.contains("capabilities")) << data;
    // Stays null if no row matches. Asking a null value for "examples" gives null again, so a
    // missing row fails the comparison instead of ending the test with an exception.
    nlohmann::json mkdir;
    for (const nlohmann::json& row : data["capabilities"]) {
      // Rows are found by their fixed label "zib mkdir", which is the same for both ways of
      // starting the set; the prefix of the run appears in the examples.
      if (row["command"] == "zib mkdir") mkdir = row;
    }
    EXPECT_EQ(mkdir["examples"], nlohmann::json::array({c.prefix + " mkdir zib://bucket/path/"}));
  }
}

// The compatibility set's options fall back on its own variables, and its
// help names them; the shared ones are neither read nor written.
TEST_F(RunTest, CompatibilitySetReadsItsOwnProfileAndOutputVariables) {
  // The shared variables get values that must not turn up in the help, while the set's own profile
  // variable gets "qp", which must.
  EnvGuard profile = EnvGuard::set("ZIB_PROFILE", "work");
  EnvGuard output = EnvGuard::set("ZIB_OUTPUT", "yaml");
  EnvGuard qavr_profile = EnvGuard::set("QAVR_ZIB_PROFILE", "qp");
  Result result = run({"zib-cli", "ls", "--help"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(result.out.find("[env: QAVR_ZIB_PROFILE=qp]"), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find("[env: ZIB_PROFILE="), std::string::npos) << result.out;
  // The set's own output variable was cleared by the fixture, so its help shows nothing after the
  // equals sign. The "yaml" in the shared variable must not fill that gap.
  EXPECT_NE(result.out.find("[env: QAVR_ZIB_OUTPUT=]"), std::string::npos);
  EXPECT_EQ(platform::env::get("ZIB_PROFILE"), "work");
  EXPECT_EQ(platform::env::get("ZIB_OUTPUT"), "yaml");
}

TEST_F(RunTest, AFileCalledZibDoesNotSwapTheDriveProfile) {
  EnvGuard profile = EnvGuard::set("ZIB_PROFILE", "work");
  // "zib" is also the word that selects a set behind the umbrella name. Here it is an operand of
  // cp under a program name that already settles the set, so the help has to go on naming
  // ZIB_PROFILE with its value.
  Result result = run({"jov-kelmor-cli", "cp", "zib", "x", "--help"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(result.out.find("[env: ZIB_PROFILE=work]"), std::string::npos) << result.out;
}

TEST_F(RunTest, RootHelpWordsAndFlags) {
  const std::string page = kelmor_root_help_page("jov-kelmor-cli");
  // A bare program name, the word "help" and both help flags have to give the same page, and
  // asking for English has to change nothing.
  for (const ArgList& list : {ArgList{"jov-kelmor-cli"}, ArgList{"jov-kelmor-cli", "help"},
                              ArgList{"jov-kelmor-cli", "-h"},
                              ArgList{"jov-kelmor-cli", "--help", "--language", "en"}}) {
    Result result = run(list);
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, page) << list.back();
    EXPECT_EQ(result.err, "");
  }
}

// A handler's warnings go to the error stream the run was handed, not to the
// process's: `config show` over a credentials store whose master key was
// damaged warns once per unreadable entry.
TEST_F(RunTest, HandlersWarnOnTheRunsErrorStream) {
  const testkit::TempDir home;
  std::vector<EnvGuard> isolated;
  isolated.push_back(EnvGuard::set("HOME", home.path().string()));
  const char* const programs[] = {"jov-zib-cli", "zib-cli", "jov-kelmor-cli"};
  for (const char* program : programs) {
    // Saving a credential with each program leaves each of them an encrypted entry to read back
    // later, and creates the key file that is damaged below.
    Result saved = run({program, "--output", "json", "config", "set", "access_key_id", "AKID-run-1234"});
    ASSERT_EQ(saved.exit_code, 0) << program << ": " << saved.err;
  }
  const std::filesystem::path key = home.path() / ".zib" / ".key";
  std::string bytes;
  {
    std::ifstream in(key, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Stops here if the key was not written where expected or has another length, since index 7 is
  // about to be changed.
  ASSERT_EQ(bytes.size(), 32u);
  // One flipped bit keeps the file at 32 bytes, so the key still looks well formed but no longer
  // opens the saved entries.
  bytes[7] = static_cast<char>(bytes[7] ^ 0x01);
  // The stream is a temporary, closed at the end of this statement, so the damaged key is on disk
  // before the next run reads it.
  std::ofstream(key, std::ios::binary | std::ios::trunc) << bytes;

  for (const char* program : programs) {
    SCOPED_TRACE(program);
    ::testing::internal::CaptureStderr();
    Result shown = run({program, "--output", "json", "config", "show"});
    // The capture is ended before the checks, so that their own failure messages are not caught in
    // it.
    const std::string process_stderr = ::testing::internal::GetCapturedStderr();
    // An unreadable entry is a warning and not an error: the command still ends with 0.
    EXPECT_EQ(shown.exit_code, 0) << shown.err;
    EXPECT_NE(shown.err.find("warning: Cannot decrypt"), std::string::npos) << shown.err;
    EXPECT_EQ(process_stderr, "");
  }
}

// Every command prints its result on the output stream the run was handed;
// nothing reaches the process's standard output.
TEST_F(RunTest, CommandsPrintTheirResultsOnTheRunsOutputStream) {
  testkit::FakeObjectService fake;
  fake.add_access_key("AKOUT", "secret-out");
  fake.put_object("bkt", "a.txt", "hello");
  const testkit::TempDir home;
  std::vector<EnvGuard> service;
  service.push_back(EnvGuard::set("HOME", home.path().string()));
  // The compatibility set reads the names that begin with "QAVR_ZIB_", so the same service is
  // described under both prefixes and one environment serves all the cases.
  for (const std::string prefix : {"ZIB_", "QAVR_ZIB_"}) {
    service.push_back(EnvGuard::set(prefix + "ENDPOINT", fake.endpoint()));
    service.push_back(EnvGuard::set(prefix + "REGION", fake.region()));
    service.push_back(EnvGuard::set(prefix + "ACCESS_KEY", "AKOUT"));
    service.push_back(EnvGuard::set(prefix + "SECRET_KEY", "secret-out"));
  }
  service.push_back(EnvGuard::unset("ZIB_AUTH_MODE"));

  struct Case {
    ArgList list;
    std::string command;
  };
  // The cases mix commands that call the service, such as listing and stat, with describe records
  // that need no request, over the three sets. The second field is the command label expected in
  // the envelope.
  const Case cases[] = {
      {{"jov-zib-cli", "--output", "json", "ls", "zib://bkt"}, "jov-zib ls"},
      {{"jov-zib-cli", "--output", "json", "stat", "zib://bkt/a.txt"}, "jov-zib stat"},
      {{"jov-zib-cli", "--output", "json", "ls", "--describe"}, "jov-zib ls"},
      {{"jov-zib-cli", "--output", "json", "bucket", "list"}, "jov-zib bucket list"},
      {{"jov-zib-cli", "--output", "json", "bucket", "--describe"}, "jov-zib bucket"},
      {{"zib-cli", "--output", "json", "ls", "zib://bkt"}, "zib ls"},
      {{"zib-cli", "--output", "json", "find", "--describe"}, "zib find"},
      {{"jov-kelmor-cli", "--output", "json", "serve", "--describe"}, "jov-kelmor serve"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    std::ostringstream process_output;
    // Catches what is written to std::cout during the run. It is put back straight after the run,
    // before the checks and before the local buffer goes out of scope.
    std::streambuf* const kept = std::cout.rdbuf(process_output.rdbuf());
    Result result = run(c.list);
    std::cout.rdbuf(kept);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(process_output.str(), "");
    const nlohmann::json envelope = nlohmann::json::parse(result.out, nullptr, false);
    // Parsing without exceptions lets broken output fail this check with its text shown, and the
    // is_object test comes first so that the label is looked up in an object.
    EXPECT_TRUE(envelope.is_object() && envelope["command"] == c.command) << result.out;
  }
}

TEST(KelmorRootPage, PrefixGoesFirstAndIntoEveryExample) {
  // The prefix here is two words, which have to stay together in the usage line, the examples and
  // the closing line.
  std::string page = kelmor_root_help_page("jov-storage-uni-cli jov-kelmor");
  EXPECT_NE(page.find("Usage:\n  jov-storage-uni-cli jov-kelmor <command> [options]\n"
                      "  jov-kelmor-cli <command> [options]\n"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("\n  jov-storage-uni-cli jov-kelmor crt kelmor://inst-1\n"),
            std::string::npos);
  // The program's own name may still stand in the second usage line, so the check looks for it in
  // front of an example command, where the prefix must have taken its place.
  EXPECT_EQ(page.find("jov-kelmor-cli cp"), std::string::npos);
  EXPECT_TRUE(page.ends_with("Run 'jov-storage-uni-cli jov-kelmor doctor' for environment "
                             "diagnostics.\n"));
}

}  // namespace
}  // namespace zib::uni
