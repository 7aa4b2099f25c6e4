#include "lib/error_exit.hpp"

#include <nlohmann/json.hpp>

#include "agent/agent_error.hpp"
#include "agent/envelope.hpp"
#include "agent/error_body.hpp"
#include "agent/request_tracker.hpp"
#include "handler_common/confirm_prompt.hpp"
#include "infra/config/config_locations.hpp"
#include "infra/config/value_parsing.hpp"
#include "infra/credentials/unreadable_secret.hpp"
#include "kelmor/src/handler/common/profile.hpp"
#include "zib/src/handler/config/effective_profile.hpp"
#include "kelmor/src/handler/common/remediation.hpp"
#include "lib/arg_scanners.hpp"
#include "lib/command_set.hpp"
#include "lib/help_rewrite.hpp"
#include "lib/parse_error_label.hpp"
#include "lib/umbrella_cli.hpp"
#include "platform/env/environment.hpp"
#include "platform/json/json_io.hpp"
#include "platform/text/url_password.hpp"

namespace zib::uni {
namespace {

using agent::CliError;
using agent::CliErrorVariant;
using platform::cli::ParseError;

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// The variant's own text; empty for the wrapping variants.
std::string own_text(const CliError& error) {
  const std::string* text = error.text();
  return text != nullptr ? *text : std::string();
}

// Arguments and messages may hold bytes that are not UTF-8 (a raw file
// name, a mistyped argument); they are shown as U+FFFD so that the envelope
// is always printed.
std::string pretty(const nlohmann::json& value) { return platform::dump_json(value, 2); }

bool is_unified(std::string_view text) {
  auto mode = infra::normalize_jov_zib_auth_mode(text);
  return mode && *mode == "unified";
}

// The object-storage authentication mode, resolved for the hints only: the
// command line, the profile's jov-zib section, ZIB_AUTH_MODE, else aksk.
// Anything unreadable or invalid counts as not unified.
bool jov_zib_mode_is_unified(const agent::GlobalArgs& args) {
  if (args.jov_zib_auth_mode) return is_unified(*args.jov_zib_auth_mode);
  infra::ConfigPathOptions paths{args.config_path, args.credentials_path};
  auto path = infra::resolve_config_file(paths);
  if (!path) return false;
  auto config = infra::load_config_file(*path);
  if (!config) return false;
  auto profile = config->profiles.find(args.profile);
  if (profile != config->profiles.end() && profile->second.jov_zib &&
      profile->second.jov_zib->auth_mode) {
    return is_unified(*profile->second.jov_zib->auth_mode);
  }
  if (std::optional<std::string> env = platform::env::get("ZIB_AUTH_MODE")) return is_unified(*env);
  return false;
}

std::optional<std::string> jov_zib_fix_for_variant(const CliError& error) {
  std::string message = own_text(error);
  switch (error.variant()) {
    case CliErrorVariant::AuthFailed:
      return "jov-zib config init (reconfigure credentials)";
    case CliErrorVariant::ConfigMissing:
      if (contains(message, "control_endpoint")) {
        return "jov-zib config set control_endpoint <endpoint>";
      }
      if (contains(message, "endpoint")) return "jov-zib config set endpoint <endpoint>";
      if (contains(message, "region")) return "jov-zib config set region <region>";
      return "jov-zib config init";
    case CliErrorVariant::NotFound:
      if (contains(message, "NoSuchBucket")) {
        return "jov-zib bucket create --bucket <name> --region <region>";
      }
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

void fill_set_hints(const FailedCommand& command, const CliError& error, agent::ErrorBody& body) {
  switch (command.set) {
    case CommandSetKind::Compatibility:
      if (auto note = jovzib::handler::zib_signing_sources_note(command.args, error)) body.message += *note;
      body.fix_command = zib_cli_fix_command(error, command.label);
      body.doctor_hint = "zib doctor";
      break;
    case CommandSetKind::ObjectStorage: {
      if (auto note = jovzib::handler::zib_signing_sources_note(command.args, error, command.signing_region)) {
        body.message += *note;
      }
      JovZibHints hints = jov_zib_hints(command.args, error);
      body.fix_command = std::move(hints.fix_command);
      body.doctor_hint = std::move(hints.doctor_hint);
      body.docs_url = std::string(kJovZibDocsUrl);
      break;
    }
    case CommandSetKind::Drive:
    case CommandSetKind::Umbrella: {
      if (auto note = kelmor::handler::signing_sources_note(command.args, command.kelmor_auth_mode, error)) {
        body.message += *note;
      }
      auto hint = kelmor::handler::error_remediation(command.args, command.kelmor_auth_mode, error,
                                                     command.label);
      body.suggested_action = std::move(hint.suggested_action);
      body.fix_command = std::move(hint.fix_command);
      body.doctor_hint = std::move(hint.doctor_hint);
      if (auto category =
              kelmor::handler::oauth_error_category(command.args, command.kelmor_auth_mode, error)) {
        body.category = *category;
      }
      break;
    }
  }
  if (handler_common::is_user_cancellation(error)) {
    body.suggested_action = std::string(handler_common::kCancelledSuggestion);
    body.fix_command.reset();
  }
}

std::string envelope_text(CommandSetKind set, const agent::Envelope& envelope) {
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

}  // namespace

std::optional<std::string> zib_cli_fix_command(const CliError& error, std::string_view label) {
  std::string message = own_text(error);
  switch (error.variant()) {
    case CliErrorVariant::AuthFailed:
      return "zib config init (reconfigure credentials)";
    case CliErrorVariant::ConfigMissing:
      if (contains(message, "endpoint")) return "zib config set endpoint <endpoint>";
      if (contains(message, "region")) return "zib config set region <region>";
      return "zib config init";
    case CliErrorVariant::ValidationError: {
      std::string_view rest = label;
      if (label.size() > 3 && label.starts_with("zib ")) rest = label.substr(4);
      return "zib " + std::string(rest) + " --help";
    }
    default:
      return std::nullopt;
  }
}

JovZibHints jov_zib_hints(const agent::GlobalArgs& args, const CliError& error) {
  if (jov_zib_mode_is_unified(args) &&
      contains(agent::fmt_cli_error(error), "unified login credential")) {
    return {"jov login", "jov-zib doctor --check auth"};
  }
  return {jov_zib_fix_for_variant(error), "jov-zib capabilities --view groups"};
}

int exit_on_handler_error(const FailedCommand& command, const CliError& error, RunIo io) {
  agent::ErrorBody body = agent::error_body_for(error);
  const int exit_code = body.exit_code;
  agent::AgentErrorInfo info = agent::build_agent_error(error, command.args.run.last_request_id);
  std::optional<std::string> request_id;
  if (command.args.request_trace) {
    request_id = agent::error_request_id(command.args.request_trace->snapshot(), info.request_id);
  }
  fill_set_hints(command, error, body);
  if (auto again = infra::store_again_command_in(body.message)) {
    body.suggested_action = "store the secret named in the message again; its stored form can no longer be decrypted";
    body.fix_command = std::move(*again);
  }
  // A message may quote a URL from the settings, such as an endpoint.
  body.message = platform::mask_url_passwords(body.message);
  agent::Envelope envelope = agent::Envelope::failure(command.label, std::move(body));
  if (request_id) envelope.with_request_id(request_id);
  io.err << envelope_text(command.set, envelope) << '\n';
  io.err.flush();
  return exit_code;
}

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
  const std::string label = parse_error_label(list, build_umbrella_command_for(list), set);
  agent::Envelope envelope = agent::Envelope::failure(label, body);
  try {
    return pretty(agent::serialize_envelope(envelope));
  } catch (const nlohmann::json::exception&) {
    return "null";
  }
}

void print_parser_help(const ArgList& list, const ParseError& error, const agent::ExamplePrefixes& prefixes,
                       RunIo io) {
  std::ostream& stream = error.use_stdout() ? io.out : io.err;
  stream << rewrite_help_for_binary(list, error.message, prefixes);
  stream.flush();
}

int print_parser_error(const ParseError& error, RunIo io) {
  std::ostream& stream = error.use_stdout() ? io.out : io.err;
  stream << error.message;
  stream.flush();
  return error.exit_code();
}

}  // namespace zib::uni
