/*
 * Checks the JSON records that describe a command to its callers, built by
 * describe_kelmor_utility_command from a command path and an example prefix. The path picks the
 * kind of record: a short one for config subcommands, a full one for catalog commands and skill
 * subcommands, none for an unknown path. The prefix shapes the examples, while the command field
 * keeps the catalog's "jov-kelmor" spelling. Some records are compared whole, others by the fields
 * that set them apart, and a last pass walks the entire catalog.
 */
#include "kelmor/src/handler/model/utility_describe.hpp"

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "kelmor/src/handler/model/catalog.hpp"
#include "kelmor/src/handler/model/example_prefix.hpp"
#include "kelmor/src/handler/model/serve_texts.hpp"

namespace zib::kelmor::handler {
namespace {

using nlohmann::json;

// GoogleTest builds a new fixture object for each test, so a test may change prefix_ without
// affecting the next one.
class KelmorUtilityDescribe : public ::testing::Test {
 protected:
  json describe(std::string_view path) {
    std::optional<json> record = describe_kelmor_utility_command(path, prefix_);
    // A fatal ASSERT cannot be used in a function that returns a value, so a missing record is
    // reported here and the test goes on with a null json. Reading a key from that null as a const
    // json then throws, which also ends the test as failed.
    EXPECT_TRUE(record.has_value()) << path;
    return record.value_or(json());
  }

  // The drive set's example prefix the records are written for.
  std::string_view prefix_ = kDefaultKelmorExamplePrefix;
};

// These paths get six keys and no parameters, examples or routing. The whole object is compared,
// so a key added to the short record has to be added here too.
TEST_F(KelmorUtilityDescribe, ConfigSubcommandsGetTheShortRecord) {
  const struct {
    std::string_view path;
    std::string_view description;
  } cases[] = {
      {"jov-kelmor config init", "Initialize configuration"},
      {"jov-kelmor config show", "Show effective configuration"},
      {"jov-kelmor config set", "Set configuration value"},
  };
  for (const auto& c : cases) {
    // A braced list whose elements are all pairs starting with a string becomes a JSON object, not
    // an array of arrays.
    json expected = {{"command", c.path},         {"description", c.description},
                     {"kind", "command"},         {"layer", "meta"},
                     {"supports_describe", true}, {"supports_help", true}};
    EXPECT_EQ(describe(c.path), expected) << c.path;
  }
}

// Pins each field of a full record, including the ones that are empty: low_level_apis and
// wraps_apis must be present as empty arrays. The order of object keys is free, while the order of
// examples, parameters and tips is fixed.
TEST_F(KelmorUtilityDescribe, DoctorRecordIsExact) {
  EXPECT_EQ(describe("jov-kelmor doctor"), json::parse(R"({
    "command": "jov-kelmor doctor",
    "description": "Environment diagnostics",
    "examples": ["jov-kelmor-cli doctor"],
    "layer": "meta",
    "low_level_apis": [],
    "output_filter_examples": ["jov-kelmor-cli doctor --output json | jq '.data'",
                               "jov-kelmor-cli doctor --output json --query 'data'"],
    "parameters": [
      {"description": "Check a specific module: auth, config, registry, network, principles, mcp, completion",
       "location": "flag", "name": "check", "required": false, "schema": {"type": "string"}},
      {"description": "Probe the configured Kelmor endpoint with a real HTTPS request and record latency. Off by default to keep `jov-kelmor-cli doctor` fully offline-safe",
       "location": "flag", "name": "live-network", "required": false, "schema": {"type": "boolean"}},
      {"description": "Timeout (milliseconds) for the live network probe. Only used when --live-network is set",
       "location": "flag", "name": "network-timeout-ms", "required": false, "schema": {"type": "integer"}}
    ],
    "related_commands": {"low_level": []},
    "risk_level": "low",
    "scenario_routing": {
      "dry_run": "returns a deterministic plan without mutating local files or Kelmor resources",
      "output": "success and failure paths use Envelope plus --query and multi-format rendering"
    },
    "shell_quoting_tips": [
      "Quote paths and JSON/JMESPath expressions that contain shell metacharacters.",
      "The command returns an Envelope; extract payload fields from data.*."
    ],
    "supports_dry_run": false,
    "supports_pipe": false,
    "wraps_apis": []
  })"));
}

// The same kind of record under a prefix of two words. Examples and filter examples begin with the
// whole prefix, but the command field stays "jov-kelmor skill list", so a caller can still look
// the command up by it. The dry_run routing text appears here with supports_dry_run true and for
// doctor with false, so support is read from the flag and not from the text.
TEST_F(KelmorUtilityDescribe, SkillListRecordIsExactUnderAnotherPrefix) {
  // Has to be set before describe, which passes on the value prefix_ holds at the time of the
  // call.
  prefix_ = "jov-storage-uni-cli jov-kelmor";
  EXPECT_EQ(describe("jov-kelmor skill list"), json::parse(R"({
    "command": "jov-kelmor skill list",
    "description": "List Kelmor skill metadata from the live registry.",
    "examples": ["jov-storage-uni-cli jov-kelmor skill list",
                 "jov-storage-uni-cli jov-kelmor skill list --language zh"],
    "layer": "meta",
    "low_level_apis": [],
    "output_filter_examples": [
      "jov-storage-uni-cli jov-kelmor skill list --output json | jq '.data'",
      "jov-storage-uni-cli jov-kelmor skill list --output json --query 'data'"],
    "parameters": [{
      "description": "Documentation language for generated skill metadata: en (default) or zh",
      "location": "flag", "name": "language", "required": false, "schema": {"type": "string"}}],
    "related_commands": {"low_level": []},
    "risk_level": "medium",
    "scenario_routing": {
      "consumers": "external Agent catalogs, prompt context, documentation generators, adapters, and MCP tool advertisement",
      "dry_run": "returns a deterministic plan without mutating local files or Kelmor resources",
      "format": "Markdown SKILL.md pack with root index plus per-domain command skills",
      "output": "success and failure paths use Envelope plus --query and multi-format rendering",
      "serve_relationship": "serve uses the same live registry data but does not read the exported Markdown skill directory"
    },
    "shell_quoting_tips": [
      "Quote paths and JSON/JMESPath expressions that contain shell metacharacters.",
      "The command returns an Envelope; extract payload fields from data.*."
    ],
    "supports_dry_run": true,
    "supports_pipe": false,
    "wraps_apis": []
  })"));
}

TEST_F(KelmorUtilityDescribe, SkillExportHasItsThreeFixedParametersAndExamples) {
  const json record = describe("jov-kelmor skill export");
  EXPECT_EQ(record["command"], "jov-kelmor skill export");
  EXPECT_EQ(record["description"], "Export Kelmor Markdown SKILL.md files for external consumers.");
  // Fatal, because the indexes below read three elements and operator[] on a const json array does
  // no range check.
  ASSERT_EQ(record["parameters"].size(), 3u);
  EXPECT_EQ(record["parameters"][0]["name"], "name");
  EXPECT_EQ(record["parameters"][1]["name"], "dir");
  EXPECT_EQ(record["parameters"][2]["name"], "language");
  // The wording differs from that of the language parameter of skill list, which speaks of
  // generated skill metadata, so the two texts are separate.
  EXPECT_EQ(record["parameters"][2]["description"],
            "Documentation language for generated SKILL.md files: en (default) or zh");
  for (const json& parameter : record["parameters"]) {
    EXPECT_EQ(parameter["location"], "flag");
    EXPECT_EQ(parameter["required"], false);
    EXPECT_EQ(parameter["schema"], json({{"type", "string"}}));
  }
  // Only the program name takes the prefix. The directory ./jov-kelmor-skills and the tool name
  // jov_kelmor_ls contain similar text and stay as written.
  EXPECT_EQ(record["examples"], json::parse(R"([
    "jov-kelmor-cli skill export --dir ./jov-kelmor-skills",
    "jov-kelmor-cli skill export --name jov_kelmor_ls --dir ./jov-kelmor-skills --dry-run --output json",
    "jov-kelmor-cli skill export --language zh --dir ./jov-kelmor-skills-zh"])"));
  EXPECT_TRUE(record["scenario_routing"].contains("serve_relationship"));
}

// Each of these commands adds routing keys of its own to scenario_routing, and the checks read
// those keys together with the examples. The size checks catch a key that is added or lost without
// its text being compared.
TEST_F(KelmorUtilityDescribe, ServeAuthCompletionAndCrtCarryTheirOwnRoutingAndExamples) {
  const json serve = describe("jov-kelmor serve");
  // A text of its own, not the catalog's.
  EXPECT_EQ(serve["description"], "Start the registry-backed Kelmor MCP server.");
  // Compared with the shared constant instead of a copied text, so a rewording of the matrix needs
  // no change here. The next check still demands that the text names the MCP library.
  EXPECT_EQ(serve["scenario_routing"]["transport_matrix"], kKelmorServeTransportMatrix);
  EXPECT_NE(std::string(kKelmorServeTransportMatrix).find(std::string(kMcpLibraryName)),
            std::string::npos);
  EXPECT_EQ(serve["scenario_routing"]["call_semantics"],
            "tools/call plans by default; include execute=true to run the underlying CLI command");
  EXPECT_EQ(serve["scenario_routing"].size(), 5u);
  EXPECT_EQ(serve["examples"], json::parse(R"([
    "jov-kelmor-cli serve --mcp",
    "jov-kelmor-cli serve --mcp --transport sse --port 9090",
    "jov-kelmor-cli serve --mcp --dry-run --output json"])"));
  // The same two names must appear in low_level_apis and under related_commands.low_level, in the
  // same order. For a command without low-level calls both lists are empty, as in the doctor
  // record.
  EXPECT_EQ(serve["low_level_apis"], json::parse(R"(["mcp_tools_list", "mcp_tools_call"])"));
  EXPECT_EQ(serve["related_commands"], json::parse(R"({"low_level": ["mcp_tools_list", "mcp_tools_call"]})"));

  const json auth = describe("jov-kelmor auth");
  // Read from left to right this is the order of precedence: the option beats the profile, the
  // profile beats the environment variable, and aksk is what remains when none is set.
  EXPECT_EQ(auth["scenario_routing"]["mode_resolution"],
            "--auth-mode <MODE> > profile auth_mode > KELMOR_AUTH_MODE > aksk");
  // "jov login" and "jov logout" belong to another program name, so they carry no Kelmor prefix.
  // The catalog-wide test makes an exception for them.
  EXPECT_EQ(auth["examples"], json::parse(R"([
    "jov-kelmor-cli auth status",
    "jov-kelmor-cli --profile default --auth-mode unified auth status",
    "jov-kelmor-cli config set auth_mode unified",
    "jov login",
    "jov logout"])"));
  EXPECT_EQ(auth["parameters"].size(), 5u);

  const json completion = describe("jov-kelmor completion");
  EXPECT_EQ(completion["description"],
            "Generate shell completion scripts and installation snippets for Kelmor CLI names.");
  // shell is a positional word and the only required parameter, hence location "path" where the
  // options of other commands have "flag".
  EXPECT_EQ(completion["parameters"], json::parse(R"([{
    "description": "Shell name: bash, zsh, fish, or powershell", "location": "path",
    "name": "shell", "required": true, "schema": {"type": "string"}}])"));
  // The file names ~/.jov-kelmor-completion.bash and _jov-kelmor are not the program name followed
  // by a blank, so they keep their spelling while the command in front takes the prefix.
  EXPECT_EQ(completion["examples"], json::parse(R"([
    "jov-kelmor-cli completion bash --output json",
    "jov-kelmor-cli completion bash --output json | jq -r '.data.script' > ~/.jov-kelmor-completion.bash",
    "jov-kelmor-cli completion zsh --output json | jq -r '.data.script' > ~/.zfunc/_jov-kelmor"])"));
  EXPECT_EQ(completion["scenario_routing"]["registered_command_names"],
            "generated scripts register jov-kelmor-cli and jov-kelmor");

  const json crt = describe("jov-kelmor crt");
  EXPECT_TRUE(crt["scenario_routing"].contains("create_defaults"));
  EXPECT_EQ(crt["scenario_routing"].size(), 3u);
}

// Covers commands whose record is built from their catalog row: types and locations of parameters,
// descriptions, risk levels and API lists. Commands with many, few and no parameters are included.
TEST_F(KelmorUtilityDescribe, CatalogPathsUseTheEntryAndTypedParameters) {
  const json cp = describe("jov-kelmor cp");
  ASSERT_EQ(cp["parameters"].size(), 26u);
  // The rows are regrouped into two lookups, types by parameter name and locations as lists of
  // names, so the checks below do not depend on the position of a row.
  json types = json::object();
  json locations = json::object();
  for (const json& parameter : cp["parameters"]) {
    types[parameter["name"].get<std::string>()] = parameter["schema"]["type"];
    // The first use of a location creates a null entry, which push_back turns into an array. Names
    // therefore stay in the order of the rows, which the check on source and destination needs.
    locations[parameter["location"].get<std::string>()].push_back(parameter["name"]);
  }
  // The two positional words; every other parameter is given as --name.
  EXPECT_EQ(locations["path"], json::array({"source", "destination"}));
  // Two positional words and 24 flags make up the 26 parameters counted above.
  EXPECT_EQ(locations["flag"].size(), 24u);
  // Rules out a third location: a misspelled one would show up as another key.
  EXPECT_EQ(locations.size(), 2u);
  EXPECT_EQ(types["recursive"], "boolean");
  EXPECT_EQ(types["batch-concurrency"], "integer");
  EXPECT_EQ(types["checkpoint"], "boolean");  // a switch on the command line
  EXPECT_EQ(types["bandwidth-limit"], "string");
  EXPECT_EQ(cp["description"], "Copy local files, Kelmor files, or folders");
  EXPECT_EQ(cp["risk_level"], "medium");
  // Both keys hold the same list, so a change to one must reach the other.
  EXPECT_EQ(cp["wraps_apis"], cp["low_level_apis"]);
  EXPECT_EQ(cp["low_level_apis"].size(), 9u);

  // `api file list`: the group and the action are positional words; the
  // command's own --describe follows the catalog's four rows.
  const json api = describe("jov-kelmor api");
  // Fatal, because the next line reads index 4, the last of the five.
  ASSERT_EQ(api["parameters"].size(), 5u);
  EXPECT_EQ(api["parameters"][4]["name"], "describe");
  for (const json& parameter : api["parameters"]) {
    const bool positional = parameter["name"] == "group" || parameter["name"] == "action";
    EXPECT_EQ(parameter["location"], positional ? "path" : "flag") << parameter["name"];
  }

  const json config = describe("jov-kelmor config");
  // A command without parameters has an empty array here, not null and not a missing key.
  EXPECT_EQ(config["parameters"], json::array());
  EXPECT_EQ(config["risk_level"], "low");
  EXPECT_EQ(config["supports_dry_run"], true);
  EXPECT_EQ(config["description"], "Manage Kelmor CLI configuration");

  const json rm = describe("jov-kelmor rm");
  EXPECT_EQ(rm["risk_level"], "critical");
  // The only example is the bare command with its prefix, without a path to remove.
  EXPECT_EQ(rm["examples"], json::array({"jov-kelmor-cli rm"}));
}

// Walks the whole catalog, so a new entry is tested without a change here. If its plain name is
// not enough to run it, the completed form has to be added to the list of exceptions below.
TEST_F(KelmorUtilityDescribe, EveryCatalogPathIsDescribedWithPrefixedExamples) {
  prefix_ = "kl";
  for (const agent::CommandModelEntry& entry : kelmor_command_catalog()) {
    const json record = describe(entry.command);
    // The prefix is "kl", yet the command field must still equal the catalog's path.
    EXPECT_EQ(record["command"], entry.command);
    EXPECT_EQ(record["layer"], "meta");
    EXPECT_EQ(record["supports_dry_run"], entry.supports_dry_run);
    // api and completion examples carry the arguments they cannot run without.
    std::string complete(entry.name);
    // At most one of these comparisons can hold, since a completed text such as "api file list"
    // equals none of the later names. For api the first filter example is then "kl api file list
    // --output json | jq '.data'".
    if (complete == "api") complete += " file list";
    if (complete == "completion") complete += " bash";
    // auth actions show the one that runs without an OAuth profile, and the
    // config and skill groups the action that reads and changes nothing.
    if (complete == "auth") complete += " status";
    if (complete == "config") complete += " show";
    if (complete == "skill") complete += " list";
    EXPECT_EQ(record["output_filter_examples"][0], "kl " + complete + " --output json | jq '.data'");
    for (const json& example : record["examples"]) {
      const std::string text = example;
      // The second form admits "jov login" and "jov logout" from the auth examples. Any other
      // example must start with the prefix and a blank.
      EXPECT_TRUE(text.starts_with("kl ") || text.starts_with("jov log")) << text;
    }
  }
}

// Paths match exactly: a trailing blank, capitals, the public name jov-kelmor-cli, the bare
// program name and an unlisted subcommand all give no record. The prefix plays no part in the
// lookup.
TEST_F(KelmorUtilityDescribe, UnknownPathsHaveNoRecord) {
  for (std::string_view path :
       {"jov-kelmor nope", "jov-kelmor skill show", "jov-kelmor skill list ", "jov-kelmor config get",
        "jov-kelmor-cli cp", "jov-kelmor-cli config show", "jov-kelmor", "", "JOV-KELMOR CP"}) {
    // Calls the function directly, because describe counts a missing record as a failure.
    EXPECT_FALSE(describe_kelmor_utility_command(path, prefix_).has_value()) << path;
  }
}

}  // namespace
}  // namespace zib::kelmor::handler
