#include "zib/src/handler/group_docs/group_docs.hpp"

#include <array>

namespace zib::jovzib::handler {
namespace {

using nlohmann::json;

const std::vector<BucketConfigGroupText>& config_groups() {
  static const std::vector<BucketConfigGroupText> groups = {
    {"quota", "Bucket storage quota", {{"get", "Get bucket quota"}, {"set", "Set bucket quota"}}},
    {"policy", "Bucket policy management", {{"get", "Get bucket policy"}, {"set", "Set bucket policy"}, {"delete", "Delete bucket policy"}}},
    {"lifecycle", "Lifecycle rule management", {{"get", "Get lifecycle rules"}, {"set", "Set lifecycle rules"}, {"delete", "Delete lifecycle rules"}}},
    {"storageclass", "Bucket default storage class", {{"set", "Set bucket default storage class"}}},
    {"cors", "Bucket CORS configuration", {{"get", "Get CORS configuration"}, {"set", "Set CORS configuration"}, {"delete", "Delete CORS configuration"}}},
    {"versioning", "Bucket versioning configuration", {{"get", "Get versioning status"}, {"set", "Set versioning status"}}},
    {"replication", "Cross-region replication", {{"get", "Get replication configuration"}, {"set", "Set replication configuration"}, {"delete", "Delete replication configuration"}}},
    {"encryption", "Bucket encryption configuration", {{"get", "Get bucket encryption"}, {"set", "Set bucket encryption"}, {"delete", "Delete bucket encryption"}}},
    {"custom-domain", "Bucket custom domain binding", {{"set", "Set custom domain binding"}, {"delete", "Delete custom domain binding"}, {"list", "List custom domain bindings"}}},
    {"notification", "Bucket event notification configuration (notification_v2)", {{"get", "Get event notification configuration (notification_v2)"}, {"set", "Set event notification configuration (notification_v2)"}}},
    {"website", "Bucket static website hosting", {{"get", "Get website configuration"}, {"set", "Set website configuration"}, {"delete", "Delete website configuration"}}},
    {"mirror", "Bucket mirror back-to-source rules", {{"get", "Get mirror back-to-source rules"}, {"set", "Set mirror back-to-source rules"}, {"delete", "Delete mirror back-to-source rules"}}},
    {"inventory", "Bucket inventory configuration", {{"get", "Get inventory configuration"}, {"set", "Set inventory configuration"}, {"delete", "Delete inventory configuration"}, {"list", "List inventory configurations"}}},
    {"tagging", "Bucket tagging management", {{"get", "Get bucket tagging"}, {"set", "Set bucket tagging"}, {"delete", "Delete bucket tagging"}}},
    {"acl", "Bucket ACL management", {{"get", "Get bucket ACL"}, {"set", "Set bucket ACL"}}},
    {"rename", "Bucket RenameObject configuration", {{"get", "Get RenameObject configuration"}, {"set", "Enable RenameObject"}, {"delete", "Disable RenameObject"}}},
    {"real-time-log", "Bucket real-time log configuration", {{"get", "Get real-time log configuration"}, {"set", "Set real-time log configuration"}, {"delete", "Delete real-time log configuration"}}},
    {"access-monitor", "Bucket access monitor configuration", {{"get", "Get access monitor configuration"}, {"set", "Set access monitor configuration"}}},
    {"worm", "Bucket object lock configuration", {{"get", "Get object lock configuration"}, {"set", "Set object lock configuration"}}},
    {"trash", "Bucket trash configuration", {{"get", "Get trash configuration"}, {"set", "Set trash configuration"}}},
    {"payment", "Bucket requester pays configuration", {{"get", "Get requester pays configuration"}, {"set", "Set requester pays configuration"}}},
    {"logging", "Bucket access logging configuration", {{"get", "Get bucket access logging configuration"}, {"set", "Set or disable bucket access logging configuration"}}},
    {"intelligent-tiering", "Bucket intelligent tiering configuration", {{"get", "Get intelligent tiering configuration"}, {"set", "Set intelligent tiering configuration"}}},
    {"transfer-acceleration", "Bucket transfer acceleration configuration", {{"get", "Get transfer acceleration configuration"}, {"set", "Set transfer acceleration configuration"}}},
    {"cdn-notification", "Bucket CDN notification configuration", {{"get", "Get CDN notification configuration"}, {"set", "Set CDN notification configuration"}, {"delete", "Delete CDN notification configuration"}}},
    {"https-config", "Bucket HTTPS/TLS configuration", {{"get", "Get HTTPS/TLS configuration"}, {"set", "Set HTTPS/TLS configuration"}}},
    {"pay-by-traffic", "Bucket pay-by-traffic configuration", {{"get", "Get pay-by-traffic configuration"}, {"set", "Set pay-by-traffic configuration"}}},
    {"max-age", "Bucket max-age cache configuration", {{"get", "Get max-age configuration"}, {"set", "Set max-age configuration"}, {"delete", "Delete max-age configuration"}}},
    {"redundancy-transition", "Bucket data redundancy transition", {{"create", "Create redundancy transition task"}, {"delete", "Delete redundancy transition task"}, {"get", "Get redundancy transition task"}, {"list", "List redundancy transition tasks"}, {"get-remaining-time", "Get estimated remaining time"}}},
  };
  return groups;
}

struct BucketActionText {
  std::string_view name;
  std::string_view api;
  std::string_view risk_level;
  std::string_view description;
};

constexpr std::array<BucketActionText, 7> kBucketActions = {{
    {"create", "CreateBucket", "low", "Create a new bucket"},
    {"head", "HeadBucket", "low", "Get bucket metadata"},
    {"delete", "DeleteBucket", "high", "Delete a bucket"},
    {"list", "ListBuckets", "low", "List all buckets"},
    {"stat", "GetBucketStat", "low", "Get bucket statistics"},
    {"info", "GetBucketInfo", "low", "Get bucket detailed information"},
    {"location", "GetBucketLocation", "low", "Get bucket location"},
}};

}  // namespace

std::span<const BucketConfigGroupText> bucket_config_group_texts() { return config_groups(); }

const BucketConfigGroupText* find_bucket_config_group_text(std::string_view name) {
  for (const BucketConfigGroupText& group : config_groups()) {
    if (group.name == name) return &group;
  }
  return nullptr;
}

std::string group_label(std::string_view name) { return "jov-zib " + std::string(name); }

json describe_group(std::string_view label, std::string_view description,
                    std::span<const GroupSubcommandText> subcommands) {
  json rows = json::array();
  for (const GroupSubcommandText& row : subcommands) {
    rows.push_back({{"name", row.name}, {"description", row.description}});
  }
  return {{"command", label},
          {"layer", "low_level"},
          {"description", description},
          {"supports_help", true},
          {"supports_describe", true},
          {"subcommands", std::move(rows)}};
}

std::optional<json> describe_bucket_config_group(std::string_view name) {
  const BucketConfigGroupText* group = find_bucket_config_group_text(name);
  if (group == nullptr) return std::nullopt;
  return describe_group(group_label(group->name), group->description, group->subcommands);
}

json describe_bucket_group() {
  json rows = json::array();
  for (const BucketActionText& action : kBucketActions) {
    rows.push_back({{"name", action.name},
                    {"api", action.api},
                    {"risk_level", action.risk_level},
                    {"description", action.description}});
  }
  return {{"command", "jov-zib bucket"},
          {"kind", "command_group"},
          {"layer", "low_level"},
          {"description", "Bucket Core APIs"},
          {"supports_help", true},
          {"supports_describe", true},
          {"subcommands", std::move(rows)}};
}

std::string requires_subcommand_message(std::string_view label) {
  const std::string g(label);
  return "`" + g + "` requires a subcommand; use `" + g + " --help` or `" + g + " --describe`";
}

}  // namespace zib::jovzib::handler
