#pragma once

// One bucket-configuration request with what --describe and --dry-run show
// of it, and the small helpers the operation builders share: constructors,
// the Content-MD5 rule, sub-resource query flags, described parameters,
// the --config body and the case-insensitive status words.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/describe.hpp"
#include "agent/dryrun.hpp"
#include "agent/error.hpp"
#include "platform/base/expected.hpp"
#include "platform/http/http_headers.hpp"
#include "zib/src/cli/low_level/advanced_model.hpp"

namespace zib::jovzib::bucket_config {

template <typename T>
using Result = platform::Expected<T, agent::CliError>;

using StringMap = std::map<std::string, std::string>;

// The request methods, shared with the advanced groups' tables.
using advanced::Method;
using advanced::method_name;

struct BucketConfigOperation {
  std::string command;  // "jov-zib acl get"
  std::string api;
  std::string description;
  Method method = Method::GET;
  std::string bucket;
  StringMap query;
  platform::HttpHeaders headers;
  std::optional<std::string> body;
  agent::RiskLevel risk = agent::RiskLevel::Low;
  std::vector<agent::CommandParameter> parameters;
  bool supports_pipe = false;
  bool destructive = false;
};

// The operation's identity, from its command's entry.
struct OperationFacts {
  std::string_view command;
  std::string_view api;
  std::string_view description;
  agent::RiskLevel risk = agent::RiskLevel::Low;
};

// Adds "content-type: application/json" when a body is present and no
// field is named exactly "content-type" (another spelling does not count).
BucketConfigOperation op_with_headers(const OperationFacts& facts, Method method, std::string bucket, StringMap query,
                                      platform::HttpHeaders headers, std::optional<std::string> body,
                                      std::vector<agent::CommandParameter> parameters, bool destructive);

// The standard base64 of the body's MD5 digest (24 characters).
std::string content_md5_base64(std::string_view body);

// {"Content-MD5": given verbatim, else the digest of the body}.
platform::HttpHeaders md5_headers(std::string_view body, const std::optional<std::string>& given);

// Sets `key` when `value` is present (an empty text too).
void insert_optional_header(platform::HttpHeaders& headers, std::string_view key,
                            const std::optional<std::string>& value);

// The --config JSON written back compactly with sorted members; without a
// value: "{command} requires --config JSON body".
Result<std::string> required_config_body(const std::optional<std::string>& config,
                                         std::string_view command);

// The payload-source check of the set actions whose body is a full JSON
// payload or one built from field-level options: without a payload,
// "{command} requires either a full JSON payload or field-level schema flags".
platform::Expected<void, agent::CliError> ensure_payload_mode(std::string_view command,
                                                              bool payload_given);

// The value re-written compact and sorted.
std::string compact_json(const nlohmann::json& value);

// Removes `field`; its text when it was a string that is not blank.
std::optional<std::string> take_optional_string(nlohmann::json& object, std::string_view field);

// The allowed word ("Enabled", "Disabled") that equals `value` ignoring
// ASCII case; else "{command} requires `{field}` to be one of: Enabled, Disabled".
Result<std::string> normalize_enum_value(std::string_view command, std::string_view field,
                                         std::string_view value);

// The --describe record of one operation, its filter examples under
// `example_prefix` (see registry::public_zib_command).
agent::CommandDescription describe_action(const BucketConfigOperation& operation, std::string_view example_prefix);

struct SubcommandText {
  std::string_view name;
  std::string_view description;
};

// The --describe document of a group named without an action.
nlohmann::json describe_group(std::string_view label, std::string_view description,
                              const std::vector<SubcommandText>& subcommands);

// The --dry-run plan: one line "{METHOD} zib://{bucket}" and the warnings.
agent::DryRunResult dry_run(const BucketConfigOperation& operation);

}  // namespace zib::jovzib::bucket_config
