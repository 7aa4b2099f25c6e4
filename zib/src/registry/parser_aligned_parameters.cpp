/*
 * Merges listed parameters with the parser's options in two passes. The first keeps and corrects
 * each listed entry that names an option and marks that option covered; the second appends the
 * options still unmarked, in the parser's order.
 */
#include "zib/src/registry/parser_aligned_parameters.hpp"

#include <algorithm>
#include <string>
#include <string_view>

namespace zib::jovzib::registry {
namespace {

// Letter case counts: "dry-run" equals "dry_run" but not "Dry-run".
bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] == '-' ? '_' : a[i];
    const char y = b[i] == '-' ? '_' : b[i];
    if (x != y) return false;
  }
  return true;
}

bool names(const agent::OptionInfo& option, std::string_view listed) {
  // The long option is compared exactly, without the dash folding the name gets.
  return same_name(option.name, listed) || (option.long_name && *option.long_name == listed);
}

}  // namespace

std::vector<agent::CapabilityParameter> align_with_parser(std::vector<agent::CapabilityParameter> listed,
                                                          const CommandTreeEntry& entry) {
  std::vector<agent::CapabilityParameter> aligned;
  std::vector<bool> covered(entry.parameters.size(), false);
  for (agent::CapabilityParameter& parameter : listed) {
    const auto found = std::find_if(entry.parameters.begin(), entry.parameters.end(),
                                    [&](const agent::OptionInfo& option) { return names(option, parameter.name); });
    if (found == entry.parameters.end()) continue;
    // Marked by index, so two listed entries naming one option are both kept and the second pass
    // does not add it again.
    covered[static_cast<std::size_t>(found - entry.parameters.begin())] = true;
    if (found->positional) {
      parameter.required = found->required;
    } else {
      // The list may be stricter than the parser here, never looser: listed true and parser false
      // stays true.
      parameter.required = parameter.required || found->required;
      if (parameter.location == "path") parameter.location = "flag";
    }
    aligned.push_back(std::move(parameter));
  }
  for (std::size_t i = 0; i < entry.parameters.size(); ++i) {
    if (covered[i]) continue;
    const agent::OptionInfo& option = entry.parameters[i];
    aligned.push_back({option.long_name.value_or(option.name), option.positional ? "path" : "flag",
                       option.required, option.description});
  }
  return aligned;
}

}  // namespace zib::jovzib::registry
