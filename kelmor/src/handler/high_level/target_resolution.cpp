#include "kelmor/src/handler/high_level/target_resolution.hpp"

#include <algorithm>
#include <cctype>
#include <type_traits>
#include <variant>

#include "kelmor/src/domain/operations/namespace_operations.hpp"
#include "kelmor/src/handler/run_setup/client_errors.hpp"
#include "kelmor/src/handler/targets/targets.hpp"
#include "platform/text/ascii_case.hpp"

namespace zib::kelmor::handler {

HighLevelResult<domain::InstanceInfo> get_instance_by_name(const domain::KelmorClient& client,
                                                           const std::string& name) {
  if (name.empty()) return platform::Unexpected(map_client_error(domain::KelmorClientError::client("Name is required")));
  auto found = domain::get_instance_by_name(client, name);
  if (!found) return platform::Unexpected(map_client_error(found.error()));
  return std::move(found->instance);
}

namespace {

// A name that no instance has is taken as an instance ID; stored OAuth
// credentials of another instance never reach one of that ID, so the name
// names nothing that can be reached: not found, like a space name that
// names nothing.
HighLevelResult<std::string> unknown_name_as_id(const domain::KelmorClient& client, const std::string& name) {
  const domain::TokenManager* manager = client.token_manager();
  if (manager == nullptr) return name;
  auto reachable = domain::check_stored_credentials_instance(*manager, name);
  if (reachable) return name;
  if (reachable.error().variant() != agent::CliErrorVariant::AuthFailed) {
    return platform::Unexpected(std::move(reachable).error());
  }
  return platform::Unexpected(agent::CliError::not_found(
      "no Kelmor Instance has the name or ID '" + name + "'; run jov-kelmor ls to list the instances"));
}

HighLevelResult<std::string> resolve_instance_id(const domain::KelmorClient& client, const std::string& name) {
  auto found = handler::get_instance_by_name(client, name);
  if (!found) {
    if (found.error().variant() == agent::CliErrorVariant::NotFound) return unknown_name_as_id(client, name);
    return platform::Unexpected(found.error());
  }
  return or_default_name(found->instance_id, name);
}

}  // namespace

HighLevelResult<std::string> get_space_by_name(const domain::KelmorClient& client, const std::string& instance_id,
                                               const std::string& space_name) {
  auto found = domain::get_space_by_name(client, instance_id, space_name);
  if (!found) {
    agent::CliError error = map_client_error(found.error());
    if (error.variant() == agent::CliErrorVariant::NotFound) return space_name;
    return platform::Unexpected(error);
  }
  return or_default_name(found->space.space_id, space_name);
}

HighLevelResult<std::string> resolve_kelmor_target(const domain::KelmorClient& client, const std::string& target,
                                                   bool allow_instance_only) {
  auto uri = parse_kelmor_uri(target, allow_instance_only);
  if (!uri) return platform::Unexpected(uri.error());
  auto instance = resolve_instance_id(client, uri->instance);
  if (!instance) return platform::Unexpected(instance.error());
  std::string space;
  if (!uri->space.empty()) {
    auto resolved = handler::get_space_by_name(client, *instance, uri->space);
    if (!resolved) return platform::Unexpected(resolved.error());
    space = std::move(*resolved);
  }
  return format_kelmor_uri(KelmorUri{*instance, space, uri->path});
}

HighLevelResult<void> resolve_target_args(const domain::KelmorClient& client, std::optional<std::string>& target,
                                          std::optional<std::string>& instance, std::optional<std::string>& space,
                                          bool allow_instance_only) {
  if (target) {
    auto resolved = resolve_kelmor_target(client, *target, allow_instance_only);
    if (!resolved) return platform::Unexpected(resolved.error());
    target = std::move(*resolved);
    return {};
  }
  if (!instance) return {};
  auto instance_id = resolve_instance_id(client, *instance);
  if (!instance_id) return platform::Unexpected(instance_id.error());
  instance = *instance_id;
  if (!space) return {};
  auto space_id = handler::get_space_by_name(client, *instance_id, *space);
  if (!space_id) return platform::Unexpected(space_id.error());
  space = std::move(*space_id);
  return {};
}

namespace {

void add_unique(std::vector<std::string>& texts, const std::string& text) {
  if (!text.empty() && std::find(texts.begin(), texts.end(), text) == texts.end()) texts.push_back(text);
}

void add_uri_segments(IdentifierSegments& segments, std::string_view text) {
  if (!is_remote_text(text)) return;
  auto uri = parse_kelmor_uri(text, true);
  if (!uri) return;
  add_unique(segments.instances, uri->instance);
  add_unique(segments.spaces, uri->space);
}

void add_target_segments(IdentifierSegments& segments, const cli::DriveTargetArgs& target) {
  if (target.by_name) return;
  if (target.path) {
    add_uri_segments(segments, *target.path);
    return;
  }
  if (target.instance) add_unique(segments.instances, *target.instance);
  if (target.space) add_unique(segments.spaces, *target.space);
}

// 'a' or 'a' or 'b'.
std::string quoted_alternatives(const std::vector<std::string>& texts) {
  std::string joined;
  for (const auto& text : texts) {
    if (!joined.empty()) joined += " or ";
    joined += "'" + text + "'";
  }
  return joined;
}

}  // namespace

IdentifierSegments identifier_segments(const cli::KelmorCommand& command) {
  IdentifierSegments segments;
  std::visit(
      [&](const auto& options) {
        using Args = std::decay_t<decltype(options)>;
        if constexpr (std::is_base_of_v<cli::TransferOptions, Args>) {
          if (options.by_name) return;
          add_uri_segments(segments, options.source);
          add_uri_segments(segments, options.destination);
        } else if constexpr (requires { options.target.by_name; }) {
          add_target_segments(segments, options.target);
        }
      },
      command);
  return segments;
}

agent::CliError with_by_name_hint(agent::CliError error, const IdentifierSegments& segments) {
  if (error.variant() != agent::CliErrorVariant::NotFound || error.text() == nullptr) return error;
  const std::string lower = platform::ascii_lower(*error.text());
  const auto instance_at = lower.find("instance");
  const auto space_at = lower.find("space");
  if (instance_at == std::string::npos && space_at == std::string::npos) return error;
  const bool about_instance = instance_at < space_at;
  const auto& texts = about_instance ? segments.instances : segments.spaces;
  if (texts.empty()) return error;
  const std::string noun = about_instance ? "instance" : "space";
  const std::string hint = "; " + quoted_alternatives(texts) + " was taken as the " + noun + " ID: if it is the " +
                           noun + "'s name, add --by-name to look it up";
  // The hint follows the service's own words, before the request id and
  // status decorations that the error report reads apart.
  std::string message = *error.text();
  auto at = message.find(" (RequestId: ");
  if (at == std::string::npos) at = message.find(" (status=");
  message.insert(at == std::string::npos ? message.size() : at, hint);
  return agent::CliError::not_found(std::move(message));
}

HighLevelResult<std::string> require_folder_arg(const std::optional<std::string>& folder) {
  if (!folder) return platform::Unexpected(agent::CliError::validation("missing --folder: required without positional URI"));
  return *folder;
}

HighLevelResult<void> resolve_endpoint_names(const domain::KelmorClient& client, std::string& source,
                                             std::string& destination) {
  for (std::string* endpoint : {&source, &destination}) {
    if (!is_remote_text(*endpoint)) continue;
    auto resolved = resolve_kelmor_target(client, *endpoint, false);
    if (!resolved) return platform::Unexpected(resolved.error());
    *endpoint = std::move(*resolved);
  }
  return {};
}

}  // namespace zib::kelmor::handler
