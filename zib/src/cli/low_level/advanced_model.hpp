#pragma once

// The one entry of an advanced group's action: its texts (help line, line of
// the group's describe document and its Chinese form) and the request it
// sends (service API, endpoint plane, method, path template, query items,
// body flag, risk). The parser rows, the capability rows, the describe
// records, the dry-run plan, the guard and the request builder all read it.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "agent/describe.hpp"

namespace zib::jovzib::advanced {

// The endpoint that serves an action.
enum class EndpointKind { DataPlane, ControlPlane };

// "DataPlane" or "ControlPlane".
std::string_view endpoint_kind_name(EndpointKind kind);

// The HTTP methods of the tables, spelled as the service spells them.
enum class Method { GET, HEAD, PUT, POST, DELETE, PATCH };

std::string_view method_name(Method method);

// The method spelled `name` ("PUT"); nothing for any other text.
std::optional<Method> method_from_name(std::string_view name);

// Where the value of a path placeholder or a query item comes from.
enum class Source {
  Name,
  Bucket,
  Id,
  StyleName,
  JobId,  // --job-id, else --id
  Alias,
  Accelerator,
  AcceleratorId,
  BucketName,
  Domain,
  Az,
  Region,  // --region, else the region fallback
  ResourceTrn,
  TagKeys,
  Tag,
  ObjectSetName,
  Object,
};

// The option name under which a missing value is reported ("--job-id/--id").
std::string_view source_report_name(Source source);

// One placeholder of a path template and the option that fills it.
struct PathPlaceholder {
  std::string_view text;  // "{job_id}"
  Source source;
  std::string_view parameter;  // the name under which it is described
};

// The placeholders a path template may hold, in the order they are filled
// and described.
std::span<const PathPlaceholder> path_placeholders();

// One query item of an action's row.
struct AdvancedQueryItem {
  enum class Form {
    Flag,   // `name` with an empty value
    Param,  // `name` with the value of `source`
    Key,    // the value of `source` as the key, with an empty value
  };
  Form form = Form::Flag;
  std::string_view name;
  Source source = Source::Name;
};

constexpr AdvancedQueryItem flag(std::string_view name) { return {AdvancedQueryItem::Form::Flag, name, Source::Name}; }
constexpr AdvancedQueryItem param(std::string_view name, Source source) {
  return {AdvancedQueryItem::Form::Param, name, source};
}
constexpr AdvancedQueryItem key(Source source) { return {AdvancedQueryItem::Form::Key, {}, source}; }

// The texts of one action.
struct AdvancedActionTexts {
  std::string_view name;  // the action word, "create"
  std::string_view help;  // its help line
  // Its line in the group's describe document where that reads otherwise
  // than `help` (empty: `help`), and the line in Chinese.
  std::string_view listed{};
  std::string_view listed_zh{};
};

// One action of an advanced group. Its describe record's description is
// its API name.
struct AdvancedAction {
  AdvancedActionTexts texts;
  std::string_view api;  // "PutAccelerator"
  EndpointKind endpoint = EndpointKind::DataPlane;
  Method method = Method::GET;
  std::string_view path;  // template with placeholders in braces
  std::vector<AdvancedQueryItem> query;
  bool has_body = false;
  // The command's one risk: its capability row, its describe record and its
  // guard read it.
  agent::RiskLevel risk = agent::RiskLevel::Low;
  // The request removes what it names: the group asks for --force itself,
  // with its own texts.
  bool deletes_data = false;
};

// The action's line in its group's describe document, in English.
std::string_view listed_text(const AdvancedAction& action);

// The last argument of a table row: whether the action deletes data.
inline constexpr bool kDeletesData = true;
inline constexpr bool kKeepsData = false;

// A data-plane row (the bucket's own endpoint).
AdvancedAction dp(AdvancedActionTexts texts, std::string_view api, Method method, std::string_view path,
                  std::vector<AdvancedQueryItem> query, bool has_body, agent::RiskLevel risk,
                  bool deletes_data);
// A control-plane row (the service's control endpoint).
AdvancedAction cp(AdvancedActionTexts texts, std::string_view api, Method method, std::string_view path,
                  std::vector<AdvancedQueryItem> query, bool has_body, agent::RiskLevel risk,
                  bool deletes_data);

}  // namespace zib::jovzib::advanced
