#include "zib/src/registry/command_groups.hpp"

#include <vector>

#include <nlohmann/json.hpp>

#include "zib/src/cli/high_level_texts.hpp"
#include "zib/src/registry/command_tree.hpp"

namespace zib::jovzib::registry {
namespace {

constexpr std::string_view kSetWord = "jov-zib";

constexpr CommandLayer kHigh = CommandLayer::HighLevel;
constexpr CommandLayer kLow = CommandLayer::LowLevel;
constexpr CommandLayer kMeta = CommandLayer::Meta;

constexpr CommandGroupRow kRows[] = {
    {"cp", "high_level", cli::high_level_texts("cp").listing, kHigh},
    {"mv", "high_level", cli::high_level_texts("mv").listing, kHigh},
    {"sync", "high_level", cli::high_level_texts("sync").listing, kHigh},
    {"mb", "high_level", cli::high_level_texts("mb").listing, kHigh},
    {"rb", "high_level", cli::high_level_texts("rb").listing, kHigh},
    {"mkdir", "high_level", cli::high_level_texts("mkdir").listing, kHigh},
    {"rm", "high_level", cli::high_level_texts("rm").listing, kHigh},
    {"ls", "high_level", cli::high_level_texts("ls").listing, kHigh},
    {"stat", "high_level", cli::high_level_texts("stat").listing, kHigh},
    {"du", "high_level", cli::high_level_texts("du").listing, kHigh},
    {"find", "high_level", cli::high_level_texts("find").listing, kHigh},
    {"cat", "high_level", cli::high_level_texts("cat").listing, kHigh},
    {"put", "high_level", cli::high_level_texts("put").listing, kHigh},
    {"presign", "high_level", cli::high_level_texts("presign").listing, kHigh},
    {"restore", "high_level", cli::high_level_texts("restore").listing, kHigh},
    {"bucket", "core", "Bucket Core APIs", kLow},
    {"object", "core", "Object Core APIs", kLow},
    {"multipart", "core", "Multipart Core APIs", kLow},
    {"turbo", "core", "Turbo append upload APIs", kLow},
    {"quota", "bucket_config", "Bucket storage quota", kLow},
    {"policy", "bucket_config", "Bucket policy management", kLow},
    {"lifecycle", "bucket_config", "Lifecycle rule management", kLow},
    {"storageclass", "bucket_config", "Bucket default storage class", kLow},
    {"cors", "bucket_config", "Bucket CORS configuration", kLow},
    {"versioning", "bucket_config", "Bucket versioning configuration", kLow},
    {"replication", "bucket_config", "Cross-region replication", kLow},
    {"encryption", "bucket_config", "Bucket encryption configuration", kLow},
    {"custom-domain", "bucket_config", "Custom domain binding", kLow},
    {"notification", "bucket_config", "Event notification configuration", kLow},
    {"website", "bucket_config", "Static website hosting", kLow},
    {"mirror", "bucket_config", "Mirror back-to-source rules", kLow},
    {"inventory", "bucket_config", "Bucket inventory configuration", kLow},
    {"tagging", "bucket_config", "Bucket tagging management", kLow},
    {"acl", "bucket_config", "Bucket ACL management", kLow},
    {"rename", "bucket_config", "Bucket RenameObject configuration", kLow},
    {"real-time-log", "bucket_config", "Real-time log analysis", kLow},
    {"access-monitor", "bucket_config", "Access monitoring configuration", kLow},
    {"worm", "bucket_config", "WORM / object lock configuration", kLow},
    {"trash", "bucket_config", "Bucket trash configuration", kLow},
    {"payment", "bucket_config", "Requester pays configuration", kLow},
    {"logging", "bucket_config", "Access log storage configuration", kLow},
    {"intelligent-tiering", "bucket_config", "Intelligent tiering configuration", kLow},
    {"transfer-acceleration", "bucket_config", "Transfer acceleration configuration", kLow},
    {"cdn-notification", "bucket_config", "CDN notification configuration", kLow},
    {"https-config", "bucket_config", "HTTPS/TLS configuration", kLow},
    {"pay-by-traffic", "bucket_config", "Pay-by-traffic configuration", kLow},
    {"max-age", "bucket_config", "Max-age cache configuration", kLow},
    {"redundancy-transition", "bucket_config", "Data redundancy transition", kLow},
    {"data-process", "advanced", "Advanced data processing APIs", kLow},
    {"object-set", "advanced", "Advanced object set APIs", kLow},
    {"accelerator", "advanced", "Advanced accelerator control APIs", kLow},
    {"mrap", "advanced", "Multi-region access point APIs", kLow},
    {"ap", "advanced", "Access point APIs", kLow},
    {"cap", "advanced", "Converged access point APIs", kLow},
    {"dataset", "advanced", "Intelligent retrieval dataset APIs", kLow},
    {"control", "advanced", "Advanced control APIs", kLow},
    {"capabilities", "utilities", "Discover CLI capabilities", kMeta},
    {"api", "utilities", "Inspect API metadata", kMeta},
    {"config", "utilities", "Configuration management", kMeta},
    {"completion", "utilities", "Generate shell completion", kMeta},
    {"serve", "utilities", "Start MCP server", kMeta},
    {"skill", "utilities", "Manage/export skill metadata", kMeta},
    {"doctor", "utilities", "Environment diagnostics", kMeta},
};

std::string full_command(std::string_view name) {
  return std::string(kSetWord) + " " + std::string(name);
}


void replace_all(std::string& text, std::string_view from, std::string_view to) {
  std::size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
}

CommandTreeGroup group_of(const CommandGroupRow& row) {
  CommandTreeGroup group;
  group.name = std::string(row.name);
  group.command = full_command(row.name);
  group.category = std::string(row.category);
  group.description = std::string(row.description);
  group.layer = row.layer;
  return group;
}

}  // namespace

bool is_zib_command_name(std::string_view name) {
  for (const CommandGroupRow& row : command_group_rows()) {
    if (row.name == name) return true;
  }
  return false;
}

std::string_view canonical_group_word(std::string_view text) {
  if (text == "storgeclass") return "storageclass";
  if (text == "jov-zib storgeclass") return "jov-zib storageclass";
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

std::span<const CommandGroupRow> command_group_rows() { return kRows; }

std::optional<CommandTreeGroup> find_command_group(std::string_view text) {
  text = canonical_group_word(text);
  for (const CommandGroupRow& row : kRows) {
    if (row.name == text || full_command(row.name) == text) return group_of(row);
  }
  return std::nullopt;
}

bool is_known_group_or_category(std::string_view text) {
  text = canonical_group_word(text);
  for (const CommandGroupRow& row : kRows) {
    if (row.name == text || row.category == text || full_command(row.name) == text) return true;
  }
  return false;
}

std::string skill_domain_for_command(std::string_view command) {
  const std::vector<std::string> words = command_path_words(command);
  if (words.empty()) return "zib-shared";
  const std::string& group_word = words.size() == 1 ? words[0] : words[1];
  const std::optional<CommandTreeGroup> group = find_command_group(group_word);
  if (!group) return "zib-shared";
  if (group->category == "high_level") return "zib-transfer";
  if (group->category == "core") return "zib-bucket";
  if (group->category == "bucket_config") return "zib-bucket-config";
  if (group->category == "advanced") return "zib-control";
  if (group->name == "doctor" || group->name == "capabilities") return "zib-admin";
  return "zib-shared";
}

std::string public_zib_command(std::string_view command, std::string_view prefix) {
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
  replace_all(text, " | jov-zib ", " | " + shown);
  replace_all(text, "jov-zib-cli ", shown);
  replace_all(text, "jov-storage-uni-cli jov-zib ", shown);
  return public_zib_command(text, prefix);
}

nlohmann::json describe_root_command() {
  nlohmann::json groups = nlohmann::json::array();
  for (const CommandGroupRow& row : kRows) {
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
  return {{"command", kSetWord},
          {"kind", "tool"},
          {"layer", "tool"},
          {"description", "ZIB Object Storage CLI"},
          {"supports_help", true},
          {"supports_describe", true},
          {"groups", std::move(groups)}};
}

}  // namespace zib::jovzib::registry
