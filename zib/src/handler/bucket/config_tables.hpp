#pragma once

// How the handler shapes the request of each action of the 29
// bucket-configuration groups: its sub-resource query, headers, body rule,
// Content-MD5 rule, check order and described parameters, keyed by group and
// action. The action's texts, API name, method and risk are its entry's (the
// group's parser row, cli/low_level/bucket_config_groups). One builder turns
// a shape, its entry and the parsed options into a BucketConfigOperation;
// only the ACL set, the trash, CDN notification and redundancy transition
// bodies need code of their own.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent/describe.hpp"
#include "zib/src/cli/low_level/action_args.hpp"
#include "zib/src/handler/bucket/config_operation.hpp"

namespace zib::jovzib::bucket_config {

// A query entry: `key` with the value of the option `option` (left out when
// the option is absent), or with an empty value when `option` is empty.
struct QueryItem {
  std::string_view key;
  std::string_view option;
};

// A header holding the value of an option, when given.
struct HeaderItem {
  std::string_view header;
  std::string_view option;
};

enum class BodyRule {
  None,
  Config,                // --config re-written
  Trash,                 // the normalised trash payload
  CdnNotification,       // the canonical CDN notification body
  RedundancyTransition,  // --config without TargetRedundancy (moved to the query)
  AclModes,              // ACL headers or the --config body, never both
};

enum class Md5Rule {
  None,
  GivenOnly,        // --content-md5 when given, else no header
  GivenOrComputed,  // --content-md5 when given, else the digest of the body
};

struct ParamRow {
  std::string_view name;
  agent::ParameterLocation location;
  bool required;
  std::string_view description;
};

// The request shape of one action.
struct ConfigActionRow {
  std::string_view name;  // "set"
  std::vector<QueryItem> query;
  std::vector<HeaderItem> headers;
  BodyRule body = BodyRule::None;
  Md5Rule md5 = Md5Rule::None;
  bool body_first = false;  // the body is checked before the bucket
  // A missing --config is reported as a missing payload or field flags.
  bool payload_or_field_flags = false;
  std::vector<ParamRow> parameters;  // after "bucket"; deletes add "force"
};

// The shapes of one group's actions, in the order its --describe document
// lists them.
struct ConfigGroup {
  std::string_view name;  // "max-age"
  std::vector<ConfigActionRow> actions;
};

// Every group, in the order of the set's command list.
const std::vector<ConfigGroup>& config_groups();

const ConfigGroup* find_config_group(std::string_view name);
const ConfigActionRow* find_config_action(const ConfigGroup& group, std::string_view name);

// "jov-zib {group}" and "jov-zib {group} {action}".
std::string group_label(const ConfigGroup& group);
std::string action_label(const ConfigGroup& group, const ConfigActionRow& action);

// The group's --describe document, its texts its entry's.
nlohmann::json describe_config_group(const ConfigGroup& group);

// The operation of one action; validates the options and reads --config,
// sends nothing.
Result<BucketConfigOperation> build_config_operation(const ConfigGroup& group,
                                                     const ConfigActionRow& action,
                                                     const cli::ActionArgs& args);

}  // namespace zib::jovzib::bucket_config
