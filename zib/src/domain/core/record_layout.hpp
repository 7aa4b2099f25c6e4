#pragma once

// The table that tells the record reader how to read one record: its name,
// its fields in table order with the names each field is read from, and how
// its JSON array form is checked. The tables are built once from member
// pointers (see record_fields.hpp) and read by one engine (record_reader.hpp)
// for XML and JSON alike.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "platform/json/record_binding.hpp"
#include "zib/src/domain/core/json_tree.hpp"

namespace zib::jovzib::domain {

// What a reader step gives: nothing when it went well, else the failure.
using ReadStatus = std::optional<ReadFailure>;

enum class Need { Defaulted, Required };

// How a record given as a JSON array of its field values must be filled:
// up to its last required field, or with every field.
enum class ArrayForm { UpToLastRequired, EveryField };

struct FieldLayout {
  std::vector<std::string_view> names;  // the principal name first
  Need need = Need::Defaulted;
  // A list is filled from one run of XML elements, each one entry, and
  // `read_xml` appends one entry; `entry_type` names the entry's record.
  bool list = false;
  std::string entry_type;
  // Readers of the field's value, given the record as an untyped pointer.
  std::function<ReadStatus(void*, const JsonNode&)> read_json;
  std::function<ReadStatus(void*, const pugi::xml_node&)> read_xml;
};

struct RecordLayout {
  std::string name;  // as in "struct ObjectInfo"
  std::vector<FieldLayout> fields;
  ArrayForm array_form = ArrayForm::UpToLastRequired;

  // The index of the field read from `name`, if any.
  std::optional<std::size_t> field_named(std::string_view name) const;
};

// Object-storage records place a JSON failure at the last byte of the value
// it concerns, and refuse an over-long array by its length.
inline constexpr platform::BindingStyle kStorageBinding{platform::BindingStyle::Place::LastByte,
                                                        platform::BindingStyle::Surplus::InvalidLength};

// The record messages every reader shares.
using platform::duplicate_field_message;
using platform::missing_field_message;
std::string invalid_length_message(std::size_t given, const RecordLayout& layout);

}  // namespace zib::jovzib::domain
