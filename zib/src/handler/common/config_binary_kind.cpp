/*
 * Maps an environment variable to the active surface, with Zib as the fallback for unset or
 * unrecognised values.
 */
#include "zib/src/handler/common/config_binary_kind.hpp"

#include "platform/env/environment.hpp"

namespace zib::jovzib::handler {

ConfigBinaryKind config_binary_kind() {
  const auto value = platform::env::get(kConfigBinaryVariable);
  if (!value) return ConfigBinaryKind::Zib;
  return infra::parse_config_section_name(*value).value_or(ConfigBinaryKind::Zib);
}

}  // namespace zib::jovzib::handler
