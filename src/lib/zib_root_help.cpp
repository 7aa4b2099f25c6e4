/*
 * Produces the root help of the object-storage set in English and Chinese. Both pages take their
 * command lists from the registry's group rows, so a command added there under a listed category
 * shows up on both without a change here. Two section tables decide which categories appear, in
 * what order and under which heading. The pages differ in their ending: the English one is
 * returned as assembled, while the Chinese one passes through build_localized_help with the set's
 * own texts.
 */
#include "lib/zib_root_help.hpp"

#include <string_view>
#include <vector>

#include "lib/command_set.hpp"
#include "zh_help/zh_dictionary.hpp"
#include "lib/zh_pages.hpp"
#include "zib/src/registry/command_groups.hpp"

namespace zib::uni {
namespace {

// Descriptions start after 2 + 26 + 1 = 29 columns on both pages; a name longer than 26 pushes its
// own description to the right.
constexpr std::size_t kNameWidth = 26;

// Ends with a single line feed and no empty line, so whatever follows it has to supply the gap, as
// the call after it in zib_root_help_page does.
constexpr std::string_view kGlobalOptions =
    "Global Options:\n"
    "  -P, --profile <PROFILE>          Configuration profile name\n"
    "      --config-path <PATH>         Path to the config TOML file (env: ZIB_CONFIG_PATH)\n"
    "      --credentials-path <PATH>    Path to the credentials TOML file (env: "
    "ZIB_CREDENTIALS_PATH)\n"
    "  -r, --region <REGION>            Region\n"
    "  -e, --endpoint <ENDPOINT>        Custom Data Plane endpoint\n"
    "      --psm <PSM>                  Morvane ZIB PSM service name (zib only)\n"
    "      --idc <IDC>                  IDC used with --psm (zib only)\n"
    "      --cluster <CLUSTER>          Cluster used with --psm (zib only)\n"
    "      --addr-family <VALUE>        Address family used with --psm: v4, v6, or dual-stack "
    "(zib only)\n"
    "      --control-endpoint <VALUE>   Custom Control Plane endpoint (used only by the ZIB "
    "command surface)\n"
    "      --account-id <ACCOUNT_ID>     Account ID for Control Plane endpoints\n"
    "  -o, --output <FORMAT>            Output format (json, table, csv, yaml, markdown)\n"
    "      --query <QUERY>              JMESPath filter expression\n"
    "      --dry-run                    Preview the effect of the command without executing it\n"
    "      --describe                   Print structured self-description of the command\n"
    "  -y, --yes                        Auto-confirm destructive prompts in an interactive "
    "shell\n"
    "      --confirm <RESOURCE>         Confirm critical delete operations with the exact zib:// "
    "or kelmor:// target\n"
    "      --no-color [<BOOL>]          Disable colored output (also honors `NO_COLOR=1`)\n"
    "  -v, --verbose                    Include extra diagnostic output where supported\n"
    "  -q, --quiet                      Disable prompts and progress output\n";

// Ties a printed heading to the registry category whose commands go below it.
struct Section {
  std::string_view heading;
  // Must equal the registry's category text exactly. A mismatch raises no error: the heading is
  // printed with no commands under it.
  std::string_view category;
};

// The order here is the order on the page. Registry rows whose category is not listed are left
// out.
constexpr Section kEnglishSections[] = {
    {"High-Level Commands", "high_level"},
    {"Low-Level API \u2014 Core", "core"},
    {"Low-Level API \u2014 Bucket Configuration", "bucket_config"},
    {"Low-Level API \u2014 Advanced", "advanced"},
    {"Capabilities / Utilities", "utilities"},
};

// Lists the same five categories in the same order as the English table. Keep the two in step, or
// one language will lack a section.
constexpr Section kChineseSections[] = {
    {"高阶命令", "high_level"},
    {"低阶 API - 核心", "core"},
    {"低阶 API - Bucket 配置", "bucket_config"},
    {"低阶 API - 高级能力", "advanced"},
    {"能力 / 工具", "utilities"},
};

// Goes through all registry rows for each section and keeps their order. That repeated scan costs
// little for a page built once per request.
std::vector<GroupEntry> rows_of(std::string_view category) {
  std::vector<GroupEntry> entries;
  for (const auto& row : jovzib::registry::command_group_rows()) {
    if (row.category == category) {
      // Copied because GroupEntry owns its strings.
      entries.push_back({std::string(row.name), std::string(row.description)});
    }
  }
  return entries;
}

// Each line of `lines` with "{}" replaced by the prefix and a line feed.
void append_lines(std::string& page, std::initializer_list<std::string_view> lines,
                  const std::string& prefix) {
  for (std::string_view line : lines) {
    // A copy is needed since the view cannot be edited in place.
    std::string text(line);
    if (std::size_t at = text.find("{}"); at != std::string::npos) text.replace(at, 2, prefix);
    page += text;
    page += '\n';
  }
}

}  // namespace

std::string zib_root_help_page(const std::string& prefix) {
  std::string page = "ZIB Object Storage CLI \u2014 Agent-Native\n\nUsage:\n";
  constexpr std::string_view kDedicated = "  jov-zib-cli <command> [options]\n";
  constexpr std::string_view kUnified = "  jov-storage-uni-cli jov-zib <command> [options]\n";
  // Both ways to start the tool are shown, with the caller's own first. Any prefix other than
  // "jov-zib-cli" counts as the unified form, and the usage lines stay fixed while the prefix
  // itself appears in the examples further down.
  if (prefix == "jov-zib-cli") {
    page += kDedicated;
    page += kUnified;
  } else {
    page += kUnified;
    page += kDedicated;
  }
  page += '\n';
  for (const Section& section : kEnglishSections) {
    append_group_block(page, section.heading, rows_of(section.category), kNameWidth);
  }
  page +=
      "ZIB Target Syntax:\n"
      "  URI:     zib://<bucket>/<key>\n"
      "  Flags:   --bucket <NAME> --key <KEY> / --prefix <PREFIX>\n"
      "\n";
  page += kGlobalOptions;
  // The leading empty string makes the empty line that kGlobalOptions does not end with. Lines
  // such as "  jov login" carry no "{}" because they name another program, which the prefix must
  // not touch.
  append_lines(page,
               {"", "Unified Authentication:",
                "  --auth-mode <MODE>  Authentication mode: aksk or unified (env: ZIB_AUTH_MODE)",
                "  {} --profile default --auth-mode unified ls",
                "  {} config set auth_mode unified", "  jov login", "",
                "  Resolution precedence is --auth-mode <MODE>, profile auth_mode, ZIB_AUTH_MODE,",
                "  then aksk. Unified selects the same-name externally managed profile and",
                "  ignores local AK/SK credentials.",
                "", "Examples:", "  {} mb zib://mybucket", "  {} mkdir zib://mybucket/folder/",
                "  {} ls zib://mybucket/", "  {} cp ./a.txt zib://mybucket/docs/a.txt",
                "  {} cat --bucket mybucket --key docs/a.txt",
                "  {} rm zib://mybucket/docs/a.txt --force --confirm zib://mybucket/docs/a.txt",
                "  {} rb zib://mybucket --force --confirm zib://mybucket", "",
                "General:", "  -h, --help                 Print help",
                "  -V, --version              Print version", "",
                "Language:",
                "  --language <en|zh>      Help output language, e.g. --help --language zh", "",
                "Run '{} <command> --help' for details on a specific command.",
                "Run '{} capabilities --view groups' for machine-readable command listing.",
                "Run '{} doctor' for environment diagnostics."},
               prefix);
  return page;
}

std::string jov_zib_zh_root_page(const std::string& prefix) {
  std::string page = "ZIB 对象存储 CLI - 面向 Agent\n\n用法:\n";
  page += "  " + prefix + " <命令> [选项]\n";
  // The line above already shows the caller's form, so this one picks the other. For "jov-zib-cli"
  // that is the unified form, and for any other prefix the dedicated one, which avoids printing
  // the same line twice.
  page += prefix != "jov-zib-cli" ? "  jov-zib-cli <命令> [选项]\n\n"
                                  : "  jov-storage-uni-cli jov-zib <命令> [选项]\n\n";
  for (const Section& section : kChineseSections) {
    // Uses the same registry rows as the English page, so the descriptions enter untranslated and
    // rely on the closing pass.
    append_group_block(page, section.heading, rows_of(section.category), kNameWidth);
  }
  page +=
      "ZIB 目标语法:\n"
      "  URI:     zib://<bucket>/<key>\n"
      "  Flags:   --bucket <BUCKET> --key <KEY> / --prefix <PREFIX>\n\n";
  append_zh_global_options_help(page);
  // Written out here because the mode list and the variable differ from the drive page, which also
  // offers oauth.
  page += "统一登录鉴权:\n";
  page += "  --auth-mode <MODE>          aksk 或 unified\n";
  page += "  环境变量: ZIB_AUTH_MODE\n";
  page += "  " + prefix + " --profile default --auth-mode unified ls\n";
  page += "  " + prefix + " config set auth_mode unified\n";
  page += "  使用同名外部 profile；登录由 `jov login` 管理\n\n";
  append_zh_language_block(page);
  page += "示例:\n";
  page += "  " + prefix + " mb zib://mybucket\n";
  page += "  " + prefix + " ls zib://mybucket/\n";
  page += "  " + prefix + " cp ./a.txt zib://mybucket/docs/a.txt\n";
  page += "  " + prefix +
          " rm zib://mybucket/docs/a.txt --force --confirm zib://mybucket/docs/a.txt\n\n";
  page += "查看命令详情：" + prefix + " <命令> --help --language zh\n";
  // Must come after the last append, since it works on the finished page. The table passed is the
  // one own_zh_texts returns for the object-storage set.
  return build_localized_help(page, jov_zib_own_zh_texts());
}

}  // namespace zib::uni
