#pragma once

// Changing one setting of the configuration in memory by its key path, as
// `config set` does. Writing the file is save_config's business.

#include <string>
#include <string_view>
#include <vector>

#include "infra/config/config_records.hpp"
#include "infra/result.hpp"

namespace zib::infra {

// `segments` is the key split at ".": [key] (profile "default"),
// [profile, key] or [profile, section, key]. Creates the profile and the
// section when missing, checks the key against what the target knows,
// converts the value and stores it. Validation errors, first failing check
// first: "Invalid config key path: [...] (expected 1-3 segments)", "Unknown
// binary '{}'. Valid: zib, jov-zib, zibvector, zibtable, kelmor", the
// target's unknown-key message, "auth_mode is not supported by zib; use the
// jov-zib config namespace", the value conversion's message.
VoidResult set_config_value(ConfigFile& config, const std::vector<std::string>& segments,
                            std::string_view value);

// addr-family, list-concurrency, batch-concurrency, multipart-concurrency,
// overwrite-strategy, checkpoint-threshold, progress-granularity become their
// snake_case forms; request_timeout, connect_timeout, max_connections become
// requesttimeout, connecttimeout, maxconnections. Other keys are unchanged.
std::string_view normalize_config_key(std::string_view key);

}  // namespace zib::infra
