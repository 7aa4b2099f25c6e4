// stat: the HEAD of one object, or of the bucket when no key is named.

#include "zib/src/domain/bucket/bucket_operations.hpp"
#include "zib/src/domain/core/request_execution.hpp"
#include "zib/src/handler/command/command_traits_builder.hpp"
#include "zib/src/handler/high_level/command_envelope.hpp"
#include "zib/src/handler/high_level/high_level_commands.hpp"
#include "zib/src/handler/high_level/object_target.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"

namespace zib::jovzib::handler {

CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime&, const infra::ZibClient& client,
                                     const cli::StatArgs& stat) {
  auto uri = target_uri(stat, set_command(args.run, "stat"), true);
  if (!uri) return platform::Unexpected(uri.error());
  if (!uri->key) {
    auto head = domain::head_bucket(client, uri->bucket);
    if (!head) return platform::Unexpected(head.error());
    return print_envelope(args, *head);
  }
  infra::QueryMap query;
  if (stat.version_id) query["versionId"] = *stat.version_id;
  auto head = domain::execute_object_request(client, registry_command("stat"), "HEAD", uri->bucket, *uri->key, query,
                                             {}, std::nullopt);
  if (!head) return platform::Unexpected(head.error());
  return print_envelope(args, *head);
}

HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run, const cli::StatArgs& stat) {
  return read_traits(run, "stat", stat, true);
}

}  // namespace zib::jovzib::handler
