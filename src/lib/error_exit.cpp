/*
 * Turns an error into the text a user sees and the exit code of the process. A handler error
 * becomes a body, gains the hints of its command set, has URL passwords masked and is written as
 * an envelope on the error stream. Parse errors have separate functions that give a validation
 * envelope, rewritten help or the parser's own message. Hints are layered and later steps replace
 * earlier ones: the set's hints, then the cancellation text, then a fix command carried by the
 * error itself.
 */
#include "lib/error_exit.hpp"

#include <nlohmann/json.hpp>

#include "agent/agent_error.hpp"
#include "agent/envelope.hpp"
#include "agent/error_body.hpp"
#include "agent/request_tracker.hpp"
#include "handler_common/confirm_prompt.hpp"
#include "infra/credentials/unreadable_secret.hpp"
#include "kelmor/src/handler/run_setup/remediation.hpp"
#include "lib/arg_scanners.hpp"
#include "lib/command_set.hpp"
#include "lib/help_rewrite.hpp"
#include "lib/parse_error_label.hpp"
#include "lib/umbrella_cli.hpp"
#include "platform/json/json_io.hpp"
#include "platform/text/url_password.hpp"
#include "platform/text/visible_controls.hpp"

namespace zib::uni {
namespace {

using agent::CliError;
using agent::CliErrorVariant;
using platform::cli::ParseError;

// Arguments and messages may hold bytes that are not UTF-8 (a raw file
// name, a mistyped argument); they are shown as U+FFFD so that the envelope
// is always printed.
std::string pretty(const nlohmann::json& value) { return platform::dump_json(value, 2); }

// The remedy is asked before the variant because it is more specific: ConfigMissing with SetRegion
// gives the region command, while ConfigMissing with None falls through to "jov-zib config init".
std::optional<std::string> jov_zib_fix_command(const CliError& error) {
  switch (error.remedy()) {
    case agent::Remedy::SetControlEndpoint: return "jov-zib config set control_endpoint <endpoint>";
    case agent::Remedy::SetEndpoint: return "jov-zib config set endpoint <endpoint>";
    case agent::Remedy::SetRegion: return "jov-zib config set region <region>";
    case agent::Remedy::CreateBucket: return "jov-zib bucket create --bucket <name> --region <region>";
    case agent::Remedy::UnifiedLogin: return "jov login";
    // These remedies have no command of their own in this set, so the variant decides.
    case agent::Remedy::SetDriveAccessKey:
    case agent::Remedy::SetDriveSecretKey:
    case agent::Remedy::PlanWithDryRun:
    case agent::Remedy::None: break;
  }
  switch (error.variant()) {
    case CliErrorVariant::AuthFailed: return "jov-zib config init (reconfigure credentials)";
    case CliErrorVariant::ConfigMissing: return "jov-zib config init";
    default: return std::nullopt;
  }
}

void fill_set_hints(const FailedCommand& command, const CliError& error, agent::ErrorBody& body) {
  switch (command.set) {
    case CommandSetKind::Compatibility:
      body.fix_command = zib_cli_fix_command(error, command.label);
      body.doctor_hint = "zib doctor";
      break;
    case CommandSetKind::ObjectStorage: {
      JovZibHints hints = jov_zib_hints(error);
      body.fix_command = std::move(hints.fix_command);
      body.doctor_hint = std::move(hints.doctor_hint);
      body.docs_url = std::string(kJovZibDocsUrl);
      break;
    }
    case CommandSetKind::Drive:
    // An umbrella error takes the same hints as a drive error.
    case CommandSetKind::Umbrella: {
      auto hint = kelmor::handler::error_remediation(command.kelmor_auth_mode, error, command.label);
      body.suggested_action = std::move(hint.suggested_action);
      body.fix_command = std::move(hint.fix_command);
      body.doctor_hint = std::move(hint.doctor_hint);
      // The category already in the body stays unless the OAuth check supplies one.
      if (auto category = kelmor::handler::oauth_error_category(command.kelmor_auth_mode, error)) {
        body.category = *category;
      }
      break;
    }
  }
  // This must follow the switch, so that a cancelled prompt loses the fix command its set
  // proposed. The doctor hint is kept.
  if (handler_common::is_user_cancellation(error)) {
    body.suggested_action = std::string(handler_common::kCancelledSuggestion);
    body.fix_command.reset();
  }
}

std::string envelope_json(CommandSetKind set, const agent::Envelope& envelope) {
  // Drive and umbrella envelopes are indented JSON and fall back to "null"; the other two sets use
  // the direct writer and fall back to an empty text. Catching the JSON exception in both branches
  // lets the caller go on to return the exit code of the original error.
  if (set == CommandSetKind::Drive || set == CommandSetKind::Umbrella) {
    try {
      return pretty(agent::serialize_envelope(envelope));
    } catch (const nlohmann::json::exception&) {
      return "null";
    }
  }
  try {
    return agent::write_envelope_direct(envelope);
  } catch (const nlohmann::json::exception&) {
    return "";
  }
}

// The error envelope as standard error shows it. Its messages quote keys,
// paths and the service's own words; control characters are JSON escapes
// already, and bidirectional controls become escapes too, so that a message
// reads on a terminal as it decodes.
std::string envelope_text(CommandSetKind set, const agent::Envelope& envelope) {
  return platform::json_with_escaped_bidi_controls(envelope_json(set, envelope));
}

}  // namespace

std::optional<std::string> zib_cli_fix_command(const CliError& error, std::string_view label) {
  switch (error.variant()) {
    case CliErrorVariant::AuthFailed:
      return "zib config init (reconfigure credentials)";
    case CliErrorVariant::ConfigMissing:
      // The compatibility set is pointed at its service by the endpoint alone.
      switch (error.remedy()) {
        // Both endpoint remedies lead to the same setting, so a control endpoint is never
        // suggested to users of this set.
        case agent::Remedy::SetEndpoint:
        case agent::Remedy::SetControlEndpoint: return "zib config set endpoint <endpoint>";
        case agent::Remedy::SetRegion: return "zib config set region <region>";
        default: return "zib config init";
      }
    case CliErrorVariant::ValidationError: {
      std::string_view rest = label;
      // The leading word is cut before it is put back below, so "zib cp" gives "zib cp --help" and
      // not a doubled word.
      if (label.size() > 3 && label.starts_with("zib ")) rest = label.substr(4);
      return "zib " + std::string(rest) + " --help";
    }
    default:
      return std::nullopt;
  }
}

JovZibHints jov_zib_hints(const CliError& error) {
  // Login is handled first because it changes both hints: the doctor hint points at the auth check
  // instead of the capability list.
  if (error.remedy() == agent::Remedy::UnifiedLogin) return {"jov login", "jov-zib doctor --check auth"};
  return {jov_zib_fix_command(error), "jov-zib capabilities --view groups"};
}

int exit_on_handler_error(const FailedCommand& command, const CliError& error, RunIo io) {
  agent::ErrorBody body = agent::error_body_for(error);
  // Copied now because the body is moved into the envelope before the function returns.
  const int exit_code = body.exit_code;
  agent::AgentErrorInfo info = agent::build_agent_error(error, command.args.run.last_request_id);
  std::optional<std::string> request_id;
  // Without a request trace, request_id stays empty and is not set on the envelope.
  if (command.args.request_trace) {
    request_id = agent::error_request_id(command.args.request_trace->snapshot(), info.request_id);
  }
  // The note is appended before the masking step below, so a URL password inside it is masked as
  // well.
  if (const auto& note = error.signing_note()) body.message += *note;
  fill_set_hints(command, error, body);
  // A fix command carried by the error wins over the set's hints and the cancellation text, so
  // this has to come after fill_set_hints.
  if (const auto& again = error.fix_command()) {
    body.suggested_action = "store the secret named in the message again; its stored form can no longer be decrypted";
    body.fix_command = *again;
  }
  // A message may quote a URL from the settings, such as an endpoint.
  body.message = platform::mask_url_passwords(body.message);
  agent::Envelope envelope = agent::Envelope::failure(command.label, std::move(body));
  if (request_id) envelope.with_request_id(request_id);
  io.err << envelope_text(command.set, envelope) << '\n';
  io.err.flush();
  return exit_code;
}

// There is no CliError for a line that did not parse, so the body is filled by hand, and its code,
// kind, category and exit code must be kept in agreement. Nothing is written to a stream here; the
// text is returned to the caller.
std::string validation_envelope_text(const ArgList& list, CommandSetKind set, const ParseError& error,
                                     const agent::ExamplePrefixes& prefixes) {
  std::string word(set_word(set));
  agent::ErrorBody body;
  body.code = "ValidationError";
  body.message = name_program_run(list, error.message, prefixes);
  body.exit_code = kValidationExitCode;
  body.kind = agent::ErrorKind::ValidationError;
  body.category = agent::AgentErrorCategory::InvalidParam;
  body.suggested_action = "validate arguments, then run " + word + " <command> --help";
  body.fix_command = word + " <command> --help";
  body.doctor_hint = word + " capabilities --view groups";
  const std::string label = parse_error_label(list, set);
  // Every set's parse error is the indented JSON form ("null" when the
  // envelope cannot be written).
  return envelope_text(CommandSetKind::Drive, agent::Envelope::failure(label, body));
}

// Gives no exit code, unlike print_parser_error; a caller that needs one has to take it from
// elsewhere, such as error.exit_code().
void print_parser_help(const ArgList& list, const ParseError& error, const agent::ExamplePrefixes& prefixes,
                       RunIo io) {
  std::ostream& stream = error.use_stdout() ? io.out : io.err;
  stream << rewrite_help_for_binary(list, error.message, prefixes);
  stream.flush();
}

int print_parser_error(const ParseError& error, RunIo io) {
  std::ostream& stream = error.use_stdout() ? io.out : io.err;
  // The message goes out as the parser made it, with no rewriting of program names and no newline
  // added.
  stream << error.message;
  stream.flush();
  return error.exit_code();
}

}  // namespace zib::uni
