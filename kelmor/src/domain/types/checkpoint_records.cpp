#include "kelmor/src/domain/types/checkpoint_records.hpp"

#include <nlohmann/json.hpp>

#include "kelmor/src/domain/types/field_helpers.hpp"
#include "platform/json/json_io.hpp"

namespace zib::kelmor::domain {
namespace {

BindStatus read_part(const JsonNode& node, UploadPartCheckpoint& out) { return bind_record(node, out); }
BindStatus read_parts(const JsonNode& node, std::vector<UploadPartCheckpoint>& out) {
  return read_list(node, out, read_part);
}
BindStatus read_text_set(const JsonNode& node, std::unordered_set<std::string>& out) {
  std::vector<std::string> list;
  if (auto st = read_list(node, list, read_text); !st) return st;
  out = std::unordered_set<std::string>(list.begin(), list.end());
  return {};
}

}  // namespace

BindStatus bind_record(const JsonNode& node, UploadPartCheckpoint& out) {
  using F = UploadPartCheckpoint;
  static const std::vector<FieldBinding<F>> fields = {
      exact_field<F>("part_number", &F::part_number, read_i32, Absence::Required),
      exact_field<F>("etag", &F::etag, read_text, Absence::Required),
  };
  return read_record(node, "UploadPartCheckpoint", fields, out);
}

BindStatus bind_record(const JsonNode& node, UploadCheckpoint& out) {
  using F = UploadCheckpoint;
  static const std::vector<FieldBinding<F>> fields = {
      exact_field<F>("instance", &F::instance, read_text, Absence::Required),
      exact_field<F>("space", &F::space, read_text, Absence::Required),
      exact_field<F>("file_path", &F::file_path, read_text, Absence::Required),
      exact_field<F>("source_path", &F::source_path, read_text, Absence::Required),
      exact_field<F>("file_size", &F::file_size, read_u64, Absence::Required),
      exact_field<F>("part_size", &F::part_size, read_u64, Absence::Required),
      exact_field<F>("upload_id", &F::upload_id, read_optional_text, Absence::Optional),
      exact_field<F>("completed_parts", &F::completed_parts, read_parts, Absence::Required),
  };
  return read_record(node, "UploadCheckpoint", fields, out);
}

BindStatus bind_record(const JsonNode& node, BatchCheckpoint& out) {
  using F = BatchCheckpoint;
  static const std::vector<FieldBinding<F>> fields = {
      exact_field<F>("completed", &F::completed, read_text_set, Absence::Required)};
  return read_record(node, "BatchCheckpoint", fields, out);
}

std::string serialize_upload_checkpoint(const UploadCheckpoint& checkpoint) {
  nlohmann::ordered_json parts = nlohmann::ordered_json::array();
  for (const UploadPartCheckpoint& part : checkpoint.completed_parts) {
    nlohmann::ordered_json entry = nlohmann::ordered_json::object();
    entry["part_number"] = part.part_number;
    entry["etag"] = part.etag;
    parts.push_back(std::move(entry));
  }
  nlohmann::ordered_json doc = nlohmann::ordered_json::object();
  doc["instance"] = checkpoint.instance;
  doc["space"] = checkpoint.space;
  doc["file_path"] = checkpoint.file_path;
  doc["source_path"] = checkpoint.source_path;
  doc["file_size"] = checkpoint.file_size;
  doc["part_size"] = checkpoint.part_size;
  doc["upload_id"] = checkpoint.upload_id ? nlohmann::ordered_json(*checkpoint.upload_id) : nullptr;
  doc["completed_parts"] = std::move(parts);
  return platform::dump_json(doc, 2);
}

}  // namespace zib::kelmor::domain
