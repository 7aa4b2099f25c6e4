/*
 * Answers which service API, HTTP method and risk belong to a command, and whether it deletes
 * data. The answers come from two places: the constant table below, and rows derived from the
 * parser's low-level tables for actions that state their own request. find_handler_request tries
 * the parser's rows first and falls back to the constant table; handler_request_of wraps it for
 * callers that want a value instead of a pointer. The derived rows are built on the first lookup
 * that needs them and kept for the rest of the run.
 */
#include "zib/src/registry/handler_requests.hpp"

#include <deque>

#include "zib/src/cli/low_level/low_level_table.hpp"

namespace zib::jovzib::registry {
namespace {

using agent::RiskLevel;

// These two names stand in for true and false in the table's last column, so that each row can be
// read without looking up the field order.
constexpr bool kDeletesData = true;
constexpr bool kKeepsData = false;

// One row per command, its risk as the command's group table rates it and
// whether it deletes data (objects, parts, a bucket or a configuration).
constexpr HandlerRequest kHandlerRequests[] = {
    // bucket
    {"jov-zib bucket create", "CreateBucket", "PUT", RiskLevel::Low, kKeepsData},
    {"jov-zib bucket head", "HeadBucket", "HEAD", RiskLevel::Low, kKeepsData},
    {"jov-zib bucket delete", "DeleteBucket", "DELETE", RiskLevel::Critical, kDeletesData},
    {"jov-zib bucket list", "ListBuckets", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib bucket location", "GetBucketLocation", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib bucket stat", "GetBucketStat", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib bucket info", "GetBucketInfo", "GET", RiskLevel::Low, kKeepsData},
    // object
    {"jov-zib object download", "GetObject", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib object set-meta", "SetObjectMeta", "POST", RiskLevel::Medium, kKeepsData},
    {"jov-zib object set-time", "SetObjectTime", "POST", RiskLevel::Medium, kKeepsData},
    {"jov-zib object set-expires", "SetObjectExpires", "POST", RiskLevel::Medium, kKeepsData},
    {"jov-zib object rename", "RenameObject", "PUT", RiskLevel::Medium, kKeepsData},
    {"jov-zib object restore", "RestoreObject", "POST", RiskLevel::Medium, kKeepsData},
    {"jov-zib object get-acl", "GetObjectAcl", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib object set-acl", "PutObjectAcl", "PUT", RiskLevel::Medium, kKeepsData},
    {"jov-zib object get-tagging", "GetObjectTagging", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib object set-tagging", "PutObjectTagging", "PUT", RiskLevel::Medium, kKeepsData},
    {"jov-zib object delete-tagging", "DeleteObjectTagging", "DELETE", RiskLevel::Critical, kDeletesData},
    {"jov-zib object link", "PutLink", "PUT", RiskLevel::Medium, kKeepsData},
    {"jov-zib object get-symlink", "GetSymlink", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib object create-symlink", "PutSymlink", "PUT", RiskLevel::Medium, kKeepsData},
    {"jov-zib object get-fetch-task", "GetFetchTask", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib object create-fetch-task", "PutFetchTask", "POST", RiskLevel::Medium, kKeepsData},
    {"jov-zib object fetch", "FetchObject", "POST", RiskLevel::Medium, kKeepsData},
    {"jov-zib object set-retention", "PutObjectRetention", "PUT", RiskLevel::High, kKeepsData},
    {"jov-zib object get-retention", "GetObjectRetention", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib object upload", "PutObject", "PUT", RiskLevel::Medium, kKeepsData},
    {"jov-zib object form-upload", "PostObject", "POST", RiskLevel::Medium, kKeepsData},
    {"jov-zib object copy", "CopyObject", "PUT", RiskLevel::Medium, kKeepsData},
    {"jov-zib object delete", "DeleteObject", "DELETE", RiskLevel::Critical, kDeletesData},
    {"jov-zib object batch-delete", "DeleteObjects", "POST", RiskLevel::Critical, kDeletesData},
    {"jov-zib object list", "ListBucket", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib object list-versions", "ListBucketVersions", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib object head", "HeadObject", "HEAD", RiskLevel::Low, kKeepsData},
    {"jov-zib object stat", "GetFileStatus", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib object append", "AppendObject", "POST", RiskLevel::Medium, kKeepsData},
    {"jov-zib object seal-append", "SealAppendObject", "POST", RiskLevel::Medium, kKeepsData},
    {"jov-zib object modify", "ModifyObject", "POST", RiskLevel::Medium, kKeepsData},
    {"jov-zib object status", "GetFileStatus", "GET", RiskLevel::Low, kKeepsData},
    // multipart
    {"jov-zib multipart create", "CreateMultipartUpload", "POST", RiskLevel::Medium, kKeepsData},
    {"jov-zib multipart upload", "UploadPart", "PUT", RiskLevel::Medium, kKeepsData},
    {"jov-zib multipart complete", "CompleteMultipartUpload", "POST", RiskLevel::Medium, kKeepsData},
    {"jov-zib multipart abort", "AbortMultipartUpload", "DELETE", RiskLevel::High, kDeletesData},
    {"jov-zib multipart copy", "UploadPartCopy", "PUT", RiskLevel::Medium, kKeepsData},
    {"jov-zib multipart list-parts", "ListMultipartUploadParts", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib multipart list", "ListMultipartUploads", "GET", RiskLevel::Low, kKeepsData},
    // turbo
    {"jov-zib turbo open", "OpenTurbo", "POST", RiskLevel::Medium, kKeepsData},
    {"jov-zib turbo append", "AppendTurbo", "POST", RiskLevel::Medium, kKeepsData},
    {"jov-zib turbo list", "ListOpenedTurbo", "GET", RiskLevel::Low, kKeepsData},
    {"jov-zib turbo close", "CloseTurbo", "POST", RiskLevel::Medium, kKeepsData},
};

}  // namespace

// Covers the constant table only. Requests stated in the parser's rows are not part of the span
// and are reached through find_handler_request.
std::span<const HandlerRequest> handler_requests() { return kHandlerRequests; }

namespace {

// The trailing blank belongs to the prefix: action_row_of cuts it off to get straight to the group
// name, and parser_requests puts it in front of the names it builds. Both uses must stay in step
// for a lookup to match.
constexpr std::string_view kSetPrefix = "jov-zib ";

// The parser row of "jov-zib {group} {action}", or nullptr.
const cli::ActionRow* action_row_of(std::string_view command) {
  // Must come before remove_prefix, which is undefined when asked to remove more characters than
  // the view holds.
  if (!command.starts_with(kSetPrefix)) return nullptr;
  command.remove_prefix(kSetPrefix.size());
  // Splits at the first blank: "bucket create" gives group "bucket" and action "create", and
  // further blanks would stay in the action text. A command with a single word after the prefix
  // has no action and ends here.
  const std::size_t blank = command.find(' ');
  if (blank == std::string_view::npos) return nullptr;
  const cli::GroupRow* group = cli::find_low_level_group(command.substr(0, blank));
  // The group found must bear exactly the name that was asked for; a hit under any other spelling
  // is treated as no hit.
  if (group == nullptr || group->name != command.substr(0, blank)) return nullptr;
  return cli::find_low_level_action(*group, command.substr(blank + 1));
}

// The request rows of the actions whose parser row states its request,
// made once: their texts live as long as the parser's tables.
const std::deque<std::pair<std::string, HandlerRequest>>& parser_requests() {
  // A deque, since emplace_back leaves its existing elements where they are. Each row holds a view
  // of the string beside it, and a growing vector would move short strings and leave those views
  // dangling. The static local is initialised once, even with several threads calling.
  static const std::deque<std::pair<std::string, HandlerRequest>> rows = [] {
    std::deque<std::pair<std::string, HandlerRequest>> made;
    for (const cli::GroupRow& group : cli::low_level_groups()) {
      for (const cli::ActionRow& action : group.actions) {
        // An empty method marks an action that states no request of its own; find_handler_request
        // uses the same test.
        if (action.request.method.empty()) continue;
        made.emplace_back(std::string(kSetPrefix) + group.name + " " + action.name, HandlerRequest{});
        HandlerRequest& row = made.back().second;
        // Points at the name stored in the same pair, so it has to be set after the pair is in the
        // deque, and a copy of the pair would still refer to the original's string.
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
  // A request stated by the parser takes precedence over a constant row of the same command. If
  // the action is found but no derived row has exactly this name, the search goes on in the
  // constant table.
  if (const cli::ActionRow* action = action_row_of(command); action && !action->request.method.empty()) {
    for (const auto& [name, row] : parser_requests()) {
      if (name == command) return &row;
    }
  }
  // The first row with exactly this name wins. Rows from either source have static lifetime, so
  // the pointer may be kept.
  for (const HandlerRequest& row : kHandlerRequests) {
    if (row.command == command) return &row;
  }
  return nullptr;
}

// An unknown command comes back with low risk and deletes_data false, just like a harmless one. A
// caller that has to tell the two apart should look for the empty method or use
// find_handler_request.
HandlerRequest handler_request_of(std::string_view command) {
  if (const HandlerRequest* row = find_handler_request(command)) return *row;
  return HandlerRequest{};
}

}  // namespace zib::jovzib::registry
