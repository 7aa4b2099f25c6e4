/*
 * Maps between a section's name, its enum value and the command set that reads it, with plain
 * comparisons and no shared state. Parsing accepts several spellings but naming gives back one, so
 * "jov_zib" parsed and then named comes out as "jov-zib".
 */
#include "infra/config/config_section.hpp"

namespace zib::infra {

std::optional<ConfigSection> parse_config_section_name(std::string_view name) {
  if (name == "zib") return ConfigSection::Zib;
  if (name == "jovzib" || name == "jov-zib" || name == "jov_zib") return ConfigSection::JovZib;
  if (name == "zibvector" || name == "zibvectors") return ConfigSection::ZibVector;
  if (name == "zibtable" || name == "zibtables") return ConfigSection::ZibTable;
  if (name == "kelmor") return ConfigSection::Kelmor;
  return std::nullopt;
}

std::string_view config_section_name(ConfigSection section) {
  switch (section) {
    case ConfigSection::Zib: return "zib";
    case ConfigSection::JovZib: return "jov-zib";
    case ConfigSection::ZibVector: return "zibvector";
    case ConfigSection::ZibTable: return "zibtable";
    case ConfigSection::Kelmor: return "kelmor";
  }
  // Reached only by a value outside the enumerators, since each of them returns above.
  return "zib";
}

ConfigSection config_section_for(agent::CommandSetKind set) {
  switch (set) {
    case agent::CommandSetKind::ObjectStorage: return ConfigSection::JovZib;
    case agent::CommandSetKind::Drive: return ConfigSection::Kelmor;
    case agent::CommandSetKind::Compatibility:
    case agent::CommandSetKind::Umbrella:
      break;
  }
  return ConfigSection::Zib;
}

}  // namespace zib::infra
