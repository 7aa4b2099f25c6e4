#pragma once

// The service kinds a profile is resolved for, one per profile section.

#include <optional>
#include <string_view>

namespace zib::infra {

enum class ConfigSection { Zib, JovZib, ZibVector, ZibTable, Kelmor };

// "zib"; "jovzib", "jov-zib", "jov_zib"; "zibvector", "zibvectors";
// "zibtable", "zibtables"; "kelmor". Compared byte for byte; anything else
// (other case, blanks) names no kind.
std::optional<ConfigSection> parse_config_section_name(std::string_view name);

// The section's table name in the file: "zib", "jov-zib", "zibvector",
// "zibtable" or "kelmor".
std::string_view config_section_name(ConfigSection section);

}  // namespace zib::infra
