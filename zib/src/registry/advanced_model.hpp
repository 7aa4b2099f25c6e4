#pragma once

// The request model of the eight advanced groups: every action is one static
// AdvancedAction (method, path template, query items, body flag, plane), and
// one builder turns that row and the action's generic arguments into an
// AdvancedOperation, the concrete request with its safety facts.

#include <map>
#include <optional>
#include <string>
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

// One action of an advanced group.
struct AdvancedAction {
  std::string_view command;  // "jov-zib accelerator create"
  std::string_view api;      // "PutAccelerator"
  std::string_view description;  // equal to api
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

// The last argument of a table row: whether the action deletes data.
inline constexpr bool kDeletesData = true;
inline constexpr bool kKeepsData = false;

AdvancedAction advanced_row(std::string_view command, std::string_view api, EndpointKind endpoint,
                  Method method, std::string_view path, std::vector<AdvancedQueryItem> query,
                  bool has_body, agent::RiskLevel risk, bool deletes_data);
// A data-plane row (the bucket's own endpoint).
AdvancedAction dp(std::string_view command, std::string_view api, Method method,
                  std::string_view path, std::vector<AdvancedQueryItem> query, bool has_body,
                  agent::RiskLevel risk, bool deletes_data);
// A control-plane row (the service's control endpoint).
AdvancedAction cp(std::string_view command, std::string_view api, Method method,
                  std::string_view path, std::vector<AdvancedQueryItem> query, bool has_body,
                  agent::RiskLevel risk, bool deletes_data);

// The request built for one command.
struct AdvancedOperation {
  AdvancedAction row;
  std::string path;  // template filled, each value encoded as one path segment
  std::optional<std::string> bucket;  // present for data-plane actions
  std::map<std::string, std::string> query;
  std::map<std::string, std::string> headers;
  std::optional<std::string> body;
  std::vector<agent::CommandParameter> parameters;
  // The command's one risk (its capability row's), and whether it is high
  // or critical: a destructive operation needs --force or a confirmation.
  agent::RiskLevel risk = agent::RiskLevel::Low;
  bool destructive = false;
  bool force = false;
  std::string target;  // the resource named to the destructive-command guard
};

}  // namespace zib::jovzib::advanced
