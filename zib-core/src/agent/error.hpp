#pragma once

// CliError: the one error type every command returns. Nine variants carry a
// message of their own; three wrap the error of the HTTP client, of an I/O
// operation and of the JSON reader or writer. The variant and its payload
// are set together by the named constructors, so they never disagree.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "agent/drive_auth_mode.hpp"
#include "platform/http/http_error.hpp"
#include "platform/io/io_error.hpp"
#include "platform/json/json_error.hpp"

namespace zib::agent {

enum class CliErrorVariant {
  Unknown,
  AuthFailed,
  ConfigMissing,
  NotFound,
  PermissionDenied,
  ValidationError,
  RateLimited,
  TransferFailed,
  Conflict,
  Http,
  Io,
  Json,
};

// The fix an error calls for, known where the error is made: the setting
// to configure, a sign-in through the unified login, the bucket to create,
// or the dry run that stands in for an action not built. Each command set
// words it as a command line of its own.
enum class Remedy {
  None,
  SetEndpoint,
  SetRegion,
  SetControlEndpoint,
  UnifiedLogin,
  CreateBucket,
  SetDriveAccessKey,
  SetDriveSecretKey,
  PlanWithDryRun,
};

class CliError {
 public:
  static CliError unknown(std::string message);
  static CliError auth_failed(std::string message);
  static CliError config_missing(std::string message);
  static CliError not_found(std::string message);
  static CliError permission_denied(std::string message);
  static CliError validation(std::string message);
  static CliError rate_limited(std::string message);
  static CliError transfer_failed(std::string message);
  static CliError conflict(std::string message);
  static CliError http(platform::HttpError error);
  static CliError io(platform::IoError error);
  // An I/O error of the errno value, classified by `io_error_from_errno`.
  static CliError io_errno(int error_number, std::string_view what);
  static CliError json(platform::JsonError error);

  CliErrorVariant variant() const;

  // The same error, calling for `remedy`.
  CliError with_remedy(Remedy remedy) &&;
  Remedy remedy() const;

  // The same error, with the exact command line that mends it, such as the
  // command that stores an unreadable secret again.
  CliError with_fix_command(std::string command) &&;
  const std::optional<std::string>& fix_command() const;

  // The same error, noting the settings a refused request was signed with
  // and where each came from: " (signed with region 'r' from …)". The
  // error's envelope appends it to the message.
  CliError with_signing_note(std::string note) &&;
  const std::optional<std::string>& signing_note() const;

  // The same error, of a drive command whose run resolved `mode`; none when
  // the command failed before it resolved one.
  CliError with_auth_mode(DriveAuthMode mode) &&;
  std::optional<DriveAuthMode> auth_mode() const;

  // The message of the nine text variants; nullptr for Http, Io and Json.
  const std::string* text() const;
  // The wrapped error; nullptr for every other variant.
  const platform::HttpError* http_error() const;
  const platform::IoError* io_error() const;
  const platform::JsonError* json_error() const;

 private:
  struct Text {
    CliErrorVariant variant;
    std::string message;
  };
  using Payload = std::variant<Text, platform::HttpError, platform::IoError, platform::JsonError>;

  explicit CliError(Payload payload);
  static CliError with_text(CliErrorVariant variant, std::string message);

  Payload payload_;
  Remedy remedy_ = Remedy::None;
  std::optional<std::string> fix_command_;
  std::optional<std::string> signing_note_;
  std::optional<DriveAuthMode> auth_mode_;
};

// The text people see, e.g. "Resource not found: no such bucket".
std::string fmt_cli_error(const CliError& error);

// The process exit code of an error, from 1 to 9.
int cli_error_exit_code(const CliError& error);

}  // namespace zib::agent
