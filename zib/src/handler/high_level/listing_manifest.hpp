#pragma once

// The listing manifest of ls, find and du.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "platform/base/expected.hpp"
#include "zib/src/handler/listing/listing.hpp"

namespace zib::jovzib::handler {

// Writes the rows when a path is given (a leading "~/" is the home folder);
// nothing without one.
platform::Expected<void, agent::CliError> write_manifest_rows(const agent::RunContext& run,
                                                              const std::optional<std::string>& path,
                                                              std::string_view label,
                                                              std::vector<ListingManifestItem> rows);

}  // namespace zib::jovzib::handler
