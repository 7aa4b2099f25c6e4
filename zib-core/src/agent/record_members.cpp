#include "agent/record_members.hpp"

#include <nlohmann/json.hpp>

namespace zib::agent {

namespace {

nlohmann::json array_of(std::vector<nlohmann::json> entries) {
  nlohmann::json out = nlohmann::json::array();
  for (auto& entry : entries) out.push_back(std::move(entry));
  return out;
}

nlohmann::json object_of(const TextMap& entries) {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [name, value] : entries) out[name] = value;
  return out;
}

}  // namespace

void write_uploads_member(nlohmann::json& record, std::vector<nlohmann::json> uploads) {
  record["uploads"] = array_of(std::move(uploads));
}

void write_parts_member(nlohmann::json& record, std::vector<nlohmann::json> parts) {
  record["parts"] = array_of(std::move(parts));
}

void write_meta_member(nlohmann::json& record, const TextMap& metadata) {
  record["Meta"] = object_of(metadata);
}

void write_headers_member(nlohmann::json& record, const TextMap& headers) {
  record["headers"] = object_of(headers);
}

}  // namespace zib::agent
