// mb: makes one bucket, in another region with --region.

#include "zib/src/domain/bucket/bucket_operations.hpp"
#include "zib/src/handler/command/command_checks.hpp"
#include "zib/src/handler/command/command_traits_builder.hpp"
#include "zib/src/handler/high_level/command_envelope.hpp"
#include "zib/src/handler/high_level/high_level_commands.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"
#include "zib/src/handler/targets/write_options.hpp"
#include "zib/src/handler/targets/targets.hpp"

namespace zib::jovzib::handler {

// Makes the bucket with a single request, after the bucket type, the regional client and the
// bucket name have been settled, and prints the service's answer under the label of mb.
CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime& runtime,
                                     const infra::ZibClient& client, const cli::MbArgs& mb) {
  if (auto valid = validate_choice("bucket-type", mb.bucket_type, {"fns", "hns"}); !valid) {
    return platform::Unexpected(valid.error());
  }
  // Another region is another signing region and endpoint: a client of its own.
  ClientHandle regional;
  if (mb.region) {
    // Works on a copy, so the region applies to this one request and the runtime's profile keeps
    // its own.
    infra::Profile profile = runtime.profile;
    profile.region = *mb.region;
    auto made = runtime.client_with_profile(args, "zib", profile);
    if (!made) return platform::Unexpected(made.error());
    regional = std::move(*made);
  }
  auto bucket = parse_bucket_target(mb.bucket);
  if (!bucket) return platform::Unexpected(bucket.error());
  domain::CreateBucketRequest request;
  request.bucket = *bucket;
  // STANDARD is left out of the request, while another class is sent as given.
  if (mb.storage_class != "STANDARD") request.storage_class = mb.storage_class;
  request.acl = mb.acl;
  request.az_redundancy = mb.az_redundancy;
  request.bucket_type = mb.bucket_type;
  // Set only when asked for; otherwise the field keeps its default instead of being set to false.
  if (mb.bucket_object_lock_enabled) request.bucket_object_lock_enabled = true;
  // The handle is empty unless --region was given, so the shared client is the fallback. It lives
  // until the function returns, which covers the request.
  auto created = domain::create_bucket(regional ? *regional : client, request);
  if (!created) return platform::Unexpected(created.error());
  return print_envelope(args, relabeled(*created, set_command(args.run, "mb")));
}

// Refuses a target that names more than a bucket. The bucket type is checked only by the run.
HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run, const cli::MbArgs& mb) {
  if (auto bucket = require_bucket_only_target(mb.bucket); !bucket) {
    return platform::Unexpected(std::move(bucket).error());
  }
  auto traits = base_traits(run, "mb");
  traits.target = mb.bucket;
  return traits;
}

}  // namespace zib::jovzib::handler
