/*
 * Creates instances and spaces, fetches pages of spaces and looks up single instances through the
 * domain client, in the form the handlers use. Creation first resolves the target, then validates
 * the options for that kind, and only then sends a request, so bad arguments cost no call. Listing
 * sends one of three requests and folds their differing answers into one SpacePage. A failed
 * client call goes through map_client_error, while errors from the argument checks are passed on
 * unchanged.
 */
#include "kelmor/src/handler/high_level/namespaces.hpp"

#include "kelmor/src/domain/operations/namespace_operations.hpp"
#include "kelmor/src/domain/operations/space_owner.hpp"
#include "kelmor/src/handler/run_setup/client_errors.hpp"
#include "kelmor/src/handler/targets/target_checks.hpp"

namespace zib::kelmor::handler {
namespace {

HighLevelResult<nlohmann::json> create_instance(const domain::KelmorClient& client, const NewInstance& target,
                                                const cli::CreateArgs& args, const SpaceOwner& owner) {
  auto params = resolve_instance_create_options(target.name, args, owner.oauth);
  if (!params) return platform::Unexpected(params.error());
  // The values are matched by position, so their order has to follow CreateInstanceInput.
  domain::CreateInstanceInput input{params->name, params->display_name, params->description, params->meta,
                                    params->service_type};
  auto created = domain::create_instance(client, input);
  if (!created) return platform::Unexpected(map_client_error(created.error()));
  const auto& instance = created->instance;
  return nlohmann::json{{"resource_type", "instance"},
                        {"target", "kelmor://" + instance.instance_id},
                        {"instance_id", instance.instance_id},
                        {"name", instance.name},
                        {"display_name", instance.display_name},
                        {"description", instance.description},
                        {"request_id", created->response.request_id},
                        {"status", "succeeded"}};
}

HighLevelResult<nlohmann::json> create_space(const domain::KelmorClient& client, const NewSpace& target,
                                             const cli::CreateArgs& args, const SpaceOwner& owner) {
  // The owner type and id sent below are the ones this check returns, not the raw values in
  // `owner`.
  auto params = validate_space_create_options(target.instance, target.space, args, owner.oauth, owner.owner_id);
  if (!params) return platform::Unexpected(params.error());
  domain::CreateSpaceInput input{params->instance,   params->space_name, params->display_name, params->index_enabled,
                                 params->description, std::nullopt,       params->owner_type,   params->owner_id};
  // Both calls take the same input; needs_user alone decides which one creates the space.
  auto created = owner.needs_user ? domain::create_space_with_oauth_owner(client, input)
                                  : domain::create_space(client, input);
  if (!created) return platform::Unexpected(map_client_error(created.error()));
  const auto& space = created->space;
  return nlohmann::json{{"resource_type", "space"},
                        {"target", "kelmor://" + params->instance + "/" + space.space_id},
                        {"instance_id", params->instance},
                        {"space_id", space.space_id},
                        {"name", space.name},
                        {"display_name", space.display_name},
                        {"description", space.description},
                        {"index_enabled", params->index_enabled},
                        {"request_id", created->response.request_id},
                        {"status", "succeeded"}};
}

}  // namespace

HighLevelResult<nlohmann::json> create_instance_or_space(const domain::KelmorClient& client,
                                                         const cli::CreateArgs& args, const SpaceOwner& owner) {
  auto target = validate_crt_target(args);
  if (!target) return platform::Unexpected(target.error());
  // get_if returns null when the target holds another kind, which is then taken to be a NewSpace.
  // A third kind of target would need its own branch here, since std::get throws on a mismatch.
  if (const auto* instance = std::get_if<NewInstance>(&*target)) return create_instance(client, *instance, args, owner);
  return create_space(client, std::get<NewSpace>(*target), args, owner);
}

// Fetches a single page: the caller passes next_marker back as `marker` for the following one, and
// should go by has_more to decide whether to continue.
HighLevelResult<SpacePage> kelmor_list_spaces(const domain::KelmorClient& client, const std::string& instance_id,
                                              const std::optional<std::string>& marker, std::int32_t limit,
                                              SpaceListingSelection selection) {
  const domain::ListSpacesInput input{instance_id, marker, limit};
  // A new selection needs its own case below; without one this empty page would be returned as a
  // success.
  SpacePage page;
  switch (selection) {
    case SpaceListingSelection::InstanceSpaces: {
      auto answer = domain::list_spaces(client, input);
      if (!answer) return platform::Unexpected(map_client_error(answer.error()));
      // This listing also reports is_truncated, so more pages are announced only when both signs
      // agree: marker "m1" with is_truncated false gives has_more false, though next_marker still
      // holds "m1". The marker is copied rather than moved because the last initializer reads it
      // again.
      page = SpacePage{std::move(answer->spaces), answer->next_marker, answer->response.request_id, std::nullopt,
                       !answer->next_marker.empty() && answer->is_truncated};
      break;
    }
    case SpaceListingSelection::MySpaces: {
      auto answer = domain::list_my_spaces(client, input);
      if (!answer) return platform::Unexpected(map_client_error(answer.error()));
      // Here a non-empty marker alone means that more follows.
      page = SpacePage{std::move(answer->spaces), answer->next_marker, answer->response.request_id, std::nullopt,
                       !answer->next_marker.empty()};
      break;
    }
    case SpaceListingSelection::MyGroupSpaces: {
      auto answer = domain::list_my_group_spaces(client, input);
      if (!answer) return platform::Unexpected(map_client_error(answer.error()));
      // Only this listing fills root_space; the other two leave it empty.
      page = SpacePage{std::move(answer->spaces), answer->next_marker, answer->response.request_id,
                       std::move(answer->root_space), !answer->next_marker.empty()};
      break;
    }
  }
  return page;
}

// An absent selection becomes an error instead of falling back to one of the listings, which could
// show a different set of spaces than the one asked for.
HighLevelResult<SpaceListingSelection> require_space_listing_selection(std::optional<SpaceListingSelection> selection) {
  if (!selection) {
    return platform::Unexpected(agent::CliError::validation("internal Space listing selection did not match the target"));
  }
  return *selection;
}

HighLevelResult<domain::GetInstanceOutput> fetch_instance_info(const domain::KelmorClient& client,
                                                               const std::string& instance_id) {
  auto answer = domain::get_instance(client, instance_id);
  if (!answer) return platform::Unexpected(map_client_error(answer.error()));
  // Moves the output out of the local result, so the caller gets the whole answer and not just the
  // instance record.
  return std::move(*answer);
}

}  // namespace zib::kelmor::handler
