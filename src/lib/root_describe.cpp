/*
 * Answers `--describe` with a JSON document when no dispatcher does. try_root_describe offers the
 * list to each set in turn; for the set the list names, describe_label finds a document through
 * document_for, adapts its names and language, wraps it in a success envelope and prints it. A
 * nullopt on this path means that nothing was printed, so the caller may try the next set or
 * report its own error. The remaining public functions tell the caller whether a parsed command
 * answers the request itself, and in which language.
 */
#include "lib/root_describe.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

#include "agent/command_model_rows.hpp"
#include "agent/envelope.hpp"
#include "kelmor/src/handler/describe/command_table.hpp"
#include "kelmor/src/handler/output/display_command.hpp"
#include "kelmor/src/handler/model/catalog.hpp"
#include "kelmor/src/handler/model/example_prefix.hpp"
#include "kelmor/src/handler/model/utility_describe.hpp"
#include "kelmor/src/handler/model/zh_localize.hpp"
#include "zibcli/src/handler/meta/zib_cli_zh.hpp"
#include "lib/entry.hpp"
#include "lib/error_exit.hpp"
#include "lib/set_run_context.hpp"
#include "lib/umbrella_cli.hpp"
#include "platform/version/version.hpp"
#include "zib/src/handler/output/output.hpp"
#include "zib/src/handler/localize/localize.hpp"
#include "zib/src/registry/command_groups.hpp"
#include "zib/src/registry/describe_metadata.hpp"
#include "zib/src/registry/command_lookup.hpp"
#include "zibcli/src/handler/meta/zib_cli_catalog.hpp"

namespace zib::uni {
namespace {

using nlohmann::json;

struct Document {
  json value;
};

// Builds the document from a catalog row. A layer "high-level" comes out as "high_level", edited
// in a copy so that the catalog stays unchanged. The dry-run and pipe fields are constants here,
// not read from the entry.
json kelmor_catalog_document(const agent::CommandModelEntry& entry, std::string_view prefix) {
  std::string layer(entry.layer);
  std::replace(layer.begin(), layer.end(), '-', '_');
  json examples = json::array();
  for (std::string_view example : entry.examples) {
    examples.push_back(kelmor::handler::public_kelmor_command(example, prefix));
  }
  return {{"command", entry.command},
          {"layer", layer},
          {"description", entry.description},
          {"risk_level", agent::risk_level_name(entry.risk_level)},
          {"supports_dry_run", true},
          {"supports_pipe", false},
          {"parameters", agent::catalog_parameter_rows(entry.parameters)},
          {"examples", std::move(examples)}};
}

// The document repeats the label it was asked for, but the risk is looked up for "jov-kelmor api"
// itself, so a group or action below it reports the same risk.
json kelmor_guarded_api_document(std::string_view label) {
  return {{"command", label},
          {"layer", "meta"},
          {"description",
           "Guarded Kelmor utility API planning; direct raw execution is not implemented yet"},
          {"risk_level", kelmor::handler::kelmor_command_risk("jov-kelmor api")},
          {"supports_dry_run", true},
          {"supports_pipe", false},
          {"mode", "guarded_utility_passthrough"},
          {"raw_api_execution_implemented", false}};
}

// "jov-kelmor api" and at most its group and action: a longer label holds a
// value of an option ("--request {...}"), which the label of its parent
// leaves out.
bool is_kelmor_api_label(std::string_view label) {
  if (!label.starts_with("jov-kelmor api")) return false;
  // Three spaces make four words, so "jov-kelmor api files list" passes. A fifth word fails, and
  // document_for then retries with the label one word shorter.
  return std::count(label.begin(), label.end(), ' ') <= 3;
}

// The first source that knows the label wins, so the order of the checks decides which document a
// label known to several gets. The guarded api document is used only when the command table and
// the utility descriptor have none, and the catalog is asked last.
std::optional<json> kelmor_document(const std::string& label, std::string_view prefix) {
  if (label == kDriveWord) return kelmor_root_document();
  if (auto description = kelmor::handler::kelmor_command_table(label, prefix)) {
    return agent::to_json(*description);
  }
  if (auto utility = kelmor::handler::describe_kelmor_utility_command(label, prefix)) return *utility;
  if (is_kelmor_api_label(label)) return kelmor_guarded_api_document(label);
  if (const auto* entry = kelmor::handler::find_kelmor_catalog_entry(label)) {
    return kelmor_catalog_document(*entry, prefix);
  }
  return std::nullopt;
}

std::optional<json> zib_cli_document(const std::string& label) {
  if (label == kCompatibilityWord) return zib_cli_root_document();
  if (auto schema = zibcli::handler::zib_cli_command_schema(label)) return agent::to_json(*schema);
  return std::nullopt;
}

// The display name of a row's layer, in lower case.
std::string_view group_layer_text(jovzib::registry::CommandLayer layer) {
  switch (layer) {
    case jovzib::registry::CommandLayer::HighLevel:
      return "highlevel";
    case jovzib::registry::CommandLayer::LowLevel:
      return "lowlevel";
    case jovzib::registry::CommandLayer::Meta:
      return "meta";
  }
  // Reached only by a value outside the enumerators above. With no default case, a compiler can
  // warn when a new layer is added without a name here.
  return "meta";
}

json jov_zib_group_document(const jovzib::registry::CommandTreeGroup& group) {
  return {{"command", group.command},
          {"kind", "group"},
          {"layer", group_layer_text(group.layer)},
          {"category", group.category},
          {"description", group.description},
          {"supports_help", group.supports_help},
          {"supports_describe", group.supports_describe},
          {"implemented", group.implemented}};
}

// The second word of a label ("bucket" of "jov-zib bucket head").
std::string_view second_word(std::string_view label) {
  // Without a second space the inner find gives npos and substr takes the whole rest, so "jov-zib
  // bucket" yields "bucket"; a label of one word yields an empty view. The result points into the
  // label's characters, which must outlive it.
  std::size_t first = label.find(' ');
  if (first == std::string_view::npos) return {};
  std::string_view rest = label.substr(first + 1);
  return rest.substr(0, rest.find(' '));
}

std::optional<json> jov_zib_document(const std::string& label, std::string_view example_prefix) {
  if (label == kObjectStorageWord) return jov_zib_root_document();
  // A group describes itself through its dispatcher; a group line that did
  // not parse is a parse error like any other.
  if (is_root_or_group_label(label)) return std::nullopt;
  if (auto described = jovzib::registry::describe_command_metadata(label, example_prefix)) {
    return agent::to_json(*described);
  }
  // An unknown action below a group falls back to the group: if "bucket" is one, "jov-zib bucket
  // nope" gets the group's document, while the bare group label has already been turned away
  // above.
  std::string_view word = second_word(label);
  if (word.empty()) return std::nullopt;
  if (auto group = jovzib::registry::find_command_group(word)) {
    return jov_zib_group_document(*group);
  }
  return std::nullopt;
}

// Routes a label to its set's sources without shortening it. The umbrella has no document of its
// own, so it ends in nullopt.
std::optional<json> own_document(CommandSetKind set, const std::string& label,
                                 const agent::ExamplePrefixes& prefixes) {
  switch (set) {
    case CommandSetKind::Compatibility:
      return zib_cli_document(label);
    case CommandSetKind::ObjectStorage:
      return jov_zib_document(label, prefixes.object_storage);
    case CommandSetKind::Drive:
      return kelmor_document(label, prefixes.drive);
    case CommandSetKind::Umbrella:
      break;
  }
  return std::nullopt;
}

// The label without its last word, or nothing once only the set word and
// one command word are left.
std::optional<std::string> parent_label(const std::string& label) {
  std::size_t last = label.rfind(' ');
  // When the first and the last space are the same, two words are left. "zib config set" gives
  // "zib config", which gives nothing, so the climb never reaches the set word and an unknown
  // command is not answered with the root document.
  if (last == std::string::npos || label.find(' ') == last) return std::nullopt;
  return label.substr(0, last);
}

// The document of the label, or of the nearest command above it that has
// one: an action the set documents only as a whole ("zib config set",
// "jov-kelmor auth status") and a lenient label that swallowed a target
// ("jov-kelmor cp a b") both find their command's document.
struct Described {
  std::string label;
  json document;
};

std::optional<Described> document_for(CommandSetKind set, const std::string& label,
                                      const agent::ExamplePrefixes& prefixes) {
  // For "jov-kelmor cp a b" this tries the full label, then "jov-kelmor cp a", then "jov-kelmor
  // cp". The candidate is moved from only on the way out, so parent_label reads an intact string.
  // The label returned is the one that matched and may be shorter than the one asked for.
  for (std::optional<std::string> candidate = label; candidate; candidate = parent_label(*candidate)) {
    if (std::optional<json> document = own_document(set, *candidate, prefixes)) {
      return Described{std::move(*candidate), std::move(*document)};
    }
  }
  return std::nullopt;
}

// Edits the document in place with the translator of its set.
void localize(CommandSetKind set, json& document) {
  if (set == CommandSetKind::ObjectStorage) jovzib::handler::localize_zib_output(document);
  if (set == CommandSetKind::Drive) kelmor::handler::localize_kelmor_output(document);
  if (set == CommandSetKind::Compatibility) zibcli::handler::localize_zib_cli_output(document);
}

// Works from the raw list, because the line may never have parsed. The document is looked up
// before anything is written, so a nullopt leaves both streams untouched.
std::optional<int> describe_label(CommandSetKind set, const ArgList& list, const std::string& label,
                                  const agent::RunContext& start, RunIo io) {
  agent::GlobalArgs args = lenient_global_args(list);
  args.run = run_context_for(set, start);
  std::optional<Described> described = document_for(set, label, args.run.example_prefixes);
  if (!described) return std::nullopt;
  json& document = described->document;
  if (set == CommandSetKind::Drive) kelmor::handler::rewrite_command_names(document);
  // A list without a language gives an empty optional, which compares unequal, so the text stays
  // as built.
  if (parse_help_language(list) == HelpLanguage::Chinese) localize(set, document);
  const std::string& found = described->label;
  std::string shown = set == CommandSetKind::Drive ? kelmor::handler::display_command(found) : found;
  // The move empties what `document` refers to, so it must not be read after this line. `found`
  // names the separate label field and stays valid.
  agent::Envelope envelope = agent::Envelope::success(shown, std::move(document));
  auto printed = jovzib::handler::output_result(args, envelope, {io.out, list});
  if (printed) return 0;
  // A refused output still counts as an answer: the code returned here stops the search, so the
  // caller does not print a second error.
  FailedCommand failed{set, args, shown, std::nullopt};
  return exit_on_handler_error(failed, printed.error(), io);
}

std::optional<int> describe_with(CommandSetKind set, const ArgList& list, const agent::RunContext& start,
                                 RunIo io) {
  // A list that names no set compares unequal to every set, so describe_label runs for at most one
  // of them.
  if (!has_word(list, "--describe") || list.size() < 2 || set_at_position(list) != set) {
    return std::nullopt;
  }
  return describe_label(set, list, describe_command_path(list, set), start, io);
}

// Gives the language back only for commands whose dispatcher describes itself in it. On nullopt,
// run_routes parses the list with the language option still in place.
std::optional<HelpLanguage> kept_language(const Cli& cli, HelpLanguage language) {
  if (const auto* drive = std::get_if<KelmorSetCommand>(&cli.command)) {
    if (std::holds_alternative<kelmor::cli::ApiArgs>(drive->command)) return language;
    return std::nullopt;
  }
  if (const auto* object_storage = std::get_if<JovZibSetCommand>(&cli.command)) {
    if (is_root_or_group_label(jovzib::cli::zib_command_path(object_storage->command))) {
      return language;
    }
    return std::nullopt;
  }
  // std::get throws when the command holds another alternative, so a new set needs its own branch
  // before this line; the same holds in api_command.
  const auto& zib_cli = std::get<ZibCliSetCommand>(cli.command);
  if (std::holds_alternative<jovzib::cli::ApiArgs>(zib_cli.command)) return language;
  return std::nullopt;
}

// The api command of a line, in whichever set.
const agent::ApiArgs* api_command(const Cli& cli) {
  // The pointer handed back points into `cli` and lives no longer than it; it is null when the
  // command is not an api command.
  if (const auto* drive = std::get_if<KelmorSetCommand>(&cli.command)) {
    return std::get_if<kelmor::cli::ApiArgs>(&drive->command);
  }
  if (const auto* object_storage = std::get_if<JovZibSetCommand>(&cli.command)) {
    // The command is optional in this set, so it is tested before it is dereferenced.
    return object_storage->command ? std::get_if<jovzib::cli::ApiArgs>(&*object_storage->command) : nullptr;
  }
  return std::get_if<jovzib::cli::ApiArgs>(&std::get<ZibCliSetCommand>(cli.command).command);
}

}  // namespace

// Both places must be checked, because an api command has a describe flag of its own and the
// global one can be false. A false result sends parse_and_run to the root descriptors when no
// language was kept.
bool command_takes_describe(const Cli& cli) {
  if (cli.global.describe) return true;
  const agent::ApiArgs* api = api_command(cli);
  return api && api->describe;
}

std::optional<HelpLanguage> describe_help_language(const ArgList& list) {
  if (!has_word(list, "--describe")) return std::nullopt;
  std::optional<HelpLanguage> language = parse_help_language(list);
  if (!language) return std::nullopt;
  // A trial parse that only finds out which command is meant; parse_and_run parses again. A
  // failure is dropped here and left for that second parse to report.
  auto cli = parse_run_list(strip_help_language(list));
  if (!cli) return std::nullopt;
  return kept_language(*cli, *language);
}

bool is_root_or_group_label(std::string_view label) {
  if (label == kObjectStorageWord) return true;
  // A capability row takes precedence: a label that is a command in its own right is not treated
  // as a group, even if a group shares its word.
  if (jovzib::registry::has_capability_row(label)) return false;
  constexpr std::string_view kPrefix = "jov-zib ";
  if (!label.starts_with(kPrefix)) return false;
  auto group = jovzib::registry::find_command_group(label.substr(kPrefix.size()));
  // The lookup used only the word after the prefix, so the group's full command is compared with
  // the whole label.
  return group && group->command == label;
}

// Only the version is looked up. The layers and groups are literals, so a change to the command
// tables does not show here until this text is edited.
json kelmor_root_document() {
  return {{"tool", "jov-kelmor"},
          {"version", platform::product_version()},
          {"description", "Kelmor CLI high-level file operations and agent utilities"},
          {"uri_format", "kelmor://instance/space/folder/file"},
          {"implemented_layers", json::array({"high_level", "utilities"})},
          {"unimplemented_layers", json::array({"raw_api_execution"})},
          {"groups",
           json::array({{{"name", "high_level"},
             {"command", "jov-kelmor"},
             {"description", "File management operations with kelmor:// URI and flag targets"}},
            {{"name", "utilities"},
             {"command", "jov-kelmor capabilities"},
             {"description",
              "Discovery, configuration, diagnostics, completion, skill, API passthrough, and "
              "MCP utilities"}}})}};
}

// The doubled braces of "listing_semantics" make an object with one pair; single braces would make
// a two-element array.
json zib_cli_root_document() {
  return {{"tool", "zib"},
          {"version", platform::product_version()},
          {"description", "Morvane ZIB CLI high-level object storage workflows and utilities"},
          {"uri_format", "zib://bucket/key"},
          {"implemented_layers", json::array({"high_level", "utilities"})},
          {"unimplemented_layers", json::array({"low_level"})},
          {"listing_semantics", {{"delimiter", "/"}}}};
}

json jov_zib_root_document() { return jovzib::registry::describe_root_command(); }

std::optional<int> try_root_describe(const ArgList& list, const agent::RunContext& start, RunIo io) {
  for (CommandSetKind set : kSetsInScanOrder) {
    if (std::optional<int> answered = describe_with(set, list, start, io)) return answered;
  }
  return std::nullopt;
}

}  // namespace zib::uni
