#include "zibcli/src/handler/meta/zib_cli_api.hpp"

#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/fs/read_file.hpp"
#include "platform/json/json_io.hpp"
#include "platform/unicode/utf8.hpp"
#include "zibcli/src/handler/meta/zib_cli_catalog.hpp"
#include "zibcli/src/handler/meta/zib_cli_print.hpp"
#include "zibcli/src/handler/meta/zib_cli_zh.hpp"

namespace zib::zibcli::handler {
namespace {

using agent::CliError;
using nlohmann::json;
using platform::Unexpected;

constexpr std::string_view kFilePrefix = "file://";

platform::Expected<json, CliError> parse_request(std::string_view text) {
  auto parsed = platform::parse_json_strict(text);
  if (!parsed) {
    return Unexpected(CliError::validation("invalid --request JSON: " + parsed.error().message));
  }
  return std::move(*parsed);
}

bool chinese_help(const agent::GlobalArgs& args) {
  return args.documentation_language == "zh";
}

json api_description(const agent::GlobalArgs& args, const jovzib::cli::ApiArgs& api,
                     const std::string& path) {
  const std::string named = api.group + "." + api.action;
  std::string description =
      chinese_help(args)
          ? "受保护的 ZIB 工具 API 元数据：" + named + "；zib-cli 仅执行高层工作流"
          : "Guarded ZIB utility API metadata for " + named +
                "; zib-cli executes high-level workflows only";
  const agent::CommandModelEntry* entry = find_zib_cli_catalog_entry("zib api");
  json capability = entry != nullptr
                        ? zib_cli_catalog_compact_row(*entry)
                        : json{{"command", "zib api"}, {"mode", "guarded_utility"}};
  json record = {{"capability", std::move(capability)},
          {"command", path},
          {"description", std::move(description)},
          {"endpoint_mode_only", true},
          {"layer", "meta"},
          {"mode", "guarded_utility"},
          {"raw_api_execution_implemented", false},
          {"service", "zib"},
          {"supports_dry_run", true},
          {"supports_force", false}};
  if (chinese_help(args)) localize_zib_cli_output(record);
  return record;
}

json api_plan(const jovzib::cli::ApiArgs& api, json request) {
  return {{"action", api.action},
          {"endpoint_mode_only", true},
          {"group", api.group},
          {"message",
           "zib-cli exposes high-level ZIB workflows and utilities; raw API execution is "
           "intentionally disabled"},
          {"mode", "guarded_utility"},
          {"raw_api_execution_implemented", false},
          {"request", std::move(request)},
          {"status", "planned_not_executed"}};
}

}  // namespace

platform::Expected<json, CliError> load_zib_cli_api_request(
    const std::optional<std::string>& request) {
  if (!request) return json(nullptr);
  std::string_view candidate = *request;
  if (candidate.starts_with(kFilePrefix)) candidate.remove_prefix(kFilePrefix.size());
  std::error_code error;
  const std::filesystem::path path(candidate);
  (void)std::filesystem::status(path, error);
  if (error || !std::filesystem::exists(path, error)) return parse_request(*request);
  if (std::filesystem::is_directory(path, error)) {
    return Unexpected(CliError::io({platform::IoErrorKind::InvalidInput,
                                    "read " + path.string() + ": Is a directory"}));
  }
  auto content = platform::read_file(path);
  if (!content) return Unexpected(CliError::io(std::move(content.error())));
  if (!platform::is_valid_utf8(*content)) {
    return Unexpected(CliError::io({platform::IoErrorKind::InvalidData,
                                    "read " + path.string() + ": stream did not contain valid UTF-8"}));
  }
  return parse_request(*content);
}

platform::Expected<int, CliError> run_zib_cli_api(const agent::GlobalArgs& args,
                                                  const jovzib::cli::ApiArgs& api,
                                                  const jovzib::handler::OutputTarget& target) {
  const std::string path = "zib api " + api.group + " " + api.action;
  if (api.describe || args.describe) {
    return print_zib_cli_record(args, path, api_description(args, api, path), target);
  }
  auto request = load_zib_cli_api_request(api.request);
  if (!request) return Unexpected(std::move(request.error()));
  if (args.dry_run) return print_zib_cli_record(args, path, api_plan(api, std::move(*request)), target);
  return Unexpected(CliError::validation(
      "zib-cli raw API execution is not implemented; use --dry-run to inspect the planned "
      "request or --describe for metadata"));
}

}  // namespace zib::zibcli::handler
