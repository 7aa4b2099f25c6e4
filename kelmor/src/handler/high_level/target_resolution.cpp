#include "kelmor/src/handler/high_level/target_resolution.hpp"

#include "kelmor/src/domain/operations/namespace_operations.hpp"
#include "kelmor/src/handler/common/client_errors.hpp"
#include "kelmor/src/handler/common/targets.hpp"

namespace zib::kelmor::handler {

HighLevelResult<domain::InstanceInfo> get_instance_by_name(const domain::KelmorClient& client,
                                                           const std::string& name) {
  if (name.empty()) return platform::Unexpected(map_client_error(domain::KelmorClientError::client("Name is required")));
  auto found = domain::get_instance_by_name(client, name);
  if (!found) return platform::Unexpected(map_client_error(found.error()));
  return std::move(found->instance);
}

HighLevelResult<std::string> resolve_instance_id(const domain::KelmorClient& client, const std::string& name) {
  auto found = handler::get_instance_by_name(client, name);
  if (!found) {
    if (found.error().variant() == agent::CliErrorVariant::NotFound) return name;
    return platform::Unexpected(found.error());
  }
  return or_default_name(found->instance_id, name);
}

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
