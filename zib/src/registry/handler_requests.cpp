#include "zib/src/registry/handler_requests.hpp"

#include <deque>

#include "zib/src/cli/low_level/low_level_table.hpp"

namespace zib::jovzib::registry {
namespace {

using agent::RiskLevel;

constexpr bool kDeletesData = true;
constexpr bool kKeepsData = false;

// One row per command, its risk as the command's group table rates it and
// whether it deletes data (objects, parts, a bucket or a configuration).
constexpr HandlerRequest kHandlerRequests[] = {
    // bucket configuration
    {"jov-zib cors delete", "DeleteBucketCors", "DELETE", RiskLevel::Critical, kDeletesData},
    {"jov-zib policy set", "PutBucketPolicy", "PUT", RiskLevel::Medium, kKeepsData},
    {"jov-zib acl get", "GetBucketAcl", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib acl set", "PutBucketAcl", "PUT", RiskLevel::High, kKeepsData},
    {"jov-zib policy get", "GetBucketPolicy", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib policy delete", "DeleteBucketPolicy", "DELETE", RiskLevel::Critical, kDeletesData},
    {"jov-zib quota get", "GetBucketQuota", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib quota set", "PutBucketQuota", "PUT", RiskLevel::Medium, kKeepsData},
    {"jov-zib payment get", "GetBucketRequestPayment", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib payment set", "PutBucketRequestPayment", "PUT", RiskLevel::Medium, kKeepsData},
    {"jov-zib rename get", "GetBucketRename", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib rename set", "PutBucketRename", "PUT", RiskLevel::Medium, kKeepsData},
    {"jov-zib rename delete", "DeleteBucketRename", "DELETE", RiskLevel::Critical, kDeletesData},
    {"jov-zib cors get", "GetBucketCORS", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib cors set", "PutBucketCORS", "PUT", RiskLevel::Medium, kKeepsData},
    {"jov-zib worm get", "GetBucketObjectLockConfiguration", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib worm set", "PutBucketObjectLockConfiguration", "PUT", RiskLevel::Medium, kKeepsData},
    {"jov-zib tagging get", "GetBucketTagging", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib tagging set", "PutBucketTagging", "PUT", RiskLevel::Medium, kKeepsData},
    {"jov-zib tagging delete", "DeleteBucketTagging", "DELETE", RiskLevel::Critical, kDeletesData},
    {"jov-zib max-age get", "GetBucketMaxAge", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib max-age set", "PutBucketMaxAge", "PUT", RiskLevel::Medium, kKeepsData},
    {"jov-zib max-age delete", "DeleteBucketMaxAge", "DELETE", RiskLevel::Critical, kDeletesData},
    {"jov-zib trash get", "GetBucketTrash", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib trash set", "PutBucketTrash", "PUT", RiskLevel::Medium, kKeepsData},
    {"jov-zib logging get", "GetBucketLogging", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib logging set", "PutBucketLogging", "PUT", RiskLevel::Medium, kKeepsData},
    {"jov-zib website get", "GetBucketWebsite", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib website set", "PutBucketWebsite", "PUT", RiskLevel::Medium, kKeepsData},
    {"jov-zib website delete", "DeleteBucketWebsite", "DELETE", RiskLevel::Critical, kDeletesData},
    {"jov-zib mirror get", "GetBucketMirrorBack", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib mirror set", "PutBucketMirrorBack", "PUT", RiskLevel::Medium, kKeepsData},
    {"jov-zib mirror delete", "DeleteBucketMirrorBack", "DELETE", RiskLevel::Critical, kDeletesData},
    {"jov-zib inventory get", "GetBucketInventory", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib inventory set", "PutBucketInventory", "PUT", RiskLevel::Medium, kKeepsData},
    {"jov-zib inventory delete", "DeleteBucketInventory", "DELETE", RiskLevel::Critical, kDeletesData},
    {"jov-zib inventory list", "ListBucketInventory", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib lifecycle set", "PutBucketLifecycle", "PUT", RiskLevel::Medium, kKeepsData},
    {"jov-zib lifecycle get", "GetBucketLifecycle", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib lifecycle delete", "DeleteBucketLifecycle", "DELETE", RiskLevel::Critical, kDeletesData},
    {"jov-zib versioning get", "GetBucketVersioning", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib versioning set", "PutBucketVersioning", "PUT", RiskLevel::Medium, kKeepsData},
    {"jov-zib encryption get", "GetBucketEncryption", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib encryption set", "PutBucketEncryption", "PUT", RiskLevel::Medium, kKeepsData},
    {"jov-zib encryption delete", "DeleteBucketEncryption", "DELETE", RiskLevel::Critical, kDeletesData},
    {"jov-zib replication get", "GetBucketReplication", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib replication set", "PutBucketReplication", "PUT", RiskLevel::Medium, kKeepsData},
    {"jov-zib replication delete", "DeleteBucketReplication", "DELETE", RiskLevel::Critical, kDeletesData},
    {"jov-zib notification get", "GetBucketNotificationV2", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib notification set", "PutBucketNotificationV2", "PUT", RiskLevel::Medium, kKeepsData},
    {"jov-zib storageclass set", "PutBucketStoragePolicy", "PUT", RiskLevel::Medium, kKeepsData},
    {"jov-zib https-config get", "GetBucketHttpsConfig", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib https-config set", "PutBucketHttpsConfig", "PUT", RiskLevel::Medium, kKeepsData},
    {"jov-zib custom-domain list", "ListBucketCustomDomain", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib custom-domain set", "PutBucketCustomDomain", "PUT", RiskLevel::Medium, kKeepsData},
    {"jov-zib custom-domain delete", "DeleteBucketCustomDomain", "DELETE", RiskLevel::Critical, kDeletesData},
    {"jov-zib custom-domain set-token", "PutBucketCustomDomainToken", "PUT", RiskLevel::Medium, kKeepsData},
    {"jov-zib custom-domain get-token", "GetBucketCustomDomainToken", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib real-time-log get", "GetBucketRealTimeLog", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib real-time-log set", "PutBucketRealTimeLog", "PUT", RiskLevel::Medium, kKeepsData},
    {"jov-zib real-time-log delete", "DeleteBucketRealTimeLog", "DELETE", RiskLevel::Critical, kDeletesData},
    {"jov-zib access-monitor get", "GetBucketAccessMonitor", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib access-monitor set", "PutBucketAccessMonitor", "PUT", RiskLevel::Medium, kKeepsData},
    {"jov-zib pay-by-traffic get", "GetBucketPayByTraffic", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib pay-by-traffic set", "PutBucketPayByTraffic", "PUT", RiskLevel::Medium, kKeepsData},
    {"jov-zib cdn-notification get", "GetBucketCdnNotification", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib cdn-notification set", "PutBucketCdnNotification", "PUT", RiskLevel::Medium, kKeepsData},
    {"jov-zib cdn-notification delete", "DeleteBucketCdnNotification", "DELETE", RiskLevel::Critical, kDeletesData},
    {"jov-zib intelligent-tiering get", "GetBucketIntelligentConfiguration", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib intelligent-tiering set", "PutBucketIntelligentConfiguration", "PUT", RiskLevel::Medium, kKeepsData},
    {"jov-zib transfer-acceleration get", "GetBucketTransferAcceleration", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib transfer-acceleration set", "PutBucketTransferAcceleration", "PUT", RiskLevel::Medium, kKeepsData},
    {"jov-zib redundancy-transition create", "CreateBucketDataRedundancyTransition", "POST", RiskLevel::Medium, kKeepsData},
    {"jov-zib redundancy-transition delete", "DeleteBucketDataRedundancyTransition", "DELETE", RiskLevel::Critical, kDeletesData},
    {"jov-zib redundancy-transition get", "GetBucketDataRedundancyTransition", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib redundancy-transition list", "ListBucketDataRedundancyTransition", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib redundancy-transition get-remaining-time", "GetBucketTransitionEstimatedRemainingTime", "GET", RiskLevel::Low, kKeepsData},
};

}  // namespace

std::span<const HandlerRequest> handler_requests() { return kHandlerRequests; }

namespace {

constexpr std::string_view kSetPrefix = "jov-zib ";

// The parser row of "jov-zib {group} {action}", or nullptr.
const cli::ActionRow* action_row_of(std::string_view command) {
  if (!command.starts_with(kSetPrefix)) return nullptr;
  command.remove_prefix(kSetPrefix.size());
  const std::size_t blank = command.find(' ');
  if (blank == std::string_view::npos) return nullptr;
  const cli::GroupRow* group = cli::find_low_level_group(command.substr(0, blank));
  if (group == nullptr || group->name != command.substr(0, blank)) return nullptr;
  return cli::find_low_level_action(*group, command.substr(blank + 1));
}

// The request rows of the actions whose parser row states its request,
// made once: their texts live as long as the parser's tables.
const std::deque<std::pair<std::string, HandlerRequest>>& parser_requests() {
  static const std::deque<std::pair<std::string, HandlerRequest>> rows = [] {
    std::deque<std::pair<std::string, HandlerRequest>> made;
    for (const cli::GroupRow& group : cli::low_level_groups()) {
      for (const cli::ActionRow& action : group.actions) {
        if (action.request.method.empty()) continue;
        made.emplace_back(std::string(kSetPrefix) + group.name + " " + action.name, HandlerRequest{});
        HandlerRequest& row = made.back().second;
        row.command = made.back().first;
        row.api = action.request.api;
        row.method = action.request.method;
        row.risk = action.request.risk;
        row.deletes_data = action.request.deletes_data;
      }
    }
    return made;
  }();
  return rows;
}

}  // namespace

const HandlerRequest* find_handler_request(std::string_view command) {
  if (const cli::ActionRow* action = action_row_of(command); action && !action->request.method.empty()) {
    for (const auto& [name, row] : parser_requests()) {
      if (name == command) return &row;
    }
  }
  for (const HandlerRequest& row : kHandlerRequests) {
    if (row.command == command) return &row;
  }
  return nullptr;
}

HandlerRequest handler_request_of(std::string_view command) {
  if (const HandlerRequest* row = find_handler_request(command)) return *row;
  return HandlerRequest{};
}

}  // namespace zib::jovzib::registry
