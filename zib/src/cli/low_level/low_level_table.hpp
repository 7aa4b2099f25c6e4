#pragma once

// The low-level groups as data: one row per group, action and option, each
// the one entry of its command. The rows are walked to register the parser
// definitions and to read a parse back into a record; help, describe, the
// capability rows, the top-level table, the MCP tools, the guards, dry-run
// plans and the request builders read their texts and the request each
// action sends here. The rows are English; their Chinese forms come from the
// one catalog (low_level_zh_help).

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "agent/describe.hpp"
#include "platform/cli/command_def.hpp"

namespace zib::jovzib::cli {

// How an option takes its value and what the record keeps of it.
enum class ValueKind {
  Text,           // one value kept as typed
  Flag,           // no value: true when given
  Unsigned,       // a decimal number with an optional "+", within [0, max]
  TextList,       // repeatable, every value kept in order
  BucketUri,      // positional zib://bucket, kept as the bucket name
  BucketName,     // --bucket NAME, kept trimmed
  ObjectListUri,  // positional zib://bucket[/prefix], kept trimmed
};

inline constexpr std::uint64_t kU8Max = 255;
inline constexpr std::uint64_t kU32Max = 4294967295ULL;
inline constexpr std::uint64_t kU64Max = 18446744073709551615ULL;

// One option of an action. Names left empty follow the id: `--content-type`
// and `CONTENT_TYPE` for the id `content_type`.
struct OptionRow {
  std::string id;
  bool positional = false;
  std::string long_name;
  std::string value_name;
  ValueKind kind = ValueKind::Text;
  std::string help;
  bool required = false;
  std::string default_value;           // empty: none
  std::uint64_t max = kU64Max;         // the upper bound of an Unsigned value
  std::vector<std::string> conflicts;  // ids of the same action
  std::string hidden_alias;            // a second long name not shown in help
};

// The request an action sends, as every view of the command reads it: its
// capability row, its describe record, its dry-run plan, its guard and the
// handler that builds it. An action that sends no request of its own keeps
// the empty facts (no API, no method, low risk).
struct ActionRequest {
  std::string api;     // "CreateBucket"
  std::string method;  // "PUT"
  agent::RiskLevel risk = agent::RiskLevel::Low;
  // The request removes what it names (a DELETE, or a batch of them): its
  // group asks for --force itself, with its own texts.
  bool deletes_data = false;
};

// One action (subcommand) of a group, with the record its options fill.
struct ActionRow {
  std::string name;
  std::string about;
  std::string record;
  std::vector<OptionRow> options;
  // The longer text of the action's describe record, where its group keeps
  // it beside the help line (the object group); empty otherwise.
  std::string description{};
  ActionRequest request{};
  // The action's line in its group's --describe document, where it reads
  // otherwise than `about`; empty otherwise.
  std::string document_line{};
};

// Which handler family a group belongs to.
enum class LowLevelFamily { Object, Bucket, Multipart, Turbo, BucketConfig, Advanced };

struct GroupRow {
  std::string name;
  std::string about;
  std::string after_help;    // empty: none
  std::string hidden_alias;  // empty: none
  std::string record;        // e.g. "QuotaCommand"
  LowLevelFamily family;
  std::vector<ActionRow> actions;
  // The group's line in the set's top-level command table, where it reads
  // otherwise than `about` ("Bucket CORS configuration"); empty: `about`.
  std::string listing{};
  // The description of the group's --describe document, where it reads
  // otherwise than `listing` (or `about`); empty otherwise.
  std::string document{};
};

// Option ids of the shared bucket selector.
inline constexpr std::string_view kBucketPosId = "bucket_pos";
inline constexpr std::string_view kBucketFlagId = "bucket_flag";

// Row builders for the common shapes.
OptionRow text_option(std::string id, std::string help);
OptionRow required_text_option(std::string id, std::string help);
OptionRow flag_option(std::string id, std::string help);
OptionRow unsigned_option(std::string id, std::uint64_t max, std::string help);
OptionRow positional_option(std::string id, std::string value_name, std::string help);

// The shared bucket selector: positional `zib://bucket` and `--bucket`.
std::vector<OptionRow> bucket_target_options();

// Joins runs of options into one list, in order.
std::vector<OptionRow> join_options(std::initializer_list<std::vector<OptionRow>> runs);

// The bucket selector followed by `own`.
std::vector<OptionRow> bucket_then(std::vector<OptionRow> own);

// Every low-level group in the order of the set's command list.
const std::vector<GroupRow>& low_level_groups();

// A group of `family` whose record is named after it ("RealTimeLogCommand").
GroupRow make_group(std::string name, std::string about,
                    LowLevelFamily family, std::vector<ActionRow> actions,
                    std::string after_help = {});

// The group answering to `word` (its name or hidden alias), or nullptr.
const GroupRow* find_low_level_group(std::string_view word);

// The action of `group` named `name` exactly, or nullptr.
const ActionRow* find_low_level_action(const GroupRow& group, std::string_view name);

// The action `action` of the group named `group` exactly, or nullptr.
const ActionRow* find_low_level_entry(std::string_view group, std::string_view action);

// The request the entry states, or the empty request when there is no entry.
ActionRequest entry_request(std::string_view group, std::string_view action);

// The text of an action's describe record: its longer description where it
// has one, else its help line.
std::string_view describe_text(const ActionRow& action);

// The group's line in the top-level table: `listing`, else `about`.
std::string_view group_listing(const GroupRow& group);

// The description of the group's --describe document: `document`, else its
// top-level line.
std::string_view group_document_text(const GroupRow& group);

// The action's line in its group's --describe document: `document_line`,
// else `about`.
std::string_view action_document_line(const ActionRow& action);

// "{Group} Core APIs": the description of a core group's describe record.
std::string core_group_description(std::string_view group);

// The parser definition of one group with its actions and options.
platform::cli::CommandDef group_command(const GroupRow& group);

// The advanced groups' shared argument set, in help order.
std::vector<OptionRow> generic_args_options();

// The group tables of each family, in their own order.
GroupRow bucket_group_row();
GroupRow object_group_row();
GroupRow multipart_group_row();
GroupRow turbo_group_row();
std::vector<GroupRow> bucket_config_group_rows();
std::vector<GroupRow> advanced_group_rows();

}  // namespace zib::jovzib::cli
