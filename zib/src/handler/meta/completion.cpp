#include "zib/src/handler/meta/completion.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "handler_common/ascii_case.hpp"
#include "handler_common/completion_script.hpp"
#include "zib/src/registry/command_groups.hpp"
#include "zib/src/registry/command_tree.hpp"

namespace zib::jovzib::handler {
namespace {

using handler_common::ascii_lower;
void add_node_names(const registry::CommandTreeEntry& node, std::vector<std::string>& words) {
  if (!node.name.empty()) words.push_back(node.name);
  for (const registry::CommandTreeEntry& child : node.subcommands) add_node_names(child, words);
}

const handler_common::CompletionScriptShape& zib_shape() {
  static const handler_common::CompletionScriptShape shape{
      "jov-zib",
      "_zib_complete",
      {"--profile", "--region", "--endpoint", "--control-endpoint", "--output", "--query",
       "--dry-run", "--describe", "--yes", "--confirm", "--no-color", "--verbose", "--quiet",
       "--help", "--version"},
      /*final_line_break=*/true};
  return shape;
}

}  // namespace

std::vector<std::string> zib_completion_words() {
  std::vector<std::string> words;
  for (const registry::CommandGroupRow& row : registry::command_group_rows()) {
    words.emplace_back(row.name);
  }
  for (const registry::CommandTreeEntry& node : registry::command_tree_entries()) {
    add_node_names(node, words);
  }
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  return words;
}

platform::Expected<CompletionOutput, agent::CliError> generate_completion_script(
    std::string_view shell) {
  const std::string name = ascii_lower(shell);
  std::vector<std::string> words = zib_completion_words();
  auto script = handler_common::generate_completion_script(zib_shape(), name, words);
  if (!script) return platform::Unexpected(std::move(script.error()));
  return CompletionOutput{name, std::move(*script), words.size()};
}

nlohmann::json to_json(const CompletionOutput& output) {
  return {{"shell", output.shell},
          {"script", output.script},
          {"command_count", output.command_count}};
}

std::vector<std::string> fish_compat_completion_lines(const std::vector<std::string>& words) {
  std::vector<std::string> lines;
  for (const std::string& word : words) {
    lines.push_back("complete -c zib -f -a " + word);
    lines.push_back("complete -c zib-cli -f -a " + word);
    lines.push_back("complete -c jov-storage-uni-cli -n '__fish_seen_subcommand_from zib' -f -a " +
                    word);
  }
  return lines;
}

}  // namespace zib::jovzib::handler
