#pragma once

// KelmorClientError: every failure of the drive client, with the text each
// kind displays.

#include <string>
#include <variant>

#include "agent/error.hpp"
#include "kelmor/src/domain/types/error_bodies.hpp"
#include "platform/http/http_error.hpp"
#include "platform/io/io_error.hpp"

namespace zib::kelmor::domain {

class KelmorClientError {
 public:
  enum class Kind { Http, BodyIo, Json, Fep, Auth, Credentials, Client, InvalidResponse };

  static KelmorClientError http(platform::HttpError error);
  static KelmorClientError body_io(platform::IoError error);
  static KelmorClientError json(std::string message);
  static KelmorClientError fep(FepError error);
  static KelmorClientError auth(agent::CliError error);
  static KelmorClientError credentials(agent::CliError error);
  static KelmorClientError client(std::string message);
  static KelmorClientError invalid_response(std::string message);

  Kind kind() const { return kind_; }
  const platform::HttpError* http_error() const { return std::get_if<platform::HttpError>(&payload_); }
  const platform::IoError* io_error() const { return std::get_if<platform::IoError>(&payload_); }
  const FepError* fep_error() const { return std::get_if<FepError>(&payload_); }
  const agent::CliError* cli_error() const { return std::get_if<agent::CliError>(&payload_); }
  // The message of Json, Client and InvalidResponse.
  const std::string* message() const { return std::get_if<std::string>(&payload_); }

  // "http error: {}", "body io error: {}", "json error: {}",
  // "fep server error: {}", the CliError's text, "client error: {}",
  // "invalid response: {}".
  std::string to_string() const;

 private:
  using Payload = std::variant<platform::HttpError, platform::IoError, FepError, agent::CliError, std::string>;
  KelmorClientError(Kind kind, Payload payload) : kind_(kind), payload_(std::move(payload)) {}
  Kind kind_;
  Payload payload_;
};

}  // namespace zib::kelmor::domain
