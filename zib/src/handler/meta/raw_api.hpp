#pragma once

// `jov-zib api GROUP ACTION`: the plan (registry metadata and the checked,
// redacted request) and the raw signed request itself.

#include <string_view>

#include <nlohmann/json.hpp>

#include "agent/envelope.hpp"
#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "platform/base/expected.hpp"
#include "zib/src/cli/utility_options.hpp"
#include "zib/src/handler/meta/raw_api_contract.hpp"

namespace zib::jovzib::handler {

// The value with every member whose key names a secret replaced by
// "***REDACTED***".
nlohmann::json redact_sensitive_value(std::string_view key, const nlohmann::json& value);

// The capability row it shows has its examples under `example_prefix`
// (see registry::public_zib_command).
RawApiResult<nlohmann::json> raw_api_plan(const cli::ApiArgs& args, RawRequestSource source,
                                          std::string_view example_prefix);

RawApiResult<agent::Envelope> execute_raw_api(const agent::GlobalArgs& global,
                                              const cli::ApiArgs& args, RawRequestSource source);

// Plan when there is no request or describing or dry-running is asked for;
// else execute. The envelope labelled "jov-zib api".
RawApiResult<agent::Envelope> run_raw_api(const agent::GlobalArgs& global, const cli::ApiArgs& args,
                                          RawRequestSource source);

}  // namespace zib::jovzib::handler
