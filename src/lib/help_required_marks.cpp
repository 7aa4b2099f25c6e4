#include "lib/help_required_marks.hpp"

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "kelmor/src/handler/describe/command_table.hpp"
#include "kelmor/src/handler/model/utility_describe.hpp"
#include "lib/command_set.hpp"
#include "platform/cli/arg_help_text.hpp"
#include "zib/src/handler/object/object_actions.hpp"
#include "zib/src/registry/capability_rows.hpp"
#include "zibcli/src/handler/meta/zib_cli_catalog.hpp"

namespace zib::uni {
namespace {

constexpr std::string_view kTextIndent = "          ";

// The names of a describe parameter list that are required and not taken
// as positional words. A body parameter may carry a tag ("config(body)").
void add_required(std::vector<std::string>& names, std::string_view name, bool required, bool positional) {
  if (!required || positional) return;
  names.emplace_back(name.substr(0, name.find('(')));
}

void add_described(std::vector<std::string>& names,
                   const std::optional<std::vector<agent::CommandParameter>>& parameters) {
  if (!parameters) return;
  for (const agent::CommandParameter& parameter : *parameters) {
    add_required(names, parameter.name, parameter.required, parameter.location == agent::ParameterLocation::Path);
  }
}

std::vector<std::string> object_storage_required(const std::string& label, std::string_view prefix) {
  std::vector<std::string> names;
  // An object action that parses describes itself from the table of the
  // request parts it fills; the registry's row answers for one that does
  // not. Both count.
  constexpr std::string_view kObjectGroup = "jov-zib object ";
  if (label.starts_with(kObjectGroup)) {
    const std::string_view action = std::string_view(label).substr(kObjectGroup.size());
    if (jovzib::object::find_object_action(action) != nullptr) {
      add_described(names, jovzib::object::object_action_parameters(action));
    }
  }
  const std::optional<agent::CapabilityRow> row = jovzib::registry::capability_row_for_command(label, true, prefix);
  if (!row || !row->parameters) return names;
  for (const agent::CapabilityParameter& parameter : *row->parameters) {
    add_required(names, parameter.name, parameter.required, parameter.location == "path");
  }
  return names;
}

std::vector<std::string> compatibility_required(const std::string& label) {
  std::vector<std::string> names;
  if (std::optional<agent::CommandDescription> schema = zibcli::handler::zib_cli_command_schema(label)) {
    add_described(names, schema->parameters);
  }
  return names;
}

std::vector<std::string> drive_required(const std::string& label, std::string_view prefix) {
  std::vector<std::string> names;
  if (std::optional<agent::CommandDescription> description = kelmor::handler::kelmor_command_table(label, prefix)) {
    add_described(names, description->parameters);
    return names;
  }
  const std::optional<nlohmann::json> record = kelmor::handler::describe_kelmor_utility_command(label, prefix);
  if (!record || !record->contains("parameters")) return names;
  for (const nlohmann::json& parameter : (*record)["parameters"]) {
    add_required(names, parameter.value("name", ""), parameter.value("required", false),
                 parameter.value("location", "") == "path");
  }
  return names;
}

// Whether `line` is the entry of option `--name`: "  -x, --name …" or
// "      --name …", the name followed by a blank, "=", "[" or the line's end.
bool is_entry_of(std::string_view line, std::string_view name) {
  std::size_t at = 0;
  if (line.starts_with("      --")) {
    at = 8;
  } else if (line.size() > 8 && line.starts_with("  -") && line.substr(4, 4) == ", --") {
    at = 8;
  } else {
    return false;
  }
  if (line.substr(at, name.size()) != name) return false;
  const std::size_t after = at + name.size();
  return after == line.size() || line[after] == ' ' || line[after] == '=' || line[after] == '[';
}

// Where the help of a one-line entry ends: before its first bracketed note.
std::size_t help_end(std::string_view line) {
  std::size_t end = line.size();
  for (std::string_view note : {" [env: ", " [default: ", " [possible values: ", " [aliases: "}) {
    end = std::min(end, line.find(note));
  }
  return end;
}

void mark_line(std::string& line, std::size_t at) {
  if (std::string_view(line).substr(0, at).ends_with(platform::cli::kRequiredMark)) return;
  line.insert(at, " " + std::string(platform::cli::kRequiredMark));
}

// Whether the entry at `at` shows a default value: an option that takes
// one when left out is nothing the user must give.
bool has_default(const std::vector<std::string>& lines, std::size_t at) {
  if (lines[at].find(" [default: ") != std::string::npos) return true;
  for (std::size_t i = at + 1; i < lines.size() && (lines[i].empty() || lines[i].starts_with(kTextIndent)); ++i) {
    if (lines[i].starts_with(std::string(kTextIndent) + "[default: ")) return true;
  }
  return false;
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace

std::vector<std::string> described_required_options(const ArgList& list, const agent::ExamplePrefixes& prefixes) {
  const std::optional<CommandSetKind> set = set_at_position(list);
  if (!set || *set == CommandSetKind::Umbrella) return {};
  const std::string label = describe_command_path(list, *set);
  if (label == set_word(*set)) return {};
  switch (*set) {
    case CommandSetKind::ObjectStorage:
      return object_storage_required(label, prefixes.object_storage);
    case CommandSetKind::Compatibility:
      return compatibility_required(label);
    case CommandSetKind::Drive:
      return drive_required(label, prefixes.drive);
    case CommandSetKind::Umbrella:
      break;
  }
  return {};
}

std::string mark_required_options(std::string text, const std::vector<std::string>& names) {
  if (names.empty()) return text;
  std::vector<std::string> lines = split_lines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const bool wanted = std::any_of(names.begin(), names.end(),
                                    [&](const std::string& name) { return is_entry_of(lines[i], name); });
    if (!wanted || has_default(lines, i)) continue;
    // The short form holds the help on the entry's line, two blanks after
    // the option; the long form on the lines below, indented.
    const std::size_t gap = lines[i].find("  ", 8);
    if (gap != std::string::npos) {
      mark_line(lines[i], help_end(lines[i]));
    } else if (i + 1 < lines.size() && lines[i + 1].starts_with(kTextIndent) &&
               lines[i + 1].size() > kTextIndent.size() && lines[i + 1][kTextIndent.size()] != ' ') {
      mark_line(lines[i + 1], lines[i + 1].size());
    } else {
      mark_line(lines[i], lines[i].size());
    }
  }
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i != 0) out += '\n';
    out += lines[i];
  }
  return out;
}

}  // namespace zib::uni
