#pragma once

// The object or bucket a high-level command names by its URI or by --bucket
// and --key.

#include <string_view>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"
#include "zib/src/cli/object_options.hpp"
#include "zib/src/handler/targets/targets.hpp"

namespace zib::jovzib::handler {

// `label` names the command in the error of a missing target;
// `allow_bucket_only`: a URI without a key is the bucket.
platform::Expected<ZibUri, agent::CliError> target_uri(const cli::TargetFields& fields, std::string_view label,
                                                       bool allow_bucket_only);

}  // namespace zib::jovzib::handler
