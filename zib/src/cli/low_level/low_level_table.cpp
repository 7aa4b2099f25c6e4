#include "zib/src/cli/low_level/low_level_table.hpp"

#include <utility>

#include "platform/cli/value_parsers.hpp"
#include "zib/src/cli/low_level/bucket_target.hpp"
#include "zib/src/cli/low_level/row_naming.hpp"

namespace zib::jovzib::cli {
namespace {

using platform::cli::ArgDef;
using platform::cli::ArgGroup;
using platform::cli::CommandDef;

ArgDef base_arg(const OptionRow& row) {
  if (row.positional) return ArgDef::positional(row.id);
  switch (row.kind) {
    case ValueKind::Flag:
      return ArgDef::flag(row.id);
    case ValueKind::TextList: {
      ArgDef arg = ArgDef::option(row.id);
      arg.repeatable();
      return arg;
    }
    default:
      return ArgDef::option(row.id);
  }
}

ArgDef option_arg(const OptionRow& row) {
  ArgDef arg = base_arg(row);
  if (!row.long_name.empty()) arg.long_name(row.long_name);
  if (!row.value_name.empty()) arg.value_name(row.value_name);
  switch (row.kind) {
    case ValueKind::Unsigned:
      arg.value_parser(platform::cli::unsigned_integer_parser(0, row.max));
      break;
    case ValueKind::BucketUri:
      arg.value_parser(bucket_uri_value_parser());
      break;
    case ValueKind::BucketName:
      arg.value_parser(bucket_flag_value_parser());
      break;
    case ValueKind::ObjectListUri:
      arg.value_parser(object_list_uri_value_parser());
      break;
    default:
      break;
  }
  arg.help(row.help);
  if (row.required) arg.required();
  if (!row.default_value.empty()) arg.default_value(row.default_value);
  for (const std::string& other : row.conflicts) arg.conflicts_with(other);
  if (!row.hidden_alias.empty()) arg.hidden_long_alias(row.hidden_alias);
  return arg;
}

bool has_bucket_target(const ActionRow& action) {
  for (const OptionRow& row : action.options) {
    if (row.id == kBucketPosId) return true;
  }
  return false;
}

// The record's own argument group: it lists the record's option ids, or
// none when the record embeds the bucket selector, which brings its group.
void add_record_groups(CommandDef& command, const ActionRow& action) {
  ArgGroup record{action.record, {}, true, false};
  if (has_bucket_target(action)) {
    command.group(std::move(record));
    command.group(ArgGroup{
        "BucketTarget", {std::string(kBucketPosId), std::string(kBucketFlagId)}, true, false});
    return;
  }
  for (const OptionRow& row : action.options) record.members.push_back(row.id);
  command.group(std::move(record));
}

CommandDef action_command(const ActionRow& action) {
  CommandDef command(action.name);
  add_record_groups(command, action);
  for (const OptionRow& row : action.options) command.arg(option_arg(row));
  command.about(action.about);
  return command;
}

OptionRow value_row(std::string id, std::string help) {
  OptionRow row;
  row.id = std::move(id);
  row.help = std::move(help);
  return row;
}

std::vector<GroupRow> build_groups() {
  std::vector<GroupRow> groups;
  groups.push_back(bucket_group_row());
  groups.push_back(object_group_row());
  groups.push_back(multipart_group_row());
  groups.push_back(turbo_group_row());
  for (GroupRow& group : bucket_config_group_rows()) groups.push_back(std::move(group));
  for (GroupRow& group : advanced_group_rows()) groups.push_back(std::move(group));
  return groups;
}

}  // namespace

OptionRow text_option(std::string id, std::string help) {
  return value_row(std::move(id), std::move(help));
}

OptionRow required_text_option(std::string id, std::string help) {
  OptionRow row = value_row(std::move(id), std::move(help));
  row.required = true;
  return row;
}

OptionRow flag_option(std::string id, std::string help) {
  OptionRow row = value_row(std::move(id), std::move(help));
  row.kind = ValueKind::Flag;
  return row;
}

OptionRow unsigned_option(std::string id, std::uint64_t max, std::string help) {
  OptionRow row = value_row(std::move(id), std::move(help));
  row.kind = ValueKind::Unsigned;
  row.max = max;
  return row;
}

OptionRow positional_option(std::string id, std::string value_name, std::string help) {
  OptionRow row = value_row(std::move(id), std::move(help));
  row.positional = true;
  row.value_name = std::move(value_name);
  return row;
}

std::vector<OptionRow> bucket_target_options() {
  OptionRow uri = positional_option(std::string(kBucketPosId), "URI", "Bucket URI (zib://bucket)");
  uri.kind = ValueKind::BucketUri;
  OptionRow flag = text_option(std::string(kBucketFlagId), "Bucket name (flag style)");
  flag.long_name = "bucket";
  flag.value_name = "BUCKET";
  flag.kind = ValueKind::BucketName;
  return {std::move(uri), std::move(flag)};
}

std::vector<OptionRow> join_options(std::initializer_list<std::vector<OptionRow>> runs) {
  std::vector<OptionRow> out;
  for (const std::vector<OptionRow>& run : runs) out.insert(out.end(), run.begin(), run.end());
  return out;
}

std::vector<OptionRow> bucket_then(std::vector<OptionRow> own) {
  return join_options({bucket_target_options(), std::move(own)});
}

const std::vector<GroupRow>& low_level_groups() {
  static const std::vector<GroupRow> groups = build_groups();
  return groups;
}

const GroupRow* find_low_level_group(std::string_view word) {
  for (const GroupRow& group : low_level_groups()) {
    if (group.name == word || (!group.hidden_alias.empty() && group.hidden_alias == word)) {
      return &group;
    }
  }
  return nullptr;
}

const ActionRow* find_low_level_action(const GroupRow& group, std::string_view name) {
  for (const ActionRow& action : group.actions) {
    if (action.name == name) return &action;
  }
  return nullptr;
}

const ActionRow* find_low_level_entry(std::string_view group, std::string_view action) {
  const GroupRow* row = find_low_level_group(group);
  if (row == nullptr || row->name != group) return nullptr;
  return find_low_level_action(*row, action);
}

ActionRequest entry_request(std::string_view group, std::string_view action) {
  const ActionRow* entry = find_low_level_entry(group, action);
  return entry ? entry->request : ActionRequest{};
}

std::string_view describe_text(const ActionRow& action) {
  return action.description.empty() ? action.about : action.description;
}

std::string_view group_listing(const GroupRow& group) {
  return group.listing.empty() ? std::string_view(group.about) : std::string_view(group.listing);
}

std::string_view group_document_text(const GroupRow& group) {
  return group.document.empty() ? group_listing(group) : std::string_view(group.document);
}

std::string_view action_document_line(const ActionRow& action) {
  return action.document_line.empty() ? std::string_view(action.about) : std::string_view(action.document_line);
}

std::string core_group_description(std::string_view group) { return camel_case(group) + " Core APIs"; }

GroupRow make_group(std::string name, std::string about,
                    LowLevelFamily family, std::vector<ActionRow> actions, std::string after_help) {
  GroupRow group;
  group.record = camel_case(name) + "Command";
  group.name = std::move(name);
  group.about = std::move(about);
  group.after_help = std::move(after_help);
  group.family = family;
  group.actions = std::move(actions);
  return group;
}

CommandDef group_command(const GroupRow& group) {
  CommandDef command(group.name);
  command.group(ArgGroup{group.record, {}, true, false});
  for (const ActionRow& action : group.actions) command.subcommand(action_command(action));
  if (!group.after_help.empty()) command.after_help(group.after_help);
  if (!group.hidden_alias.empty()) command.hidden_alias(group.hidden_alias);
  command.about(group.about).clear_long_about();
  return command;
}

}  // namespace zib::jovzib::cli
