/*
 * Settles which object or bucket a command means by first merging path, bucket and key into one
 * text, then parsing that, stopping at the first error.
 */
#include "zib/src/handler/high_level/object_target.hpp"

namespace zib::jovzib::handler {

platform::Expected<ZibUri, agent::CliError> target_uri(const cli::TargetFields& fields, std::string_view label,
                                                bool allow_bucket_only) {
  auto target = resolve_high_level_target(fields.path, fields.bucket, fields.key, label);
  if (!target) return platform::Unexpected(target.error());
  return parse_zib_uri(*target, allow_bucket_only);
}

}  // namespace zib::jovzib::handler
