/*
 * Builds the one ObjectCall that a multipart or turbo action sends, without sending it.
 * build_step_call checks the action against the group's rows and picks the group's builder; that
 * builder resolves the target, then turns options into query entries, headers and sometimes a
 * body. The label and method are set once at the start, and each action's branch adds what is its
 * own. Failures in reading the target or the input come back as errors in place of a call.
 */
#include "zib/src/handler/multipart/step_groups.hpp"
#include "zib/src/handler/object/object_actions.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"
#include "zib/src/handler/targets/request_input.hpp"

namespace zib::jovzib::steps {
namespace {

using agent::CliError;
using cli::ActionArgs;
using object::ObjectCall;
using platform::Unexpected;

// An absent number stays absent, so callers can leave the entry out; a given 0 is present and
// becomes "0".
std::optional<std::string> decimal(std::optional<std::uint64_t> value) {
  if (!value) return std::nullopt;
  return std::to_string(*value);
}

// The call of an action on one object, its method as the action's entry
// states it.
Result<ObjectCall> object_call(StepGroup group, std::string_view action, const ActionArgs& args) {
  // The target is settled before anything else, so a bad uri, bucket or key is reported before a
  // body or a parts list is read.
  auto target = handler::parse_object_target(args.text("uri"), args.text("bucket"), args.text("key"));
  if (!target) return Unexpected(std::move(target).error());
  ObjectCall call;
  call.label = step_group_label(group) + " " + std::string(action);
  call.method = cli::entry_request(step_group_name(group), action).method;
  call.bucket = std::move(target->bucket);
  call.key = std::move(target->key);
  return call;
}

// The values are positional and must keep the field order of object::AclOptions. Only multipart
// create asks for tagging; the turbo headers pass false, which leaves that field empty.
object::AclOptions acl_of(const ActionArgs& a, bool tagging) {
  return {a.text("acl"),           a.text("grant_full_control"), a.text("grant_read"),
          a.text("grant_read_non_list"), a.text("grant_read_acp"),   a.text("grant_write"),
          a.text("grant_write_acp"),     tagging ? a.text("tagging") : std::nullopt};
}

Result<void> body_from(ObjectCall& call, const ActionArgs& a, std::istream& in) {
  // A missing body option is classified as empty text, not refused here. On failure the call keeps
  // the body it had.
  auto body = object::classify_body(a.text("body").value_or(""), in);
  if (!body) return Unexpected(std::move(body).error());
  call.body = std::move(*body);
  return {};
}

Result<ObjectCall> multipart_call(std::string_view action, const ActionArgs& a, std::istream& in) {
  // The listing of uploads addresses a bucket and has no object key, so run_step_action answers it
  // through list_uploads before reaching this builder. The refusal covers a caller that asks for
  // it anyway.
  if (action == "list") return Unexpected(CliError::validation("multipart list is a listing, not a call"));
  auto made = object_call(StepGroup::Multipart, action, a);
  if (!made) return made;
  ObjectCall& call = *made;
  auto& h = call.headers;
  if (action == "create") {
    // The key is sent with an empty value; its presence is what marks the request as the start of
    // an upload.
    call.query["uploads"] = "";
    h.set_flag("x-forbid-overwrite", a.flag("forbid_overwrite"));
    h.set_optional("x-etag-pattern", a.text("etag_pattern"));
    object::insert_acl_headers(h, acl_of(a, true));
    h.set_optional("x-persistent-headers", a.text("persistent_headers"));
    h.set_optional("x-replicated-from", a.text("replicated_from"));
    h.set_optional("x-crr-source-versionId", a.text("crr_source_version_id"));
    h.set_optional("x-crr-source-last-modify-time", a.text("crr_source_last_modify_time"));
    h.set_optional("x-crr-source-timestamp-nsec", a.text("crr_source_timestamp_nsec"));
    h.set_optional("x-crr-source-bucket-version-status", a.text("crr_source_bucket_version_status"));
    h.set_optional("x-crr-source-uploadId", a.text("crr_source_upload_id"));
    h.set_optional("X-From-Modular", a.text("from_modular"));
    h.set_optional("x-object-lock-mode", a.text("object_lock_mode"));
    h.set_optional("x-object-lock-retain-until-date", a.text("object_lock_retain_until_date"));
    h.set_optional("x-if-unmodified-since", a.text("if_unmodified_since"));
    h.set_optional("if-none-match", a.text("if_none_match"));
    h.set_optional("if-match", a.text("if_match"));
    return made;
  }
  if (action == "upload") {
    // Presence is not checked here: an absent part number becomes "0" and an absent upload id
    // becomes an empty string, while part number 3 gives partNumber=3.
    call.query["partNumber"] = std::to_string(a.number("part_number").value_or(0));
    call.query["uploadId"] = a.text("upload_id").value_or("");
    h.set_optional("content-md5", a.text("content_md5"));
    h.set_optional("x-content-sha256", a.text("content_sha256"));
    h.set_optional("x-hash-crc64ecma", a.text("hash_crc64ecma"));
    h.set_optional("x-decoded-content-length", decimal(a.number("decoded_content_length")));
    h.set_optional("x-traffic-limit", decimal(a.number("traffic_limit")));
    // The body comes last, after the query and headers are set; if it can't be classified, the
    // half-built call is dropped and only the error returns.
    if (auto ok = body_from(call, a, in); !ok) return Unexpected(std::move(ok).error());
    return made;
  }
  if (action == "complete") {
    auto parts = handler::read_json_input(a.text("parts").value_or(""));
    if (!parts) return Unexpected(std::move(parts).error());
    // A bare array is wrapped, so [{"PartNumber":1}] becomes {"Parts":[{"PartNumber":1}]}; other
    // JSON is taken as already complete. The body sent is the dump of this value, not the text as
    // given, so its spacing and key order can differ from the input.
    const nlohmann::json body = parts->is_array() ? nlohmann::json{{"Parts", *parts}} : *parts;
    call.query["uploadId"] = a.text("upload_id").value_or("");
    h.set("content-type", "application/json");
    // The choice is stated twice, in the query and in a header; keep the two in step.
    if (a.flag("complete_all")) {
      call.query["x-complete-all"] = "true";
      h.set("x-complete-all", "true");
    }
    h.set_optional("x-if-unmodified-since", a.text("if_unmodified_since"));
    h.set_optional("if-none-match", a.text("if_none_match"));
    h.set_optional("if-match", a.text("if_match"));
    h.set_optional("x-server-side-encryption", a.text("server_side_encryption"));
    h.set_optional("X-From-Modular", a.text("from_modular"));
    call.body = body.dump();
    return made;
  }
  if (action == "abort") {
    call.query["uploadId"] = a.text("upload_id").value_or("");
    h.set_optional("X-From-Modular", a.text("from_modular"));
    return made;
  }
  if (action == "copy") {
    call.query["partNumber"] = std::to_string(a.number("part_number").value_or(0));
    call.query["uploadId"] = a.text("upload_id").value_or("");
    // A copied part has no body: the source object, its range and its conditions all travel as
    // headers.
    h.set("x-zib-copy-source", a.text("copy_source").value_or(""));
    h.set_optional("x-zib-copy-source-range", a.text("copy_source_range"));
    h.set_optional("x-zib-copy-source-part-number", decimal(a.number("copy_source_part_number")));
    h.set_optional("x-zib-copy-source-if-modified-since", a.text("copy_source_if_modified_since"));
    h.set_optional("x-zib-copy-source-if-unmodified-since", a.text("copy_source_if_unmodified_since"));
    h.set_optional("x-etag-pattern", a.text("etag_pattern"));
    h.set_optional("x-traffic-limit", decimal(a.number("traffic_limit")));
    return made;
  }
  if (action == "list-parts") {
    call.query["uploadId"] = a.text("upload_id").value_or("");
    if (auto marker = decimal(a.number("part_number_marker"))) call.query["part-number-marker"] = *marker;
    if (auto max = decimal(a.number("max_parts"))) call.query["max-parts"] = *max;
    if (a.flag("fetch_from_kv")) call.query["fetch-from-kv"] = "true";
    return made;
  }
  // build_step_call has already refused names without a row, so through it this is reached only
  // when a row was added without a branch above.
  return Unexpected(CliError::validation("unknown multipart action '" + std::string(action) + "'"));
}

// The session headers of open, append and close.
void turbo_headers(ObjectCall& call, const ActionArgs& a, const std::optional<std::string>& content_type,
                   bool checksums, bool token) {
  auto& h = call.headers;
  h.set_optional("content-type", content_type);
  // Open sends checksums but no token, append sends both, and close sends the token alone. The
  // traffic limit, guard object and ACL headers are common to all three.
  if (checksums) {
    h.set_optional("content-md5", a.text("content_md5"));
    h.set_optional("x-hash-crc64ecma", a.text("hash_crc64ecma"));
  }
  h.set_optional("x-traffic-limit", decimal(a.number("traffic_limit")));
  h.set_optional("if-match-guard-object", a.text("if_match_guard_object"));
  if (token) h.set_optional("x-zib-turbo-token", a.text("turbo_token"));
  object::insert_acl_headers(h, acl_of(a, false));
}

Result<ObjectCall> turbo_call(std::string_view action, const ActionArgs& a, std::istream& in) {
  if (action == "list") {
    // This action builds its call by itself instead of through object_call: the bucket comes from
    // the bucket target, and the key is a separate required option, checked first.
    const auto key = a.text("key");
    if (!key) return Unexpected(CliError::validation("`--key` is required for turbo list"));
    auto bucket = a.bucket_target().require();
    if (!bucket) return Unexpected(std::move(bucket).error());
    ObjectCall call;
    call.label = handler::registry_command("turbo list");
    call.method = cli::entry_request("turbo", "list").method;
    call.bucket = std::move(*bucket);
    call.key = *key;
    call.query["listopenedturbo"] = "";
    if (auto marker = a.text("marker")) call.query["marker"] = *marker;
    if (auto max = decimal(a.number("max_keys"))) call.query["max-keys"] = *max;
    if (auto prefix = a.text("prefix")) call.query["prefix"] = *prefix;
    if (auto encoding = a.text("encoding_type")) call.query["encoding-type"] = *encoding;
    return call;
  }
  auto made = object_call(StepGroup::Turbo, action, a);
  if (!made) return made;
  ObjectCall& call = *made;
  if (action == "open") {
    // Assigning the map replaces the whole query, which object_call left empty. An absent mode is
    // sent as "0".
    call.query = {{"openturbo", ""}, {"mode", std::to_string(a.number("mode").value_or(0))}};
    turbo_headers(call, a, a.text("content_type"), true, false);
    return made;
  }
  if (action == "append") {
    call.query = {{"appendturbo", ""}};
    // A server error can arrive after the bytes were already appended, so sending the same body
    // again could append it twice.
    call.resend_after_server_error = false;
    turbo_headers(call, a, std::string("application/octet-stream"), true, true);
    if (auto ok = body_from(call, a, in); !ok) return Unexpected(std::move(ok).error());
    return made;
  }
  if (action == "close") {
    // The mode is fixed for a close; a mode option is not read here.
    call.query = {{"closeturbo", ""}, {"mode", "1"}};
    turbo_headers(call, a, std::nullopt, false, true);
    return made;
  }
  return Unexpected(CliError::validation("unknown turbo action '" + std::string(action) + "'"));
}

}  // namespace

Result<ObjectCall> build_step_call(StepGroup group, std::string_view action, const ActionArgs& args,
                                   std::istream& stdin_stream) {
  // Looking the name up first gives both groups the same refusal, before any option is read.
  if (!find_step_action(group, action)) {
    return Unexpected(CliError::validation("unknown action '" + std::string(action) + "'"));
  }
  return group == StepGroup::Multipart ? multipart_call(action, args, stdin_stream)
                                       : turbo_call(action, args, stdin_stream);
}

}  // namespace zib::jovzib::steps
