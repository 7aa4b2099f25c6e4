/*
 * Builds one table of command groups from the high-level, low-level and utility definitions and
 * answers lookups from it. The table is made on first use and then shared by each lookup, so
 * names, categories and order agree among them. Lookups that accept user text first pass it
 * through canonical_group_word. Separate helpers rewrite the program word of commands and examples
 * to the prefix the caller wants shown.
 */
#include "zib/src/registry/command_groups.hpp"

#include <vector>

#include <nlohmann/json.hpp>

#include "zib/src/cli/high_level_texts.hpp"
#include "zib/src/cli/low_level/low_level_table.hpp"
#include "zib/src/cli/utility_command_texts.hpp"
#include "zib/src/registry/command_tree.hpp"
#include "zib/src/registry/registry_command.hpp"

namespace zib::jovzib::registry {
namespace {

// The category of a low-level group's family.
std::string_view family_category(cli::LowLevelFamily family) {
  // There is no default case, so a compiler can warn when a new family is left out; the return
  // after the switch covers values outside the enum.
  switch (family) {
    case cli::LowLevelFamily::Object:
    case cli::LowLevelFamily::Bucket:
    case cli::LowLevelFamily::Multipart:
    case cli::LowLevelFamily::Turbo:
      return "core";
    case cli::LowLevelFamily::BucketConfig:
      return "bucket_config";
    case cli::LowLevelFamily::Advanced:
      return "advanced";
  }
  return "core";
}

// The table, in the set's command order: the high-level commands, the
// low-level groups and the utilities, each row read from its command's entry.
std::vector<CommandGroupRow> make_rows() {
  // The order of the three loops is the order of the listing, and it also decides lookups:
  // find_command_group returns the first row that matches.
  std::vector<CommandGroupRow> rows;
  for (const cli::HighLevelTexts& texts : cli::kHighLevelTexts) {
    rows.push_back({texts.word, "high_level", texts.listing, CommandLayer::HighLevel});
  }
  for (const cli::GroupRow& group : cli::low_level_groups()) {
    rows.push_back({group.name, family_category(group.family), cli::group_listing(group), CommandLayer::LowLevel});
  }
  for (const cli::UtilityCommandTexts& texts : cli::kUtilityCommandTexts) {
    rows.push_back({texts.word, "utilities", texts.top_level_line(), CommandLayer::Meta});
  }
  return rows;
}

const std::vector<CommandGroupRow>& rows_of_table() {
  // Built once, on the first call, and never changed afterwards, so the spans that
  // command_group_rows hands out stay valid.
  static const std::vector<CommandGroupRow> rows = make_rows();
  return rows;
}



// `from` must not be empty, because an empty text is found at every position and the loop would
// not end.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
  std::size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    // Moves past the inserted text, so a `to` that contains `from` is not replaced again without
    // end.
    at += to.size();
  }
}

// Copies the row into a group that owns its strings. The help, describe and implemented flags are
// not set here and keep the defaults of CommandTreeGroup.
CommandTreeGroup group_of(const CommandGroupRow& row) {
  CommandTreeGroup group;
  group.name = std::string(row.name);
  group.command = registry_command(row.name);
  group.category = std::string(row.category);
  group.description = std::string(row.description);
  group.layer = row.layer;
  return group;
}

}  // namespace

// Compares the name as given, without canonical_group_word, and does not accept the full command
// form that find_command_group takes.
bool is_zib_command_name(std::string_view name) {
  for (const CommandGroupRow& row : command_group_rows()) {
    if (row.name == name) return true;
  }
  return false;
}

// Text that is not the misspelling comes back as the same view, so the result lives only as long
// as the caller's buffer.
std::string_view canonical_group_word(std::string_view text) {
  if (text == "storgeclass") return "storageclass";
  // Static, because the returned view points into kCanonical and must outlive the call.
  static constexpr RegistryCommandLabel kMisspelled{"storgeclass"};
  static constexpr RegistryCommandLabel kCanonical{"storageclass"};
  if (text == kMisspelled) return kCanonical;
  return text;
}

std::string_view command_layer_name(CommandLayer layer) {
  switch (layer) {
    case CommandLayer::HighLevel:
      return "high_level";
    case CommandLayer::LowLevel:
      return "low_level";
    case CommandLayer::Meta:
      return "meta";
  }
  return "meta";
}

std::span<const CommandGroupRow> command_group_rows() { return rows_of_table(); }

// Takes either the bare group word or the group's full registry command, and returns a copy that
// the caller may change.
std::optional<CommandTreeGroup> find_command_group(std::string_view text) {
  text = canonical_group_word(text);
  for (const CommandGroupRow& row : command_group_rows()) {
    if (row.name == text || registry_command(row.name) == text) return group_of(row);
  }
  return std::nullopt;
}

bool is_known_group_or_category(std::string_view text) {
  text = canonical_group_word(text);
  for (const CommandGroupRow& row : command_group_rows()) {
    // Unlike find_command_group, this also accepts a category such as "core" or "bucket_config",
    // which names several groups at once and so has no single row to return.
    if (row.name == text || row.category == text || registry_command(row.name) == text) return true;
  }
  return false;
}

std::string skill_domain_for_command(std::string_view command) {
  const std::vector<std::string> words = command_path_words(command);
  if (words.empty()) return "zib-shared";
  // With several words the first is taken to be the program word: "jov-zib object upload" is
  // looked up by "object". A single word is looked up as the group itself.
  const std::string& group_word = words.size() == 1 ? words[0] : words[1];
  const std::optional<CommandTreeGroup> group = find_command_group(group_word);
  if (!group) return "zib-shared";
  if (group->category == "high_level") return "zib-transfer";
  if (group->category == "core") return "zib-bucket";
  if (group->category == "bucket_config") return "zib-bucket-config";
  if (group->category == "advanced") return "zib-control";
  // The remaining category is "utilities", whose groups are told apart by name; those not named
  // here share the default domain.
  if (group->name == "doctor" || group->name == "capabilities") return "zib-admin";
  return "zib-shared";
}

std::string public_zib_command(std::string_view command, std::string_view prefix) {
  // Each lead ends in a space, so "jov-zib " does not match "jov-zib-cli object", and a program
  // word with nothing after it is returned unchanged.
  for (std::string_view lead : {"jov-zib ", "jov-zib-cli ", "jov-storage-uni-cli jov-zib "}) {
    if (command.starts_with(lead)) {
      return std::string(prefix) + " " + std::string(command.substr(lead.size()));
    }
  }
  return std::string(command);
}

std::string public_example_text(std::string_view example, std::string_view prefix) {
  const std::string shown = std::string(prefix) + " ";
  std::string text(example);
  // A plain "jov-zib " is replaced only after a pipe or, in the last step, at the start, so the
  // same word inside an argument stays. With prefix "zib", "jov-zib a | jov-zib b" first becomes
  // "jov-zib a | zib b" and then "zib a | zib b".
  replace_all(text, " | jov-zib ", " | " + shown);
  replace_all(text, "jov-zib-cli ", shown);
  replace_all(text, "jov-storage-uni-cli jov-zib ", shown);
  return public_zib_command(text, prefix);
}

// Lists the groups in table order, each through group_of, so a group reads the same here as from
// find_command_group.
nlohmann::json describe_root_command() {
  nlohmann::json groups = nlohmann::json::array();
  for (const CommandGroupRow& row : command_group_rows()) {
    CommandTreeGroup group = group_of(row);
    groups.push_back({{"name", group.name},
                      {"command", group.command},
                      {"layer", command_layer_name(group.layer)},
                      {"category", group.category},
                      {"description", group.description},
                      {"supports_help", group.supports_help},
                      {"supports_describe", group.supports_describe},
                      {"implemented", group.implemented}});
  }
  return {{"command", agent::kObjectStorageWord},
          {"kind", "tool"},
          {"layer", "tool"},
          {"description", "ZIB Object Storage CLI"},
          {"supports_help", true},
          {"supports_describe", true},
          {"groups", std::move(groups)}};
}

}  // namespace zib::jovzib::registry
