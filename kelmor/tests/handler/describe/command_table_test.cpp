/*
 * Pins what the describe output says about each high-level command: its API text, risk,
 * parameters, routing notes and examples. kelmor_command_table looks a label up and returns
 * nothing for an unknown one; a found description is checked either as whole JSON or field by
 * field. The second argument is the word that examples start with, and the set word itself leaves
 * them unchanged. Parameters are checked against the command catalog, so the catalog and the
 * described commands have to change together.
 */
#include "kelmor/src/handler/describe/command_table.hpp"

#include <gtest/gtest.h>

#include "kelmor/src/handler/model/catalog.hpp"

#include <nlohmann/json.hpp>

namespace zib::kelmor::handler {
namespace {

using agent::RiskLevel;
using nlohmann::json;

// The set word as the example prefix leaves every example as written.
constexpr std::string_view kSetWordPrefix = "jov-kelmor";

TEST(KelmorCommandTable, DescribesDuExactly) {
  const auto description = kelmor_command_table("jov-kelmor du", kSetWordPrefix);
  // Stops the test here, since the description is dereferenced below.
  ASSERT_TRUE(description.has_value());
  // Compared as parsed JSON, so the order of object keys does not matter. The order of array
  // elements does: parameters, examples and API names must appear exactly in this sequence.
  const json expected = json::parse(R"JSON({
    "api": "list_files",
    "command": "jov-kelmor du",
    "description": "Calculate file size statistics for a folder",
    "layer": "high_level",
    "low_level_apis": ["get_instance", "get_space", "list_files"],
    "output_filter_examples": [
      "jov-kelmor du kelmor://inst/space/docs/ --output json | jq '.data'",
      "jov-kelmor du kelmor://inst/space/docs/ --query 'data'"
    ],
    "parameters": [
      {"name": "by-name", "location": "flag", "required": false, "schema": {"type": "boolean"},
       "description": "Treat Kelmor instance/space target segments as names and resolve them to IDs"},
      {"name": "path", "location": "path", "required": false, "schema": {"type": "string"},
       "description": "Optional kelmor://instance/space/folder target"},
      {"name": "instance", "location": "flag", "required": false, "schema": {"type": "string"},
       "description": "Kelmor instance identifier"},
      {"name": "space", "location": "flag", "required": false, "schema": {"type": "string"},
       "description": "Kelmor space identifier"},
      {"name": "folder", "location": "flag", "required": false, "schema": {"type": "string"},
       "description": "Folder path inside the space"},
      {"name": "human-readable", "location": "flag", "required": false,
       "schema": {"type": "boolean"}, "description": "Render human-readable total size"},
      {"name": "max-depth", "location": "flag", "required": false, "schema": {"type": "integer"},
       "description": "Maximum directory aggregation depth"},
      {"name": "top-k", "location": "flag", "required": false, "schema": {"type": "integer"},
       "description": "Number of largest and oldest file samples to keep in verbose diagnostics; 0 disables samples"},
      {"name": "cost", "location": "flag", "required": false, "schema": {"type": "boolean"},
       "description": "Include estimated monthly storage cost by storage class"},
      {"name": "storage-price", "location": "flag", "required": false,
       "schema": {"type": "string"},
       "description": "Override storage price as CLASS=PRICE in CNY/GB/month"},
      {"name": "manifest-path", "location": "flag", "required": false,
       "schema": {"type": "string"},
       "description": "Optionally write traversed-file manifest CSV base path"},
      {"name": "list-concurrency", "location": "flag", "required": false,
       "schema": {"type": "integer"},
       "description": "Maximum folder prefixes listed concurrently while measuring recursively"},
      {"name": "list-echo", "location": "flag", "required": false, "schema": {"type": "boolean"},
       "description": "Enable traversal echo output"},
      {"name": "no-list-echo", "location": "flag", "required": false,
       "schema": {"type": "boolean"}, "description": "Disable traversal echo output"},
      {"name": "progress", "location": "flag", "required": false, "schema": {"type": "boolean"},
       "description": "Legacy alias to enable traversal echo when list echo flags are absent"},
      {"name": "no-progress", "location": "flag", "required": false,
       "schema": {"type": "boolean"},
       "description": "Legacy alias to disable traversal echo when list echo flags are absent"}
    ],
    "related_commands": {"low_level": ["get_instance", "get_space", "list_files"]},
    "risk_level": "low",
    "scenario_routing": {
      "checkpoint": "stable task fingerprint plus atomic lock when the command supports checkpoint state",
      "dry_run": "returns a deterministic plan without mutating local files or Kelmor resources",
      "list_echo": "listing stderr; auto-enabled on TTY, disabled by --no-list-echo or --quiet, forced by --list-echo",
      "low_level_boundary": "Kelmor Low-Level CLI is not implemented; High-Level commands wrap FEP API actions directly",
      "output": "success and failure paths use Envelope plus --query and multi-format rendering",
      "progress": "execution stderr; auto-enabled on TTY, disabled by --no-progress or --quiet, forced by --progress",
      "target_resolution": "accept kelmor://instance/space/path URI or --instance/--space/--folder/--file flags; --by-name resolves instance/space names to IDs before execution"
    },
    "shell_quoting_tips": [
      "Quote Kelmor paths that contain spaces or shell metacharacters: jov-kelmor cp 'kelmor://inst/space/path with space.txt' ./out.txt",
      "JMESPath literals inside --query use backticks; keep the expression inside single quotes in POSIX shells.",
      "Use --output json when piping Kelmor output into jq or another parser."
    ],
    "supports_dry_run": true,
    "supports_pipe": true,
    "wraps_apis": ["get_instance", "get_space", "list_files"]
  })JSON");
  // On a mismatch the whole actual description is printed, ready to be compared with the text
  // above.
  EXPECT_EQ(agent::to_json(*description), expected) << agent::to_json(*description).dump(2);
}

TEST(KelmorCommandTable, HoldsTheThirteenHighLevelCommands) {
  // One command's expected fields; pipe is the expected supports_pipe, while supports_dry_run is
  // true for each row and so has no column.
  struct Row {
    const char* label;
    const char* api;
    const char* summary;
    RiskLevel risk;
    bool pipe;
  };
  // The API text joins operation names with " + ". Longer ones are split over adjacent string
  // literals, so the "+ " at the end of a piece must stay or the joined text changes.
  const Row rows[] = {
      {"jov-kelmor cp", "put_file + get_file + copy_file",
       "Copy local files, Kelmor files, or folders", RiskLevel::Medium, true},
      {"jov-kelmor mv", "rename_file + rename_folder + copy_file + delete_file",
       "Move files or folders by same-space rename or copy plus source delete", RiskLevel::Critical, false},
      {"jov-kelmor sync", "list_files + put_file + get_file + delete_file",
       "Synchronize source and destination incrementally", RiskLevel::Critical, false},
      {"jov-kelmor crt", "create_instance + create_space", "Create an instance or space",
       RiskLevel::Medium, false},
      {"jov-kelmor del", "delete_instance + delete_space", "Delete an instance or space",
       RiskLevel::Critical, false},
      {"jov-kelmor rm", "delete_file + delete_folder + abort_multipart_upload",
       "Delete a file, folder, or recursively clear a space", RiskLevel::Critical, false},
      {"jov-kelmor ls",
       "get_instance + get_space + list_instances + list_spaces + list_my_spaces + "
       "list_my_group_spaces + list_files",
       "List instances, spaces, or files by target depth", RiskLevel::Low, true},
      {"jov-kelmor stat", "get_instance + get_space + head_file",
       "Show instance, space, file, or folder metadata", RiskLevel::Low, true},
      {"jov-kelmor du", "list_files", "Calculate file size statistics for a folder",
       RiskLevel::Low, true},
      {"jov-kelmor find", "list_files", "Find files by name, size, or mtime", RiskLevel::Low,
       true},
      {"jov-kelmor cat", "get_file", "Stream file content", RiskLevel::Low, true},
      {"jov-kelmor put",
       "put_file + initiate_multipart_upload + upload_part + complete_multipart_upload + "
       "abort_multipart_upload",
       "Upload stdin to a file", RiskLevel::Medium, true},
      {"jov-kelmor mkdir", "create_folder", "Create a folder", RiskLevel::Medium, false},
  };
  // The label is printed with most checks, because a failure inside the loop would not otherwise
  // show which row it came from.
  for (const auto& row : rows) {
    const auto description = kelmor_command_table(row.label, kSetWordPrefix);
    // An unknown label must end the test here; the lines below dereference the result.
    ASSERT_TRUE(description.has_value()) << row.label;
    EXPECT_EQ(description->command, row.label);
    EXPECT_EQ(description->layer, agent::CommandLayer::HighLevel);
    EXPECT_EQ(description->api, row.api) << row.label;
    EXPECT_EQ(description->description, row.summary) << row.label;
    EXPECT_EQ(description->risk_level, row.risk) << row.label;
    EXPECT_TRUE(description->supports_dry_run) << row.label;
    EXPECT_EQ(description->supports_pipe, row.pipe) << row.label;
    ASSERT_TRUE(description->parameters.has_value()) << row.label;
    EXPECT_FALSE(description->parameters->empty()) << row.label;
    // The same operation list appears under three fields: wraps_apis, low_level_apis and the
    // related low-level commands.
    EXPECT_EQ(description->wraps_apis, description->low_level_apis) << row.label;
    ASSERT_TRUE(description->related_commands.has_value());
    EXPECT_EQ(description->related_commands->low_level, description->low_level_apis);
    // The field is absent, not present and empty.
    EXPECT_FALSE(description->related_commands->high_level.has_value());
  }
}

TEST(KelmorCommandTable, KnowsNoOtherLabel) {
  // The label has to match byte for byte: a trailing space, a doubled space, other letter case, a
  // missing set word and a longer program name are all refused. "config", "auth" and
  // "capabilities" are refused here as well, because the table covers the high-level commands
  // alone.
  for (const char* label : {"jov-kelmor", "jov-kelmor config", "jov-kelmor auth",
                            "jov-kelmor capabilities", "jov-kelmor cp ", "jov-kelmor  cp",
                            "JOV-KELMOR CP", "cp", "jov-kelmor-cli cp", "jov-zib cp", ""}) {
    EXPECT_FALSE(kelmor_command_table(label, kSetWordPrefix).has_value()) << '"' << label << '"';
  }
}

TEST(KelmorCommandTable, AddsTheCommandsOwnRoutingNotes) {
  // A command and the names of the notes it has beyond the common ones.
  struct Case {
    const char* label;
    std::vector<std::string> extra;
  };
  // The extra names stand in the order in which the routing is iterated, because they are compared
  // as a list. The last two rows prove that a command may have none.
  const std::vector<Case> cases = {
      {"jov-kelmor ls", {"output_shapes", "target_matrix"}},
      {"jov-kelmor put", {"input", "multipart"}},
      {"jov-kelmor crt", {"create_defaults"}},
      {"jov-kelmor sync", {"destructive_guard"}},
      {"jov-kelmor mv", {"destructive_guard"}},
      {"jov-kelmor del", {"destructive_guard"}},
      {"jov-kelmor rm", {"destructive_guard", "recursive_delete", "target_scope"}},
      {"jov-kelmor cp", {}},
      {"jov-kelmor mkdir", {}},
  };
  // The seven notes that each command carries, whatever its own additions are.
  const std::vector<std::string> common = {"checkpoint", "dry_run",  "list_echo",
                                           "low_level_boundary", "output", "progress",
                                           "target_resolution"};
  for (const auto& c : cases) {
    // Copied by value, so the loop does not depend on how long the returned description lives.
    const auto routing = kelmor_command_table(c.label, kSetWordPrefix)->scenario_routing.value();
    std::vector<std::string> names;
    for (const auto& [name, text] : routing) {
      // Drops the common names, leaving the command's own.
      if (std::find(common.begin(), common.end(), name) == common.end()) names.push_back(name);
    }
    EXPECT_EQ(names, c.extra) << c.label;
    // The list above shows that nothing unexpected was added; this count shows that no common note
    // is missing either. For rm it is 7 + 3 = 10.
    EXPECT_EQ(routing.size(), common.size() + c.extra.size()) << c.label;
  }
  EXPECT_EQ(kelmor_command_table("jov-kelmor put", kSetWordPrefix)->scenario_routing->at("input"),
            "reads stdin and writes it to exactly one Kelmor file target; pipe-friendly for cat | "
            "gzip | put");
  // The text leaves the value for --confirm open as "source or target", since a move deletes its
  // source.
  EXPECT_EQ(kelmor_command_table("jov-kelmor mv", kSetWordPrefix)->scenario_routing->at("destructive_guard"),
            "critical delete paths require --force and, in non-interactive shells, exact "
            "--confirm <deleted-source-or-target>");
}

TEST(KelmorCommandTable, ExamplesFollowTheExamplePrefix) {
  // A command and its examples as they read with the set word as prefix; the versions for another
  // prefix are derived from them below.
  struct Case {
    const char* label;
    std::vector<std::string> unset;  // examples with the variable unset
  };
  const std::vector<Case> cases = {
      // "..." stands for arguments that complete the line, so each runs.
      {"jov-kelmor cp",
       {"jov-kelmor cp ./a.txt kelmor://inst/space/docs/a.txt --output json | jq '.data'",
        "jov-kelmor cp ./a.txt kelmor://inst/space/docs/a.txt --query 'data'",
        "jov-kelmor cp ./a.txt kelmor://inst/space/docs/a.txt --dry-run --query 'data.plan'",
        "jov-kelmor cp ./a.txt kelmor://inst/space/docs/a.txt --dry-run --query 'data.impact'"}},
      {"jov-kelmor del",
       {"jov-kelmor del kelmor://inst-id --force --confirm kelmor://inst-id --output json | jq '.data'",
        "jov-kelmor del kelmor://inst-id --force --confirm kelmor://inst-id --query 'data'",
        "jov-kelmor del kelmor://inst-id --force --confirm kelmor://inst-id --dry-run --query "
        "'data.request_plan'"}},
      {"jov-kelmor rm",
       {"jov-kelmor rm kelmor://inst/space/docs/a.txt --force --confirm kelmor://inst/space/docs/a.txt "
        "--output json | jq '.data'",
        "jov-kelmor rm kelmor://inst/space/docs/a.txt --force --confirm kelmor://inst/space/docs/a.txt "
        "--query 'data'",
        "jov-kelmor rm kelmor://inst/space/docs/ --dry-run --query 'data.impact'"}},
      {"jov-kelmor ls",
       {"jov-kelmor ls kelmor://inst/space/docs/ --output json | jq '.data'",
        "jov-kelmor ls kelmor://inst/space/docs/ --query 'data'",
        "jov-kelmor ls kelmor://inst/space/docs/ --query 'data.files[*].file_path'",
        "jov-kelmor ls --instance inst --space space --query 'pagination.next_marker'"}},
      {"jov-kelmor cat",
       {"jov-kelmor cat kelmor://inst/space/docs/a.txt --output json | jq '.data'",
        "jov-kelmor cat kelmor://inst/space/docs/a.txt --query 'data'",
        "jov-kelmor cat kelmor://inst/space/docs/a.txt --output json --query 'data.content'"}},
      {"jov-kelmor put",
       {"jov-kelmor put kelmor://inst/space/docs/a.txt.gz --output json | jq '.data'",
        "jov-kelmor put kelmor://inst/space/docs/a.txt.gz --query 'data'",
        "jov-kelmor cat kelmor://inst/space/docs/a.txt | gzip | jov-kelmor put "
        "kelmor://inst/space/docs/a.txt.gz"}},
      {"jov-kelmor stat",
       {"jov-kelmor stat kelmor://inst/space/docs/a.txt --output json | jq '.data'",
        "jov-kelmor stat kelmor://inst/space/docs/a.txt --query 'data'"}},
  };
  for (const auto& c : cases) {
    // With the set word as prefix, the examples must come back unchanged and in this order.
    EXPECT_EQ(kelmor_command_table(c.label, kSetWordPrefix)->output_filter_examples, c.unset) << c.label;
    std::vector<std::string> expected;
    // Builds the expected text independently of the code under test: each "jov-kelmor " in an
    // example becomes "kx ". The last put example names the command twice, around a pipe, and both
    // must change, although example_command_text on its own replaces just a leading word.
    for (const auto& example : c.unset) {
      std::string text = example;
      // The space in the search text keeps longer words such as "jov-kelmor-cli" out. The search
      // resumes at the replaced position, and since "kx" does not contain the search text, the
      // loop moves on and ends.
      for (auto at = text.find("jov-kelmor "); at != std::string::npos;
           at = text.find("jov-kelmor ", at)) {
        // Replaces the word without its space, so the arguments stay separated from the new
        // prefix.
        text.replace(at, std::string("jov-kelmor").size(), "kx");
      }
      expected.push_back(text);
    }
    EXPECT_EQ(kelmor_command_table(c.label, "kx")->output_filter_examples, expected) << c.label;
    // The quoting tips are never rewritten.
    EXPECT_NE(kelmor_command_table(c.label, "kx")->shell_quoting_tips->at(0).find("jov-kelmor cp"),
              std::string::npos);
  }
}

// The set word is replaced when it opens the text and a space follows it. Alone, as the start of a
// longer word, or later in the line it stays as it is, so "jov-kelmor ls x" gives "jk ls x" but
// "echo jov-kelmor ls" is untouched.
TEST(ExampleCommandText, ReplacesOnlyALeadingSetWord) {
  EXPECT_EQ(example_command_text("jov-kelmor ls x", "jk"), "jk ls x");
  EXPECT_EQ(example_command_text("jov-kelmor", "jk"), "jov-kelmor");
  EXPECT_EQ(example_command_text("jov-kelmor-cli ls", "jk"), "jov-kelmor-cli ls");
  EXPECT_EQ(example_command_text("echo jov-kelmor ls", "jk"), "echo jov-kelmor ls");
}

TEST(KelmorDescribeMetadata, DescribesParametersFromTheCatalog) {
  // value() throws if the label is unknown, which fails the test instead of reading an empty
  // result.
  const auto cp = kelmor_command_table("jov-kelmor cp", kSetWordPrefix).value();
  // Looks a parameter up by name and returns it as JSON. An unknown name gives null, so the
  // comparisons below fail with a readable difference instead of a crash.
  const auto find_parameter = [&](const std::string& name) {
    for (const auto& parameter : *cp.parameters) {
      if (parameter.name == name) return agent::to_json(parameter);
    }
    // Spelled as json so that both returns have the type the lambda deduces.
    return json();
  };
  // The whole entry is compared: a positional argument has location "path" and, here, is required.
  EXPECT_EQ(find_parameter("destination"),
            json::parse(R"({"name":"destination","location":"path","required":true,
              "description":"Local path or kelmor://instance/space/path destination",
              "schema":{"type":"string"}})"));
  // The next three check one schema type each: string, integer and boolean.
  EXPECT_EQ(find_parameter("include")["schema"], json::parse(R"({"type":"string"})"));
  EXPECT_EQ(find_parameter("multipart-concurrency")["schema"],
            json::parse(R"({"type":"integer"})"));
  EXPECT_EQ(find_parameter("report-failures-only")["schema"],
            json::parse(R"({"type":"boolean"})"));
  EXPECT_EQ(cp.parameters->front().name, "by-name");
  // An exact count, so adding or removing a cp parameter means changing this number too.
  EXPECT_EQ(cp.parameters->size(), 26u);

  const auto ls = kelmor_command_table("jov-kelmor ls", kSetWordPrefix).value();
  // Without this flag the loop would pass silently if max-keys were no longer described.
  bool saw_max_keys = false;
  for (const auto& parameter : *ls.parameters) {
    if (parameter.name != "max-keys") continue;
    saw_max_keys = true;
    EXPECT_EQ(parameter.location, agent::ParameterLocation::Flag);
    EXPECT_EQ(parameter.schema, json::parse(R"({"type":"integer"})"));
  }
  EXPECT_TRUE(saw_max_keys);
}

// The catalog's rows come first, in row order and at the row's place; an
// argument the parser takes beyond them (the PATH of stat, cat's --range)
// follows.
TEST(KelmorDescribeMetadata, EveryParameterSitsWhereTheCatalogPutsIt) {
  // Counts the catalog entries that the table describes, so the test cannot pass by skipping them
  // all.
  std::size_t described = 0;
  for (const agent::CommandModelEntry& entry : kelmor_command_catalog()) {
    const auto description = kelmor_command_table(entry.command, kSetWordPrefix);
    if (!description) continue;  // a utility, described from its catalog entry elsewhere
    ++described;
    ASSERT_TRUE(description->parameters.has_value()) << entry.command;
    // Guards the indexing below. More parameters than catalog rows are allowed, because arguments
    // known only to the parser are added after them.
    ASSERT_GE(description->parameters->size(), entry.parameters.size()) << entry.command;
    for (std::size_t i = 0; i < entry.parameters.size(); ++i) {
      // The same index is used on both sides, so a swapped or inserted parameter shows up as a
      // name mismatch.
      const agent::CommandParameter& parameter = (*description->parameters)[i];
      EXPECT_EQ(parameter.name, entry.parameters[i].name) << entry.command;
      // Compared by name so that a failure prints the location as text.
      EXPECT_EQ(agent::parameter_location_name(parameter.location),
                agent::parameter_location_name(entry.parameters[i].location))
          << entry.command << " " << parameter.name;
    }
  }
  // The same thirteen commands as in the table test above; a new high-level command has to be
  // added in both places.
  EXPECT_EQ(described, 13u);
}

TEST(KelmorDescribeMetadata, WithoutACatalogEntrySplitsTheApiText) {
  // Called directly with a label that has no catalog entry, which kelmor_command_table would
  // refuse. The uneven spaces and extra "+" signs are deliberate.
  const auto description = kelmor_describe_metadata(
      "jov-kelmor other", " get_file +  + head_file+", "Other", RiskLevel::High, false, kSetWordPrefix);
  // Parameters come from the catalog, so here there are none at all, not an empty list.
  EXPECT_FALSE(description.parameters.has_value());
  // Split at "+", the text gives " get_file ", a blank piece, " head_file" and an empty one.
  // Trimming and dropping the blanks leaves two names.
  const std::vector<std::string> operations = {"get_file", "head_file"};
  EXPECT_EQ(description.low_level_apis, operations);
  EXPECT_EQ(description.wraps_apis, operations);
  // The api field keeps the text exactly as given; only the lists derived from it are cleaned up.
  EXPECT_EQ(description.api, " get_file +  + head_file+");
  EXPECT_EQ(description.risk_level, RiskLevel::High);
  // Just the seven common notes, since this label has none of its own.
  EXPECT_EQ(description.scenario_routing->size(), 7u);
}

}  // namespace
}  // namespace zib::kelmor::handler
