/*
 * Supplies the root help of the compatibility set in English and Chinese. The English page is one
 * fixed text written for "zib-cli", which is rewritten when another prefix is wanted. The Chinese
 * page is put together on each call from a small command table, fixed blocks and the shared blocks
 * of the Chinese pages, with the prefix written in directly, and is then localized as a whole. The
 * two pages do not share their command lists, so a change to a command has to be made in both.
 */
#include "lib/zib_cli_root_help.hpp"

#include <vector>

#include "lib/command_set.hpp"
#include "lib/help_rewrite.hpp"
#include "zh_help/zh_dictionary.hpp"
#include "lib/zh_pages.hpp"

namespace zib::uni {
namespace {

// The examples show a placeholder host and service name of the internal
// deployment; users put their own.
constexpr std::string_view kRootHelp = R"PAGE(
ZIB CLI — Agent-Native

Usage:
  zib-cli <command> [options]
  jov-storage-uni-cli zib <command> [options]

High-Level Commands:
  cp            Copy local files, ZIB objects, or prefixes
  mv            Move files or objects by copy plus source delete
  sync          Synchronize source and destination incrementally
  mkdir         Create a folder marker
  rm            Delete objects or prefixes
  ls            List object prefixes or objects within a bucket
  stat          Show bucket or object metadata
  du            Calculate object size statistics for a prefix
  find          Find objects by name, size, or mtime
  cat           Stream object content
  put           Upload stdin to an object
  presign       Generate a presigned URL

Capabilities / Utilities:
  capabilities  Discover CLI capabilities
  api           Guarded API metadata and dry-run planning utility
  config        Configuration management
  completion    Generate shell completion
  serve         Start or plan MCP serving
  skill         Manage/export skill metadata
  doctor        Environment diagnostics

ZIB Target Syntax:
  URI:     zib://<bucket>/<key>
  Flags:   --bucket <BUCKET> --key <KEY>
  Listing: object/prefix listing requires a bucket and uses delimiter="/"; recursive commands expand common prefixes.

Global Options:
  -P, --profile <PROFILE>          Configuration profile name
      --config-path <PATH>         Path to config TOML (env: ZIB_CONFIG_PATH)
      --credentials-path <PATH>    Path to credentials TOML (env: ZIB_CREDENTIALS_PATH)
  -r, --region <REGION>            Region
  -e, --endpoint <ENDPOINT>        Custom endpoint
      --psm <PSM>                  PSM service name for DXR discovery
      --idc <IDC>                  IDC used with --psm
      --cluster <CLUSTER>          Cluster used with --psm
      --addr-family <VALUE>        Address family used with --psm: v4, v6, or dual-stack
  -o, --output <FORMAT>            Output format (json, table, csv, yaml, markdown)
      --query <QUERY>              JMESPath filter expression
      --dry-run                    Preview the command without executing it
      --describe                   Print structured self-description
  -y, --yes                        Auto-confirm destructive prompts
      --confirm <RESOURCE>         Confirm critical deletes with the exact target
      --no-color [<BOOL>]          Disable colored output
  -v, --verbose                    Include extra diagnostic output where supported
  -q, --quiet                      Disable prompts and progress output

Examples:
  zib-cli ls zib://mybucket/
  zib-cli cp ./a.txt zib://mybucket/docs/a.txt
  zib-cli rm zib://mybucket/docs/ --recursive --force --confirm zib://mybucket/docs/
  zib-cli config set endpoint zib-internal.example.net
  zib-cli --psm example.zib.service --idc lf ls zib://mybucket/docs/
  zib-cli capabilities --view full

General:
  -h, --help                        Print help
  -V, --version                     Print version

Language:
  --language <en|zh>                Help output language, e.g. --help --language zh

Run 'zib-cli <command> --help' for details on a specific command.
Run 'zib-cli capabilities --view groups' for machine-readable command listing.
Run 'zib-cli doctor' for environment diagnostics.
)PAGE";

// Name column of the Chinese page. The longest name in the table, "capabilities", has 12
// characters and gets 10 blanks of padding plus the separating one.
constexpr std::size_t kGroupWidth = 22;

// The views point at string literals, which live as long as the program, so the table owns nothing
// and can be constexpr.
struct CatalogLine {
  std::string_view name;
  // Compared as exact text with the argument of catalog_group. A line with any value other than
  // "high_level" or "utilities" would appear in neither block of the page.
  std::string_view group;
  // This wording is separate from the English page's: `du` reads "Calculate size statistics for a
  // prefix" here and "Calculate object size statistics for a prefix" there. Do not copy one over
  // the other without checking the Chinese texts that go with it.
  std::string_view description;
};

// The set's command catalog as the Chinese page lists it: every command but
// the last one (`doctor`), with the catalog's group and description.
constexpr CatalogLine kCatalogLines[] = {
    {"cp", "high_level", "Copy local files, ZIB objects, or prefixes"},
    {"mv", "high_level", "Move files or objects by copy plus source delete"},
    {"sync", "high_level", "Synchronize source and destination incrementally"},
    {"mkdir", "high_level", "Create a folder marker"},
    {"rm", "high_level", "Delete objects or prefixes"},
    {"ls", "high_level", "List object prefixes or objects within a bucket"},
    {"stat", "high_level", "Show bucket or object metadata"},
    {"du", "high_level", "Calculate size statistics for a prefix"},
    {"find", "high_level", "Find objects by filters"},
    {"cat", "high_level", "Stream object content"},
    {"put", "high_level", "Upload stdin to an object"},
    {"presign", "high_level", "Generate presigned URL"},
    {"capabilities", "utilities", "Discover CLI capabilities"},
    {"api", "utilities", "Guarded API metadata and dry-run planning utility"},
    {"config", "utilities", "Configuration management"},
    {"completion", "utilities", "Generate shell completion"},
    {"serve", "utilities", "Start or plan MCP serving"},
    {"skill", "utilities", "List ZIB skill metadata or export Markdown SKILL.md files"},
};

// Scans the table and keeps its order, so moving a line moves the command on the page.
// "high_level" gives 12 entries and "utilities" gives 6; an unknown group gives none, and
// append_group_block then prints a bare title.
std::vector<GroupEntry> catalog_group(std::string_view group) {
  std::vector<GroupEntry> entries;
  for (const CatalogLine& line : kCatalogLines) {
    if (line.group == group) {
      // GroupEntry holds strings of its own, hence the copies from the views.
      entries.push_back({std::string(line.name), std::string(line.description)});
    }
  }
  return entries;
}

}  // namespace

// The raw literal starts with the line feed after its opening parenthesis. Dropping that one
// character makes the page begin with "ZIB CLI". The view refers to static text and stays valid
// for the whole run.
std::string_view zib_cli_root_help_text() { return kRootHelp.substr(1); }

std::string render_zib_cli_root_help(const std::string& prefix) {
  // The fixed page names "zib-cli" in its usage, examples and closing lines, so the rewrite is
  // told that name and the set's word along with the wanted prefix.
  return root_page_for_prefix(std::string(zib_cli_root_help_text()), "zib-cli", kCompatibilityWord, prefix);
}

// `prefix` is what a user types before the command, possibly several words. It goes in as given,
// without quoting or checks.
std::string zib_cli_zh_root_page(const std::string& prefix) {
  std::string page = "ZIB CLI - 面向 Agent\n\n";
  // With the prefix "jov-storage-uni-cli zib" this gives "  jov-storage-uni-cli zib <命令> [选项]".
  page += "用法:\n  " + prefix + " <命令> [选项]\n\n";
  // The descriptions go in with the table's English wording; the pass at the end of the function
  // handles the page as a whole.
  append_group_block(page, "高阶命令", catalog_group("high_level"), kGroupWidth);
  append_group_block(page, "能力 / 工具", catalog_group("utilities"), kGroupWidth);
  page +=
      "ZIB 目标语法:\n"
      "  URI:     zib://<bucket>/<key>\n"
      "  Flags:   --bucket <BUCKET> --key <KEY> / --prefix <PREFIX>\n\n";
  // Holds the options common to the sets. The `--psm` family is not among them and follows as a
  // block of its own.
  append_zh_global_options_help(page);
  page +=
      "Morvane ZIB PSM 选项:\n"
      "      --psm <PSM>             PSM 服务名（通过 DXR 服务发现访问）\n"
      "      --idc <IDC>             与 --psm 配合使用的 IDC\n"
      "      --cluster <CLUSTER>     与 --psm 配合使用的集群\n"
      "      --addr-family <VALUE>   与 --psm 配合使用的地址族：v4、v6 或 dual-stack\n\n";
  // Ends with an empty line, which separates it from the examples heading.
  append_zh_language_block(page);
  page += "示例:\n";
  page += "  " + prefix + " ls zib://mybucket/\n";
  page += "  " + prefix + " cp ./a.txt zib://mybucket/docs/a.txt\n";
  page += "  " + prefix + " capabilities --view full\n\n";
  page += "查看命令详情：" + prefix + " <命令> --help --language zh\n";
  // Has to stay last, so that the table and the dictionary are applied to the complete page. The
  // set's own table is handed over here; without it, the dictionary alone would be used.
  return build_localized_help(page, own_zh_texts(CommandSetKind::Compatibility));
}

}  // namespace zib::uni
