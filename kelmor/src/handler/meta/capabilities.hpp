#pragma once

// `jov-kelmor capabilities`: the catalog narrowed by group, layer and a
// free-text search, shown in one of four views.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/error.hpp"
#include "kelmor/src/cli/utility_options.hpp"
#include "kelmor/src/handler/model/catalog.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::handler {

// ASCII letters lower-cased, digits kept, every run of other characters one
// "_", no leading or trailing "_".
std::string normalize_capability_token(std::string_view text);

// The entries that pass the filters, searched and ranked when --search is
// given.
std::vector<const agent::CommandModelEntry*> select_capability_entries(const cli::CapabilitiesArgs& args);

// The data of the capabilities envelope, its examples written for the drive
// set's example prefix `prefix`; an unknown view is a validation error.
platform::Expected<nlohmann::json, agent::CliError> kelmor_capabilities_view(const cli::CapabilitiesArgs& args,
                                                                             std::string_view prefix);

// The table columns of the view (none for "text").
std::optional<std::vector<std::string>> capabilities_columns(std::string_view view);

}  // namespace zib::kelmor::handler
