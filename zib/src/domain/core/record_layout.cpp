#include "zib/src/domain/core/record_layout.hpp"

namespace zib::jovzib::domain {

std::optional<std::size_t> RecordLayout::field_named(std::string_view name) const {
  for (std::size_t i = 0; i < fields.size(); ++i)
    for (const auto candidate : fields[i].names)
      if (candidate == name) return i;
  return std::nullopt;
}

std::string missing_field_message(std::string_view name) {
  return "missing field `" + std::string(name) + "`";
}

std::string duplicate_field_message(std::string_view name) {
  return "duplicate field `" + std::string(name) + "`";
}

std::string invalid_length_message(std::size_t given, const RecordLayout& layout) {
  const std::size_t count = layout.fields.size();
  return "invalid length " + std::to_string(given) + ", expected struct " + layout.name + " with " +
         std::to_string(count) + (count == 1 ? " element" : " elements");
}

}  // namespace zib::jovzib::domain
