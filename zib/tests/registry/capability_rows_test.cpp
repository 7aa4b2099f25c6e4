/*
 * Checks how a command gets its capability row: a curated row where the table has one, otherwise a
 * row inferred from the command's words and the request its entry states. The first tests cover
 * curated lookups, the JSON forms, the full row list and the risk shortcuts; the later ones go
 * into the inference itself. Several tests walk the whole command tree or the request tables, so a
 * new command is covered once it is listed there. Exact counts have to be changed together with
 * the tables.
 */
#include "zib/src/registry/capability_rows.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "zib/src/cli/low_level/advanced_tables.hpp"
#include "zib/src/cli/low_level/low_level_table.hpp"
#include "zib/src/registry/entry_requests.hpp"
#include "zib/src/registry/row_inference.hpp"

namespace zib::jovzib::registry {
namespace {

TEST(CuratedRows, TableAndGroupLookups) {
  ASSERT_EQ(curated_capabilities().size(), 29u);
  // Repeated spaces in the command do not prevent a match.
  EXPECT_EQ(curated_capability_for_command("jov-zib   cp")->command, "jov-zib cp");
  // A bare group word is answered with one curated row of that group, so the caller gets a row
  // whose command is longer than what it asked for.
  EXPECT_EQ(curated_capability_for_command("object")->command, "jov-zib object upload");
  EXPECT_EQ(curated_capability_for_command("config")->command, "jov-zib config init");
  EXPECT_EQ(curated_capability_for_command("skill")->command, "jov-zib skill list");
  EXPECT_EQ(curated_capability_for_command("bucket")->command, "jov-zib bucket create");
  // An action without a curated row of its own may still be answered by another: metadata gets the
  // upload row. This is no general fallback, since stat below gets a null pointer.
  EXPECT_EQ(curated_capability_for_action("object", "metadata")->command, "jov-zib object upload");
  EXPECT_EQ(curated_capability_for_action("object", "delete")->command, "jov-zib object delete");
  EXPECT_EQ(curated_capability_for_action("object", "stat"), nullptr);
  std::vector<std::string> no_dry_run;
  for (const agent::CommandModelEntry& row : curated_capabilities()) {
    if (!row.supports_dry_run) no_dry_run.emplace_back(row.command);
  }
  // The vectors are compared in order, so moving one of these rows in the table fails the test
  // too.
  EXPECT_EQ(no_dry_run, (std::vector<std::string>{"jov-zib config show", "jov-zib completion",
                                                  "jov-zib skill list"}));
}

TEST(CapabilityRowForCommand, CuratedInferredOrNothing) {
  // A full group path gives no row here, although the curated lookup of the bare word "object"
  // above returns the upload row.
  EXPECT_FALSE(capability_row_for_command("jov-zib object", false, "jov-zib"));
  EXPECT_FALSE(capability_row_for_command("jov-zib nosuch thing", false, "jov-zib"));
  auto quota = capability_row_for_command("jov-zib quota get", false, "jov-zib");
  ASSERT_TRUE(quota);
  EXPECT_EQ(quota->risk_level, agent::RiskLevel::Low);
  EXPECT_EQ(quota->endpoint_rule, "data");

  const nlohmann::json json = capability_row_json(*quota);
  // Parameters that were not asked for leave their key out altogether, while a missing body
  // contract is written as null. Readers of the JSON have to tell the two states apart.
  EXPECT_FALSE(json.contains("parameters"));
  EXPECT_TRUE(json.contains("body_contract"));
  EXPECT_EQ(json["body_contract"], nullptr);
  EXPECT_EQ(json["destructive"], false);

  // The second argument asks for the parameters; without it the optional stays empty.
  auto with = capability_row_for_command("jov-zib cp", true, "jov-zib");
  ASSERT_TRUE(with && with->parameters);
  EXPECT_EQ(with->parameters->front().name, "source");
  EXPECT_EQ(with->parameters->front().location, "path");
  EXPECT_EQ(capability_row_json(*with)["parameters"][0],
            nlohmann::json({{"name", "source"}, {"location", "path"}, {"required", true},
                            {"description", "Source local path or zib:// URI"}}));
}

TEST(CapabilityRowForCommand, ExamplesTakeThePrefixButTheCuratedRowDoesNot) {
  auto put = capability_row_for_command("jov-zib put", false, "zib");
  ASSERT_TRUE(put);
  EXPECT_EQ(put->examples.front(), "zib cat zib://src/key | gzip | zib put zib://dst/key.gz");
  const nlohmann::json curated = curated_row_json(*curated_capability_for_command("jov-zib put"));
  EXPECT_EQ(curated["examples"][0], "jov-zib cat zib://src/key | gzip | jov-zib put zib://dst/key.gz");
  // The curated form has its own set of keys: it lacks "destructive", which capability_row_json
  // writes.
  EXPECT_FALSE(curated.contains("destructive"));
  EXPECT_EQ(curated["layer"], "high_level");
}

TEST(CapabilityRowsForEntries, CuratedFirstThenEveryOtherLeaf) {
  const std::vector<CommandTreeEntry> entries = command_tree_entries();
  std::size_t leaves = 0;
  // A leaf is an entry without subcommands; groups get no row of their own.
  for (const CommandTreeEntry& entry : entries) leaves += entry.subcommands.empty() ? 1 : 0;

  // With no curated rows given, the count equals the number of leaves, so inference must not fail
  // for a single one.
  const std::vector<CapabilityRow> inferred_only = capability_rows_for_entries({}, entries, false, "jov-zib");
  EXPECT_EQ(inferred_only.size(), leaves);

  std::vector<const agent::CommandModelEntry*> curated;
  // Binding by reference matters: the pointers must lead into the table, and a loop variable held
  // by value would leave them dangling.
  for (const agent::CommandModelEntry& row : curated_capabilities()) curated.push_back(&row);
  const std::vector<CapabilityRow> all = capability_rows_for_entries(curated, entries, false, "jov-zib");
  EXPECT_EQ(all.front().command, "jov-zib cp");
  // The curated row spells its plane "DataPlane", whereas inferred rows say "data" or "control".
  // Code comparing this field must expect both spellings.
  EXPECT_EQ(all.front().endpoint_rule, "DataPlane");
  std::set<std::string> commands;
  // The insert reports false for a command already in the set, so a curated command must not come
  // back as an inferred row.
  for (const CapabilityRow& row : all) EXPECT_TRUE(commands.insert(row.command).second) << row.command;
  EXPECT_TRUE(commands.contains("jov-zib accelerator create"));
}

// The shortcuts for safety and risk must agree with the full row, both on whether there is an
// answer and on its value. A change to the inference that misses one of the two paths fails here.
TEST(CommandRisk, TheRowsRiskWithoutWritingTheRow) {
  for (const CommandTreeEntry& entry : command_tree_entries()) {
    if (!entry.subcommands.empty()) continue;
    const std::optional<CapabilityRow> row = infer_capability_row(entry, false, "jov-zib");
    const std::optional<CommandSafety> safety = inferred_command_safety(entry);
    ASSERT_EQ(safety.has_value(), row.has_value()) << entry.command;
    if (row) { EXPECT_EQ(safety->risk, row->risk_level) << entry.command; }
  }
  // Curated, inferred, a group, an unknown command.
  for (std::string_view command : {"jov-zib rm", "jov-zib put", "jov-zib multipart abort", "jov-zib quota get",
                                   "jov-zib object", "jov-zib nosuch thing"}) {
    const std::optional<CapabilityRow> row = capability_row_for_command(command, false, "jov-zib");
    EXPECT_EQ(has_capability_row(command), row.has_value()) << command;
    // No row means no risk value at all; an unknown command is not reported as low risk.
    EXPECT_EQ(command_risk(command), row ? std::optional(row->risk_level) : std::nullopt) << command;
  }
}

// Only the command is set, so whatever the inference returns for such an entry comes from the
// command's words and the tables, not from a description or parameters.
CommandTreeEntry leaf(std::string command) {
  CommandTreeEntry entry;
  entry.command = std::move(command);
  return entry;
}

TEST(RowInference, RiskAndGuardsByWords) {
  using agent::RiskLevel;
  // The verb alone does not settle the risk: set-retention is High while set-template is Medium.
  // Likewise abort is High, but delete and batch-delete are Critical.
  const std::vector<std::pair<std::string, RiskLevel>> cases = {
      {"jov-zib object set-retention", RiskLevel::High},
      {"jov-zib object batch-delete", RiskLevel::Critical},
      {"jov-zib object form-upload", RiskLevel::Medium},
      {"jov-zib multipart list-parts", RiskLevel::Low},
      {"jov-zib multipart abort", RiskLevel::High},
      {"jov-zib accelerator delete", RiskLevel::Critical},
      {"jov-zib data-process set-template", RiskLevel::Medium},
      {"jov-zib doctor", RiskLevel::Low},
  };
  for (const auto& [command, risk] : cases) {
    auto row = infer_capability_row(leaf(command), false, "jov-zib");
    ASSERT_TRUE(row) << command;
    EXPECT_EQ(row->risk_level, risk) << command;
  }
  // The program word alone names no group, and an unknown group gives no row even with a familiar
  // verb such as get.
  EXPECT_FALSE(infer_capability_row(leaf("jov-zib"), false, "jov-zib"));
  EXPECT_FALSE(infer_capability_row(leaf("jov-zib nosuch get"), false, "jov-zib"));
}

TEST(RowInference, ApisMethodAndPlaneFromTheRequestTables) {
  // The real tree entry is used instead of leaf(), because the parameters are read further down
  // and a bare leaf has none.
  auto create = infer_capability_row(*find_command_tree_entry("jov-zib accelerator create"), true, "jov-zib");
  ASSERT_TRUE(create);
  // The API name comes from the request table, not from the command word: create maps to
  // PutAccelerator.
  EXPECT_EQ(create->apis, (std::vector<std::string>{"PutAccelerator"}));
  EXPECT_EQ(create->method, "POST");
  EXPECT_EQ(create->endpoint_rule, "control");
  EXPECT_TRUE(create->supports_force);
  EXPECT_EQ(create->body_contract,
            "Request body is supplied by the documented body/config/source flag; use --dry-run before execution.");
  EXPECT_EQ(create->consistency_guards, (std::vector<std::string>{"mutating execution is previewable with --dry-run"}));
  EXPECT_EQ(create->related_commands,
            (std::vector<std::string>{"jov-zib capabilities --view full", "jov-zib accelerator create --dry-run"}));
  EXPECT_EQ(create->parameters->front().location, "flag");

  // A control-group row sent to the bucket endpoint is found as data plane.
  auto url_cache = infer_capability_row(leaf("jov-zib control create-url-cache"), false, "jov-zib");
  EXPECT_EQ(url_cache->endpoint_rule, "data");
  EXPECT_EQ(url_cache->apis, (std::vector<std::string>{"CreateUrlCache"}));

  // A command without a request still gets a row, only with no API, method or endpoint.
  auto doctor = infer_capability_row(leaf("jov-zib doctor"), false, "jov-zib");
  EXPECT_TRUE(doctor->apis.empty());
  EXPECT_FALSE(doctor->method);
  EXPECT_FALSE(doctor->endpoint_rule);

  auto head = infer_capability_row(leaf("jov-zib bucket head"), false, "jov-zib");
  EXPECT_EQ(head->apis, (std::vector<std::string>{"HeadBucket"}));
  EXPECT_EQ(head->method, "HEAD");
  EXPECT_EQ(head->endpoint_rule, "data");
  auto abort_upload = infer_capability_row(leaf("jov-zib multipart abort"), false, "jov-zib");
  EXPECT_EQ(abort_upload->apis, (std::vector<std::string>{"AbortMultipartUpload"}));
  EXPECT_EQ(abort_upload->method, "DELETE");

  // A leaf whose entry states no request gets no API name and no method,
  // whatever its words say; its group still says where its requests would go.
  for (const std::string_view command : {"jov-zib quota info", "jov-zib quota get-acl", "jov-zib quota set-thing"}) {
    auto unknown = infer_capability_row(leaf(std::string(command)), false, "jov-zib");
    ASSERT_TRUE(unknown) << command;
    EXPECT_TRUE(unknown->apis.empty()) << command;
    EXPECT_FALSE(unknown->method) << command;
    EXPECT_EQ(unknown->endpoint_rule, "data") << command;
  }
  // Unlike the quota leaves above, an unknown action of this advanced group gets no endpoint
  // either.
  auto unknown_advanced = infer_capability_row(leaf("jov-zib accelerator nosuch-get"), false, "jov-zib");
  ASSERT_TRUE(unknown_advanced);
  EXPECT_TRUE(unknown_advanced->apis.empty());
  EXPECT_FALSE(unknown_advanced->method);
  EXPECT_FALSE(unknown_advanced->endpoint_rule);
  auto abort = infer_capability_row(leaf("jov-zib zzz abort"), false, "jov-zib");
  EXPECT_FALSE(abort);
}

// Every request an entry states reaches its command's capability row as
// data: the API name, the method and, for the advanced groups, the plane
// and the options the request cannot be sent without.
TEST(RowInference, EveryRequestTableRowGivesItsCommandsRow) {
  std::size_t stated = 0;
  for (const cli::GroupRow& group : cli::low_level_groups()) {
    for (const cli::ActionRow& action : group.actions) {
      // An empty method marks an action that states no request, so there is nothing to compare.
      if (action.request.method.empty()) continue;
      ++stated;
      const std::string command = "jov-zib " + group.name + " " + action.name;
      auto row = infer_capability_row(leaf(command), false, "jov-zib");
      ASSERT_TRUE(row) << command;
      EXPECT_EQ(row->method, action.request.method) << command;
      EXPECT_EQ(row->apis, (std::vector<std::string>{action.request.api})) << command;
      // The risk must equal the one stated in the request row, so the word rules must not override
      // it.
      EXPECT_EQ(row->risk_level, action.request.risk) << command;
    }
  }
  // A lower bound, so the test cannot pass because the loop skipped nearly everything.
  EXPECT_GE(stated, 50u);
  std::size_t advanced_rows = 0;
  for (const advanced::AdvancedGroup& group : advanced::advanced_groups()) {
    for (const advanced::AdvancedAction& entry : group.actions) {
      ++advanced_rows;
      const std::string command = advanced::advanced_command_label(group, entry);
      auto row = infer_capability_row(leaf(command), false, "jov-zib");
      ASSERT_TRUE(row) << command;
      EXPECT_EQ(row->apis, (std::vector<std::string>{std::string(entry.api)})) << command;
      EXPECT_EQ(row->method, std::string(advanced::method_name(entry.method))) << command;
      // DataPlane becomes "data" and every other endpoint kind becomes "control".
      EXPECT_EQ(row->endpoint_rule, entry.endpoint == advanced::EndpointKind::DataPlane ? "data" : "control")
          << command;
    }
  }
  EXPECT_EQ(advanced_rows, 144u);
}

// Every leaf of the tree that sends a request of its own takes its API
// name and method from the request its entry states; no other leaf has either.
TEST(RowInference, EveryLeafReadsItsApiAndMethodFromItsRequestRow) {
  std::size_t with_request = 0;
  for (const CommandTreeEntry& entry : command_tree_entries()) {
    // Groups are skipped, and so are commands with a curated row, since only the remaining leaves
    // depend on inference.
    if (!entry.subcommands.empty() || curated_capability_for_command(entry.command) != nullptr) continue;
    auto row = infer_capability_row(entry, false, "jov-zib");
    if (!row) continue;
    std::optional<std::pair<std::string, std::string>> request;
    if (const EntryRequest* handler = find_entry_request(entry.command)) {
      request.emplace(handler->api, handler->method);
    }
    // For a low-level row a missing request is an error; rows of other layers may have none and
    // are checked for empty fields below.
    if (row->layer == "low_level") {
      ASSERT_TRUE(request) << entry.command << " has no request row";
    }
    if (!request) {
      EXPECT_TRUE(row->apis.empty()) << entry.command;
      EXPECT_FALSE(row->method) << entry.command;
      continue;
    }
    ++with_request;
    EXPECT_EQ(row->apis, (std::vector<std::string>{request->first})) << entry.command;
    EXPECT_EQ(row->method, request->second) << entry.command;
  }
  // Keeps the test meaningful if lookups start to return nothing and most leaves take the early
  // continue.
  EXPECT_GT(with_request, 250u);
}

// The options an advanced row needs, whatever its command line marks
// optional: the bucket of a data-plane row, the path's placeholders, the
// query's values and --config for a body.
TEST(RowInference, AdvancedRowsRequireWhatTheirRequestNeeds) {
  // Lists what the request needs. Options the command line itself marks required may be left out,
  // because the check below accepts either source.
  struct Case {
    std::string command;
    std::set<std::string> required;
  };
  const std::vector<Case> cases = {
      {"jov-zib accelerator bind-bucket", {"accelerator-id", "bucket-name", "config"}},
      {"jov-zib data-process get-job", {"bucket", "id"}},
      {"jov-zib data-process delete-image-style", {"bucket", "style-name"}},
      {"jov-zib object-set get-lifecycle", {"bucket", "object-set-name"}},
      {"jov-zib control delete-resource-tag", {"bucket", "resource-trn", "tag-keys"}},
      {"jov-zib accelerator create", {"config", "name", "region"}},
      {"jov-zib mrap list", {}},
  };
  for (const Case& c : cases) {
    const std::optional<CommandTreeEntry> entry = find_command_tree_entry(c.command);
    ASSERT_TRUE(entry) << c.command;
    auto row = infer_capability_row(*entry, true, "jov-zib");
    ASSERT_TRUE(row && row->parameters) << c.command;
    // Options are compared by long name, with the plain name standing in where there is no long
    // one.
    std::set<std::string> declared;
    for (const CommandTreeArg& arg : entry->parameters) declared.insert(arg.long_name.value_or(arg.name));
    for (const CapabilityParameter& parameter : *row->parameters) {
      // Finds the command line's own required mark for this parameter, or false if the command
      // line does not declare it.
      const bool own = [&] {
        for (const CommandTreeArg& arg : entry->parameters) {
          if (arg.long_name.value_or(arg.name) == parameter.name) return arg.required;
        }
        return false;
      }();
      // An equality, so it works both ways: an option that neither source requires must stay
      // optional. For mrap list, with its empty set, each parameter must simply keep its own mark.
      EXPECT_EQ(parameter.required, own || c.required.contains(parameter.name)) << c.command << " " << parameter.name;
    }
    // The loop above sees only parameters the row has, so a misspelt or vanished name in the case
    // table would go unnoticed without this check.
    for (const std::string& name : c.required) EXPECT_TRUE(declared.contains(name)) << c.command << " " << name;
  }
}

}  // namespace
}  // namespace zib::jovzib::registry
