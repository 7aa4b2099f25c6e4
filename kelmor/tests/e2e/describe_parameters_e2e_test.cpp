// Every leaf command of the drive program, through the built executable:
// the parameters its --describe record lists are the arguments its parser
// takes, and what the parser requires is required.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kelmor/src/handler/model/command_parameters.hpp"
#include "kelmor/src/handler/model/utility_describe.hpp"
#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::kelmor::handler {
namespace {

using nlohmann::json;
using platform::cli::ArgDef;
using platform::cli::CommandDef;

// Compares the parser definition, read in this process, with the parameter records that the built
// drive program prints for --describe. collect_leaves() flattens the command tree into words and
// definitions, describe() runs the program with those words, and the first test matches the two
// sides by name, requirement and location. The second test pins single commands and options by
// name. Where the program's answer has no parameters, both tests ask the describe function for the
// record directly.
struct Leaf {
  std::vector<std::string> words;
  // Borrowed from the parser definition, so the definition must live at least as long as the
  // collected leaves.
  const CommandDef* command;
};

// Walks the tree depth first and hands the path down by value. For `auth status` the words grow
// from {} to {"auth"} to {"auth", "status"}. The root has no words and so is not taken as a leaf,
// even without subcommands.
void collect_leaves(const CommandDef& command, std::vector<std::string> words, std::vector<Leaf>& out) {
  if (!words.empty() && command.subcommands().empty()) {
    out.push_back({words, &command});
    return;
  }
  for (const CommandDef& sub : command.subcommands()) {
    // Skipping here drops a hidden command together with everything below it.
    if (sub.is_hidden()) continue;
    // Each subcommand needs its own copy of the path, or the name of one would stay in the words
    // of the next.
    std::vector<std::string> next = words;
    next.push_back(sub.name());
    collect_leaves(sub, std::move(next), out);
  }
}

// Builds the name by which the record lists an argument: the long option name when there is one,
// otherwise the id. A positional argument goes by its id even if it has a long name.
std::string parameter_name(const ArgDef& arg) {
  return arg.is_positional() || arg.long_name().empty() ? arg.id() : arg.long_name();
}

json describe(const testkit::TempDir& home, std::vector<std::string> args) {
  testkit::CliRunOptions options;
  options.home = home.path();
  // Cleared so that the caller's own output format, sign-in mode or profile cannot change the
  // answer.
  for (const char* name : {"ZIB_OUTPUT", "KELMOR_AUTH_MODE", "ZIB_PROFILE"}) options.env.emplace_back(name, std::nullopt);
  // The flags are added behind the command words, so callers pass the words alone.
  args.insert(args.end(), {"--describe", "-o", "json"});
  const testkit::CliRun run = testkit::run_cli(testkit::Executable::JovKelmorCli, std::move(args), std::move(options));
  EXPECT_EQ(run.exit_code, 0) << run.stderr_data;
  return json::parse(run.stdout_data, nullptr, false);
}

TEST(DriveDescribeParametersE2e, EveryLeafDescribesWhatItsParserTakes) {
  std::vector<Leaf> leaves;
  collect_leaves(kelmor_parser_definition(), {}, leaves);
  // A walk that found nothing would let the loop below pass without a single comparison.
  ASSERT_GT(leaves.size(), 20u);
  testkit::TempDir home;
  std::size_t compared = 0;
  for (const Leaf& leaf : leaves) {
    std::string words;
    // The text starts with a space, so it can be joined directly to the program name: "jov-kelmor"
    // and " config show".
    for (const std::string& word : leaf.words) words += " " + word;
    SCOPED_TRACE(words);
    const json envelope = describe(home, leaf.words);
    ASSERT_FALSE(envelope.is_discarded());
    json data = envelope["data"];
    // capabilities and doctor run whatever the global options say; their
    // record is the one the set's root describe hands out.
    if (!data.contains("parameters")) {
      const std::optional<json> record = describe_kelmor_utility_command("jov-kelmor" + words, "jov-kelmor-cli");
      ASSERT_TRUE(record.has_value());
      data = *record;
    }
    // The three config actions have a short record that lists no
    // parameters at all.
    if (!data.contains("parameters")) {
      // A record without parameters is accepted for the config commands alone; for another command
      // it is a failure. Either way the leaf is left out of the count.
      EXPECT_EQ(leaf.words.front(), "config");
      continue;
    }
    std::vector<std::string> described;
    for (const json& parameter : data["parameters"]) described.push_back(parameter["name"]);
    std::vector<std::string> parsed;
    for (const ArgDef& arg : leaf.command->args()) {
      // Hidden arguments are left out, so one that shows up in the record makes the lists differ.
      if (!arg.is_hidden()) parsed.push_back(parameter_name(arg));
    }
    // Sorting both sides makes the comparison independent of order but still sensitive to a
    // missing, extra or doubled name.
    std::sort(described.begin(), described.end());
    std::sort(parsed.begin(), parsed.end());
    EXPECT_EQ(described, parsed);
    for (const json& parameter : data["parameters"]) {
      const ArgDef* arg = nullptr;
      for (const ArgDef& candidate : leaf.command->args()) {
        if (parameter_name(candidate) == parameter["name"]) arg = &candidate;
      }
      // A described name unknown to the parser has already failed the comparison of the lists, so
      // there is nothing more to check it against.
      if (arg == nullptr) continue;
      // Checked in one direction: what the parser requires must be marked required. The record may
      // mark more, for rules that the parser does not enforce itself.
      if (arg->is_required()) { EXPECT_TRUE(parameter["required"].get<bool>()) << parameter.dump(); }
      EXPECT_EQ(parameter["location"], arg->is_positional() ? "path" : "flag") << parameter.dump();
      EXPECT_FALSE(parameter["description"].get<std::string>().empty()) << parameter.dump();
    }
    ++compared;
  }
  // Counts the leaves that were really compared, so skipped ones cannot hollow out the test.
  EXPECT_GT(compared, 20u);
}

// The cases that used to disagree, in full: options the help lists and
// describe left out, and login's options that status and logout lack.
TEST(DriveDescribeParametersE2e, TheFormerGapsAreClosed) {
  testkit::TempDir home;
  auto parameters_of = [&](std::vector<std::string> args) {
    // The path is put together before the arguments are moved into the call below; afterwards they
    // could no longer be read.
    std::string path = "jov-kelmor";
    for (const std::string& word : args) path += " " + word;
    json data = describe(home, std::move(args))["data"];
    // If there is no record here either, a null value stands in. Its parameters are then null too,
    // a loop over them does nothing, and the checks for expected names fail.
    if (!data.contains("parameters")) data = describe_kelmor_utility_command(path, "jov-kelmor-cli").value_or(json{});
    return data["parameters"];
  };
  auto names = [&](std::vector<std::string> args) {
    std::vector<std::string> out;
    for (const json& parameter : parameters_of(std::move(args))) out.push_back(parameter["name"]);
    return out;
  };
  auto has = [](const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
  };
  const auto cat = names({"cat"});
  EXPECT_TRUE(has(cat, "range"));
  EXPECT_TRUE(has(cat, "path"));
  const auto capabilities = names({"capabilities"});
  for (const char* name : {"view", "group", "search", "layer"}) EXPECT_TRUE(has(capabilities, name)) << name;
  const auto doctor = names({"doctor"});
  for (const char* name : {"check", "live-network", "network-timeout-ms"}) EXPECT_TRUE(has(doctor, name)) << name;
  const auto put = names({"put"});
  for (const char* name : {"instance", "space", "folder", "file"}) EXPECT_TRUE(has(put, name)) << name;
  // The login options must be absent here and present for login below, so a record shared by the
  // auth commands would fail one of the two.
  for (const char* action : {"status", "logout"}) {
    const auto listed = names({"auth", action});
    for (const char* name : {"instance", "auth-endpoint", "device-name"}) EXPECT_FALSE(has(listed, name)) << action;
  }
  const auto login = names({"auth", "login"});
  for (const char* name : {"instance", "auth-endpoint", "device-name"}) EXPECT_TRUE(has(login, name)) << name;

  // A target option that PATH can stand in for is not required; the
  // safety gate of a delete stays required.
  for (const json& parameter : parameters_of({"stat"})) {
    if (parameter["name"] == "instance" || parameter["name"] == "space") { EXPECT_FALSE(parameter["required"]); }
  }
  // Starts as false, so a delete whose record does not list "force" at all fails just like one
  // that lists it as optional.
  bool force_required = false;
  for (const json& parameter : parameters_of({"rm"})) {
    if (parameter["name"] == "force") force_required = parameter["required"];
  }
  EXPECT_TRUE(force_required);
}

}  // namespace
}  // namespace zib::kelmor::handler
