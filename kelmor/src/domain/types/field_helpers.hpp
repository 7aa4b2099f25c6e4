#pragma once

// Shorthand for the field tables of the drive records: a field bound to a
// member of the record through one of the value readers.

#include <string_view>
#include <utility>
#include <vector>

#include "kelmor/src/domain/types/record_binding.hpp"

namespace zib::kelmor::domain {

template <typename T, typename M, typename Reader>
FieldBinding<T> field(std::string_view canonical, std::vector<std::string_view> accepted, M T::*member,
                      Reader reader, Absence absence = Absence::Default) {
  return FieldBinding<T>{canonical, std::move(accepted), absence,
                         [member, reader](const JsonNode& node, T& record) { return reader(node, record.*member); }};
}

template <typename T, typename M, typename Reader>
FieldBinding<T> exact_field(std::string_view key, M T::*member, Reader reader,
                            Absence absence = Absence::Default) {
  return field<T>(key, {key}, member, reader, absence);
}

}  // namespace zib::kelmor::domain
