#pragma once

// The service kinds a profile is resolved for, one per profile section.

#include <optional>
#include <string_view>

#include "agent/command_set_kind.hpp"

namespace zib::infra {

enum class ConfigSection { Zib, JovZib, ZibVector, ZibTable, Kelmor };

// "zib"; "jovzib", "jov-zib", "jov_zib"; "zibvector", "zibvectors";
// "zibtable", "zibtables"; "kelmor". Compared byte for byte; anything else
// (other case, blanks) names no kind.
std::optional<ConfigSection> parse_config_section_name(std::string_view name);

// The section's table name in the file: "zib", "jov-zib", "zibvector",
// "zibtable" or "kelmor".
std::string_view config_section_name(ConfigSection section);

// The section whose settings a set's commands read: "zib" for the
// compatibility set, "jov-zib" for the object-storage set, "kelmor" for the
// drive set; the umbrella, which reads none of its own, is given "zib".
ConfigSection config_section_for(agent::CommandSetKind set);

}  // namespace zib::infra
