/*
 * Carries an `object` command from its parsed options to printed output. answer_before_runtime
 * settles what needs no client and returns an empty optional when the action should go on;
 * run_object_action then picks a listing, form-upload, download or plain send path. Both halves
 * ask guards_at with the same session, which decides which of them may call guard_action.
 */
#include "zib/src/handler/object/object_group.hpp"

#include <iostream>

#include "zib/src/handler/run_setup/command_label.hpp"
#include "zib/src/handler/guard/guard.hpp"
#include "zib/src/handler/targets/request_input.hpp"
#include "zib/src/handler/group_docs/group_docs.hpp"
#include "zib/src/handler/object/form_upload.hpp"
#include "zib/src/handler/object/object_actions.hpp"
#include "zib/src/handler/object/object_calls.hpp"
#include "zib/src/handler/object/object_listing.hpp"
#include "zib/src/handler/object/object_send.hpp"

namespace zib::jovzib::object {
namespace {

using agent::CliError;
using platform::Unexpected;

// The confirmation target of a guarded action: "zib://bucket/key", or
// "zib://bucket" for batch-delete.
Result<std::string> guard_target(std::string_view action, const cli::ActionArgs& args) {
  if (action == "batch-delete") {
    auto bucket = args.bucket_target().require();
    if (!bucket) return Unexpected(std::move(bucket).error());
    return "zib://" + *bucket;
  }
  return object_target_preview(args.text("uri"), args.text("bucket"), args.text("key"));
}

// The one guard call of an action. Its one high-risk write that deletes
// nothing, a COMPLIANCE retention, can never be undone.
Result<void> guard_action(const agent::GlobalArgs& args, std::string_view action, const cli::ActionArgs& options,
                          handler_common::ConfirmConsole& console) {
  // The target is passed as a callback, so an error from guard_target surfaces only if the guard
  // asks for it. The lambda captures by reference and is meant to run within this call.
  const std::string label = object_action_label(action);
  return handler::guard_low_level_action(
      args, {label, handler_common::GuardWording::CommandAndTarget, true}, options,
      [&] { return guard_target(action, options); }, console);
}

Result<void> print(const agent::GlobalArgs& args, const ObjectSession& session, const agent::Envelope& envelope) {
  return handler::output_result(args, envelope, session.output);
}

}  // namespace

ObjectSession process_session(const agent::RunContext& run) {
  // The session stores addresses and owns neither stream, so it must not outlive the run's results
  // stream.
  return ObjectSession{&std::cin, &agent::results_stream(run), handler::run_output_target(run),
                       handler_common::process_console(run)};
}

// Comparing the two booleans makes exactly one point true for a given session: a terminal gives
// true == true at BeforeSend, a script gives false == false at BeforeRuntime. Both halves must
// pass the same args and console, or the guard could be asked twice or not at all.
bool guards_at(GuardPoint point, const agent::GlobalArgs& args, const ObjectSession& session) {
  return handler_common::is_interactive(session.console, args.quiet) == (point == GuardPoint::BeforeSend);
}

Result<std::optional<int>> answer_before_runtime(const agent::GlobalArgs& args, const cli::LowLevelCommand& command,
                                                 ObjectSession& session) {
  // A null action stands for a missing or unfound one. It is not yet an error, because --describe
  // without an action prints the whole group.
  const ObjectActionRow* action = command.args ? find_object_action(command.action) : nullptr;
  if (args.describe) {
    auto printed = action ? handler::output_result(args, describe_object_action(*action), session.output)
                        : handler::output_result(args, describe_object_group(), session.output);
    if (!printed) return Unexpected(std::move(printed).error());
    return std::optional<int>(0);
  }
  if (!action) {
    return Unexpected(
        CliError::validation(handler::requires_subcommand_message(handler::set_command(args.run, "object"))));
  }
  const cli::ActionArgs& options = *command.args;
  // Dry-run returns ahead of the guard and the rename check, so it asks for no confirmation.
  if (args.dry_run) {
    if (command.action == "upload") {
      // The preview text itself is dropped; the call is made for its error, so an upload with a
      // bad target fails before a plan is printed.
      auto preview = object_target_preview(options.text("uri"), options.text("bucket"), options.text("key"));
      if (!preview) return Unexpected(std::move(preview).error());
      if (auto ok = check_upload_storage_class(args.run.set, handler::set_command(args.run, "object upload"),
                                                options.text("storage_class")); !ok) {
        return Unexpected(std::move(ok).error());
      }
    }
    auto plan = dry_run_object_action(*action, options);
    if (!plan) return Unexpected(std::move(plan).error());
    if (auto printed = handler::output_result(args, *plan, session.output); !printed) {
      return Unexpected(std::move(printed).error());
    }
    return std::optional<int>(0);
  }
  if (guards_at(GuardPoint::BeforeRuntime, args, session)) {
    if (auto guarded = guard_action(args, command.action, options, session.console); !guarded) {
      return Unexpected(std::move(guarded).error());
    }
  }
  if (command.action == "rename") {
    auto source = handler::parse_object_target(options.text("source"), std::nullopt, std::nullopt);
    if (!source) return Unexpected(std::move(source).error());
    auto destination = handler::parse_object_target(options.text("destination"), std::nullopt, std::nullopt);
    if (!destination) return Unexpected(std::move(destination).error());
    if (source->bucket != destination->bucket) {
      return Unexpected(CliError::validation("rename destination bucket must match source bucket: source=" +
                                             source->bucket + ", destination=" + destination->bucket));
    }
  }
  return std::optional<int>();
}

Result<void> run_object_action(const agent::GlobalArgs& args, const infra::ZibClient& client,
                               const cli::LowLevelCommand& command, ObjectSession& session) {
  if (!command.args) {
    return Unexpected(
        CliError::validation(handler::requires_subcommand_message(handler::set_command(args.run, "object"))));
  }
  const std::string& action = command.action;
  const cli::ActionArgs& options = *command.args;
  // Listings return before the guard below and are printed with a column set of their own, which
  // differs between list and list-versions.
  if (action == "list" || action == "list-versions") {
    auto page = action == "list" ? list_objects(client, options) : list_object_versions(client, options);
    if (!page) return Unexpected(std::move(page).error());
    return handler::output_result_with_columns(
        args, *page, action == "list" ? kObjectListColumns : kObjectListVersionsColumns, session.output);
  }
  if (action == "form-upload") {
    auto envelope = run_form_upload(client, options, *session.input);
    if (!envelope) return Unexpected(std::move(envelope).error());
    return print(args, session, *envelope);
  }
  if (guards_at(GuardPoint::BeforeSend, args, session)) {
    if (auto guarded = guard_action(args, action, options, session.console); !guarded) return guarded;
  }
  // Built after the guard, so a refused confirmation returns before the input stream is handed
  // over for a `--body -`.
  auto call = build_object_call(args.run.set, action, options, *session.input);
  if (!call) return Unexpected(std::move(call).error());
  if (action == "download") {
    // For a download, `body` names the destination, not a request body. "-" writes to the raw
    // output and returns without printing an envelope, another value is taken as a file, and an
    // absent option gives an inline result.
    const auto output = options.text("body");
    if (output && *output == "-") return download_to_stream(client, *call, *session.raw_output);
    auto envelope = output ? download_to_file(client, *call, *output) : download_inline(client, *call);
    if (!envelope) return Unexpected(std::move(envelope).error());
    return print(args, session, *envelope);
  }
  auto envelope = send_object_call(client, *call);
  if (!envelope) return Unexpected(std::move(envelope).error());
  return print(args, session, *envelope);
}

}  // namespace zib::jovzib::object
