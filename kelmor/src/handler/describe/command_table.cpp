/*
 * Builds the describe record of a high-level command from constant tables joined by name.
 * kelmor_command_table finds the row by its full label, adds the catalog's summary and risk, and
 * hands over to kelmor_describe_metadata, which fills the record. Notes, examples and sample
 * arguments are keyed by the command word, the label without its leading set word, and a word
 * without a match adds nothing. Example templates first receive the label, then the sample
 * arguments, and last the caller's prefix in place of the set word.
 */
#include "kelmor/src/handler/describe/command_table.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <span>
#include <vector>

#include "handler_common/stderr_routing_notes.hpp"
#include "kelmor/src/handler/output/display_command.hpp"
#include "kelmor/src/handler/model/catalog.hpp"
#include "kelmor/src/handler/model/command_parameters.hpp"
#include "platform/text/whitespace.hpp"

namespace zib::kelmor::handler {

namespace {

using agent::CommandDescription;
using agent::RiskLevel;

// The description of each command is its catalog entry's, the one text that
// capabilities shows too, unless the row gives the describe record a summary
// of its own (stat's names the instances and spaces it also shows).
struct CommandRow {
  // The lookup key for both this table and the catalog, so it has to be spelled the same in each.
  std::string_view label;
  // Shown in the record as it stands; it is split into operation names only when the catalog has
  // no entry for the label.
  std::string_view api;
  bool supports_pipe;  // the risk is the catalog entry's, read at describe time
  std::string_view own_summary = {};
};

// The array size is written out. A surplus row fails to compile, but a size larger than the number
// of rows leaves blank rows at the end, so change both together. A new command also needs a row in
// kSampleArguments if its examples are to be complete.
constexpr std::array<CommandRow, 13> kCommandRows{{
    {"jov-kelmor cp", "put_file + get_file + copy_file", true},
    {"jov-kelmor mv", "rename_file + rename_folder + copy_file + delete_file", false},
    {"jov-kelmor sync", "list_files + put_file + get_file + delete_file", false},
    {"jov-kelmor crt", "create_instance + create_space", false},
    {"jov-kelmor del", "delete_instance + delete_space", false},
    {"jov-kelmor rm", "delete_file + delete_folder + abort_multipart_upload", false},
    {"jov-kelmor ls",
     "get_instance + get_space + list_instances + list_spaces + list_my_spaces + "
     "list_my_group_spaces + list_files",
     true},
    {"jov-kelmor stat", "get_instance + get_space + head_file", true,
     "Show instance, space, file, or folder metadata"},
    {"jov-kelmor du", "list_files", true},
    {"jov-kelmor find", "list_files", true},
    {"jov-kelmor cat", "get_file", true},
    {"jov-kelmor put",
     "put_file + initiate_multipart_upload + upload_part + complete_multipart_upload + "
     "abort_multipart_upload",
     true},
    {"jov-kelmor mkdir", "create_folder", false},
}};

struct Note {
  std::string_view name;
  std::string_view text;
};

// Every command gets these notes. Their names must stay distinct from those in kCommandNotes,
// because the notes end up in a map that keeps the first text for a name.
constexpr std::array<Note, 7> kCommonNotes{{
    {"target_resolution",
     "accept kelmor://instance/space/path URI or --instance/--space/--folder/--file flags; "
     "--by-name resolves instance/space names to IDs before execution"},
    {"dry_run", "returns a deterministic plan without mutating local files or Kelmor resources"},
    {"output", "success and failure paths use Envelope plus --query and multi-format rendering"},
    {"progress", handler_common::kProgressRoutingNote},
    {"list_echo", handler_common::kListEchoRoutingNote},
    {"checkpoint",
     "stable task fingerprint plus atomic lock when the command supports checkpoint state"},
    {"low_level_boundary",
     "Kelmor Low-Level CLI is not implemented; High-Level commands wrap FEP API actions "
     "directly"},
}};

constexpr std::string_view kCriticalDeleteGuard =
    "critical delete paths require --force and, in non-interactive shells, exact --confirm "
    "<deleted-source-or-target>";

struct CommandNote {
  std::string_view command;  // the command word
  Note note;
};

// A command may have several rows, but their note names must differ within that command. mv, del
// and rm can share the name "destructive_guard" because only the rows of one command word are
// collected at a time.
constexpr std::array<CommandNote, 11> kCommandNotes{{
    {"ls",
     {"target_matrix",
      "AK/SK no target -> list_instances collection; OAuth no target -> the credentials-bound "
      "single Instance, missing binding -> oauth_instance_required, and OAuth root rejects "
      "--marker; AK/SK instance target -> list_spaces; OAuth instance target -> list_my_spaces "
      "and --owner-type group -> list_my_group_spaces; instance/space[/folder] target -> "
      "list_files"}},
    {"ls",
     {"output_shapes",
      "instance listing returns data.instances; space listing returns data.spaces; JSON file "
      "listing returns raw data.files/data.folders; table/csv render a synthesized typed row "
      "view"}},
    {"put",
     {"multipart",
      "stdin input at or above --multipart-threshold uses initiate_multipart_upload + "
      "upload_part + complete_multipart_upload; failures abort_multipart_upload"}},
    {"put",
     {"input",
      "reads stdin and writes it to exactly one Kelmor file target; pipe-friendly for cat | gzip "
      "| put"}},
    {"crt",
     {"create_defaults",
      "Instance: AK/SK defaults --service-type to quillet and OAuth defaults it to paas. Space: "
      "OAuth user Space ownership defaults to the logged-in user_id; --owner-type group requires "
      "--owner-id."}},
    {"sync",
     {"destructive_guard",
      "sync --delete is critical: interactive shells may confirm or use --force; "
      "non-interactive shells require --force plus exact --confirm <destination>"}},
    {"mv", {"destructive_guard", kCriticalDeleteGuard}},
    {"del", {"destructive_guard", kCriticalDeleteGuard}},
    {"rm", {"destructive_guard", kCriticalDeleteGuard}},
    {"rm",
     {"target_scope",
      "rm accepts file/folder targets only; use jov-kelmor del for instance or space deletion"}},
    {"rm",
     {"recursive_delete",
      "bottom-up mode lists children then deletes files before folders; direct mode asks the "
      "service to delete the folder target"}},
}};

// Examples beyond the two that every command gets. "{}" stands for the
// label with its command word rewritten.
struct CommandExample {
  std::string_view command;
  std::string_view text;
};

// Matching rows are printed in table order. A text that spells out its own arguments has no
// placeholders, so only its leading set word is rewritten.
constexpr std::array<CommandExample, 12> kCommandExamples{{
    {"cp", "{} ... --dry-run --query 'data.plan'"},
    {"cp", "{} ... --dry-run --query 'data.impact'"},
    {"mv", "{} ... --dry-run --query 'data.plan'"},
    {"mv", "{} ... --dry-run --query 'data.impact'"},
    {"sync", "{} ... --dry-run --query 'data.plan'"},
    {"sync", "{} ... --dry-run --query 'data.impact'"},
    {"crt", "{} ... --dry-run --query 'data.request_plan'"},
    {"del", "{} ... --dry-run --query 'data.request_plan'"},
    {"rm", "jov-kelmor rm kelmor://inst/space/docs/ --dry-run --query 'data.impact'"},
    {"ls", "jov-kelmor ls kelmor://inst/space/docs/ --query 'data.files[*].file_path'"},
    {"ls", "jov-kelmor ls --instance inst --space space --query 'pagination.next_marker'"},
    {"cat", "jov-kelmor cat kelmor://inst/space/docs/a.txt --output json --query 'data.content'"},
}};

constexpr std::array<std::string_view, 2> kCommonExamples{
    "{} ... --output json | jq '.data'",
    "{} ... --query 'data'",
};

// What "..." stands for in the examples: arguments that complete the
// command line, so that every example runs as printed.
struct SampleArguments {
  std::string_view command;
  std::string_view arguments;
};

// Each command word of kCommandRows has one row here. The mv, del and rm samples repeat their
// source or target after --confirm, as kCriticalDeleteGuard demands for critical paths.
constexpr std::array<SampleArguments, 13> kSampleArguments{{
    {"cp", "./a.txt kelmor://inst/space/docs/a.txt"},
    {"mv", "kelmor://inst/space/a.txt kelmor://inst/space/b.txt --force --confirm kelmor://inst/space/a.txt"},
    {"sync", "./dir kelmor://inst/space/dir"},
    {"crt", "kelmor://inst-id/space-name"},
    {"del", "kelmor://inst-id --force --confirm kelmor://inst-id"},
    {"mkdir", "kelmor://inst/space/docs/new/"},
    {"rm", "kelmor://inst/space/docs/a.txt --force --confirm kelmor://inst/space/docs/a.txt"},
    {"ls", "kelmor://inst/space/docs/"},
    {"stat", "kelmor://inst/space/docs/a.txt"},
    {"du", "kelmor://inst/space/docs/"},
    {"find", "kelmor://inst/space/docs --name '*.txt'"},
    {"cat", "kelmor://inst/space/docs/a.txt"},
    {"put", "kelmor://inst/space/docs/a.txt.gz"},
}};

constexpr std::array<std::string_view, 3> kShellQuotingTips{
    "Quote Kelmor paths that contain spaces or shell metacharacters: jov-kelmor cp "
    "'kelmor://inst/space/path with space.txt' ./out.txt",
    "JMESPath literals inside --query use backticks; keep the expression inside single quotes in "
    "POSIX shells.",
    "Use --output json when piping Kelmor output into jq or another parser.",
};

// The word after "jov-kelmor " in a label; empty for any other label.
std::string_view command_word(std::string_view label) {
  // The trailing space makes the set word match as a whole word: a label that merely starts with
  // the same letters gives an empty result.
  const std::string prefix = std::string(kKelmorSetWord) + " ";
  if (!label.starts_with(prefix)) return {};
  // The returned view points into the caller's label, not into the local prefix string, so it
  // stays valid as long as the label's text does.
  return label.substr(prefix.size());
}

std::string with_label(std::string_view example_template, std::string_view label, std::string_view prefix) {
  std::string text(example_template);
  if (const auto slot = text.find("{}"); slot != std::string::npos) {
    text.replace(slot, 2, std::string(label));
  }
  if (const auto gap = text.find("..."); gap != std::string::npos) {
    const std::string_view word = command_word(label);
    const auto sample = std::find_if(kSampleArguments.begin(), kSampleArguments.end(),
                                     [&](const SampleArguments& entry) { return entry.command == word; });
    // A word without a sample row leaves the "..." in the text.
    if (sample != kSampleArguments.end()) text.replace(gap, 3, std::string(sample->arguments));
  }
  // The rewrite has to come last: it looks at the start of the text, where a template has "{}"
  // until the label is filled in.
  return example_command_text(text, prefix);
}

// The pipeline names the program twice, while example_command_text replaces only a leading word,
// so the prefix is inserted directly in both places.
std::string put_pipeline_example(std::string_view prefix) {
  const std::string program(prefix);
  return program + " cat kelmor://inst/space/docs/a.txt | gzip | " + program +
         " put kelmor://inst/space/docs/a.txt.gz";
}

// Common examples come first, then the command's own, then the pipeline for put. That makes four
// examples for cp (two and two) and three for put, which has no rows in kCommandExamples.
std::vector<std::string> output_filter_examples(std::string_view label, std::string_view prefix) {
  const std::string_view word = command_word(label);
  std::vector<std::string> examples;
  for (const auto example : kCommonExamples) examples.push_back(with_label(example, label, prefix));
  for (const auto& example : kCommandExamples) {
    if (example.command == word) examples.push_back(with_label(example.text, label, prefix));
  }
  if (word == "put") examples.push_back(put_pipeline_example(prefix));
  return examples;
}

// The map sorts the notes by name, so table order doesn't show. For rm it holds ten notes, seven
// common and three of its own.
std::map<std::string, std::string> scenario_routing(std::string_view label) {
  const std::string_view word = command_word(label);
  std::map<std::string, std::string> notes;
  for (const auto& note : kCommonNotes) notes.emplace(note.name, note.text);
  for (const auto& extra : kCommandNotes) {
    // emplace doesn't overwrite: a command note with the name of a common note would be dropped
    // silently.
    if (extra.command == word) notes.emplace(extra.note.name, extra.note.text);
  }
  return notes;
}

// Splits "put_file + get_file" into "put_file" and "get_file". Pieces that are blank after
// trimming are skipped, so an empty text gives an empty list.
std::vector<std::string> split_api_text(std::string_view api) {
  std::vector<std::string> names;
  while (true) {
    const auto plus = api.find('+');
    // Without a further "+", the position is npos and substr takes the whole rest, so the last
    // name is handled by the same line.
    const std::string_view piece = platform::trim_unicode_whitespace(api.substr(0, plus));
    if (!piece.empty()) names.emplace_back(piece);
    // The loop must end before remove_prefix: npos + 1 wraps to 0, which would remove nothing and
    // repeat the last piece forever.
    if (plus == std::string_view::npos) break;
    api.remove_prefix(plus + 1);
  }
  return names;
}

// A catalog entry wins even when its action list is empty; the API text is only the fallback for a
// null entry.
std::vector<std::string> api_operation_names(const agent::CommandModelEntry* entry, std::string_view api) {
  if (entry == nullptr) return split_api_text(api);
  return std::vector<std::string>(entry->api_actions.begin(), entry->api_actions.end());
}

}  // namespace

// With the prefix "tool", "jov-kelmor ls x" becomes "tool ls x". The test includes the space, so a
// longer first word is left alone.
std::string example_command_text(std::string_view example, std::string_view prefix) {
  const std::string leading = std::string(kKelmorSetWord) + " ";
  if (!example.starts_with(leading)) return std::string(example);
  // The cut is made before the space, so the text keeps its own separator and the prefix should
  // not end with one.
  return std::string(prefix) + std::string(example.substr(kKelmorSetWord.size()));
}

CommandDescription kelmor_describe_metadata(std::string_view label, std::string_view api,
                                            std::string_view summary, RiskLevel risk,
                                            bool supports_pipe, std::string_view prefix) {
  // A label unknown to the catalog gives null here. The record is still built, with operation
  // names from the API text and without parameter schemas.
  const agent::CommandModelEntry* entry = find_kelmor_catalog_entry(label);
  // Computed once and used for three fields below, so the related commands, low-level APIs and
  // wrapped APIs always agree.
  const std::vector<std::string> operations = api_operation_names(entry, api);

  CommandDescription description;
  description.command = std::string(label);
  description.layer = agent::CommandLayer::HighLevel;
  description.api = std::string(api);
  description.description = std::string(summary);
  description.risk_level = risk;
  // Not taken from the row: every record built here reports dry-run support, unlike pipe support,
  // which the caller passes in.
  description.supports_dry_run = true;
  description.supports_pipe = supports_pipe;
  if (entry != nullptr) description.parameters = kelmor_command_parameters(entry->command, entry->parameters);
  description.scenario_routing = scenario_routing(label);
  description.related_commands = agent::RelatedCommands{std::nullopt, operations};
  description.low_level_apis = operations;
  description.output_filter_examples = output_filter_examples(label, prefix);
  description.shell_quoting_tips =
      std::vector<std::string>(kShellQuotingTips.begin(), kShellQuotingTips.end());
  description.wraps_apis = operations;
  return description;
}

std::optional<CommandDescription> kelmor_command_table(std::string_view label, std::string_view prefix) {
  for (const auto& row : kCommandRows) {
    if (row.label == label) {
      const agent::CommandModelEntry* entry = find_kelmor_catalog_entry(row.label);
      // Without a catalog entry the summary starts empty, and a row's own summary then replaces
      // whatever was found. For stat, that puts its own text ahead of the catalog's.
      std::string_view summary = entry != nullptr ? entry->description : std::string_view();
      if (!row.own_summary.empty()) summary = row.own_summary;
      return kelmor_describe_metadata(row.label, row.api, summary, kelmor_command_risk_level(row.label),
                                      row.supports_pipe, prefix);
    }
  }
  return std::nullopt;
}

}  // namespace zib::kelmor::handler
