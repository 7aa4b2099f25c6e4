#include "zib/src/handler/object/object_calls.hpp"

#include <functional>
#include <map>

#include "platform/text/ascii_case.hpp"
#include "agent/command_set_kind.hpp"
#include "zib/src/handler/object/object_actions.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"
#include "zib/src/handler/targets/request_input.hpp"

namespace zib::jovzib::object {
namespace {

using agent::CliError;
using cli::ActionArgs;
using platform::Unexpected;

std::optional<std::string> decimal(std::optional<std::uint64_t> value) {
  if (!value) return std::nullopt;
  return std::to_string(*value);
}

// The call's fixed parts, its method as the action's entry states it; the
// builder of each action fills the rest.
ObjectCall call_of(std::string_view action, Scope scope) {
  ObjectCall call;
  call.label = handler::registry_command("object", action);
  call.method = cli::entry_request("object", action).method;
  call.scope = scope;
  // Of the object's attributes only its tags are a document the user wrote
  // and set-tagging takes back; its ACL and retention are set by options.
  if (action == "get-tagging") call.answer_keys = domain::BodyKeys::AsSent;
  return call;
}

Result<void> resolve_object(ObjectCall& call, const ActionArgs& args, bool positional = true) {
  auto target = handler::parse_object_target(positional ? args.text("uri") : std::nullopt, args.text("bucket"),
                                             args.text("key"));
  if (!target) return Unexpected(std::move(target).error());
  call.bucket = std::move(target->bucket);
  call.key = std::move(target->key);
  return {};
}

Result<void> resolve_bucket(ObjectCall& call, const ActionArgs& args) {
  auto bucket = args.bucket_target().require();
  if (!bucket) return Unexpected(std::move(bucket).error());
  call.bucket = std::move(*bucket);
  return {};
}

Result<handler::ObjectTarget> full_address(const std::optional<std::string>& address) {
  return handler::parse_object_target(address, std::nullopt, std::nullopt);
}

void query_marker(ObjectCall& call, const std::string& name) { call.query[name] = ""; }
void query_optional(ObjectCall& call, const std::string& name, const std::optional<std::string>& value) {
  if (value) call.query[name] = *value;
}

AclOptions acl_of(const ActionArgs& args, bool with_tagging) {
  AclOptions acl{args.text("acl"),         args.text("grant_full_control"), args.text("grant_read"),
                 args.text("grant_read_non_list"), args.text("grant_read_acp"), args.text("grant_write"),
                 args.text("grant_write_acp"), std::nullopt};
  if (with_tagging) acl.tagging = args.text("tagging");
  return acl;
}

void if_match_pair(ObjectCall& call, const ActionArgs& args) {
  call.headers.set_optional("if-none-match", args.text("if_none_match"));
  call.headers.set_optional("x-if-match", args.text("if_match"));
  call.headers.set_optional("if-match", args.text("if_match"));
}


void json_body(ObjectCall& call, const nlohmann::json& value) {
  call.headers.set("content-type", "application/json");
  call.body = value.dump();
}

Result<void> body_from(ObjectCall& call, const ActionArgs& args, std::istream& in) {
  auto body = classify_body(*args.text("body"), in);
  if (!body) return Unexpected(std::move(body).error());
  call.body = std::move(*body);
  return {};
}

using Builder = std::function<Result<void>(ObjectCall&, const ActionArgs&, std::istream&)>;

Result<void> build_upload(ObjectCall& call, const ActionArgs& a, std::istream& in) {
  if (auto ok = resolve_object(call, a); !ok) return ok;
  if (auto ok = check_upload_storage_class(call.command_set, call.label, a.text("storage_class")); !ok) return ok;
  if (!a.text("body")) return Unexpected(CliError::validation("`--body` is required for object upload"));
  call.headers = object_write_headers(a.text("content_type"), a.text("storage_class"), a.text("meta"),
                                      a.text("net_speed_test"));
  insert_acl_headers(call.headers, acl_of(a, true));
  call.headers.set_optional("x-object-lock-mode", a.text("object_lock_mode"));
  call.headers.set_optional("x-object-lock-retain-until-date", a.text("object_lock_retain_until_date"));
  call.headers.set_optional("if-none-match", a.text("if_none_match"));
  call.headers.set_flag("x-zib-forbid-overwrite", a.flag("forbid_overwrite"));
  call.headers.set_optional("Content-MD5", a.text("content_md5"));
  call.headers.set_optional("x-traffic-limit", decimal(a.number("traffic_limit")));
  call.headers.set_optional("x-persistent-headers", a.text("persistent_headers"));
  call.headers.set_optional("x-etag-pattern", a.text("etag_pattern"));
  return body_from(call, a, in);
}

Result<void> build_download(ObjectCall& call, const ActionArgs& a, std::istream&) {
  if (auto ok = resolve_object(call, a); !ok) return ok;
  call.headers.set_optional("range", a.text("range"));
  call.headers.set_optional("If-Modified-Since", a.text("if_modified_since"));
  call.headers.set_optional("If-Unmodified-Since", a.text("if_unmodified_since"));
  call.headers.set_optional("If-Match", a.text("if_match"));
  call.headers.set_optional("If-None-Match", a.text("if_none_match"));
  call.headers.set_optional("x-traffic-limit", decimal(a.number("traffic_limit")));
  call.headers.set_optional("X-Replicated-From", a.text("replicated_from"));
  call.headers.set_optional("X-From-Modular", a.text("from_modular"));
  query_optional(call, "versionId", a.text("version_id"));
  query_optional(call, "response-content-type", a.text("response_content_type"));
  query_optional(call, "response-content-disposition", a.text("response_content_disposition"));
  query_optional(call, "response-cache-control", a.text("response_cache_control"));
  query_optional(call, "response-expires", a.text("response_expires"));
  if (auto part = a.number("part_number")) call.query["partNumber"] = std::to_string(*part);
  return {};
}

Result<void> build_copy(ObjectCall& call, const ActionArgs& a, std::istream&) {
  auto source = full_address(a.text("source"));
  if (!source) return Unexpected(std::move(source).error());
  auto destination = full_address(a.text("destination"));
  if (!destination) return Unexpected(std::move(destination).error());
  call.bucket = destination->bucket;
  call.key = destination->key;
  call.headers.set("x-zib-copy-source", "/" + source->bucket + "/" + source->key);
  auto& h = call.headers;
  h.set_optional("range", a.text("range"));
  h.set_optional("x-zib-copy-source-if-modified-since", a.text("copy_source_if_modified_since"));
  h.set_optional("x-zib-copy-source-if-unmodified-since", a.text("copy_source_if_unmodified_since"));
  h.set_optional("x-etag-pattern", a.text("etag_pattern"));
  h.set_optional("x-unique-tag", a.text("unique_tag"));
  h.set_optional("x-zib-copy-source-last-modified", a.text("copy_source_last_modified"));
  h.set_optional("x-data-id", a.text("data_id"));
  h.set_optional("x-finger-print", a.text("finger_print"));
  h.set_optional("x-internal-metadata-directive", a.text("internal_metadata_directive"));
  h.set_optional("x-crr-source-timestamp-nsec", a.text("crr_source_timestamp_nsec"));
  h.set_optional("x-crr-proxy", a.text("crr_proxy"));
  h.set_optional("x-crr-source-bucket-version-status", a.text("crr_source_bucket_version_status"));
  h.set_optional("x-traffic-limit", decimal(a.number("traffic_limit")));
  h.set_optional("x-object-lock-mode", a.text("object_lock_mode"));
  h.set_optional("x-object-lock-retain-until-date", a.text("object_lock_retain_until_date"));
  h.set_optional("x-if-unmodified-since", a.text("if_unmodified_since"));
  h.set_optional("if-none-match", a.text("if_none_match"));
  h.set_optional("if-match", a.text("if_match"));
  h.set_optional("x-persistent-headers", a.text("persistent_headers"));
  h.set_optional("x-zib-metadata-directive", a.text("metadata_directive"));
  h.set_optional("x-tagging-directive", a.text("tagging_directive"));
  insert_acl_headers(h, acl_of(a, true));
  return {};
}

Result<void> build_delete(ObjectCall& call, const ActionArgs& a, std::istream&) {
  if (auto ok = resolve_object(call, a); !ok) return ok;
  query_optional(call, "versionId", a.text("version_id"));
  auto& h = call.headers;
  h.set_optional("X-From-Modular", a.text("from_modular"));
  h.set_optional("X-If-Match-Expires", a.text("if_match_expires"));
  h.set_optional("Last-Modified", a.text("last_modified"));
  h.set_optional("X-If-Match-CreateTime", a.text("if_match_create_time"));
  h.set_optional("If-Match", a.text("if_match"));
  h.set_optional("X-If-Match-Tags", a.text("if_match_tags"));
  h.set_optional("X-If-Match-AccessTime", a.text("if_match_access_time"));
  h.set_flag("x-lifecycle-directly-delete-versions", a.flag("lifecycle_directly_delete_versions"));
  h.set_optional("x-if-match-inode-id", a.text("if_match_inode_id"));
  h.set_optional("x-parent-inode-id", a.text("parent_inode_id"));
  h.set_flag("x-only-put-delete-marker", a.flag("only_put_delete_marker"));
  h.set_optional("X-Inner-Properties-TimeStamp", a.text("inner_properties_timestamp"));
  h.set_optional("X-Inner-Properties-TimeStampNsec", a.text("inner_properties_timestamp_nsec"));
  return {};
}

// The delete list of comma-separated keys, or the JSON the text holds.
Result<std::string> batch_delete_body(std::string_view keys) {
  std::string_view lead = keys;
  while (!lead.empty() && std::isspace(static_cast<unsigned char>(lead.front()))) lead.remove_prefix(1);
  if (lead.starts_with('[') || lead.starts_with('{')) {
    auto value = handler::read_json_input(keys);
    if (!value) return Unexpected(std::move(value).error());
    return value->dump();
  }
  nlohmann::json objects = nlohmann::json::array();
  std::size_t start = 0;
  while (start <= keys.size()) {
    const auto comma = keys.find(',', start);
    std::string_view piece = keys.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.front()))) piece.remove_prefix(1);
    while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.back()))) piece.remove_suffix(1);
    if (!piece.empty()) objects.push_back({{"Key", std::string(piece)}});
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return nlohmann::json{{"Objects", std::move(objects)}, {"Quiet", false}}.dump();
}

Result<void> build_batch_delete(ObjectCall& call, const ActionArgs& a, std::istream&) {
  if (auto ok = resolve_bucket(call, a); !ok) return ok;
  auto body = batch_delete_body(a.text("keys").value_or(""));
  if (!body) return Unexpected(std::move(body).error());
  query_marker(call, "delete");
  if (a.flag("recursive")) call.query["queryRecursive"] = "true";
  if (a.flag("skip_trash")) call.query["querySkipTrash"] = "true";
  call.headers.set("content-type", "application/json");
  call.headers.set_optional("Content-MD5", a.text("content_md5"));
  call.body = std::move(*body);
  return {};
}

Result<void> build_head(ObjectCall& call, const ActionArgs& a, std::istream&) {
  if (auto ok = resolve_object(call, a); !ok) return ok;
  query_optional(call, "versionId", a.text("version_id"));
  call.headers.set_optional("If-Modified-Since", a.text("if_modified_since"));
  call.headers.set_optional("If-Unmodified-Since", a.text("if_unmodified_since"));
  call.headers.set_optional("If-Match", a.text("if_match"));
  call.headers.set_optional("If-None-Match", a.text("if_none_match"));
  call.headers.set_optional("range", a.text("range"));
  call.headers.set_optional("X-Replicated-From", a.text("replicated_from"));
  call.headers.set_optional("X-From-Modular", a.text("from_modular"));
  return {};
}

// An object action whose request is a sub-resource marker, an optional
// version query under `version_name` and nothing else.
Builder marker_action(std::string marker, std::string version_name = {}) {
  return [marker, version_name](ObjectCall& call, const ActionArgs& a, std::istream&) -> Result<void> {
    if (auto ok = resolve_object(call, a); !ok) return ok;
    query_marker(call, marker);
    if (!version_name.empty()) query_optional(call, version_name, a.text("version_id"));
    return {};
  };
}

Result<void> build_set_meta(ObjectCall& call, const ActionArgs& a, std::istream&) {
  if (auto ok = resolve_object(call, a); !ok) return ok;
  auto meta = parse_json_or_kv(a.text("meta").value_or(""));
  if (!meta) return Unexpected(std::move(meta).error());
  query_marker(call, "metadata");
  query_optional(call, "queryVersionID", a.text("version_id"));
  json_body(call, *meta);
  call.headers.set_optional("x-unique-tag", a.text("unique_tag"));
  // The user's content type replaces the JSON default: one Content-Type only.
  call.headers.set_optional("Content-Type", a.text("content_type"));
  return {};
}

Result<void> build_set_time(ObjectCall& call, const ActionArgs& a, std::istream&) {
  if (auto ok = resolve_object(call, a); !ok) return ok;
  query_marker(call, "time");
  json_body(call, {{"time", a.text("time").value_or("")}});
  call.headers.set_optional("x-modify-timestamp", a.text("modify_timestamp"));
  call.headers.set_optional("x-modify-timestamp-ns", a.text("modify_timestamp_ns"));
  return {};
}

Result<void> build_set_expires(ObjectCall& call, const ActionArgs& a, std::istream&) {
  if (auto ok = resolve_object(call, a); !ok) return ok;
  query_marker(call, "objectExpires");
  query_optional(call, "queryVersionID", a.text("version_id"));
  json_body(call, {{"expires", a.text("expires").value_or("")}});
  return {};
}

Result<void> build_append(ObjectCall& call, const ActionArgs& a, std::istream& in) {
  if (auto ok = resolve_object(call, a); !ok) return ok;
  query_marker(call, "append");
  call.resend_after_server_error = false;
  call.query["offset"] = std::to_string(a.number("offset").value_or(0));
  query_optional(call, "append-last-time", a.text("append_last_time"));
  query_optional(call, "queryVersionID", a.text("version_id"));
  auto& h = call.headers;
  h.set_optional("Content-Type", a.text("content_type"));
  h.set_optional("Content-MD5", a.text("content_md5"));
  h.set_optional("x-content-sha256", a.text("content_sha256"));
  h.set_optional("x-decoded-content-length", decimal(a.number("decoded_content_length")));
  h.set_optional("x-object-lock-mode", a.text("object_lock_mode"));
  h.set_optional("x-object-lock-retain-until-date", a.text("object_lock_retain_until_date"));
  insert_acl_headers(h, acl_of(a, false));
  h.set_optional("x-persistent-headers", a.text("persistent_headers"));
  h.set_optional("x-traffic-limit", decimal(a.number("traffic_limit")));
  if_match_pair(call, a);
  return body_from(call, a, in);
}

Result<void> build_seal_append(ObjectCall& call, const ActionArgs& a, std::istream&) {
  if (auto ok = resolve_object(call, a); !ok) return ok;
  query_marker(call, "seal");
  query_optional(call, "offset", decimal(a.number("offset")));
  query_optional(call, "queryVersionID", a.text("version_id"));
  insert_acl_headers(call.headers, acl_of(a, false));
  if_match_pair(call, a);
  return {};
}

Result<void> build_modify(ObjectCall& call, const ActionArgs& a, std::istream& in) {
  if (auto ok = resolve_object(call, a); !ok) return ok;
  query_marker(call, "modify");
  call.query["offset"] = std::to_string(a.number("offset").value_or(0));
  query_optional(call, "queryVersionID", a.text("version_id"));
  call.headers.set_optional("Content-Type", a.text("content_type"));
  call.headers.set_optional("Content-MD5", a.text("content_md5"));
  call.headers.set_optional("x-traffic-limit", decimal(a.number("traffic_limit")));
  if_match_pair(call, a);
  return body_from(call, a, in);
}

Result<void> build_rename(ObjectCall& call, const ActionArgs& a, std::istream&) {
  auto source = full_address(a.text("source"));
  if (!source) return Unexpected(std::move(source).error());
  auto destination = full_address(a.text("destination"));
  if (!destination) return Unexpected(std::move(destination).error());
  if (source->bucket != destination->bucket) {
    return Unexpected(CliError::validation("rename destination bucket must match source bucket: source=" +
                                           source->bucket + ", destination=" + destination->bucket));
  }
  call.bucket = source->bucket;
  call.key = source->key;
  query_marker(call, "rename");
  call.query["name"] = destination->key;
  call.headers.set_flag("x-zib-recursive-mkdir", a.flag("recursive_mkdir"));
  call.headers.set_flag("x-not-update-timestamp", a.flag("not_update_timestamp"));
  call.headers.set_flag("x-zib-forbid-overwrite", a.flag("forbid_overwrite"));
  call.headers.set_optional("X-Tracer-Traceid", a.text("trace_id"));
  return {};
}

Result<void> build_restore(ObjectCall& call, const ActionArgs& a, std::istream&) {
  if (auto ok = resolve_object(call, a); !ok) return ok;
  query_marker(call, "restore");
  query_optional(call, "queryVersionID", a.text("version_id"));
  json_body(call, {{"days", a.number("days").value_or(1)}});
  call.headers.set_optional("Content-MD5", a.text("content_md5"));
  return {};
}

Result<void> build_set_acl(ObjectCall& call, const ActionArgs& a, std::istream&) {
  if (auto ok = resolve_object(call, a); !ok) return ok;
  query_marker(call, "acl");
  query_optional(call, "queryVersionID", a.text("version_id"));
  call.headers.set_optional("x-zib-acl", a.text("acl"));
  return {};
}

Result<void> build_set_tagging(ObjectCall& call, const ActionArgs& a, std::istream&) {
  if (auto ok = resolve_object(call, a); !ok) return ok;
  auto tags = parse_json_or_kv(a.text("tags").value_or(""));
  if (!tags) return Unexpected(std::move(tags).error());
  query_marker(call, "tagging");
  json_body(call, *tags);
  return {};
}

Result<void> build_link(ObjectCall& call, const ActionArgs& a, std::istream&) {
  if (auto ok = resolve_object(call, a); !ok) return ok;
  query_marker(call, "link");
  call.headers.set_optional("x-link-target", a.text("source_key"));
  insert_acl_headers(call.headers, acl_of(a, true));
  return {};
}

Result<void> build_create_symlink(ObjectCall& call, const ActionArgs& a, std::istream&) {
  if (auto ok = resolve_object(call, a, false); !ok) return ok;
  query_marker(call, "symlink");
  call.headers.set_optional("x-symlink-target", a.text("target_key"));
  call.headers.set_optional("x-symlink-bucket", a.text("target_bucket"));
  insert_acl_headers(call.headers, acl_of(a, true));
  return {};
}

Result<void> build_get_fetch_task(ObjectCall& call, const ActionArgs& a, std::istream&) {
  if (auto ok = resolve_bucket(call, a); !ok) return ok;
  query_marker(call, "fetchTask");
  query_optional(call, "taskId", a.text("task_id"));
  return {};
}

Result<void> build_create_fetch_task(ObjectCall& call, const ActionArgs& a, std::istream&) {
  if (auto ok = resolve_bucket(call, a); !ok) return ok;
  query_marker(call, "fetchTask");
  json_body(call, {{"Object", a.text("key").value_or("")}, {"URL", a.text("source_url").value_or("")}});
  auto& h = call.headers;
  h.set_optional("x-etag-pattern", a.text("etag_pattern"));
  h.set_optional("x-traffic-limit", decimal(a.number("traffic_limit")));
  h.set_optional("x-if-unmodified-since", a.text("if_unmodified_since"));
  h.set_optional("if-none-match", a.text("if_none_match"));
  h.set_optional("if-match", a.text("if_match"));
  h.set_optional("x-object-lock-mode", a.text("object_lock_mode"));
  h.set_optional("x-object-lock-retain-until-date", a.text("object_lock_retain_until_date"));
  insert_acl_headers(h, acl_of(a, false));
  return {};
}

Result<void> build_fetch(ObjectCall& call, const ActionArgs& a, std::istream&) {
  if (auto ok = resolve_bucket(call, a); !ok) return ok;
  call.key = a.text("key").value_or("");
  query_marker(call, "fetch");
  nlohmann::json body = {{"URL", a.text("source_url").value_or("")}};
  if (auto storage_class = a.text("storage_class")) body["StorageClass"] = *storage_class;
  if (auto meta = a.text("meta")) body["Meta"] = *meta;
  json_body(call, body);
  return {};
}

Result<void> build_set_retention(ObjectCall& call, const ActionArgs& a, std::istream&) {
  if (auto ok = resolve_object(call, a); !ok) return ok;
  auto mode = normalize_object_retention_mode(a.text("mode").value_or(""));
  if (!mode) return Unexpected(std::move(mode).error());
  const std::string body =
      nlohmann::ordered_json{{"Mode", *mode}, {"RetainUntilDate", a.text("retain_until_date").value_or("")}}.dump();
  query_marker(call, "retention");
  query_optional(call, "versionId", a.text("version_id"));
  call.headers.set("Content-Type", "application/json");
  call.headers.set("Content-MD5", a.text("content_md5").value_or(content_md5_base64(body)));
  call.body = body;
  return {};
}

struct ActionBuilder {
  Scope scope;
  Builder build;
};

const std::map<std::string_view, ActionBuilder>& builders() {
  static const std::map<std::string_view, ActionBuilder> table = {
      {"upload", {Scope::Object, build_upload}},
      {"download", {Scope::Object, build_download}},
      {"copy", {Scope::Object, build_copy}},
      {"delete", {Scope::Object, build_delete}},
      {"batch-delete", {Scope::Bucket, build_batch_delete}},
      {"head", {Scope::Object, build_head}},
      {"stat", {Scope::Object, marker_action("stat")}},
      {"status", {Scope::Object, marker_action("status")}},
      {"set-meta", {Scope::Object, build_set_meta}},
      {"set-time", {Scope::Object, build_set_time}},
      {"set-expires", {Scope::Object, build_set_expires}},
      {"append", {Scope::Object, build_append}},
      {"seal-append", {Scope::Object, build_seal_append}},
      {"modify", {Scope::Object, build_modify}},
      {"rename", {Scope::Object, build_rename}},
      {"restore", {Scope::Object, build_restore}},
      {"get-acl", {Scope::Object, marker_action("acl", "queryVersionID")}},
      {"set-acl", {Scope::Object, build_set_acl}},
      {"get-tagging", {Scope::Object, marker_action("tagging", "queryVersionID")}},
      {"set-tagging", {Scope::Object, build_set_tagging}},
      {"delete-tagging", {Scope::Object, marker_action("tagging")}},
      {"link", {Scope::Object, build_link}},
      {"get-symlink", {Scope::Object, marker_action("symlink", "queryVersionID")}},
      {"create-symlink", {Scope::Object, build_create_symlink}},
      {"get-fetch-task", {Scope::Bucket, build_get_fetch_task}},
      {"create-fetch-task", {Scope::Bucket, build_create_fetch_task}},
      {"fetch", {Scope::Object, build_fetch}},
      {"set-retention", {Scope::Object, build_set_retention}},
      {"get-retention", {Scope::Object, marker_action("retention", "versionId")}},
  };
  return table;
}

}  // namespace

Result<ObjectCall> build_object_call(agent::CommandSetKind command_set, std::string_view action, const ActionArgs& args,
                                     std::istream& stdin_stream) {
  const auto found = builders().find(action);
  if (found == builders().end()) {
    return Unexpected(CliError::validation("unknown object action '" + std::string(action) + "'"));
  }
  ObjectCall call = call_of(action, found->second.scope);
  call.command_set = command_set;
  if (auto built = found->second.build(call, args, stdin_stream); !built) {
    return Unexpected(std::move(built).error());
  }
  return call;
}

Result<void> check_upload_storage_class(agent::CommandSetKind command_set, std::string_view label,
                                        const std::optional<std::string>& storage_class) {
  if (!storage_class || command_set != agent::CommandSetKind::Compatibility) return {};
  return Unexpected(CliError::validation(
      std::string(label) +
      ": QavrZIB upload does not support --storage-class; PutObject/CreateMultipartUpload ignores "
      "x-zib-storage-class for object creation. Remove --storage-class or use a bucket default/lifecycle policy "
      "instead."));
}

Result<std::string> normalize_object_retention_mode(std::string_view mode) {
  std::string text(mode);
  const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!text.empty() && blank(static_cast<unsigned char>(text.back()))) text.pop_back();
  std::size_t first = 0;
  while (first < text.size() && blank(static_cast<unsigned char>(text[first]))) ++first;
  text = platform::ascii_upper(text.substr(first));
  if (text != "COMPLIANCE") {
    return Unexpected(CliError::validation("jov-zib object set-retention only supports --mode COMPLIANCE"));
  }
  return text;
}

}  // namespace zib::jovzib::object
