#include "agent/table_cells.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "agent/output.hpp"
#include "platform/json/json_io.hpp"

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

namespace {

// `depth`: the level of `object`, the outermost being 1.
void append_members_at(std::string_view prefix, const nlohmann::json& object, std::size_t depth,
                       std::vector<FieldRow>& rows) {
  for (auto member = object.begin(); member != object.end(); ++member) {
    std::string path = member_path(prefix, member.key());
    if (member->is_object() && depth + 1 > kMaxRenderDepth) {
      rows.emplace_back(std::move(path), nesting_cut_text());
    } else if (member->is_object()) {
      append_members_at(path, *member, depth + 1, rows);
    } else if (is_scalar_list(*member)) {
      rows.emplace_back(std::move(path), join_cell_texts(*member));
    } else {
      rows.emplace_back(std::move(path), cell_text(*member));
    }
  }
}

}  // namespace

void append_flattened_members(std::string_view prefix, const nlohmann::json& object,
                              std::vector<FieldRow>& rows) {
  if (object.is_object()) append_members_at(prefix, object, 1, rows);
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
