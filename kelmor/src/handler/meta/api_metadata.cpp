/*
 * Serves an api command that only describes, plans or refuses. A request text is loaded into JSON,
 * either from the file it names or from the text itself, and the plan record carries that JSON
 * back to the caller unchanged. For MCP calls the inline check has to come before the load,
 * because the load reads a file whenever the text names one.
 */
#include "kelmor/src/handler/meta/api_metadata.hpp"

#include <filesystem>
#include <system_error>

#include "kelmor/src/handler/model/capability_rows.hpp"
#include "kelmor/src/handler/model/catalog.hpp"
#include "kelmor/src/handler/meta/path_probe.hpp"
#include "kelmor/src/handler/model/zh_localize.hpp"
#include "platform/fs/read_file.hpp"
#include "platform/json/json_io.hpp"
#include "platform/unicode/utf8.hpp"

namespace zib::kelmor::handler {
namespace {

using agent::CliError;
using platform::Unexpected;

constexpr std::string_view kFileScheme = "file://";
constexpr std::string_view kMode = "guarded_utility_passthrough";

// Shared by inline text and file content, so both report bad JSON with the same message.
JsonResult parse_request(std::string_view text) {
  auto parsed = platform::parse_json_strict(text);
  if (!parsed) return Unexpected(CliError::validation("invalid --request JSON: " + parsed.error().message));
  return std::move(*parsed);
}

std::string_view request_path(std::string_view text) {
  return text.starts_with(kFileScheme) ? text.substr(kFileScheme.size()) : text;
}

bool something_exists(std::string_view path) { return has_metadata(std::filesystem::path(path)); }

}  // namespace

JsonResult load_kelmor_api_request(const std::optional<std::string>& request) {
  if (!request) return nlohmann::json(nullptr);
  std::string_view path = request_path(*request);
  if (!has_metadata(std::filesystem::path(path))) return parse_request(*request);
  auto content = platform::read_file(std::filesystem::path(path));
  if (!content) return Unexpected(CliError::io(std::move(content.error())));
  // Checked before parsing so that a file with broken encoding is reported as an I/O error, apart
  // from the validation error for bad JSON.
  if (!platform::is_valid_utf8(*content)) {
    return Unexpected(CliError::io(platform::IoError{platform::IoErrorKind::InvalidData,
                                                     "stream did not contain valid UTF-8"}));
  }
  return parse_request(*content);
}

platform::Expected<void, CliError> check_inline_api_request(std::string_view request) {
  if (request.starts_with(kFileScheme) || something_exists(request)) {
    return Unexpected(CliError::validation(
        "MCP argument 'request' must be inline JSON; files are not read for MCP calls"));
  }
  // Parsed only to report errors early; the value is dropped and the caller still has to load the
  // request.
  auto parsed = parse_request(request);
  if (!parsed) return Unexpected(std::move(parsed.error()));
  return {};
}

std::string kelmor_api_label(std::string_view group, std::string_view action) {
  return "jov-kelmor api " + std::string(group) + " " + std::string(action);
}

nlohmann::json kelmor_api_describe_record(std::string_view group, std::string_view action,
                                          bool chinese) {
  const agent::CommandModelEntry* entry = find_kelmor_catalog_entry("jov-kelmor api");
  // When the catalog has no entry for the command, a minimal row with command and mode keeps the
  // "capability" key an object.
  nlohmann::json capability = entry ? kelmor_capability_row(*entry)
                                    : nlohmann::json{{"command", "jov-kelmor api"}, {"mode", kMode}};
  std::string pair = std::string(group) + "." + std::string(action);
  nlohmann::json record = {
      {"capability", std::move(capability)},
      {"command", kelmor_api_label(group, action)},
      {"description",
       chinese ? "受保护的 Kelmor 工具 API 规划：" + pair + "；暂不支持直接执行原始 API"
               : "Guarded Kelmor utility API planning for " + pair +
                     "; direct raw execution is not implemented yet"},
      {"layer", "meta"},
      {"mode", kMode},
      {"raw_api_execution_implemented", false},
      {"service", "fep"},
      {"supports_dry_run", true},
      {"supports_force", false},
  };
  // Runs once the record is complete, so that the pass also receives the nested capability row;
  // the description was already chosen in Chinese above.
  if (chinese) localize_kelmor_output(record);
  return record;
}

// Without a request text the loader yields null, and "request" is then present as null.
nlohmann::json kelmor_api_plan_record(std::string_view group, std::string_view action,
                                      nlohmann::json request) {
  return nlohmann::json{
      {"action", action},
      {"group", group},
      {"message",
       "Kelmor raw API execution is not implemented; this utility returns dry-run metadata only"},
      {"mode", kMode},
      {"raw_api_execution_implemented", false},
      {"request", std::move(request)},
      {"status", "planned_not_executed"},
  };
}

// A validation error that carries the dry-run remedy, so the caller learns which call to make
// next.
CliError kelmor_api_not_implemented() {
  return CliError::validation(
      "Kelmor raw API execution is not implemented yet; use --dry-run to inspect the planned "
      "request or --describe for metadata")
      .with_remedy(agent::Remedy::PlanWithDryRun);
}

}  // namespace zib::kelmor::handler
