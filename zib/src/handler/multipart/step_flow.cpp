/*
 * Runs one multipart or turbo action in two phases. answer_step_before_runtime settles what needs
 * no client; it returns 0 when the command is answered and an empty optional when the caller
 * should go on to run_step_action. There the two multipart listings are decoded into pages with
 * their own columns, while the other actions, turbo list included, are built, guarded if due, sent
 * and printed. The guard can stand in either phase, and object::guards_at decides which applies.
 */
#include "handler_common/confirm_prompt.hpp"
#include "zib/src/domain/core/request_execution.hpp"
#include "zib/src/domain/multipart/part_records.hpp"
#include "zib/src/domain/multipart/upload_records.hpp"
#include "zib/src/handler/guard/guard.hpp"
#include "zib/src/handler/group_docs/group_docs.hpp"
#include "zib/src/handler/multipart/step_groups.hpp"
#include "zib/src/handler/object/object_send.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"
#include "zib/src/handler/targets/given_options.hpp"
#include "zib/src/handler/targets/request_input.hpp"

namespace zib::jovzib::steps {
namespace {

using agent::CliError;
using platform::Unexpected;

const handler::ColumnList kListPartsColumns = {"part_number", "size", "etag", "last_modified"};
const handler::ColumnList kListUploadsColumns = {"key", "upload_id", "initiated", "storage_class"};

CliError missing_action(StepGroup group) {
  return CliError::validation(handler::requires_subcommand_message(step_group_label(group)));
}

Result<agent::Envelope> list_parts(const infra::ZibClient& client, const object::ObjectCall& call) {
  // Of the call, only the bucket, key, query and label are used. The method is fixed and the
  // headers are left empty, so a header that the builder sets for list-parts would not be sent.
  auto page = domain::execute_object_decoded_request<domain::ListPartsResponse>(
      client, "GET", call.bucket, call.key, call.query, {}, std::nullopt,
      [](std::string_view text) { return domain::deserialize_list_parts_response(text, "ListParts"); });
  if (!page) return Unexpected(std::move(page).error());
  agent::Pagination pagination;
  // A token is given only when the page is truncated and names its next marker: a marker of 100
  // yields "100", the value to pass as the part number marker of the next request.
  if (page->value.is_truncated && page->value.next_part_number_marker) {
    pagination.next_token = std::to_string(*page->value.next_part_number_marker);
  }
  // Counts the parts on this page, not those of the whole upload.
  pagination.total_returned = page->value.parts.size();
  return agent::Envelope::success(call.label, domain::to_json(page->value))
      .with_request_id(page->request_id)
      .with_pagination(pagination);
}

// Both markers of a truncated page: the next key marker as the token and
// the next upload-id marker beside it, so the next page neither repeats
// nor skips the uploads of one key.
Result<agent::Envelope> list_uploads(const infra::ZibClient& client, const cli::ActionArgs& args) {
  auto bucket = args.bucket_target().require();
  if (!bucket) return Unexpected(std::move(bucket).error());
  infra::QueryMap query = {{"uploads", ""}};
  // Empty text is dropped as if the option had not been given, so no blank filter or marker
  // reaches the query.
  const auto put = [&](const std::string& name, const std::optional<std::string>& value) {
    if (value && !value->empty()) query[name] = *value;
  };
  put("prefix", args.text("prefix"));
  put("delimiter", args.text("delimiter"));
  put("key-marker", args.text("key_marker"));
  put("upload-id-marker", args.text("upload_id_marker"));
  put("encoding-type", args.text("encoding_type"));
  if (auto max = args.number("max_uploads")) query["max-uploads"] = std::to_string(*max);
  if (args.flag("fetch_from_kv")) query["fetch-from-kv"] = "true";
  auto page = domain::execute_bucket_decoded_request<domain::ListMultipartUploadsResponse>(
      client, "GET", *bucket, query, {}, std::nullopt, [](std::string_view text) {
        return domain::deserialize_list_multipart_uploads_response(text, "ListMultipartUploads");
      });
  if (!page) return Unexpected(std::move(page).error());
  agent::Pagination pagination;
  if (page->value.is_truncated) {
    pagination.next_token = page->value.next_key_marker;
    pagination.next_marker = page->value.next_upload_id_marker;
  }
  pagination.total_returned = page->value.uploads.size();
  return agent::Envelope::success(handler::registry_command("multipart list"), domain::to_json(page->value))
      .with_request_id(page->request_id)
      .with_pagination(pagination);
}

// What the guard names: the object of the step, as far as its options can
// be read before its call is built (a script is refused before its target
// is checked).
std::string guard_target(const cli::ActionArgs& options) {
  const std::optional<std::string> uri = handler::given_text(options, "uri");
  auto target =
      handler::parse_object_target(uri, handler::given_text(options, "bucket"), handler::given_text(options, "key"));
  if (target) return "zib://" + target->bucket + "/" + target->key;
  return uri.value_or("");
}

// The one guard call of an action; a script's refusal names the command
// alone.
Result<void> guard_step_action(StepGroup group, const agent::GlobalArgs& args, const cli::LowLevelCommand& command,
                               handler_common::ConfirmConsole& console) {
  const std::string label = step_group_label(group) + " " + command.action;
  // Dereferenced unchecked: both callers make sure that the command has its arguments before they
  // guard.
  const cli::ActionArgs& options = *command.args;
  return handler::guard_low_level_action(
      args, {label, handler_common::GuardWording::CommandAlone}, options,
      [&]() -> Result<std::string> { return guard_target(options); }, console);
}

}  // namespace

Result<std::optional<int>> answer_step_before_runtime(StepGroup group, const agent::GlobalArgs& args,
                                                      const cli::LowLevelCommand& command,
                                                      object::ObjectSession& session) {
  // Null both for a command without arguments and for an unknown action, so once the check below
  // has passed, command.args can be dereferenced.
  const StepActionRow* step = command.args ? find_step_action(group, command.action) : nullptr;
  // Comes before the missing-action check so that describe works without an action; it then
  // describes the whole group.
  if (args.describe) {
    auto printed = step ? handler::output_result(args, describe_step_action(group, *step), session.output)
                        : handler::output_result(args, describe_step_group(group), session.output);
    if (!printed) return Unexpected(std::move(printed).error());
    return std::optional<int>(0);
  }
  if (!step) return Unexpected(missing_action(group));
  // A dry run returns before the guard, so a plan can be printed without a confirmation.
  if (args.dry_run) {
    auto plan = dry_run_step_action(group, *step, *command.args);
    if (!plan) return Unexpected(std::move(plan).error());
    if (auto printed = handler::output_result(args, *plan, session.output); !printed) {
      return Unexpected(std::move(printed).error());
    }
    return std::optional<int>(0);
  }
  // When the guard is not due at this point, the matching check in run_step_action gets its turn
  // just before sending.
  if (object::guards_at(object::GuardPoint::BeforeRuntime, args, session)) {
    if (auto guarded = guard_step_action(group, args, command, session.console); !guarded) {
      return Unexpected(std::move(guarded).error());
    }
  }
  return std::optional<int>();
}

Result<void> run_step_action(StepGroup group, const agent::GlobalArgs& args, const infra::ZibClient& client,
                             const cli::LowLevelCommand& command, object::ObjectSession& session) {
  if (!command.args) return Unexpected(missing_action(group));
  const cli::ActionArgs& options = *command.args;
  const bool multipart = group == StepGroup::Multipart;
  // Must come before build_step_call, which refuses multipart list.
  if (multipart && command.action == "list") {
    auto page = list_uploads(client, options);
    if (!page) return Unexpected(std::move(page).error());
    return handler::output_result_with_columns(args, *page, kListUploadsColumns, session.output);
  }
  // Built ahead of the guard, so wrong options or unreadable input are reported before a
  // confirmation is asked for.
  auto call = build_step_call(group, command.action, options, *session.input);
  if (!call) return Unexpected(std::move(call).error());
  // Like the listing above, this returns before the guard and uses its own decoder, which is what
  // supplies the pagination.
  if (multipart && command.action == "list-parts") {
    auto page = list_parts(client, *call);
    if (!page) return Unexpected(std::move(page).error());
    return handler::output_result_with_columns(args, *page, kListPartsColumns, session.output);
  }
  // The last stop before the request: a refusal is returned as it is, and nothing has been sent
  // for this action.
  if (object::guards_at(object::GuardPoint::BeforeSend, args, session)) {
    if (auto guarded = guard_step_action(group, args, command, session.console); !guarded) return guarded;
  }
  auto envelope = object::send_object_call(client, *call);
  if (!envelope) return Unexpected(std::move(envelope).error());
  return handler::output_result(args, *envelope, session.output);
}

}  // namespace zib::jovzib::steps
