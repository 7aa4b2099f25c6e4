#include "agent/table_cells.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "agent/output.hpp"
#include "platform/json/json_io.hpp"
#include "platform/text/display_width.hpp"

namespace zib::agent {

namespace {

bool is_scalar(const nlohmann::json& value) {
  return value.is_boolean() || value.is_number() || value.is_string();
}

std::string member_path(std::string_view prefix, const std::string& key) {
  if (prefix.empty()) return key;
  std::string path(prefix);
  path += '.';
  path += key;
  return path;
}

}  // namespace

std::string cell_text(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return {};
    case nlohmann::json::value_t::boolean: return value.get<bool>() ? "true" : "false";
    case nlohmann::json::value_t::string: return value.get<std::string>();
    default: return platform::dump_json(value);
  }
}

bool is_scalar_list(const nlohmann::json& value) {
  return value.is_array() && std::all_of(value.begin(), value.end(), is_scalar);
}

std::string join_cell_texts(const nlohmann::json& array) {
  std::string joined;
  bool first = true;
  for (const auto& element : array) {
    if (!first) joined += ", ";
    joined += cell_text(element);
    first = false;
  }
  return joined;
}

std::optional<std::string> long_list_short_form(const nlohmann::json& value) {
  if (!value.is_array() || value.size() <= kShortListItems) return std::nullopt;
  std::string shown = std::to_string(value.size()) + " items: ";
  std::size_t full_width = 0;
  std::size_t index = 0;
  for (const auto& element : value) {
    const std::string text = cell_text(element);
    full_width += platform::display_width(text) + (index > 0 ? 2 : 0);
    if (index < kShortListItems) shown += text + ", ";
    ++index;
  }
  if (full_width <= kLongListWidth) return std::nullopt;
  shown += kEllipsis;
  return shown;
}

namespace {

// `depth`: the level of `object`, the outermost being 1.
void append_members_at(std::string_view prefix, const nlohmann::json& object, std::size_t depth,
                       std::vector<FlattenedField>& fields) {
  for (auto member = object.begin(); member != object.end(); ++member) {
    std::string path = member_path(prefix, member.key());
    if (member->is_object() && depth + 1 > kMaxRenderDepth) {
      fields.push_back({std::move(path), nesting_cut_text(), std::nullopt});
    } else if (member->is_object()) {
      append_members_at(path, *member, depth + 1, fields);
    } else if (is_scalar_list(*member)) {
      fields.push_back({std::move(path), join_cell_texts(*member), long_list_short_form(*member)});
    } else {
      fields.push_back({std::move(path), cell_text(*member), long_list_short_form(*member)});
    }
  }
}

}  // namespace

std::vector<FlattenedField> flattened_fields(std::string_view prefix, const nlohmann::json& object) {
  std::vector<FlattenedField> fields;
  if (object.is_object()) append_members_at(prefix, object, 1, fields);
  return fields;
}

const nlohmann::json* only_row_array_member(const nlohmann::json& object) {
  const nlohmann::json* found = nullptr;
  for (auto member = object.begin(); member != object.end(); ++member) {
    if (!member->is_array() || member.key() == "service_request_ids") continue;
    if (found != nullptr) return nullptr;
    found = &*member;
  }
  return found;
}

}  // namespace zib::agent
