#include "zib/src/handler/bucket/bucket_group.hpp"

#include <utility>
#include <vector>

#include "agent/envelope.hpp"
#include "handler_common/confirm_prompt.hpp"
#include "infra/config/config_records.hpp"
#include "platform/text/join.hpp"
#include "zib/src/cli/low_level/low_level_table.hpp"
#include "zib/src/cli/low_level/zib_target.hpp"
#include "zib/src/domain/bucket/bucket_operations.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"
#include "zib/src/handler/guard/guard.hpp"
#include "zib/src/handler/output/output.hpp"
#include "zib/src/handler/run_setup/runtime.hpp"
#include "zib/src/handler/targets/given_options.hpp"
#include "zib/src/handler/group_docs/group_docs.hpp"

namespace zib::jovzib::bucket_group {
namespace {

using agent::CliError;
using agent::ParameterLocation;
using agent::RiskLevel;
using handler::given_flag;
using handler::given_text;
using nlohmann::json;

const std::vector<std::string_view> kStorageClasses = {
    "STANDARD", "IA", "ARCHIVE_FR", "INTELLIGENT_TIERING", "COLD_ARCHIVE", "ARCHIVE", "DEEP_COLD_ARCHIVE"};
const std::vector<std::string_view> kBucketTypes = {"fns", "hns"};
const std::vector<std::string_view> kAzRedundancies = {"single-az", "multi-az"};

platform::Unexpected<CliError> invalid(std::string message) {
  return platform::Unexpected(CliError::validation(std::move(message)));
}

Result<std::string> target_of(const cli::ActionArgs& args) {
  return parse_bucket_arg(given_text(args, "uri"), given_text(args, "bucket_name"));
}

// The group's entry: its actions, each with its texts, API name and risk.
const cli::GroupRow& group_entry() {
  static const cli::GroupRow* const group = cli::find_low_level_group("bucket");
  return *group;
}

// The entry of the action `name`, or nullptr.
const cli::ActionRow* action_entry(std::string_view name) { return cli::find_low_level_entry("bucket", name); }

agent::CommandParameter param(std::string_view name, ParameterLocation location, bool required,
                              std::string_view description) {
  return agent::parameter(std::string(name), location, required, std::string(description));
}

std::string label_of(std::string_view action) { return handler::registry_command("bucket", action); }

// The action's one risk, its entry's.
RiskLevel action_risk(std::string_view action) {
  const cli::ActionRow* entry = action_entry(action);
  return entry ? entry->request.risk : RiskLevel::Low;
}

agent::DryRunResult plan(std::string_view action, std::vector<std::string> lines, std::string confirm) {
  agent::DryRunResult out;
  out.action = "bucket " + std::string(action);
  out.dry_run = true;
  out.impact.affected_objects = 0;
  out.impact.affected_bytes = 0;
  out.impact.risk_level = std::string(agent::risk_level_name(action_risk(action)));
  out.impact.estimated_duration = "< 1s";
  out.plan = std::move(lines);
  out.confirm_command = std::move(confirm);
  return out;
}

void push_line(std::vector<std::string>& lines, std::string_view label,
               const std::optional<std::string>& value) {
  if (value) lines.push_back(std::string(label) + ": " + *value);
}

constexpr std::string_view kCreateOptions[][2] = {
    {"--acl", "acl"},
    {"--grant-full-control", "grant_full_control"},
    {"--grant-read", "grant_read"},
    {"--grant-read-non-list", "grant_read_non_list"},
    {"--grant-read-acp", "grant_read_acp"},
    {"--grant-write", "grant_write"},
    {"--grant-write-acp", "grant_write_acp"},
    {"--az-redundancy", "az_redundancy"},
    {"--tagging", "tagging"},
};

constexpr std::string_view kCreatePlanLabels[] = {
    "ACL", "Grant full control", "Grant read", "Grant read non-list", "Grant read ACP",
    "Grant write", "Grant write ACP", "AZ redundancy", "Tagging"};

std::string storage_class_of(const cli::ActionArgs& args) {
  return given_text(args, "storage_class").value_or("STANDARD");
}

// "invalid --{name} '{value}'; allowed values: {a, b, ...}" unless exact.
platform::Expected<void, CliError> validate_allowed_value(std::string_view name, std::string_view value,
                                                          const std::vector<std::string_view>& allowed) {
  std::string list;
  for (std::string_view item : allowed) {
    if (item == value) return {};
    if (!list.empty()) list += ", ";
    list += item;
  }
  return invalid("invalid --" + std::string(name) + " '" + std::string(value) + "'; allowed values: " + list);
}

platform::Expected<void, CliError> validate_bucket_list_args(const cli::ActionArgs& args) {
  if (auto type = given_text(args, "bucket_type")) return validate_allowed_value("bucket-type", *type, kBucketTypes);
  return {};
}

// The profile with the action's own --region, when given.
infra::Profile build_bucket_create_profile(const infra::Profile& profile, const cli::ActionArgs& args) {
  infra::Profile out = profile;
  if (auto region = given_text(args, "region")) out.region = *region;
  return out;
}

// Appends the option and its (quoted) value when the value is present.
void push_optional_arg(std::vector<std::string>& words, std::string_view option,
                       const std::optional<std::string>& value) {
  if (!value) return;
  words.emplace_back(option);
  words.push_back(shell_quote(*value));
}

Result<agent::DryRunResult> create_plan(const agent::GlobalArgs& global, const cli::ActionArgs& args) {
  if (auto ok = validate_bucket_create_args(args); !ok) return platform::Unexpected(std::move(ok).error());
  auto bucket = target_of(args);
  if (!bucket) return platform::Unexpected(std::move(bucket).error());
  const std::string storage_class = storage_class_of(args);
  std::vector<std::string> lines = {"CREATE bucket '" + *bucket + "'"};
  const std::optional<std::string> region = given_text(args, "region");
  lines.push_back("Target region: " +
                  region.value_or(global.region.value_or("<runtime profile region>")));
  lines.push_back("Storage class: " + storage_class);
  push_line(lines, "Bucket type", given_text(args, "bucket_type"));
  push_line(lines, "Project name", given_text(args, "project_name"));
  if (given_flag(args, "bucket_object_lock_enabled")) lines.push_back("Enable bucket object lock");
  for (std::size_t i = 0; i < std::size(kCreateOptions); ++i) {
    push_line(lines, kCreatePlanLabels[i], given_text(args, kCreateOptions[i][1]));
  }

  std::vector<std::string> words = {handler::registry_command("bucket create"), shell_quote("zib://" + *bucket)};
  push_optional_arg(words, "--region", region);
  push_optional_arg(words, "--storage-class", storage_class);
  push_optional_arg(words, "--bucket-type", given_text(args, "bucket_type"));
  push_optional_arg(words, "--project-name", given_text(args, "project_name"));
  if (given_flag(args, "bucket_object_lock_enabled")) words.push_back("--bucket-object-lock-enabled");
  for (const auto& option : kCreateOptions) push_optional_arg(words, option[0], given_text(args, option[1]));
  return plan("create", std::move(lines), platform::join(words, " "));
}

Result<agent::DryRunResult> list_plan(const cli::ActionArgs& args) {
  if (auto ok = validate_bucket_list_args(args); !ok) return platform::Unexpected(std::move(ok).error());
  std::vector<std::string> lines = {"LIST all buckets owned by current user (read-only)"};
  push_line(lines, "Project filter", given_text(args, "project_name"));
  push_line(lines, "Bucket type filter", given_text(args, "bucket_type"));
  std::vector<std::string> words = {label_of("list")};
  push_optional_arg(words, "--project-name", given_text(args, "project_name"));
  push_optional_arg(words, "--bucket-type", given_text(args, "bucket_type"));
  return plan("list", std::move(lines), platform::join(words, " "));
}

Result<agent::DryRunResult> target_plan(std::string_view action, const cli::ActionArgs& args) {
  auto bucket = target_of(args);
  if (!bucket) return platform::Unexpected(std::move(bucket).error());
  const std::string target = shell_quote("zib://" + *bucket);
  const std::string quoted = "'" + *bucket + "'";
  if (action == "delete") {
    std::vector<std::string> lines = {"DELETE bucket " + quoted};
    if (given_flag(args, "force") || given_flag(args, "destroy")) {
      lines.push_back("Safety gate: confirmed via --force/--destroy");
    }
    agent::DryRunResult out =
        plan(action, std::move(lines), label_of(action) + " " + target + " --force --confirm " + target);
    out.warnings.push_back("Bucket must be empty before deletion");
    return out;
  }
  std::string line;
  if (action == "head") line = "HEAD bucket " + quoted + " (read-only)";
  if (action == "stat") line = "GET statistics for bucket " + quoted + " (read-only)";
  if (action == "info") line = "GET detailed info for bucket " + quoted + " (read-only)";
  if (action == "location") line = "GET location for bucket " + quoted + " (read-only)";
  return plan(action, {line}, label_of(action) + " " + target);
}

Result<int> printed(handler::OutputStatus status) {
  if (!status) return platform::Unexpected(std::move(status).error());
  return 0;
}


Result<int> finish(const agent::GlobalArgs& global, infra::ClientResult<agent::Envelope> envelope,
                   const std::optional<handler::ColumnList>& columns = std::nullopt) {
  if (!envelope) return platform::Unexpected(std::move(envelope).error());
  if (columns) return printed(handler::output_result_with_columns(global, *envelope, columns, handler::run_output_target(global.run)));
  return printed(handler::output_result(global, *envelope, handler::run_output_target(global.run)));
}

Result<int> run_create(const agent::GlobalArgs& global, const handler::ZibRuntime& runtime,
                       const infra::ZibClient& client, const cli::ActionArgs& args) {
  if (auto ok = validate_bucket_create_args(args); !ok) return platform::Unexpected(std::move(ok).error());
  handler::ClientHandle regional;
  if (given_text(args, "region")) {
    auto made = runtime.client_with_profile(global, "zib", build_bucket_create_profile(runtime.profile, args));
    if (!made) return platform::Unexpected(std::move(made).error());
    regional = std::move(*made);
  }
  auto bucket = target_of(args);
  if (!bucket) return platform::Unexpected(std::move(bucket).error());
  domain::CreateBucketRequest request;
  request.bucket = *bucket;
  const std::string storage_class = storage_class_of(args);
  if (storage_class != "STANDARD") request.storage_class = storage_class;
  request.acl = given_text(args, "acl");
  request.grant_full_control = given_text(args, "grant_full_control");
  request.grant_read = given_text(args, "grant_read");
  request.grant_read_non_list = given_text(args, "grant_read_non_list");
  request.grant_read_acp = given_text(args, "grant_read_acp");
  request.grant_write = given_text(args, "grant_write");
  request.grant_write_acp = given_text(args, "grant_write_acp");
  request.az_redundancy = given_text(args, "az_redundancy");
  request.bucket_type = given_text(args, "bucket_type");
  request.tagging = given_text(args, "tagging");
  request.project_name = given_text(args, "project_name");
  if (given_flag(args, "bucket_object_lock_enabled")) request.bucket_object_lock_enabled = true;
  return finish(global, domain::create_bucket(regional ? *regional : client, request));
}

// The one guard call of an action (a bucket delete, confirmed on
// "zib://{bucket}").
platform::Expected<void, CliError> guard_action(const agent::GlobalArgs& global, const cli::LowLevelCommand& command) {
  const std::string label = label_of(command.action);
  const cli::ActionArgs& args = *command.args;
  auto console = handler_common::process_console(global.run);
  return handler::guard_low_level_action(
      global, {label}, args,
      [&]() -> Result<std::string> {
        auto bucket = target_of(args);
        if (!bucket) return platform::Unexpected(std::move(bucket).error());
        return std::string(kZibScheme) + *bucket;
      },
      console);
}

Result<int> run_action(const agent::GlobalArgs& global, const handler::ZibRuntime& runtime,
                       const infra::ZibClient& client, const cli::LowLevelCommand& command) {
  const cli::ActionArgs& args = *command.args;
  const std::string& action = command.action;
  if (action == "create") return run_create(global, runtime, client, args);
  if (action == "list") {
    return finish(global,
                  domain::list_buckets(client, given_text(args, "project_name"), given_text(args, "bucket_type")),
                  handler::ColumnList{"name", "location", "bucket_type", "creation_date"});
  }
  auto bucket = target_of(args);
  if (!bucket) return platform::Unexpected(std::move(bucket).error());
  if (action == "head") return finish(global, domain::head_bucket(client, *bucket));
  if (action == "stat") return finish(global, domain::get_bucket_stat(client, *bucket));
  if (action == "info") return finish(global, domain::get_bucket_info(client, *bucket));
  if (action == "location") return finish(global, domain::get_bucket_location(client, *bucket));
  // delete, guarded before the runtime was built
  return finish(global, domain::delete_bucket(client, *bucket));
}

}  // namespace

Result<std::string> parse_bucket_arg(const std::optional<std::string>& uri,
                                     const std::optional<std::string>& bucket_name) {
  constexpr TargetMessages kMessages{
      .not_zib_uri = {},
      .missing_bucket = "missing bucket target: provide zib://bucket or --bucket",
      .missing_key = {},
      .key_given = "invalid bucket target '{}': expected zib://bucket; a bucket command does not take an object "
                   "key or prefix"};
  const std::optional<std::string>& chosen = uri ? uri : bucket_name;
  if (!chosen) return invalid("missing bucket target: provide zib://bucket or --bucket");
  if (!chosen->starts_with(kZibScheme)) return *chosen;
  auto read = read_zib_target(*chosen, {.key = KeyRule::Refused, .skip_repeated_scheme = true});
  if (!read) return invalid(target_fault_message(read.error(), kMessages, *chosen));
  return std::move(read->bucket);
}

platform::Expected<void, CliError> validate_bucket_create_args(const cli::ActionArgs& args) {
  if (auto ok = validate_allowed_value("storage-class", storage_class_of(args), kStorageClasses); !ok) return ok;
  if (auto type = given_text(args, "bucket_type")) {
    if (auto ok = validate_allowed_value("bucket-type", *type, kBucketTypes); !ok) return ok;
  }
  if (auto az = given_text(args, "az_redundancy")) {
    if (auto ok = validate_allowed_value("az-redundancy", *az, kAzRedundancies); !ok) return ok;
  }
  if (auto project = given_text(args, "project_name")) {
    if (project->find_first_not_of(" \t\r\n\f\v") == std::string::npos) {
      return invalid("--project-name must not be empty");
    }
  }
  return {};
}

Result<agent::DryRunResult> bucket_dry_run(const agent::GlobalArgs& global,
                                           const cli::LowLevelCommand& command) {
  const cli::ActionArgs& args = *command.args;
  if (command.action == "create") return create_plan(global, args);
  if (command.action == "list") return list_plan(args);
  return target_plan(command.action, args);
}

json describe_bucket_group() {
  json subcommands = json::array();
  for (const cli::ActionRow& entry : group_entry().actions) {
    subcommands.push_back({{"name", entry.name},
                           {"api", entry.request.api},
                           {"risk_level", agent::risk_level_name(entry.request.risk)},
                           {"description", cli::action_document_line(entry)}});
  }
  return {{"command", handler::registry_command("bucket")},
          {"kind", "command_group"},
          {"layer", "low_level"},
          {"description", cli::core_group_description(group_entry().name)},
          {"supports_help", true},
          {"supports_describe", true},
          {"subcommands", std::move(subcommands)}};
}

agent::CommandDescription describe_bucket_action(std::string_view action) {
  const cli::ActionRow* entry = action_entry(action);
  agent::CommandDescription out;
  if (!entry) return out;
  out.command = label_of(entry->name);
  out.layer = agent::CommandLayer::LowLevel;
  out.api = entry->request.api;
  out.description = std::string(cli::describe_text(*entry));
  out.risk_level = entry->request.risk;
  out.supports_dry_run = true;
  // Only the listing prints rows another command reads from a pipe.
  out.supports_pipe = action == "list";
  constexpr auto kPath = ParameterLocation::Path;
  constexpr auto kHeader = ParameterLocation::Header;
  constexpr auto kQuery = ParameterLocation::Query;
  std::vector<agent::CommandParameter> p;
  std::map<std::string, std::string> routes;
  if (action == "create") {
    p = {param("bucket", kPath, true, "Bucket name"),
         param("x-zib-storage-class", kHeader, false,
               "Storage class. Allowed: STANDARD, IA, ARCHIVE_FR, INTELLIGENT_TIERING, COLD_ARCHIVE, "
               "ARCHIVE, DEEP_COLD_ARCHIVE"),
         param("x-zib-bucket-type", kHeader, false, "Bucket type"),
         param("x-zib-project-name", kHeader, false, "Project name"),
         param("x-zib-bucket-object-lock-enabled", kHeader, false, "Enable bucket object lock"),
         param("x-zib-acl", kHeader, false,
               "Bucket ACL. Allowed: private, public-read, public-read-write, authenticated-read, "
               "bucket-owner-read, bucket-owner-full-control"),
         param("x-zib-grant-full-control", kHeader, false, "Grant full control"),
         param("x-zib-grant-read", kHeader, false, "Grant read permission"),
         param("x-zib-grant-read-non-list", kHeader, false, "Grant read without list permission"),
         param("x-zib-grant-read-acp", kHeader, false, "Grant read ACP permission"),
         param("x-zib-grant-write", kHeader, false, "Grant write permission"),
         param("x-zib-grant-write-acp", kHeader, false, "Grant write ACP permission"),
         param("x-zib-az-redundancy", kHeader, false, "AZ redundancy. Allowed: single-az, multi-az"),
         param("x-zib-tagging", kHeader, false, "Object tags")};
    routes = {{"Create bucket (URI)", "jov-zib bucket create zib://my-bucket --storage-class STANDARD"},
              {"Create bucket (flags)", "jov-zib bucket create --bucket my-bucket --region cn-beijing"},
              {"Create archive bucket", "jov-zib bucket create zib://archive-bucket --storage-class ARCHIVE"}};
  } else if (action == "delete") {
    p = {param("bucket", kPath, true, "Bucket name"),
         param("force", ParameterLocation::Flag, false, "Required for destructive execution"),
         param("destroy", ParameterLocation::Flag, false, "Alias for --force (permanent deletion intent)")};
    routes = {{"Confirm delete (requires --force + --confirm)",
               "jov-zib bucket delete zib://my-bucket --force --confirm zib://my-bucket"},
              {"Preview delete", "jov-zib bucket delete zib://my-bucket --dry-run"}};
    out.related_commands = agent::RelatedCommands{
        "jov-zib rm zib://bucket/ --recursive --force --confirm zib://bucket/ (empty contents first, then "
        "delete bucket)",
        std::nullopt};
  } else if (action == "list") {
    p = {param("x-zib-project-name", kHeader, false, "Filter by project name"),
         param("x-zib-bucket-type", kHeader, false, "Filter by bucket type")};
    routes = {{"List all buckets", "jov-zib bucket list"}, {"JSON output", "jov-zib bucket list --output json"}};
    out.related_commands =
        agent::RelatedCommands{"jov-zib ls (list buckets or objects within a bucket)", std::nullopt};
  } else {
    p = {param("bucket", kPath, true, "Bucket name")};
    if (action == "head") routes = {{"Inspect bucket", "jov-zib bucket head zib://my-bucket"}};
    if (action == "stat") {
      p.push_back(param("stat", kQuery, true, "Fixed marker query"));
      routes = {{"Inspect bucket statistics", "jov-zib bucket stat zib://my-bucket"}};
    }
    if (action == "info") {
      p.push_back(param("bucketInfo", kQuery, true, "Fixed marker query"));
      routes = {{"Inspect bucket details", "jov-zib bucket info zib://my-bucket"}};
    }
    if (action == "location") {
      p.push_back(param("location", kQuery, true, "Fixed marker query"));
      routes = {{"Inspect bucket location", "jov-zib bucket location zib://my-bucket"}};
    }
  }
  out.parameters = std::move(p);
  out.scenario_routing = std::move(routes);
  return out;
}

Result<int> handle_bucket(const agent::GlobalArgs& global, const cli::LowLevelCommand& command) {
  const bool has_action = !command.action.empty() && command.args && action_entry(command.action);
  if (global.describe) {
    if (!has_action) return printed(handler::output_result(global, describe_bucket_group(), handler::run_output_target(global.run)));
    return printed(handler::output_result(
        global, agent::Envelope::success(label_of(command.action),
                                         agent::to_json(describe_bucket_action(command.action))),
        handler::run_output_target(global.run)));
  }
  if (!has_action) {
    return invalid(handler::requires_subcommand_message(handler::set_command(global.run, "bucket")));
  }
  const std::string label = label_of(command.action);
  if (global.dry_run) {
    auto result = bucket_dry_run(global, command);
    if (!result) return platform::Unexpected(std::move(result).error());
    return printed(handler::output_result(global, agent::Envelope::success(label, agent::to_json(*result)),
                                           handler::run_output_target(global.run)));
  }
  if (auto guarded = guard_action(global, command); !guarded) return platform::Unexpected(std::move(guarded).error());
  auto runtime = handler::build_runtime(global);
  if (!runtime) return platform::Unexpected(std::move(runtime).error());
  auto client = runtime->client(global, "zib");
  if (!client) return platform::Unexpected(std::move(client).error());
  return run_action(global, *runtime, **client, command);
}

}  // namespace zib::jovzib::bucket_group
