#include "zib/src/handler/bucket/config_bodies.hpp"

#include <initializer_list>
#include <utility>

#include "platform/text/whitespace.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"

namespace zib::jovzib::bucket_config {
namespace {

using agent::CliError;
using nlohmann::json;

constexpr handler::RegistryCommandLabel kTrashCommand{"trash set"};
constexpr handler::RegistryCommandLabel kCdnCommand{"cdn-notification set"};
constexpr handler::RegistryCommandLabel kRedundancyCreateCommand{"redundancy-transition create"};

platform::Unexpected<CliError> invalid(std::string message) {
  return platform::Unexpected(CliError::validation(std::move(message)));
}

std::string cdn(std::string_view rest) { return std::string(kCdnCommand) + " " + std::string(rest); }

bool non_blank_string(const json& value) {
  if (!value.is_string()) return false;
  return !platform::is_ascii_blank(value.get_ref<const std::string&>());
}

// Removes and returns the first of `keys` that the object holds.
std::optional<json> take_json_alias(json& object, std::initializer_list<std::string_view> keys) {
  for (std::string_view key : keys) {
    auto found = object.find(std::string(key));
    if (found == object.end()) continue;
    json value = std::move(*found);
    object.erase(found);
    return value;
  }
  return std::nullopt;
}

Result<std::string> trash_string_field(const json& value, std::string_view field) {
  if (!value.is_string()) {
    return invalid("`" + std::string(field) + "` must be a string, got " + compact_json(value));
  }
  return value.get<std::string>();
}

Result<std::uint64_t> trash_u64_field(const json& value, std::string_view field) {
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  if (value.is_number_integer() && value.get<std::int64_t>() >= 0) {
    return static_cast<std::uint64_t>(value.get<std::int64_t>());
  }
  if (value.is_number()) return invalid("`" + std::string(field) + "` must be a non-negative integer");
  return invalid("`" + std::string(field) + "` must be a non-negative integer, got " +
                 compact_json(value));
}

platform::Expected<void, CliError> validate_required_string(const json& object,
                                                            std::string_view field) {
  auto found = object.find(std::string(field));
  if (found == object.end() || !non_blank_string(*found)) {
    return invalid(cdn("requires " + std::string(field) + " to be a non-empty string"));
  }
  return {};
}

platform::Expected<void, CliError> validate_string_array_value(const json& value,
                                                               std::string_view field) {
  if (!value.is_array()) return invalid(cdn("requires " + std::string(field) + " to be an array of strings"));
  bool ok = !value.empty();
  for (const json& item : value) ok = ok && non_blank_string(item);
  if (!ok) return invalid(cdn("requires " + std::string(field) + " to contain non-empty string values"));
  return {};
}

const json* member(const json& value, std::string_view name) {
  if (!value.is_object()) return nullptr;
  auto found = value.find(std::string(name));
  return found == value.end() ? nullptr : &*found;
}

platform::Expected<void, CliError> validate_cdn_filter(const json& filter) {
  const json* key = member(filter, "ZIBKey");
  const json* rules = key ? member(*key, "FilterRules") : nullptr;
  if (!rules) return invalid(cdn("requires Filter.ZIBKey.FilterRules"));
  if (!rules->is_array()) return invalid(cdn("requires FilterRules to be an array"));
  for (const json& rule : *rules) {
    if (!rule.is_object()) return invalid(cdn("requires each FilterRule to be an object"));
    if (auto ok = validate_required_string(rule, "Name"); !ok) return ok;
    if (auto ok = validate_required_string(rule, "Value"); !ok) return ok;
  }
  return {};
}

platform::Expected<void, CliError> validate_cdn_notification_canonical(const json& body) {
  if (auto ok = validate_required_string(body, "Role"); !ok) return ok;
  const json* rules = member(body, "Rules");
  if (!rules) return invalid(cdn("requires Rules"));
  if (!rules->is_array()) return invalid(cdn("requires Rules to be an array"));
  if (rules->empty()) return invalid(cdn("requires at least one rule"));
  for (const json& rule : *rules) {
    if (!rule.is_object()) return invalid(cdn("requires each rule to be an object"));
    if (auto ok = validate_required_string(rule, "RuleId"); !ok) return ok;
    if (auto ok = validate_required_string(rule, "CustomDomain"); !ok) return ok;
    const json* events = member(rule, "Events");
    if (!events) return invalid(cdn("requires rule Events"));
    if (auto ok = validate_string_array_value(*events, "Rules.Events"); !ok) return ok;
    const json* filter = member(rule, "Filter");
    if (!filter) return invalid(cdn("requires rule Filter"));
    if (auto ok = validate_cdn_filter(*filter); !ok) return ok;
  }
  return {};
}

}  // namespace

Result<json> normalize_trash_payload(json value) {
  if (!value.is_object()) {
    return invalid(std::string(kTrashCommand) + " requires a JSON object payload, got " +
                   compact_json(value));
  }
  json trash = std::move(value);
  if (std::optional<json> wrapper = take_json_alias(trash, {"Trash", "trash"})) {
    if (!wrapper->is_object()) {
      return invalid("`Trash` must be a JSON object, got " + compact_json(*wrapper));
    }
    trash = std::move(*wrapper);
  }
  std::optional<json> status_value = take_json_alias(trash, {"Status", "status"});
  if (!status_value) return invalid(std::string(kTrashCommand) + " requires `Status`");
  auto status_text = trash_string_field(*status_value, "Status");
  if (!status_text) return platform::Unexpected(std::move(status_text).error());
  auto status = normalize_enum_value(kTrashCommand, "Status", *status_text);
  if (!status) return platform::Unexpected(std::move(status).error());

  std::uint64_t clean_interval = kTrashDefaultCleanInterval;
  if (auto given = take_json_alias(trash, {"CleanInterval", "clean_interval", "Days", "days"})) {
    auto number = trash_u64_field(*given, "CleanInterval");
    if (!number) return platform::Unexpected(std::move(number).error());
    clean_interval = *number;
  }
  std::string forbidden(kTrashDefaultForbiddenOverWrite);
  if (auto given = take_json_alias(trash, {"ForbiddenOverWrite", "forbidden_over_write"})) {
    auto text = trash_string_field(*given, "ForbiddenOverWrite");
    if (!text) return platform::Unexpected(std::move(text).error());
    auto word = normalize_enum_value(kTrashCommand, "ForbiddenOverWrite", *text);
    if (!word) return platform::Unexpected(std::move(word).error());
    forbidden = std::move(*word);
  }
  std::string path(kTrashDefaultPath);
  if (auto given = take_json_alias(trash, {"TrashPath", "trash_path"})) {
    auto text = trash_string_field(*given, "TrashPath");
    if (!text) return platform::Unexpected(std::move(text).error());
    path = std::move(*text);
  }
  std::optional<json> prefix_rules = take_json_alias(trash, {"PrefixMatchRules", "prefix_match_rules"});

  json inner = {{"Status", *status},
                {"CleanInterval", clean_interval},
                {"ForbiddenOverWrite", forbidden},
                {"TrashPath", path}};
  if (prefix_rules && !prefix_rules->is_null()) inner["PrefixMatchRules"] = std::move(*prefix_rules);
  for (auto& [key, rest] : trash.items()) {
    if (!inner.contains(key)) inner[key] = std::move(rest);
  }
  return json{{"Trash", std::move(inner)}};
}

Result<json> normalize_cdn_notification_value(json value) {
  if (!value.is_object()) return invalid(cdn("request body must be a JSON object"));
  if (value.contains("Rules")) {
    if (auto ok = validate_cdn_notification_canonical(value); !ok) {
      return platform::Unexpected(std::move(ok).error());
    }
    return value;
  }
  auto role = value.find("Role");
  if (role == value.end()) return invalid(cdn("requires Role"));
  if (!non_blank_string(*role)) return invalid(cdn("requires Role to be a non-empty string"));
  std::string role_text = role->get<std::string>();
  value.erase(role);

  std::optional<json> events = take_json_alias(value, {"Events"});
  if (!events) return invalid(cdn("requires Events"));
  if (auto ok = validate_string_array_value(*events, "Events"); !ok) {
    return platform::Unexpected(std::move(ok).error());
  }
  std::optional<std::string> domain = take_optional_string(value, "CustomDomain");
  if (!domain) domain = take_optional_string(value, "Endpoint");
  if (!domain) return invalid(cdn("requires CustomDomain in each rule"));
  std::string rule_id = take_optional_string(value, "RuleId").value_or("default");
  std::optional<json> filter = take_json_alias(value, {"Filter"});
  if (!filter) filter = json{{"ZIBKey", {{"FilterRules", json::array()}}}};

  json rule = {{"RuleId", rule_id},
               {"CustomDomain", *domain},
               {"Events", std::move(*events)},
               {"Filter", std::move(*filter)}};
  json body = {{"Role", role_text}, {"Rules", json::array({std::move(rule)})}};
  if (auto ok = validate_cdn_notification_canonical(body); !ok) {
    return platform::Unexpected(std::move(ok).error());
  }
  return body;
}

Result<RedundancyTransitionBody> redundancy_transition_body(const json& value) {
  RedundancyTransitionBody out;
  json rest = value;
  if (rest.is_object()) {
    if (std::optional<json> target = take_json_alias(rest, {"TargetRedundancy"})) {
      if (!target->is_string()) {
        return invalid(std::string(kRedundancyCreateCommand) + " requires TargetRedundancy to be a string");
      }
      out.target_redundancy = target->get<std::string>();
    }
  }
  out.body = compact_json(rest);
  return out;
}

}  // namespace zib::jovzib::bucket_config
