#include "zib/src/handler/run_setup/config_binary_kind.hpp"

namespace zib::jovzib::handler {

ConfigBinaryKind config_binary_kind(const agent::RunContext& run) {
  if (!run.surface) return ConfigBinaryKind::Zib;
  return infra::parse_config_section_name(*run.surface).value_or(ConfigBinaryKind::Zib);
}

}  // namespace zib::jovzib::handler
