/*
 * Appends a tool call's global options to the child's argument list, each from the call's
 * arguments or from the server's defaults. A profile or endpoint goes through the redirect policy,
 * while the two file paths come from the server alone. Options are pushed as they are settled, so
 * after an error `argv` already holds some of them and must not be run.
 */
#include "meta_kit/mcp_call_options.hpp"

#include <utility>

namespace zib::meta_kit {

mcp::ArgvStatus push_mcp_call_options(std::vector<std::string>& argv, const McpCallDefaults& defaults,
                                      const nlohmann::json& arguments) {
  mcp::push_option(argv, "--output", mcp::text_argument(arguments, "output").value_or("json"));
  auto profile = mcp::call_profile(defaults.redirect, arguments, defaults.profile);
  if (!profile) return platform::Unexpected(std::move(profile.error()));
  mcp::push_option(argv, "--profile", std::move(*profile));
  if (defaults.config_path) mcp::push_option(argv, "--config-path", defaults.config_path->string());
  if (defaults.credentials_path) {
    mcp::push_option(argv, "--credentials-path", defaults.credentials_path->string());
  }
  std::optional<std::string> region = mcp::text_argument(arguments, "region");
  if (!region) region = defaults.region;
  // With no region from either the call or the server, the option is left out.
  if (region) mcp::push_option(argv, "--region", std::move(*region));
  for (const McpEndpointOption& endpoint : defaults.endpoints) {
    std::optional<std::string> value = mcp::text_argument(arguments, endpoint.argument);
    // Just a value named by the call is checked against the allowed hosts; the server's own
    // endpoint is used as it stands, and without either the option is left out.
    if (value) {
      auto checked =
          mcp::check_endpoint_argument(defaults.redirect, endpoint.argument, *value, endpoint.allowed_hosts);
      if (!checked) return checked;
    } else {
      value = endpoint.own;
    }
    if (value) mcp::push_option(argv, endpoint.option, std::move(*value));
  }
  mcp::push_switch_arguments(argv, arguments,
                             {{"dry_run", defaults.dry_run},
                              {"describe", defaults.describe},
                              {"verbose", defaults.verbose},
                              {"quiet", defaults.quiet}});
  return {};
}

}  // namespace zib::meta_kit
