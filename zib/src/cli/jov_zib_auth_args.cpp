#include "zib/src/cli/jov_zib_auth_args.hpp"

#include <string>

namespace zib::jovzib::cli {

using platform::cli::ArgDef;

std::string_view zib_auth_mode_name(ZibAuthMode mode) {
  return mode == ZibAuthMode::Unified ? "unified" : "aksk";
}

namespace {

// The value as the parser lists it: its name with its help text.
platform::cli::PossibleValue zib_auth_mode_possible_value(ZibAuthMode mode) {
  if (mode == ZibAuthMode::Unified) {
    return {"unified", "Use credentials managed by the unified authentication integration"};
  }
  return {"aksk", "Sign requests with access-key and secret-key credentials"};
}

}  // namespace

void jov_zib_auth_args_augment(platform::cli::CommandDef& command) {
  command.group({"JovZibAuthArgs", {"auth_mode"}, true, false});
  command.arg(ArgDef::option("auth_mode")
                  .value_name("MODE")
                  .possible_values({zib_auth_mode_possible_value(ZibAuthMode::Aksk),
                                    zib_auth_mode_possible_value(ZibAuthMode::Unified)})
                  .global()
                  .help("Authentication mode for this invocation: aksk or unified")
                  .long_help("Authentication mode for this invocation: aksk or unified. "
                             "Precedence is --auth-mode <MODE>, profile auth_mode, "
                             "ZIB_AUTH_MODE, then aksk. Unified selects the same-name "
                             "externally managed profile, ignores local AK/SK, and uses `jov "
                             "login`."));
}

platform::Expected<JovZibAuthArgs, platform::cli::ParseError> jov_zib_auth_args_from_matches(
    const platform::cli::Matches& matches) {
  JovZibAuthArgs args;
  if (std::optional<std::string> value = matches.get_one("auth_mode")) {
    args.auth_mode = *value == "unified" ? ZibAuthMode::Unified : ZibAuthMode::Aksk;
  }
  return args;
}

}  // namespace zib::jovzib::cli
