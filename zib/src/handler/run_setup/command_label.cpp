#include "zib/src/handler/run_setup/command_label.hpp"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "agent/command_set_kind.hpp"
#include "agent/envelope.hpp"
#include "agent/global_args.hpp"
#include "zib/src/registry/command_groups.hpp"
#include "zib/src/registry/command_lookup.hpp"

namespace zib::jovzib::handler {

namespace {

// The compatibility set's commands: the object-storage set's high-level
// commands it runs through these handlers, and the utilities every set has.
constexpr std::string_view kCompatibilityCommands[] = {
    "cp", "mv", "sync", "mkdir", "rm", "ls", "stat", "du", "find", "cat", "put", "presign",
    "capabilities", "api", "config", "completion", "serve", "skill", "doctor"};

bool program_is_object_storage_set(const std::string& program_path) {
  const auto stem = std::filesystem::path(program_path).stem().string();
  return agent::set_for_invocation_name(stem) == agent::CommandSetKind::ObjectStorage;
}

// The index of the first word, or nothing when the arguments hold no place
// where the object-storage set's words begin.
std::optional<std::size_t> first_word_index(std::span<const std::string> args) {
  if (args.empty()) return std::nullopt;
  if (program_is_object_storage_set(args.front())) return 1;
  const auto set_word = std::find(args.begin(), args.end(), kObjectStorageSetWord);
  if (set_word == args.end()) return std::nullopt;
  return static_cast<std::size_t>(set_word - args.begin()) + 1;
}

// The options before the command's words are passed over, with the value
// of those that take one; the words end at the first option after them.
std::vector<std::string> command_words(std::span<const std::string> args, std::size_t first) {
  std::size_t i = first;
  while (i < args.size() && args[i].starts_with('-')) {
    i += agent::option_takes_value(args[i]) ? 2 : 1;
  }
  std::vector<std::string> words;
  for (; i < args.size(); ++i) {
    if (args[i].starts_with('-')) break;
    words.push_back(args[i]);
  }
  return words;
}

std::string label_of(const std::vector<std::string>& words, std::size_t count) {
  std::string label(kObjectStorageSetWord);
  for (std::size_t i = 0; i < count; ++i) {
    label += ' ';
    label += words[i];
  }
  return label;
}

bool registry_knows(const std::string& candidate, const std::string& first_word) {
  if (registry::has_capability_row(candidate)) return true;
  if (registry::find_command_tree_entry(candidate)) return true;
  const auto group = registry::find_command_group(first_word);
  return group && group->command == candidate;
}

}  // namespace

std::string derive_command_label(std::span<const std::string> process_args) {
  const auto first = first_word_index(process_args);
  if (!first) return std::string(kObjectStorageSetWord);
  auto words = command_words(process_args, *first);
  if (words.empty()) return std::string(kObjectStorageSetWord);
  // A command typed through an old spelling is labelled by its name.
  words.front() = std::string(registry::canonical_group_word(words.front()));

  for (std::size_t count = words.size(); count >= 1; --count) {
    // A label never ends in an empty word: the registry would read
    // "{set word} cp " as "{set word} cp" and hand back the blank with it.
    if (words[count - 1].empty()) continue;
    auto candidate = label_of(words, count);
    if (registry_knows(candidate, words.front())) return candidate;
  }
  return label_of(words, words.size());
}

std::string display_command_label(std::string_view label, agent::CommandSetKind set) {
  return agent::command_label_for_binary(set == agent::CommandSetKind::Compatibility, label);
}

std::string current_display_command(const agent::RunContext& run, std::string_view label) {
  return display_command_label(label, run.set);
}

std::string set_command(const agent::RunContext& run, std::string_view words) {
  return current_display_command(run, registry_command(words));
}

bool set_has_command(const agent::RunContext& run, std::string_view words) {
  if (run.set != agent::CommandSetKind::Compatibility) return true;
  const std::string_view first = words.substr(0, words.find(' '));
  return std::find(std::begin(kCompatibilityCommands), std::end(kCompatibilityCommands), first) !=
         std::end(kCompatibilityCommands);
}

std::optional<std::string> registry_command_in_set(const agent::RunContext& run,
                                                   std::string_view registry_command) {
  const std::string_view words = command_words(registry_command);
  if (!is_registry_command(registry_command)) return std::string(registry_command);
  if (!set_has_command(run, words)) return std::nullopt;
  return set_command(run, words);
}

}  // namespace zib::jovzib::handler
