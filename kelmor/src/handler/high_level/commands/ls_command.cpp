#include "kelmor/src/handler/high_level/commands/high_level_commands.hpp"

#include <ostream>
#include <variant>

#include "kelmor/src/domain/operations/namespace_operations.hpp"
#include "kelmor/src/handler/run_setup/client_errors.hpp"
#include "kelmor/src/handler/batch/du_report.hpp"
#include "kelmor/src/handler/targets/local_paths.hpp"
#include "kelmor/src/handler/output/output_step.hpp"
#include "kelmor/src/handler/targets/target_checks.hpp"
#include "kelmor/src/handler/targets/targets.hpp"
#include "kelmor/src/handler/high_level/commands/ls_entries.hpp"
#include "kelmor/src/handler/high_level/commands/ls_pages.hpp"
#include "kelmor/src/handler/high_level/commands/ls_records.hpp"
#include "kelmor/src/handler/high_level/namespaces.hpp"
#include "platform/text/whitespace.hpp"

namespace zib::kelmor::handler {
namespace {

// Which instance an OAuth sign-in is bound to, when the root is listed.
HighLevelResult<OAuthRootBinding> oauth_root_binding(const agent::GlobalArgs& args, const CommandContext& context) {
  if (context.client.token_manager() == nullptr) return OAuthRootBinding{NotOAuth{}};
  auto status = oauth_credential_status(args);
  if (!status) return platform::Unexpected(status.error());
  if (status->credential_source == "credentials_file") {
    if (platform::is_absent_or_blank(status->instance_id)) return OAuthRootBinding{UnboundOAuth{}};
    return OAuthRootBinding{BoundInstance{*status->instance_id}};
  }
  if (status->credential_source == "environment") return OAuthRootBinding{UnboundOAuth{}};
  return platform::Unexpected(
      agent::CliError::auth_failed("[login_required] environment Access Token is missing; run jov-kelmor auth login"));
}

// An instance or space listing on its way to the output: its rows, the
// manifest item of each, and where the listing stopped.
struct NamespaceListing {
  std::string scope;  // "instances" or "spaces", also the rows' key
  nlohmann::json rows = nlohmann::json::array();
  std::vector<ManifestItem> items;
  std::optional<std::string> next_marker;
  std::string request_id;
  std::vector<std::string> default_columns;

  void add(nlohmann::json row, std::string source) {
    rows.push_back(std::move(row));
    items.push_back(ManifestItem{"list", std::move(source), std::nullopt, 0, std::nullopt, std::nullopt});
  }
};

// Writes the manifest, then prints `data` with the listing's own fields.
HighLevelResult<int> print_listing(const agent::GlobalArgs& args, const cli::LsArgs& ls,
                                   const std::optional<std::string>& manifest, NamespaceListing listing,
                                   nlohmann::json data, std::ostream& out) {
  if (auto written = write_listing_manifest(kLsLabel, manifest, std::move(listing.items)); !written) {
    return platform::Unexpected(written.error());
  }
  const std::uint64_t count = listing.rows.size();
  data[listing.scope] = std::move(listing.rows);
  data["is_truncated"] = listing.next_marker.has_value();
  data["manifest_path"] = manifest ? nlohmann::json(*manifest) : nlohmann::json(nullptr);
  data["next_marker"] = listing.next_marker.value_or("");
  data["request_id"] = listing.request_id;
  data["scope"] = listing.scope;
  auto envelope = agent::Envelope::success(kLsLabel, std::move(data));
  envelope.with_pagination(list_page_cursor(listing.next_marker, count));
  auto columns = listing_columns(ls.columns, std::move(listing.default_columns));
  if (auto printed = output_envelope(args, envelope, out, columns); !printed) {
    return platform::Unexpected(printed.error());
  }
  return 0;
}

HighLevelResult<CollectedListing<domain::InstanceInfo>> collect_instances(const agent::GlobalArgs& args,
                                                                          const CommandContext& context,
                                                                          const cli::LsArgs& ls) {
  auto binding = oauth_root_binding(args, context);
  if (!binding) return platform::Unexpected(binding.error());
  auto bound = check_oauth_root_ls(*binding, ls.marker);
  if (!bound) return platform::Unexpected(bound.error());
  if (*bound) {
    auto answer = domain::get_instance(context.client, **bound);
    if (!answer) return platform::Unexpected(map_client_error(answer.error()));
    CollectedListing<domain::InstanceInfo> listing;
    listing.records.push_back(std::move(answer->instance));
    listing.request_id = answer->response.request_id;
    return listing;
  }
  PageFetcher<domain::InstanceInfo> fetch = [&](const std::optional<std::string>& marker, std::int32_t limit)
      -> HighLevelResult<ListingPage<domain::InstanceInfo>> {
    auto answer = domain::list_instances(context.client, domain::ListInstancesInput{marker, limit});
    if (!answer) return platform::Unexpected(map_client_error(answer.error()));
    return keyed_page(
        std::move(answer->instances), [](const domain::InstanceInfo& instance) { return instance.instance_id; },
        std::move(answer->next_marker), answer->is_truncated, std::move(answer->response.request_id));
  };
  return collect_listing(ls.marker, ls.max_keys, fetch);
}

HighLevelResult<int> list_instances(const agent::GlobalArgs& args, const CommandContext& context,
                                    const cli::LsArgs& ls, const std::optional<std::string>& manifest,
                                    std::ostream& out) {
  auto collected = collect_instances(args, context, ls);
  if (!collected) return platform::Unexpected(collected.error());
  NamespaceListing listing{"instances", nlohmann::json::array(), {}, collected->next_marker, collected->request_id,
                           {"instance_id", "name", "display_name", "status", "run_state", "space_count",
                            "created_at", "updated_at"}};
  for (const auto& instance : collected->records) {
    listing.add(instance_row(instance), std::string(kKelmorScheme) + instance.instance_id);
  }
  return print_listing(args, ls, manifest, std::move(listing), nlohmann::json::object(), out);
}

SpaceListingSelection selection_of(LsListingMode mode) {
  switch (mode) {
    case LsListingMode::MySpaces: return SpaceListingSelection::MySpaces;
    case LsListingMode::MyGroupSpaces: return SpaceListingSelection::MyGroupSpaces;
    default: return SpaceListingSelection::InstanceSpaces;
  }
}

HighLevelResult<int> list_spaces(const agent::GlobalArgs& args, const CommandContext& context, const cli::LsArgs& ls,
                                 const std::string& instance, LsListingMode mode,
                                 const std::optional<std::string>& manifest, std::ostream& out) {
  std::optional<SpaceListingSelection> selection;
  if (mode != LsListingMode::Entries) selection = selection_of(mode);
  auto chosen = require_space_listing_selection(selection);
  if (!chosen) return platform::Unexpected(chosen.error());

  std::optional<domain::SpaceInfo> root_space;
  PageFetcher<domain::SpaceInfo> fetch = [&](const std::optional<std::string>& marker, std::int32_t limit)
      -> HighLevelResult<ListingPage<domain::SpaceInfo>> {
    auto answer = kelmor_list_spaces(context.client, instance, marker, limit, *chosen);
    if (!answer) return platform::Unexpected(answer.error());
    if (!root_space && answer->root_space) root_space = answer->root_space;
    return keyed_page(
        std::move(answer->spaces), [](const domain::SpaceInfo& space) { return space.space_id; },
        std::move(answer->next_marker), answer->has_more, std::move(answer->request_id));
  };
  auto listing = collect_listing(ls.marker, ls.max_keys, fetch);
  if (!listing) return platform::Unexpected(listing.error());

  NamespaceListing listed{"spaces", nlohmann::json::array(), {}, listing->next_marker, listing->request_id,
                          {"space_id", "name", "display_name", "owner_type", "owner_id", "created_at", "updated_at"}};
  for (const auto& space : listing->records) {
    listed.add(space_row(space), std::string(kKelmorScheme) + instance + "/" + space.space_id);
  }
  nlohmann::json data{{"instance", instance}};
  if (root_space) data["root_space"] = space_row(*root_space);
  return print_listing(args, ls, manifest, std::move(listed), std::move(data), out);
}

}  // namespace

CommandOutcome run_high_level_command(const agent::GlobalArgs& args, CommandContext& context, const cli::LsArgs& ls,
                                      std::ostream& out) {
  const bool oauth = context.client.token_manager() != nullptr;
  auto mode = resolve_ls_target(oauth, ls);
  if (!mode) return platform::Unexpected(mode.error());
  auto resolved_target = by_name_resolved(context.client, ls.target, true);
  if (!resolved_target) return platform::Unexpected(resolved_target.error());
  const cli::DriveTargetArgs& target = *resolved_target;
  if (auto valid = validate_ls_max_keys(ls.max_keys); !valid) return platform::Unexpected(valid.error());
  const std::optional<std::string> manifest = expand_optional_path(ls.manifest_path);
  TargetInputs inputs = target_inputs(target);
  inputs.file.reset();
  auto namespace_target = resolve_namespace_target(inputs, true);
  if (!namespace_target) return platform::Unexpected(namespace_target.error());

  if (std::holds_alternative<RootTarget>(*namespace_target)) {
    return list_instances(args, context, ls, manifest, out);
  }
  if (const auto* instance = std::get_if<InstanceTarget>(&*namespace_target)) {
    return list_spaces(args, context, ls, instance->instance, *mode, manifest, out);
  }
  FolderListingRequest request{"", "", "", ls.marker, ls.max_keys, ls.human_readable, ls.columns, manifest};
  if (const auto* space = std::get_if<SpaceTarget>(&*namespace_target)) {
    request.instance = space->instance;
    request.space = space->space;
  } else {
    const KelmorUri& uri = std::get<PathTarget>(*namespace_target).uri;
    request.instance = uri.instance;
    request.space = uri.space;
    request.path = uri.path;
  }
  return kelmor_list_folder_entries(args, context.client, request, out);
}

PlanShapeResult plan_high_level_command(const PlanInputs& in, const cli::LsArgs& ls) {
  if (auto checked = validate_ls_max_keys(ls.max_keys); !checked) return platform::Unexpected(std::move(checked.error()));
  if (auto target = resolve_ls_target(in.oauth, ls); !target) return platform::Unexpected(std::move(target.error()));
  return read_only_shape("jov-kelmor ls", "List instances, spaces, files, or folders",
                         "get_instance/get_space/list_instances/list_spaces/list_my_spaces/list_my_group_spaces/"
                         "list_files");
}

}  // namespace zib::kelmor::handler
