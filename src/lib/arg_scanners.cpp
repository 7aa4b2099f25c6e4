/*
 * Reads a raw argument list without a full parse, to find out which command was meant and which
 * global options were given. One path skips options and their values to collect the command words
 * and joins them into a label, checked against the registry for object storage. The other fills a
 * GlobalArgs by walking the list once, where helpers move the shared index past any value they
 * consume. Missing values and unknown elements are passed over without an error.
 */
#include "lib/arg_scanners.hpp"

#include <algorithm>
#include <array>
#include <functional>

#include "lib/entry.hpp"
#include "platform/text/join.hpp"
#include "zib/src/registry/command_lookup.hpp"

namespace zib::uni {
namespace {

using SetOption = std::function<void(agent::GlobalArgs&, std::optional<std::string>)>;

// Options whose value is the next element; the field becomes empty when the
// option is the last element.
const std::vector<std::pair<std::vector<std::string_view>, SetOption>>& optional_text_options() {
  using agent::GlobalArgs;
  // Built once on first use and kept for the life of the program, so pointers to its setters stay
  // valid.
  static const std::vector<std::pair<std::vector<std::string_view>, SetOption>> options = {
      {{"-r", "--region"}, [](GlobalArgs& g, auto v) { g.region = std::move(v); }},
      {{"-e", "--endpoint"}, [](GlobalArgs& g, auto v) { g.endpoint = std::move(v); }},
      {{"--psm"}, [](GlobalArgs& g, auto v) { g.psm = std::move(v); }},
      {{"--idc"}, [](GlobalArgs& g, auto v) { g.idc = std::move(v); }},
      {{"--cluster"}, [](GlobalArgs& g, auto v) { g.cluster = std::move(v); }},
      {{"--addr-family", "--addr_family"},
       [](GlobalArgs& g, auto v) { g.addr_family = std::move(v); }},
      {{"--control-endpoint"}, [](GlobalArgs& g, auto v) { g.control_endpoint = std::move(v); }},
      {{"--account-id"}, [](GlobalArgs& g, auto v) { g.account_id = std::move(v); }},
      {{"--query"}, [](GlobalArgs& g, auto v) { g.query = std::move(v); }},
      {{"--confirm"}, [](GlobalArgs& g, auto v) { g.confirm = std::move(v); }},
      {{"--trace-dir"}, [](GlobalArgs& g, auto v) { g.trace_dir = std::move(v); }},
  };
  return options;
}

const SetOption* find_optional_text_option(std::string_view element) {
  for (const auto& [names, setter] : optional_text_options()) {
    if (std::find(names.begin(), names.end(), element) != names.end()) return &setter;
  }
  return nullptr;
}

// Reads the value options that keep their field when no value follows.
// Returns true when `element` was one of them (the value then consumed).
bool read_required_value_option(agent::GlobalArgs& args, const ArgList& list, std::size_t& i) {
  // The reference stays on the option even after the index moves on to its value.
  const std::string& element = list[i];
  bool has_next = i + 1 < list.size();
  if (element == "-o" || element == "--output") {
    // The index ends on the value, and the caller's loop increment then steps past it.
    if (has_next) args.output = agent::parse_output_format(list[++i]);
    return true;
  }
  if (element == "-P" || element == "--profile") {
    if (has_next) args.profile = list[++i];
    return true;
  }
  if (element == "--config-path") {
    if (has_next) args.config_path = std::filesystem::path(list[++i]);
    return true;
  }
  if (element == "--trace-redact") {
    if (has_next) args.trace_redact = list[++i];
    return true;
  }
  return false;
}

void read_no_color(agent::GlobalArgs& args, const ArgList& list, std::size_t& i) {
  // The flag alone means no color; a following word counts as its value only if it is a known on
  // or off word. "--no-color off" clears the field and consumes both, while in "--no-color ls" the
  // word ls is left alone.
  args.no_color = true;
  if (i + 1 >= list.size()) return;
  const std::string& next = list[i + 1];
  if (next == "on" || next == "true" || next == "1") {
    ++i;
  } else if (next == "off" || next == "false" || next == "0") {
    args.no_color = false;
    ++i;
  }
}

// The object-storage command registry knows the label as a command, a node
// of the command tree, or the full command of the group `first_word`.
bool is_known_object_storage_label(const std::string& candidate, const std::string& first_word) {
  if (jovzib::registry::has_capability_row(candidate)) return true;
  if (jovzib::registry::find_command_tree_entry(candidate)) return true;
  auto group = jovzib::registry::find_command_group(first_word);
  return group && group->command == candidate;
}

}  // namespace

bool has_word(const ArgList& list, std::string_view word) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

std::optional<CommandSetKind> set_at_position(const ArgList& list) {
  // The first element is the program's own name, so a command set can only stand at index 1.
  if (list.size() < 2) return std::nullopt;
  return set_for_word(list[1]);
}

bool takes_value(std::string_view element) { return agent::option_takes_value(element); }

std::vector<std::string> positional_words(const ArgList& list, std::size_t start) {
  std::vector<std::string> words;
  for (std::size_t i = start; i < list.size(); ++i) {
    const std::string& element = list[i];
    if (!element.empty() && element.front() == '-') {
      // The value is skipped together with its option, so it is not mistaken for a command word;
      // an option at the very end has nothing to skip.
      if (takes_value(element) && i + 1 < list.size()) ++i;
      continue;
    }
    words.push_back(element);
  }
  return words;
}

std::string describe_command_path(const ArgList& list, CommandSetKind set) {
  std::string word(set_word(set));
  // The search starts after the program name, which could equal the set's word. An empty list has
  // no such element, so the offset must be zero there.
  auto found = std::find(list.begin() + (list.empty() ? 0 : 1), list.end(), word);
  // If the set's word does not occur, it serves as the whole label.
  if (found == list.end()) return word;
  std::size_t after = static_cast<std::size_t>(found - list.begin()) + 1;
  // The label's words: the set's word, then the command words.
  std::vector<std::string> words = positional_words(list, after);
  words.insert(words.begin(), word);
  if (set == CommandSetKind::ObjectStorage) {
    // Tries the longest label first and drops one word at a time, so trailing operands fall away.
    // With words "w a b" it tries "w a b", then "w a". Stopping at two keeps words[1] valid; if
    // nothing matches, all words are joined below.
    for (std::size_t k = words.size(); k >= 2; --k) {
      std::string candidate =
          platform::join(std::vector<std::string>(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(k)), " ");
      if (is_known_object_storage_label(candidate, words[1])) return candidate;
    }
  }
  // The compatibility set's catalog is not built yet, so its labels are
  // its word and all command words, like the drive set's.
  return platform::join(words, " ");
}

std::string invocation_command_path(const ArgList& list) {
  if (std::optional<CommandSetKind> set = set_at_position(list)) {
    return describe_command_path(list, *set);
  }
  // No command set was recognised, so the umbrella name takes the program name's place and the
  // words after it follow.
  std::vector<std::string> words = positional_words(list, 1);
  words.insert(words.begin(), std::string(kUmbrellaName));
  return platform::join(words, " ");
}

agent::GlobalArgs lenient_global_args(const ArgList& list) {
  agent::GlobalArgs args = agent::global_args_default();
  // These switches take no value, so their position does not matter and a search of the whole list
  // is enough.
  args.describe = has_word(list, "--describe");
  args.dry_run = has_word(list, "--dry-run");
  args.yes = has_word(list, "--yes") || has_word(list, "-y");
  args.verbose = has_word(list, "--verbose") || has_word(list, "-v");
  args.quiet = has_word(list, "--quiet") || has_word(list, "-q");
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string& element = list[i];
    if (read_required_value_option(args, list, i)) continue;
    if (const SetOption* setter = find_optional_text_option(element)) {
      std::optional<std::string> value;
      // As the last element the option has no value, and the setter then clears the field. If an
      // option is repeated, the later one wins.
      if (i + 1 < list.size()) value = list[++i];
      (*setter)(args, std::move(value));
      continue;
    }
    if (element == "--no-color") read_no_color(args, list, i);
  }
  return args;
}

}  // namespace zib::uni
