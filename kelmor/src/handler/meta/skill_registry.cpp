/*
 * Derives skill records from the command catalog and turns them into JSON. The registry walks the
 * catalog in order and skill_of fills one record per entry, taking the user-facing texts from the
 * displayed command and the domain from the catalog path. The domain rule looks a path up in the
 * catalog first and falls back to its words, so it also answers for paths the catalog does not
 * hold.
 */
#include "kelmor/src/handler/meta/skill_registry.hpp"

#include <algorithm>
#include <optional>

#include "kelmor/src/handler/output/display_command.hpp"
#include "kelmor/src/handler/model/catalog.hpp"
#include "kelmor/src/handler/model/example_prefix.hpp"
#include "kelmor/src/handler/model/mcp_input_schema.hpp"
#include "platform/unicode/utf8.hpp"

namespace zib::kelmor::handler {
namespace {

// These are the Unicode white space characters, including the tab to carriage return range. The
// zero width space U+200B lies just outside the 0x2000 to 0x200A range and does not split words.
bool is_white(char32_t c) {
  return c == U' ' || (c >= U'\t' && c <= U'\r') || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

// The words of `text` split at runs of (Unicode) white space.
std::vector<std::string_view> split_words(std::string_view text) {
  // The views point into `text`, so they are valid only as long as its storage is. In "jov-kelmor
  // cp" the first blank, at 10, closes the word that began at 0; the second finds no open word and
  // adds nothing; the last word opens at 12 and is added after the loop.
  std::vector<std::string_view> words;
  std::size_t start = std::string_view::npos;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t next = pos;
    std::optional<char32_t> decoded = platform::decode_utf8_scalar(text, next);
    // A byte that does not decode counts as one non-blank character. Moving on by at least one
    // byte is what guarantees that the loop ends.
    if (!decoded || next == pos) next = pos + 1;
    if (decoded && is_white(*decoded)) {
      if (start != std::string_view::npos) words.push_back(text.substr(start, pos - start));
      start = std::string_view::npos;
    } else if (start == std::string_view::npos) {
      start = pos;
    }
    pos = next;
  }
  if (start != std::string_view::npos) words.push_back(text.substr(start));
  return words;
}

KelmorSkill skill_of(const agent::CommandModelEntry& entry, std::string_view prefix) {
  KelmorSkill skill;
  skill.command = display_command(entry.command);
  skill.catalog_command = std::string(entry.command);
  // The name comes from the displayed command, not the catalog path, and is reused below as the
  // MCP tool name, so the two stay equal.
  skill.name = kelmor_tool_name_form(skill.command);
  skill.domain = std::string(kelmor_skill_domain(entry.command));
  skill.description = std::string(entry.description);
  skill.risk_level = std::string(agent::risk_level_name(entry.risk_level));
  for (std::string_view example : entry.examples) {
    skill.examples.push_back(rewrite_kelmor_example(example, prefix));
  }
  skill.usage.mcp_tool_name = skill.name;
  skill.usage.mcp_server = public_kelmor_command("jov-kelmor serve --mcp", prefix);
  skill.input_schema = kelmor_mcp_input_schema(entry);
  return skill;
}

}  // namespace

// The mapping cannot be undone: "a-b" and "a b" both become "a_b". "jov-kelmor cp" becomes
// "jov_kelmor_cp".
std::string kelmor_tool_name_form(std::string_view text) {
  std::string out(text);
  std::replace(out.begin(), out.end(), ' ', '_');
  std::replace(out.begin(), out.end(), '-', '_');
  return out;
}

std::string_view kelmor_skill_domain(std::string_view command_path) {
  const agent::CommandModelEntry* entry = find_kelmor_catalog_entry(command_path);
  // The layer decides before any word is looked at. The returned views refer to string literals,
  // so they outlive the argument.
  if (entry && entry->layer == kKelmorHighLevelLayer) return "kelmor-transfer";
  std::vector<std::string_view> words = split_words(command_path);
  // The second word is the command after the set name: "jov-kelmor doctor" yields "doctor". A
  // shorter path is compared whole, so a bare "doctor" gives the same domain.
  std::string_view word = words.size() >= 2 ? words[1] : command_path;
  if (word == "capabilities" || word == "doctor") return "kelmor-admin";
  return "kelmor-shared";
}

std::vector<std::string> kelmor_skill_domains() {
  std::vector<std::string> domains;
  for (const agent::CommandModelEntry& entry : kelmor_command_catalog()) {
    domains.emplace_back(kelmor_skill_domain(entry.command));
  }
  std::sort(domains.begin(), domains.end());
  // std::unique removes only neighbouring duplicates, so the sort has to come first.
  domains.erase(std::unique(domains.begin(), domains.end()), domains.end());
  return domains;
}

std::vector<KelmorSkill> kelmor_skill_registry(std::string_view prefix) {
  std::vector<KelmorSkill> skills;
  for (const agent::CommandModelEntry& entry : kelmor_command_catalog()) skills.push_back(skill_of(entry, prefix));
  return skills;
}

nlohmann::json serialize_kelmor_skill(const KelmorSkill& skill) {
  const SkillUsage& usage = skill.usage;
  // The JSON object type sorts its keys by name, so the order written here does not set the order
  // of the output.
  return nlohmann::json{
      {"schema_version", skill.schema_version},
      {"name", skill.name},
      {"domain", skill.domain},
      {"command", skill.command},
      {"description", skill.description},
      {"risk_level", skill.risk_level},
      {"input_schema", skill.input_schema},
      {"examples", skill.examples},
      {"usage",
       {{"format", usage.format},
        {"source", usage.source},
        {"mcp_tool_name", usage.mcp_tool_name},
        {"mcp_server", usage.mcp_server},
        {"serve_reads_exported_files", usage.serve_reads_exported_files},
        {"exported_file_use", usage.exported_file_use},
        {"default_mcp_call", usage.default_mcp_call}}},
  };
}

}  // namespace zib::kelmor::handler
