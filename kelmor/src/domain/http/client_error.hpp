#pragma once

// KelmorClientError: every failure of the drive client, with the text each
// kind displays.

#include <optional>
#include <string>
#include <variant>

#include "agent/error.hpp"
#include "kelmor/src/domain/types/error_bodies.hpp"
#include "platform/http/http_error.hpp"
#include "platform/io/io_error.hpp"

namespace zib::kelmor::domain {

class KelmorClientError {
 public:
  enum class Kind { Http, BodyIo, Json, Fep, Auth, Credentials, Client, InvalidResponse, Local };

  static KelmorClientError http(platform::HttpError error);
  static KelmorClientError body_io(platform::IoError error);
  static KelmorClientError json(std::string message);
  static KelmorClientError fep(FepError error);
  static KelmorClientError auth(agent::CliError error);
  static KelmorClientError credentials(agent::CliError error);
  static KelmorClientError client(std::string message);
  static KelmorClientError invalid_response(std::string message);
  // A failure on this machine while an answer was taken in (writing the
  // received bytes to a local file), carried as the command's error; the
  // request is never sent again for it.
  static KelmorClientError local(agent::CliError error);

  Kind kind() const { return kind_; }
  const platform::HttpError* http_error() const { return std::get_if<platform::HttpError>(&payload_); }
  const platform::IoError* io_error() const { return std::get_if<platform::IoError>(&payload_); }
  const FepError* fep_error() const { return std::get_if<FepError>(&payload_); }
  const agent::CliError* cli_error() const { return std::get_if<agent::CliError>(&payload_); }
  // The message of Json, Client and InvalidResponse.
  const std::string* message() const { return std::get_if<std::string>(&payload_); }

  // Set by the retry loop on a failure that it did not send again because
  // the client repeats a failure of this kind only for a request that may
  // go twice, or never; such a failure is no reason to try the command
  // again.
  void mark_not_repeated() { not_repeated_ = true; }
  bool not_repeated() const { return not_repeated_; }

  // On a refusal by the service: the settings the request was signed with
  // and where each came from, carried to the command's CliError.
  void note_signing_sources(std::string note) { signing_note_ = std::move(note); }
  const std::optional<std::string>& signing_note() const { return signing_note_; }

  // "http error: {}", "body io error: {}", "json error: {}",
  // "fep server error: {}", the CliError's text (auth, credentials, local),
  // "client error: {}", "invalid response: {}".
  std::string to_string() const;

 private:
  using Payload = std::variant<platform::HttpError, platform::IoError, FepError, agent::CliError, std::string>;
  KelmorClientError(Kind kind, Payload payload) : kind_(kind), payload_(std::move(payload)) {}
  Kind kind_;
  Payload payload_;
  bool not_repeated_ = false;
  std::optional<std::string> signing_note_;
};

}  // namespace zib::kelmor::domain
