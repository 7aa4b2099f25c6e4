// mkdir: a folder marker, and with --parents one for each missing parent.

#include <string>

#include "zib/src/domain/core/request_execution.hpp"
#include "zib/src/handler/command/command_checks.hpp"
#include "zib/src/handler/command/command_traits_builder.hpp"
#include "zib/src/handler/high_level/high_level_commands.hpp"
#include "zib/src/handler/output/output.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"
#include "zib/src/handler/targets/targets.hpp"

namespace zib::jovzib::handler {

// Sends one PUT for each key, one after another, and stops at the first failure. Markers made
// before that stay in the bucket, and the error is returned without the list of those created.
CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime&, const infra::ZibClient& client,
                                     const cli::MkdirArgs& mkdir) {
  auto target = mkdir_target(mkdir.path, mkdir.bucket, mkdir.key, set_command(args.run, "mkdir"));
  if (!target) return platform::Unexpected(target.error());
  const platform::HttpHeaders headers{{"content-type", "application/x-directory"}};
  nlohmann::json created = nlohmann::json::array();
  nlohmann::json last_response = nullptr;
  std::optional<std::string> service_request_id;
  // The keys come from mkdir_parent_keys, which gets the --parents flag; the loop itself is the
  // same with and without it.
  for (const auto& key : mkdir_parent_keys(target->folder_key, mkdir.parents)) {
    auto made = domain::execute_object_request(client, registry_command("mkdir"), "PUT", target->bucket, key, {},
                                               headers, std::string());
    if (!made) return platform::Unexpected(made.error());
    // Later answers overwrite earlier ones, so the envelope carries the last request id and the
    // last response seen, not one for each folder.
    if (made->request_id()) service_request_id = made->request_id();
    if (const nlohmann::json* response = made->data()) last_response = *response;
    created.push_back("zib://" + target->bucket + "/" + key);
  }
  // Read before the array is moved into the data below, which leaves it null.
  const std::size_t created_count = created.size();
  nlohmann::json data{{"bucket", target->bucket},
                      {"key", target->folder_key},
                      {"path", "zib://" + target->bucket + "/" + target->folder_key},
                      {"parents", mkdir.parents},
                      {"created", std::move(created)},
                      {"created_count", created_count},
                      {"status", "succeeded"},
                      {"response", std::move(last_response)}};
  auto envelope = agent::Envelope::success(set_command(args.run, "mkdir"), std::move(data));
  if (service_request_id) envelope.with_request_id(service_request_id);
  if (auto printed = output_result_with_columns(args, envelope, std::nullopt, run_output_target(args.run)); !printed) {
    return platform::Unexpected(printed.error());
  }
  return 0;
}

// Resolves the target through the same function as the run, so a bad path is refused with the same
// error before anything is sent.
HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run,
                                                              const cli::MkdirArgs& mkdir) {
  auto target = mkdir_target(mkdir.path, mkdir.bucket, mkdir.key, set_command(run, "mkdir"));
  if (!target) return platform::Unexpected(std::move(target).error());
  auto traits = base_traits(run, "mkdir");
  traits.target = "zib://" + target->bucket + "/" + target->folder_key;
  traits.destination = traits.target;
  traits.risk_level = agent::RiskLevel::Medium;
  traits.execution_mode = mkdir.parents ? "parents" : "single";
  // With --parents the number of folders is left open in the plan; without it there is exactly
  // one.
  traits.unknown_until_discovery = mkdir.parents;
  return traits;
}

}  // namespace zib::jovzib::handler
