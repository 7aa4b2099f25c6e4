/*
 * Turns upload and batch checkpoints into JSON text and binds parsed JSON nodes back into them.
 * Reading is driven by static field tables: the common keys are bound first, then the added ones
 * in a second pass over the same node. Writing goes two ways: an upload checkpoint is built as one
 * document, while a batch checkpoint is passed to a sink piece by piece. A new member has to be
 * entered on both the reading and the writing side.
 */
#include "kelmor/src/domain/types/checkpoint_records.hpp"

#include <nlohmann/json.hpp>

#include "kelmor/src/domain/types/field_helpers.hpp"
#include "platform/json/json_io.hpp"

namespace zib::kelmor::domain {
namespace {

// Gives the overloaded bind_record a single name that can be passed to read_list.
BindStatus read_part(const JsonNode& node, UploadPartCheckpoint& out) { return bind_record(node, out); }
BindStatus read_parts(const JsonNode& node, std::vector<UploadPartCheckpoint>& out) {
  return read_list(node, out, read_part);
}
BindStatus read_text_set(const JsonNode& node, std::unordered_set<std::string>& out) {
  std::vector<std::string> list;
  // The list is read into a local first, so a failed read leaves `out` untouched. Duplicate keys
  // collapse in the set.
  if (auto st = read_list(node, list, read_text); !st) return st;
  out.clear();
  out.reserve(list.size());
  for (std::string& key : list) out.insert(std::move(key));
  return {};
}
BindStatus read_optional_i64(const JsonNode& node, std::optional<std::int64_t>& out) {
  // An explicit null means absent and clears an earlier value; a failed read leaves `out` as it
  // was.
  if (node.kind == JsonNode::Kind::Null) {
    out.reset();
    return {};
  }
  std::int64_t value = 0;
  if (auto st = read_i64(node, value); !st) return st;
  out = value;
  return {};
}

// The members this client adds to a record are read from its object form
// only; the positional form holds the values of the common keys alone.
template <typename T>
BindStatus read_added_members(const JsonNode& node, std::string_view type_name,
                              const std::vector<FieldBinding<T>>& added, T& out) {
  // Not an error: the added members simply keep the values they had in `out`.
  if (node.kind != JsonNode::Kind::Object) return {};
  return read_record(node, type_name, added, out);
}

}  // namespace

BindStatus bind_record(const JsonNode& node, UploadPartCheckpoint& out) {
  using F = UploadPartCheckpoint;
  static const std::vector<FieldBinding<F>> fields = {
      exact_field<F>("part_number", &F::part_number, read_i32, Absence::Required),
      exact_field<F>("etag", &F::etag, read_text, Absence::Required),
  };
  // Kept out of `fields` because the positional form has no place for it.
  static const std::vector<FieldBinding<F>> added = {exact_field<F>("crc64", &F::crc64, read_optional_u64)};
  if (auto st = read_record(node, "UploadPartCheckpoint", fields, out); !st) return st;
  return read_added_members(node, "UploadPartCheckpoint", added, out);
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
  // Bound in the second pass, like crc64 of a part.
  static const std::vector<FieldBinding<F>> added = {
      exact_field<F>("source_mtime_nanos", &F::source_mtime_nanos, read_optional_i64)};
  if (auto st = read_record(node, "UploadCheckpoint", fields, out); !st) return st;
  return read_added_members(node, "UploadCheckpoint", added, out);
}

BindStatus bind_record(const JsonNode& node, BatchCheckpoint& out) {
  using F = BatchCheckpoint;
  static const std::vector<FieldBinding<F>> fields = {
      exact_field<F>("completed", &F::completed, read_text_set, Absence::Required)};
  return read_record(node, "BatchCheckpoint", fields, out);
}

// ordered_json keeps insertion order, so the order of the assignments is the order of the keys in
// the text.
std::string serialize_upload_checkpoint(const UploadCheckpoint& checkpoint) {
  nlohmann::ordered_json parts = nlohmann::ordered_json::array();
  for (const UploadPartCheckpoint& part : checkpoint.completed_parts) {
    nlohmann::ordered_json entry = nlohmann::ordered_json::object();
    entry["part_number"] = part.part_number;
    entry["etag"] = part.etag;
    // Left out when absent, as is source_mtime_nanos below, whereas upload_id is written as null.
    if (part.crc64) entry["crc64"] = *part.crc64;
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
  if (checkpoint.source_mtime_nanos) doc["source_mtime_nanos"] = *checkpoint.source_mtime_nanos;
  return platform::dump_json(doc, 2);
}

// Writes what dump_json(doc, 2) writes for {"completed": [keys]}.
void write_batch_checkpoint(const std::function<void(const CheckpointKeyVisitor&)>& each_key,
                            const CheckpointTextSink& sink) {
  // Still true after the visit means that there were no keys, which picks the "[]" form at the
  // end.
  bool first = true;
  std::string quoted;
  // The visitor refers to locals of this function, so each_key must finish calling it before it
  // returns. A key visited twice is written twice.
  each_key([&](std::string_view key) {
    quoted = platform::dump_json(nlohmann::json(std::string(key)));
    // The opening waits for the first key, because an empty list closes on the same line. Later
    // keys bring their own leading comma, so keys "a" and "b" give no trailing one.
    sink(first ? "{\n  \"completed\": [\n    " : ",\n    ");
    sink(quoted);
    first = false;
  });
  sink(first ? "{\n  \"completed\": []\n}" : "\n  ]\n}");
}

}  // namespace zib::kelmor::domain
