/*
 * Builds the describe record of a command from its capability row. describe_command_metadata
 * fetches the row, copies its plain fields and hands the rest to helpers: describe_parameter for
 * the parameters, describe_scenario_routing for the notes, output_filter_examples for sample
 * command lines. Two inputs run through that work: the example prefix, under which the row's
 * examples and the generated lines are both written, and the namer, which decides what a
 * pointed-to command is called or whether it is left out. The constant tables of notes and sample
 * calls are matched against the row's command with is_command.
 */
#include "zib/src/registry/describe_metadata.hpp"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "handler_common/stderr_routing_notes.hpp"
#include "zib/src/registry/command_groups.hpp"
#include "zib/src/registry/command_tree.hpp"
#include "zib/src/registry/registry_command.hpp"

namespace zib::jovzib::registry {
namespace {

using agent::ParameterLocation;

// The match is exact and case-sensitive; an unknown or empty text becomes Flag instead of an
// error.
ParameterLocation location_of(std::string_view text) {
  if (text == "path") return ParameterLocation::Path;
  if (text == "query") return ParameterLocation::Query;
  if (text == "header") return ParameterLocation::Header;
  if (text == "body") return ParameterLocation::Body;
  return ParameterLocation::Flag;
}

// "high_level" has no test of its own: whatever is neither "meta" nor "low_level" ends as
// HighLevel, a misspelled layer included.
agent::CommandLayer layer_of(std::string_view layer) {
  if (layer == "meta") return agent::CommandLayer::Meta;
  if (layer == "low_level") return agent::CommandLayer::LowLevel;
  return agent::CommandLayer::HighLevel;
}

// A routing note of one command. A note that points to another command
// holds the clause that names it ("; use {} for bucket deletion") at the
// "{}" of its text; a set without that command shows the text without the
// clause.
struct CommandNote {
  std::string_view words;  // the command's words, without the set word
  std::string_view note;
  // A "{}" is replaced only when pointed_to is set; without it note_text copies the text as it
  // stands.
  std::string_view text;
  std::string_view pointed_to = {};  // the words of the command it points to
  // Carries its own "{}" for the command's name, and its own punctuation and spacing, so that
  // dropping the clause leaves a clean sentence.
  std::string_view clause = {};
};

// One command may have several rows, one per note. The note name becomes a map key in
// describe_scenario_routing, so of two rows with the same words and the same note the later one
// would win. Text shared by two commands, as for "skill list" and "skill export", is repeated
// because a row holds one command's words.
constexpr CommandNote kCommandNotes[] = {
    {"ls", "target_matrix", "no target -> ListBuckets; bucket or prefix target -> ListObjects"},
    {"ls", "output_shapes",
     "{}JSON object listing uses raw data.objects/data.common_prefixes; table/csv render a synthesized "
     "typed row view",
     "bucket list", "bucket listing mirrors {}; "},
    {"cp", "transfer_matrix",
     "local->ZIB uses PutObject; ZIB->local uses GetObject; ZIB->ZIB uses CopyObject; --recursive "
     "expands prefixes with ListObjects"},
    {"mv", "transfer_matrix",
     "copy phase follows cp behavior; source delete uses DeleteObject after destination "
     "confirmation"},
    {"rm", "target_scope", "rm accepts object or prefix targets only{}", "rb",
     "; use {} for bucket deletion"},
    {"rm", "destructive_guard",
     "critical delete paths require --force and, in non-interactive shells, exact --confirm "
     "<target>"},
    {"rm", "recursive_delete",
     "recursive prefix deletes list objects first; HNS targets can use bottom-up or direct mode"},
    {"rb", "recursive_delete", "bucket deletion only calls DeleteBucket{}", "rm",
     "; object cleanup is handled by {}"},
    {"sync", "sync_matrix",
     "lists both sides, transfers objects whose sizes differ (between two zib:// prefixes, unless "
     "their ETags match), compares last-modified times only with --exact-timestamps (--size-only "
     "changes nothing), and deletes destination extras only when --delete is set"},
    {"serve", "transport_matrix",
     "stdio reads standard input and writes standard output and opens no TCP listener; sse starts "
     "a local HTTP/SSE listener on 127.0.0.1:<port>"},
    {"serve", "tool_source",
     "MCP tools are rebuilt from the in-process skill registry; exported Markdown skill files are "
     "not read by serve"},
    {"serve", "call_semantics",
     "tools/call plans by default; include execute=true to run the underlying CLI command"},
    {"restore", "batch",
     "single object by default; --recursive or --manifest expands multiple restore requests"},
    {"completion", "install_flow",
     "the command returns an Envelope; install by extracting data.script, then source bash output, "
     "add ~/.zfunc to zsh fpath and run compinit, write fish output under "
     "~/.config/fish/completions, or append PowerShell output to $PROFILE"},
    {"completion", "registered_command_names", "generated scripts register jov-zib-cli and jov-zib"},
    {"skill list", "format", "Markdown SKILL.md pack with root index plus per-domain command skills"},
    {"skill export", "format", "Markdown SKILL.md pack with root index plus per-domain command skills"},
    {"skill list", "consumers",
     "external Agent catalogs, prompt context, documentation generators, adapters, and MCP tool "
     "advertisement"},
    {"skill export", "consumers",
     "external Agent catalogs, prompt context, documentation generators, adapters, and MCP tool "
     "advertisement"},
    {"skill list", "serve_relationship",
     "serve uses the same live registry data but does not read the exported Markdown skill "
     "directory"},
    {"skill export", "serve_relationship",
     "serve uses the same live registry data but does not read the exported Markdown skill "
     "directory"},
    {"bucket create", "bucket_target",
     "accept either uri=zib://bucket or bucket_name=<bucket> (CLI --bucket <bucket>); provide "
     "exactly one"},
};

// The registry's command as the running set names it; nothing when the
// set does not have it.
std::optional<std::string> named_in_set(std::string_view command, const SetCommandNamer& name_in_set) {
  // The namer must be tested first: calling an empty std::function throws std::bad_function_call.
  if (!name_in_set) return std::string(command);
  return name_in_set(command);
}

// `text` with its first "{}" replaced by `value`.
std::string filled(std::string_view text, std::string_view value) {
  std::string out(text);
  // The inserted value is not searched again, so a "{}" inside it would stay as text. A text
  // without "{}" comes back unchanged.
  if (const std::size_t at = out.find("{}"); at != std::string::npos) out.replace(at, 2, value);
  return out;
}

// Fills from the inside out: the command's name goes into the clause, then the clause into the
// text. For the "target_scope" note of rm, a namer that answers "jov-zib rb" gives "rm accepts
// object or prefix targets only; use jov-zib rb for bucket deletion"; one that answers nothing
// makes the clause an empty string, and the text ends after "only".
std::string note_text(const CommandNote& note, const SetCommandNamer& name_in_set) {
  if (note.pointed_to.empty()) return std::string(note.text);
  const std::optional<std::string> named = named_in_set(registry_command(note.pointed_to), name_in_set);
  return filled(note.text, named ? filled(note.clause, *named) : std::string());
}

// Chosen by parameter name alone, whatever the command. The value goes into a shell line
// unescaped, which is why the JSON sample brings its own single quotes. Names not listed get
// "example".
std::string sample_value(const std::string& name) {
  if (name == "config") return "'{}'";
  if (name == "bucket" || name == "bucket-name") return "bucket";
  if (name == "domain") return "example.com";
  if (name == "offset") return "0";
  if (name == "part-number") return "1";
  if (name == "source-url") return "https://example.com/object";
  if (name == "copy-source") return "zib://bucket/source";
  return "example";
}

// What some commands check before they plan, beyond their required
// parameters: a body with the fields they insist on, or the one option
// that gives them something to set.
struct SampleCall {
  std::string_view words;  // the command's words, without the set word
  std::string_view config;  // the --config sample; empty: "'{}'"
  std::string_view extra;   // arguments added after the required ones
};

// Each extra begins with a blank because sample_arguments appends it directly to the text before
// it. A config sample is used only where the row marks its config parameter as required, since
// optional options are not written out.
constexpr SampleCall kSampleCalls[] = {
    {"acl set", "", " --acl private"},
    {"trash set", R"('{"Status":"Enabled"}')", ""},
    {"cdn-notification set",
     R"('{"Role":"example","Events":["PutObject"],"CustomDomain":"cdn.example.com"}')", ""},
    {"data-process set-image-style-separator", R"('{"Separator":["-"]}')", ""},
    {"data-process set-template", R"('{"Tag":"Watermark"}')", ""},
    {"dataset create", R"('{"TemplateId":"example"}')", ""},
};

// The first matching row wins. The pointer leads into the constant table, so it stays valid for
// the whole run; nullptr means the command needs nothing special.
const SampleCall* sample_call(std::string_view command) {
  for (const SampleCall& call : kSampleCalls) {
    if (is_command(command, call.words)) return &call;
  }
  return nullptr;
}

// The table overrides the config value only. For "trash set" config becomes
// '{"Status":"Enabled"}', while "acl set" has an empty config entry and falls back to the general
// '{}' of sample_value.
std::string sample_option_value(std::string_view command, const std::string& name) {
  const SampleCall* call = sample_call(command);
  if (name == "config" && call != nullptr && !call->config.empty()) return std::string(call->config);
  return sample_value(name);
}

// Arguments that make the command line complete: those of the row's first
// example when it is a plain call of the command, else a sample value for
// every required parameter (a bucket target when the row takes one but
// names none as required). The row's examples are under `prefix`.
std::string sample_arguments(const CapabilityRow& row, std::string_view prefix) {
  // The trailing blank makes the prefix test stop at a word boundary, so an example of a longer
  // command that merely begins with the same letters is not taken. An example without arguments
  // fails the test too and leads to generated arguments.
  const std::string call = public_zib_command(row.command, prefix) + " ";
  // An example that names its own --output (a download's file) would clash
  // with the global --output of the filter examples.
  // An inferred row's only example is its --describe call, which names no
  // arguments.
  if (!row.examples.empty() && row.examples.front().starts_with(call) &&
      row.examples.front().find(" --describe") == std::string::npos &&
      (row.examples.front().find(" --output ") == std::string::npos ||
       row.examples.front().find(" --output json") != std::string::npos)) {
    // The example's own output and planning switches give way to the
    // filter example's.
    std::string borrowed = " " + row.examples.front().substr(call.size());
    for (std::string_view own : {" --output json", " --dry-run"}) {
      for (std::size_t at = borrowed.find(own); at != std::string::npos; at = borrowed.find(own)) {
        borrowed.erase(at, own.size());
      }
    }
    // Begins with a blank, like the generated arguments below, because callers append the result
    // directly to the command's words. The extras of kSampleCalls are not added on this path.
    return borrowed;
  }
  const std::string_view group = row.group;
  const bool keyed = group == "object" || group == "multipart" || group == "turbo" || row.layer == "high_level";
  // A positional's help says which target it takes: a bucket alone or an object.
  auto target_for = [&](const CapabilityParameter& parameter, int index) -> std::string {
    // The closing parenthesis matters: it matches a help text whose URI form ends at the bucket,
    // and not one that goes on with "/key".
    const bool bucket_only = parameter.description.find("zib://bucket)") != std::string::npos ||
                             parameter.description.find("Bucket URI") != std::string::npos;
    if (bucket_only || (!keyed && parameter.description.find("zib://bucket/") == std::string::npos)) {
      return "zib://bucket";
    }
    return index == 0 ? "zib://bucket/key" : "zib://bucket/key-" + std::to_string(index + 1);
  };
  std::string arguments;
  // Counts required path parameters only; still zero after the loop, it tells that no target has
  // been written yet.
  int targets = 0;
  const CapabilityParameter* first_path = nullptr;
  // Held in a named local because first_path points into it and is read after the loop. The vector
  // must not change in between.
  const std::vector<CapabilityParameter> parameters = row.parameters.value_or(std::vector<CapabilityParameter>{});
  for (const CapabilityParameter& parameter : parameters) {
    const bool path = parameter.location == "path";
    // Recorded before optional parameters are skipped, so that an optional positional can still
    // supply the target after the loop.
    if (path && !first_path) first_path = &parameter;
    if (!parameter.required) continue;
    if (path) {
      arguments += " " + target_for(parameter, targets++);
    } else {
      // Everything that is not a path is written as an option, including query, header and body
      // parameters.
      arguments += " --" + parameter.name + " " + sample_option_value(row.command, parameter.name);
    }
  }
  if (first_path && targets == 0) arguments = " " + target_for(*first_path, 0) + arguments;
  if (const SampleCall* call = sample_call(row.command)) arguments += call->extra;
  return arguments;
}

// A command line of the row with `options` as global options, written
// before the command's words: after them a command's own option of the same
// name (--query of an advanced action, --output of a download) would take
// the value.
std::string with_global_options(const CapabilityRow& row, const std::string& arguments,
                                const std::string& options, std::string_view prefix) {
  return std::string(prefix) + " " + options + " " + std::string(command_words(row.command)) + arguments;
}

// Starts with two lines that fit any row, one through jq and one through --query, then adds lines
// for a few commands whose result fields are known here. The order of the result is the order of
// the pushes.
std::vector<std::string> output_filter_examples(const CapabilityRow& row, std::string_view prefix) {
  const std::string& command = row.command;
  const std::string p = public_zib_command(command, prefix);
  const std::string arguments = sample_arguments(row, prefix);
  std::vector<std::string> out = {
      with_global_options(row, arguments, "--output json", prefix) + " | jq '.data'",
      with_global_options(row, arguments, "--query 'data'", prefix)};
  // For a command outside the registry the words stay empty, match no branch below and leave just
  // the two general lines.
  const std::string_view words = is_registry_command(command) ? command_words(command) : std::string_view();
  if (words == "cat") {
    out.push_back(p + " zib://bucket/key --output json --query 'data.content'");
  } else if (words == "cp" || words == "mv") {
    // The backticks mark a JMESPath literal; the single quotes around the expression keep the
    // shell from running them as a command substitution.
    out.push_back(p + arguments + " --query 'data.transfers[?status==`failed`].key'");
    out.push_back(p + arguments + " --query 'data.summary.total_bytes'");
  } else if (words == "rm" || words == "rb") {
    // Planning only, so a copied sample line does not delete anything. A borrowed example has had
    // its own --dry-run cut out by sample_arguments, which keeps the switch from appearing twice.
    out.push_back(p + arguments + " --dry-run --query 'data.impact'");
  } else if (words == "ls") {
    out.push_back(p + " zib://bucket/prefix --query 'data.objects[*].key'");
    out.push_back(p + " zib://bucket --query 'data.common_prefixes[*]'");
  } else if (words == "sync") {
    out.push_back(p + arguments + " --query 'data.summary'");
    out.push_back(p + arguments + " --query 'data.changes[?action==`upload`].key'");
  }
  return out;
}

// The routing notes of a row, with the command-specific notes, their
// commands named through `name_in_set`.
std::map<std::string, std::string> describe_scenario_routing(const CapabilityRow& row,
                                                             const SetCommandNamer& name_in_set) {
  std::map<std::string, std::string> notes;
  if (row.endpoint_rule) {
    notes["endpoint_rule"] = *row.endpoint_rule;
    // Three spellings count as the control plane; any other rule text is reported as DataPlane.
    // Without a rule neither endpoint key is set.
    const bool control = *row.endpoint_rule == "Control Plane" ||
                         *row.endpoint_rule == "ControlPlane" || *row.endpoint_rule == "control";
    notes["endpoint_kind"] = control ? "ControlPlane" : "DataPlane";
  }
  if (row.method) notes["method"] = *row.method;
  if (row.body_contract) notes["body_contract"] = *row.body_contract;
  notes["dry_run"] = "returns a deterministic plan without mutating local files or ZIB resources";
  notes["target_resolution"] =
      "accept zib://bucket[/key] URI or command-specific --bucket/--key flags where supported";
  notes["output"] = "success and failure paths use Envelope plus --query and multi-format rendering";
  notes["progress"] = std::string(handler_common::kProgressRoutingNote);
  notes["list_echo"] = std::string(handler_common::kListEchoRoutingNote);
  notes["checkpoint"] = "stable task fingerprint plus atomic lock when the command supports checkpoint state";
  notes["low_level_boundary"] = "ZIB High-Level commands wrap ZIB OpenAPI actions directly";
  // Runs after the general notes, so a command's note under the same key would replace the general
  // one.
  for (const CommandNote& note : kCommandNotes) {
    if (is_command(row.command, note.words)) notes[std::string(note.note)] = note_text(note, name_in_set);
  }
  return notes;
}

}  // namespace

agent::CommandParameter describe_parameter(std::string_view command, const CapabilityParameter& parameter,
                                           bool has_body_contract) {
  // With a body contract, config stands for the request body: it is shown as "config(body)" with
  // type object, and the parser's type is not asked. Without a contract, config is described like
  // any other parameter.
  if (has_body_contract && parameter.name == "config") {
    agent::CommandParameter out = agent::parameter("config(body)", ParameterLocation::Body,
                                                   parameter.required, parameter.description);
    out.schema = nlohmann::json{{"type", "object"}};
    return out;
  }
  agent::CommandParameter out = agent::parameter(parameter.name, location_of(parameter.location),
                                                 parameter.required, parameter.description);
  out.schema = nlohmann::json{{"type", command_parameter_type(command, parameter.name)}};
  return out;
}

std::optional<agent::CommandDescription> describe_command_metadata(std::string_view command,
                                                                  std::string_view example_prefix,
                                                                  const SetCommandNamer& name_in_set) {
  // The row's examples are written under the same prefix that output_filter_examples gets later.
  // Both must agree, because sample_arguments recognises a reusable example by that prefix; with
  // different ones it would fall back to generated samples.
  std::optional<CapabilityRow> row = capability_row_for_command(command, true, example_prefix);
  if (!row) return std::nullopt;
  agent::CommandDescription out;
  out.command = row->command;
  out.layer = layer_of(row->layer);
  // A row without APIs leaves the three API fields as the record creates them, instead of setting
  // an empty text or list.
  if (!row->apis.empty()) {
    std::string joined;
    // The separator is added only once something is there: ListBuckets and ListObjects give
    // "ListBuckets + ListObjects", and a single API stays bare.
    for (const std::string& api : row->apis) joined += (joined.empty() ? "" : " + ") + api;
    out.api = std::move(joined);
    out.low_level_apis = row->apis;
    out.wraps_apis = row->apis;
  }
  out.description = row->description;
  out.risk_level = row->risk_level;
  out.supports_dry_run = row->supports_dry_run;
  out.supports_pipe = row->supports_pipe;
  std::vector<agent::CommandParameter> parameters;
  // A row without a parameter list counts as one with no parameters, so the field below is still
  // set, to an empty list.
  for (const CapabilityParameter& parameter : row->parameters.value_or(std::vector<CapabilityParameter>{})) {
    parameters.push_back(describe_parameter(row->command, parameter, row->body_contract.has_value()));
  }
  out.parameters = std::move(parameters);
  out.scenario_routing = describe_scenario_routing(*row, name_in_set);
  agent::RelatedCommands related;
  std::vector<std::string> related_in_set;
  for (const std::string& related_command : row->related_commands) {
    // A related command the running set lacks is dropped here, so the record does not send a
    // reader to a command that cannot be run.
    if (auto named = named_in_set(related_command, name_in_set)) related_in_set.push_back(std::move(*named));
  }
  // When nothing is left, low_level is not assigned, although related_commands itself is set
  // either way.
  if (!related_in_set.empty()) related.low_level = std::move(related_in_set);
  out.related_commands = std::move(related);
  out.output_filter_examples = output_filter_examples(*row, example_prefix);
  out.shell_quoting_tips = std::vector<std::string>{
      "Quote paths and object keys that contain spaces or shell metacharacters.",
      "JMESPath literals inside --query use backticks; keep the whole expression quoted."};
  return out;
}

}  // namespace zib::jovzib::registry
