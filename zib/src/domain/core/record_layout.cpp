/*
 * Looks up a record's field by exact, case-sensitive name, the earliest field in table order
 * winning, and words length failures with the layout's field count.
 */
#include "zib/src/domain/core/record_layout.hpp"

namespace zib::jovzib::domain {

std::optional<std::size_t> RecordLayout::field_named(std::string_view name) const {
  for (std::size_t i = 0; i < fields.size(); ++i)
    for (const auto candidate : fields[i].names)
      if (candidate == name) return i;
  return std::nullopt;
}

std::string invalid_length_message(std::size_t given, const RecordLayout& layout) {
  return platform::invalid_length_message(given, layout.name, layout.fields.size());
}

}  // namespace zib::jovzib::domain
