#include "zib/src/registry/command_tree.hpp"

#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "agent/global_args.hpp"
#include "mcp/option_types.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/text/whitespace.hpp"
#include "platform/unicode/utf8.hpp"
#include "zib/src/cli/zib_command.hpp"
#include "zib/src/registry/command_groups.hpp"

namespace zib::jovzib::registry {
namespace {

constexpr std::string_view kTreeSetWord = agent::kObjectStorageWord;

CommandTreeArg tree_arg(const platform::cli::ArgDef& arg) {
  CommandTreeArg out;
  out.name = arg.id();
  out.description = arg.help();
  if (!arg.long_name().empty()) out.long_name = arg.long_name();
  out.short_name = arg.short_name();
  out.required = arg.is_required();
  out.positional = arg.is_positional();
  out.takes_value = arg.takes_value();
  return out;
}

CommandTreeEntry tree_entry(const platform::cli::CommandDef& def, const std::string& parent) {
  CommandTreeEntry entry;
  entry.name = def.name();
  entry.command = parent + " " + def.name();
  entry.description = def.about();
  entry.supports_help = true;
  entry.supports_describe = true;
  entry.implemented = true;
  if (parent == kTreeSetWord) {
    if (auto row = find_command_group(entry.name)) {
      entry.layer = std::string(command_layer_name(row->layer));
      entry.category = row->category;
      entry.supports_describe = row->supports_describe;
      entry.implemented = row->implemented;
      if (entry.description.empty()) entry.description = row->description;
    }
  }
  for (const platform::cli::ArgDef& arg : def.args()) entry.parameters.push_back(tree_arg(arg));
  for (const platform::cli::CommandDef& sub : def.subcommands()) {
    entry.subcommands.push_back(tree_entry(sub, entry.command));
  }
  return entry;
}

void flatten(const CommandTreeEntry& entry, std::vector<CommandTreeEntry>& out) {
  out.push_back(entry);
  for (const CommandTreeEntry& sub : entry.subcommands) flatten(sub, out);
}

}  // namespace

std::vector<std::string> command_path_words(std::string_view text) {
  std::vector<std::string> words;
  std::string current;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t next = at;
    std::optional<char32_t> scalar = platform::decode_utf8_scalar(text, next);
    const std::size_t length = scalar ? next - at : 1;
    if (scalar && platform::is_unicode_whitespace(*scalar)) {
      if (!current.empty()) words.push_back(std::move(current));
      current.clear();
    } else {
      current.append(text.substr(at, length));
    }
    at += length;
  }
  if (!current.empty()) words.push_back(std::move(current));
  return words;
}

std::string normalize_command_path(std::string_view text) {
  std::vector<std::string> words = command_path_words(text);
  if (words.size() >= 2 && words[0] == kTreeSetWord && words[1] == "storgeclass") {
    words[1] = "storageclass";
  }
  std::string out;
  for (const std::string& word : words) {
    if (!out.empty()) out += ' ';
    out += word;
  }
  return out;
}

namespace {

// The tree is a function of the command definitions compiled in, so it is
// built once per process; lookups go through an index of the normalised
// commands instead of a walk that rebuilt the tree for every question.
struct CommandTree {
  platform::cli::CommandDef definition{std::string(kTreeSetWord)};
  std::vector<CommandTreeEntry> entries;
  std::unordered_map<std::string, std::size_t> first_by_command;
};

// The set's command line as its parser defines it, global options
// included: every command, or with `word` naming one, that command alone.
platform::cli::CommandDef parser_definition(std::optional<std::string_view> word) {
  platform::cli::CommandDef definition{std::string(kTreeSetWord)};
  agent::global_args_augment(definition);
  cli::augment_zib_commands_reached_by(definition, word);
  return definition;
}

CommandTree tree_of(platform::cli::CommandDef definition) {
  CommandTree built;
  built.definition = std::move(definition);
  for (const platform::cli::CommandDef& def : built.definition.subcommands()) {
    flatten(tree_entry(def, std::string(kTreeSetWord)), built.entries);
  }
  for (std::size_t at = 0; at < built.entries.size(); ++at) {
    built.first_by_command.try_emplace(normalize_command_path(built.entries[at].command), at);
  }
  return built;
}

// Set once the whole tree exists: from then on it answers every question.
std::atomic<bool> whole_tree_built{false};

const CommandTree& whole_tree() {
  static const CommandTree tree = tree_of(parser_definition(std::nullopt));
  whole_tree_built.store(true, std::memory_order_release);
  return tree;
}

// The tree of the one command a path's second word names, each built on
// first use: a question about one command (a describe, a label) costs that
// command's definitions, not the whole set's. A path naming no command of
// the set, and every path once the whole tree was built (a listing of all
// commands asks about each), is answered from the whole tree.
const CommandTree& tree_for(std::string_view normalized_path) {
  if (whole_tree_built.load(std::memory_order_acquire)) return whole_tree();
  const std::vector<std::string> words = command_path_words(normalized_path);
  if (words.size() < 2 || words[0] != kTreeSetWord || !is_zib_command_name(words[1])) return whole_tree();
  static std::mutex guard;
  static std::unordered_map<std::string, std::unique_ptr<const CommandTree>> by_word;
  const std::lock_guard lock(guard);
  std::unique_ptr<const CommandTree>& tree = by_word[words[1]];
  if (!tree) tree = std::make_unique<const CommandTree>(tree_of(parser_definition(words[1])));
  return *tree;
}

}  // namespace

std::vector<CommandTreeEntry> command_tree_entries() { return whole_tree().entries; }

std::string_view command_parameter_type(std::string_view command, std::string_view name) {
  const std::string path = normalize_command_path(command);
  return mcp::parameter_json_type(tree_for(path).definition, path, name);
}

std::optional<CommandTreeEntry> find_command_tree_entry(std::string_view command) {
  const std::string path = normalize_command_path(command);
  const CommandTree& tree = tree_for(path);
  const auto found = tree.first_by_command.find(path);
  if (found == tree.first_by_command.end()) return std::nullopt;
  return tree.entries[found->second];
}

}  // namespace zib::jovzib::registry
