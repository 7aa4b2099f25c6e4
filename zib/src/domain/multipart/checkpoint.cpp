/*
 * Turns the state of a multipart transfer into JSON text and back, without touching the disk.
 * Writing builds an ordered JSON tree by hand and dumps it; reading hands the text to
 * decode_json_record with the record type. The key names therefore stand in two places, the
 * ordered_value functions and the record layouts, and have to change together for a written
 * checkpoint to read back in full. Failures in either direction come back as a JsonError.
 */
#include "zib/src/domain/multipart/checkpoint.hpp"

#include <exception>
#include <nlohmann/json.hpp>

#include "platform/json/json_or_null.hpp"
#include "zib/src/domain/core/json_document.hpp"
#include "zib/src/domain/core/record_fields.hpp"

namespace zib::jovzib::domain {

namespace {

using OrderedJson = nlohmann::ordered_json;

// An absent crc64 is written as null, so each part carries the same three keys.
OrderedJson ordered_value(const CompletedPart& part) {
  OrderedJson out = OrderedJson::object();
  out["part_number"] = part.part_number;
  out["etag"] = part.etag;
  out["crc64"] = platform::json_or_null<OrderedJson>(part.crc64);
  return out;
}

// ordered_json keeps insertion order, so the assignments fix the key order of the text; plain
// nlohmann::json would sort by name and put completed_parts before key.
OrderedJson ordered_value(const Checkpoint& checkpoint) {
  OrderedJson parts = OrderedJson::array();
  for (const CompletedPart& part : checkpoint.completed_parts) parts.push_back(ordered_value(part));
  OrderedJson out = OrderedJson::object();
  out["bucket"] = checkpoint.bucket;
  out["key"] = checkpoint.key;
  out["source_path"] = platform::json_or_null<OrderedJson>(checkpoint.source_path);
  out["file_size"] = checkpoint.file_size;
  out["part_size"] = checkpoint.part_size;
  out["upload_id"] = platform::json_or_null<OrderedJson>(checkpoint.upload_id);
  out["completed_parts"] = std::move(parts);
  return out;
}

}  // namespace

const RecordLayout& record_layout(std::type_identity<CompletedPart>) {
  using R = CompletedPart;
  static const RecordLayout layout{"CompletedPart",
                                   {field(&R::part_number, {"part_number"}, Need::Required),
                                    field(&R::etag, {"etag"}, Need::Required),
                                    field(&R::crc64, {"crc64"})},
                                   ArrayForm::EveryField};
  return layout;
}

const RecordLayout& record_layout(std::type_identity<Checkpoint>) {
  using R = Checkpoint;
  // With ArrayForm::EveryField the record may also arrive as a bare array of its seven values,
  // where position stands in for the name, so the order of these fields is part of the format.
  static const RecordLayout layout{"Checkpoint",
                                   {field(&R::bucket, {"bucket"}, Need::Required),
                                    field(&R::key, {"key"}, Need::Required),
                                    field(&R::source_path, {"source_path"}),
                                    field(&R::file_size, {"file_size"}, Need::Required),
                                    field(&R::part_size, {"part_size"}, Need::Required),
                                    field(&R::upload_id, {"upload_id"}),
                                    field(&R::completed_parts, {"completed_parts"}, Need::Required)},
                                   ArrayForm::EveryField};
  return layout;
}

platform::Expected<std::string, platform::JsonError> write_checkpoint(const Checkpoint& checkpoint) {
  try {
    // The strict handler makes dump throw on a string that is not UTF-8 rather than replace bytes,
    // so a key or upload id is not silently altered; the catch turns that into an error value. The
    // `false` leaves non-ASCII characters unescaped.
    return ordered_value(checkpoint).dump(2, ' ', false, OrderedJson::error_handler_t::strict);
  } catch (const std::exception& e) {
    return platform::Unexpected(platform::JsonError{std::string("cannot write JSON: ") + e.what(), 0, 0});
  }
}

platform::Expected<Checkpoint, platform::JsonError> read_checkpoint(std::string_view text) {
  return decode_json_record<Checkpoint>(text, kRecordMaxDepth);
}

}  // namespace zib::jovzib::domain
