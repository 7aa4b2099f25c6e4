/*
 * Looks up one instance, space, file or folder and prints its metadata as a single envelope. The
 * command first resolves names in the typed target, then parses it into a NamespaceTarget, whose
 * held alternative decides in stat_record which lookup is made. A record builder for that kind of
 * resource turns the answer into JSON with a resource_type and a target. An error at any of these
 * stages returns before anything is printed.
 */
#include "kelmor/src/handler/high_level/commands/high_level_commands.hpp"

#include <ostream>
#include <variant>

#include "kelmor/src/domain/operations/file_operations.hpp"
#include "kelmor/src/domain/operations/namespace_operations.hpp"
#include "kelmor/src/handler/run_setup/client_errors.hpp"
#include "kelmor/src/handler/output/output_step.hpp"
#include "kelmor/src/handler/targets/targets.hpp"
#include "kelmor/src/handler/high_level/namespaces.hpp"
#include "kelmor/src/handler/high_level/commands/ls_records.hpp"

namespace zib::kelmor::handler {
namespace {

// The plan shape and the message for a root target spell this same text out, so a rename has to
// reach them as well.
constexpr const char* kStatLabel = "jov-kelmor stat";

nlohmann::json instance_record(const domain::InstanceInfo& instance) {
  return nlohmann::json{{"created_at", instance.created_at},
                        {"description", instance.description},
                        {"display_name", instance.display_name},
                        {"instance_id", instance.instance_id},
                        {"name", instance.name},
                        {"resource_type", "instance"},
                        {"run_state", instance.run_state},
                        {"space_count", instance.space_count},
                        {"status", instance.status},
                        {"target", std::string(kKelmorScheme) + instance.instance_id},
                        {"updated_at", instance.updated_at}};
}

// The ids come in as arguments because those in the answer can be empty; stat_record picks the
// value to show, and target is built from the same two ids.
nlohmann::json space_record(const domain::SpaceInfo& space, const std::string& instance_id,
                            const std::string& space_id) {
  return nlohmann::json{{"created_at", space.created_at},
                        {"description", space.description},
                        {"display_name", space.display_name},
                        {"instance_id", instance_id},
                        {"name", space.name},
                        {"owner_id", space.owner_id},
                        {"owner_type", space.owner_type},
                        {"resource_type", "space"},
                        {"space_id", space_id},
                        {"target", std::string(kKelmorScheme) + instance_id + "/" + space_id},
                        {"updated_at", space.updated_at}};
}

// Serves files and folders alike, with is_folder deciding resource_type. The target is formatted
// from the requested URI, not from the answer.
nlohmann::json file_record(const domain::FileMeta& meta, const KelmorUri& target) {
  return nlohmann::json{{"content_type", meta.content_type},
                        {"crc64", meta.hash_crc64_ecma},
                        {"created_at", meta.created_at},
                        {"etag", meta.etag},
                        {"file_type", meta.file_type},
                        {"is_folder", meta.is_folder},
                        {"meta", nlohmann::json(meta.meta)},
                        {"request_id", meta.response.request_id},
                        {"resource_type", meta.is_folder ? "folder" : "file"},
                        {"size", meta.size},
                        {"storage_class", meta.storage_class},
                        {"target", format_kelmor_uri(target)},
                        {"updated_at", meta.updated_at}};
}

// A root target is refused before any request is made. The final std::get throws if the variant
// holds anything but a PathTarget, so a new alternative needs its own branch above it.
HighLevelResult<nlohmann::json> stat_record(const domain::KelmorClient& client, const NamespaceTarget& target) {
  if (std::holds_alternative<RootTarget>(target)) {
    return platform::Unexpected(
        agent::CliError::validation("jov-kelmor stat requires an instance, space, file, or folder target"));
  }
  if (const auto* instance = std::get_if<InstanceTarget>(&target)) {
    auto answer = fetch_instance_info(client, instance->instance);
    if (!answer) return platform::Unexpected(answer.error());
    return instance_record(answer->instance);
  }
  if (const auto* space = std::get_if<SpaceTarget>(&target)) {
    // The instance is looked up first so that the space request can carry the id from its answer.
    // If a target's instance part is "a" and the answer says "i-1", the request uses "i-1"; if the
    // answer's id is empty, it uses "a".
    auto instance = fetch_instance_info(client, space->instance);
    if (!instance) return platform::Unexpected(instance.error());
    domain::GetSpaceInput input{instance->instance.instance_id, space->space};
    if (input.instance_id.empty()) input.instance_id = space->instance;
    auto answer = domain::get_space(client, input);
    if (!answer) return platform::Unexpected(map_client_error(answer.error()));
    const domain::SpaceInfo& info = answer->space;
    // Ids in the space answer win; each one that is empty falls back on its own to the value that
    // was sent.
    return space_record(info, info.instance_id.empty() ? input.instance_id : info.instance_id,
                        info.space_id.empty() ? input.space_id : info.space_id);
  }
  const KelmorUri& uri = std::get<PathTarget>(target).uri;
  // One HEAD covers both kinds of path, so the caller need not say whether it means a file or a
  // folder.
  auto meta = domain::head_file(client, domain::HeadFileInput{uri.instance, uri.space, uri.path});
  if (!meta) return platform::Unexpected(map_client_error(meta.error()));
  return file_record(*meta, uri);
}

}  // namespace

CommandOutcome run_high_level_command(const agent::GlobalArgs& args, CommandContext& context,
                                      const cli::StatArgs& stat, std::ostream& out) {
  auto resolved_target = by_name_resolved(context.client, stat.target, true);
  if (!resolved_target) return platform::Unexpected(resolved_target.error());
  // This reference points into resolved_target, which therefore has to stay alive and unchanged
  // until the target is parsed.
  const cli::DriveTargetArgs& target = *resolved_target;
  auto resolved = resolve_namespace_target(target_inputs(target), true);
  if (!resolved) return platform::Unexpected(resolved.error());
  auto record = stat_record(context.client, *resolved);
  if (!record) return platform::Unexpected(record.error());
  auto envelope = agent::Envelope::success(kStatLabel, std::move(*record));
  if (auto printed = output_envelope(args, envelope, out); !printed) return platform::Unexpected(printed.error());
  return 0;
}

// Builds the plan from fixed text without looking at the inputs, so a change to the lookups in
// stat_record must be carried over here by hand.
PlanShapeResult plan_high_level_command(const PlanInputs&, const cli::StatArgs&) {
  return read_only_shape("jov-kelmor stat", "Get instance, space, file, or folder metadata",
                         "get_instance/get_space/head_file");
}

}  // namespace zib::kelmor::handler
