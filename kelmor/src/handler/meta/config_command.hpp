#pragma once

// `jov-kelmor config`: init writes the drive defaults into the profile's
// drive section, show prints the effective settings with secrets masked,
// set writes one setting (credential keys encrypted into the credentials
// file). Every subcommand has a dry-run plan that writes nothing. The flow
// is the shared one of meta_kit; this is the drive's part of it.

#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "meta_kit/config_flow.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::handler {

// The drive's config: its section, texts, keys, defaults and show listing.
meta_kit::ConfigFlowSet kelmor_config_flow();

// A dotted key split at every "."; a bare key is [profile, "kelmor", key].
platform::Expected<std::vector<std::string>, agent::CliError> resolve_config_key_path(
    const agent::GlobalArgs& args, std::string_view key);

// The last segment is access_key_id, secret_access_key or security_token.
bool is_credential_key(std::string_view key);

// Every drive profile of either file, as a command run with it sees it:
// credentials masked and tokens "****", every value with its source. A
// stored secret that cannot be decrypted shows as "<unreadable>", with a
// warning that names it and how to store it again.
using ConfigShowResult = meta_kit::ConfigShowListing;
platform::Expected<ConfigShowResult, agent::CliError> collect_kelmor_config_show(
    const agent::GlobalArgs& args);

// The table form of show.
std::string render_config_show_table(const ConfigShowResult& result);
nlohmann::json config_show_data(const ConfigShowResult& result);

}  // namespace zib::kelmor::handler
