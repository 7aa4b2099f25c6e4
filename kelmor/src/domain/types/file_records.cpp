/*
 * Reads the drive service's file and folder answers from JSON trees into records, and writes
 * listing entries back out as JSON. Each bind_record overload owns a table that ties keys to
 * members and passes it to read_record; a listing page reaches the entry overloads through the
 * small readers at the top. Listing entries accept several spellings of a key, while the answers
 * of single calls accept one. The output functions use the canonical spelling of each key,
 * whichever spelling was read.
 */
#include "kelmor/src/domain/types/file_records.hpp"

#include <nlohmann/json.hpp>

#include "kelmor/src/domain/types/field_helpers.hpp"

namespace zib::kelmor::domain {
namespace {

// bind_record is overloaded, so its bare name cannot be deduced as a template argument. These
// named readers pick one overload each, which lets read_list and the field tables take them as
// plain functions.
BindStatus read_folder(const JsonNode& node, FolderInfo& out) { return bind_record(node, out); }
BindStatus read_file(const JsonNode& node, FileInfo& out) { return bind_record(node, out); }

// Has the reader shape field() expects, a node and the member to fill, so a whole array can be
// bound like any single value.
BindStatus read_folders(const JsonNode& node, std::vector<FolderInfo>& out) {
  return read_list(node, out, read_folder);
}
BindStatus read_files(const JsonNode& node, std::vector<FileInfo>& out) { return read_list(node, out, read_file); }

}  // namespace

// Reads one file entry under any of the listed spellings. Meta is the exception and has a single
// spelling. A new member needs an entry here and, if it is to be shown, one in file_info_to_json
// too.
BindStatus bind_record(const JsonNode& node, FileInfo& out) {
  using F = FileInfo;
  // Built on the first call and shared by later ones, since the bindings hold only keys, member
  // pointers and readers and nothing of a particular record. The first name is the canonical key,
  // and the list after it holds the accepted spellings, so the canonical one has to be repeated
  // there.
  static const std::vector<FieldBinding<F>> fields = {
      field<F>("InstanceID", {"InstanceID", "InstanceId", "instanceId", "instance_id"}, &F::instance_id, read_text),
      field<F>("SpaceID", {"SpaceID", "SpaceId", "spaceId", "space_id"}, &F::space_id, read_text),
      field<F>("FilePath", {"FilePath", "filePath", "file_path", "Path", "path"}, &F::file_path, read_text),
      field<F>("FileType", {"FileType", "fileType", "file_type", "Type", "type"}, &F::file_type, read_text),
      field<F>("StorageClass", {"StorageClass", "storageClass", "storage_class"}, &F::storage_class, read_text),
      field<F>("Meta", {"Meta"}, &F::meta, read_meta_map),
      field<F>("HashCrc64Ecma",
               {"HashCrc64Ecma", "HashCRC64ECMA", "hashCrc64Ecma", "hashCRC64ECMA", "hash_crc64_ecma"},
               &F::hash_crc64_ecma, read_u64),
      field<F>("Size",
               {"Size", "size", "FileSize", "fileSize", "file_size", "ContentLength", "contentLength",
                "content_length"},
               &F::size, read_byte_count),
      field<F>("Etag", {"Etag", "ETag", "etag"}, &F::etag, read_text),
      field<F>("CreatedAt", {"CreatedAt", "createdAt", "created_at"}, &F::created_at, read_i64),
      field<F>("UpdatedAt", {"UpdatedAt", "updatedAt", "updated_at"}, &F::updated_at, read_i64),
  };
  return read_record(node, "FileInfo", fields, out);
}

// A folder entry may carry its path under a file path key: {"filePath": "/a/"} fills folder with
// "/a/" just as {"Folder": "/a/"} does.
BindStatus bind_record(const JsonNode& node, FolderInfo& out) {
  using F = FolderInfo;
  static const std::vector<FieldBinding<F>> fields = {
      field<F>("Folder", {"Folder", "folder", "FilePath", "filePath", "file_path"}, &F::folder, read_text),
      field<F>("UpdatedAt", {"UpdatedAt", "updatedAt", "updated_at"}, &F::updated_at, read_i64),
  };
  return read_record(node, "FolderInfo", fields, out);
}

// Reads one page of a listing. Folders and Files go through read_list to the entry overloads
// above, so a change to an entry's accepted keys takes effect here as well. No entry is marked
// Required.
BindStatus bind_record(const JsonNode& node, ListFilesOutput& out) {
  using F = ListFilesOutput;
  static const std::vector<FieldBinding<F>> fields = {
      field<F>("NextMarker", {"NextMarker", "nextMarker", "next_marker"}, &F::next_marker, read_text),
      field<F>("IsTruncated", {"IsTruncated", "isTruncated", "is_truncated"}, &F::is_truncated, read_bool),
      field<F>("Folders", {"Folders", "folders"}, &F::folders, read_folders),
      field<F>("Files", {"Files", "files"}, &F::files, read_files),
  };
  return read_record(node, "ListFilesOutput", fields, out);
}

// The folder path is the only member bound from the body; response has no entry in the table, and
// the same holds for the other answers that carry one.
BindStatus bind_record(const JsonNode& node, DeleteFolderOutput& out) {
  using F = DeleteFolderOutput;
  static const std::vector<FieldBinding<F>> fields = {exact_field<F>("FolderPath", &F::folder_path, read_text)};
  return read_record(node, "DeleteFolderOutput", fields, out);
}

BindStatus bind_record(const JsonNode& node, RenameFolderOutput& out) {
  using F = RenameFolderOutput;
  static const std::vector<FieldBinding<F>> fields = {exact_field<F>("FolderPath", &F::folder_path, read_text)};
  return read_record(node, "RenameFolderOutput", fields, out);
}

BindStatus bind_record(const JsonNode& node, RenameFileOutput& out) {
  using F = RenameFileOutput;
  static const std::vector<FieldBinding<F>> fields = {exact_field<F>("FilePath", &F::file_path, read_text)};
  return read_record(node, "RenameFileOutput", fields, out);
}

// Both members are plain text. Status is kept as the service spells it and is not checked against
// a set of known values.
BindStatus bind_record(const JsonNode& node, CopyFileOutput& out) {
  using F = CopyFileOutput;
  static const std::vector<FieldBinding<F>> fields = {
      exact_field<F>("CopyToFilePath", &F::copy_to_file_path, read_text),
      exact_field<F>("Status", &F::status, read_text),
  };
  return read_record(node, "CopyFileOutput", fields, out);
}

// The part number and ETag are marked Required, unlike the path and hash: a default of 0 or an
// empty tag would otherwise pass for a real part. The key here is "ETag", whereas the put and
// complete answers use "Etag".
BindStatus bind_record(const JsonNode& node, UploadPartOutput& out) {
  using F = UploadPartOutput;
  static const std::vector<FieldBinding<F>> fields = {
      exact_field<F>("FilePath", &F::file_path, read_text),
      exact_field<F>("PartNumber", &F::part_number, read_i32, Absence::Required),
      exact_field<F>("ETag", &F::etag, read_text, Absence::Required),
      exact_field<F>("HashCrc64Ecma", &F::hash_crc64_ecma, read_u64),
  };
  return read_record(node, "UploadPartOutput", fields, out);
}

// None of these members is Required, so callers cannot take a successful bind as proof that the
// folder path or creation time was in the answer.
BindStatus bind_record(const JsonNode& node, CreateFolderOutput& out) {
  using F = CreateFolderOutput;
  static const std::vector<FieldBinding<F>> fields = {
      exact_field<F>("InstanceID", &F::instance_id, read_text),
      exact_field<F>("SpaceID", &F::space_id, read_text),
      exact_field<F>("FolderPath", &F::folder_path, read_text),
      exact_field<F>("CreatedAt", &F::created_at, read_i64),
  };
  return read_record(node, "CreateFolderOutput", fields, out);
}

// UploadId is the one Required member, because an empty id in its place would look like a started
// upload. The instance, space and path keep Absence::Default.
BindStatus bind_record(const JsonNode& node, InitiateMultipartUploadOutput& out) {
  using F = InitiateMultipartUploadOutput;
  static const std::vector<FieldBinding<F>> fields = {
      exact_field<F>("InstanceID", &F::instance_id, read_text),
      exact_field<F>("SpaceID", &F::space_id, read_text),
      exact_field<F>("FilePath", &F::file_path, read_text),
      exact_field<F>("UploadId", &F::upload_id, read_text, Absence::Required),
  };
  return read_record(node, "InitiateMultipartUploadOutput", fields, out);
}

// The members a file write answer shares, in declaration order; the put
// answer adds VersionId.
template <typename F>
std::vector<FieldBinding<F>> file_write_fields() {
  // Each entry takes a pointer to a member of F, so F must declare all seven under these names
  // with types the readers accept; a renamed member in either answer stops the build. The list is
  // returned by value, which lets a caller extend its own copy.
  return {
      exact_field<F>("InstanceID", &F::instance_id, read_text),
      exact_field<F>("SpaceID", &F::space_id, read_text),
      exact_field<F>("FilePath", &F::file_path, read_text),
      exact_field<F>("Size", &F::size, read_i64),
      exact_field<F>("Etag", &F::etag, read_text),
      exact_field<F>("Meta", &F::meta, read_meta_map),
      exact_field<F>("HashCrc64Ecma", &F::hash_crc64_ecma, read_u64),
  };
}

// Extends the shared list with the version id before the table becomes const.
BindStatus bind_record(const JsonNode& node, PutFileOutput& out) {
  // The lambda runs once, when the static is first initialised, so VersionId is appended a single
  // time and not again on later calls.
  static const std::vector<FieldBinding<PutFileOutput>> fields = [] {
    auto list = file_write_fields<PutFileOutput>();
    list.push_back(exact_field<PutFileOutput>("VersionId", &PutFileOutput::version_id, read_text));
    return list;
  }();
  return read_record(node, "PutFileOutput", fields, out);
}

// Uses the shared list unchanged. A member added to file_write_fields is therefore read here and
// in the put answer alike, and both structs need it.
BindStatus bind_record(const JsonNode& node, CompleteMultipartUploadOutput& out) {
  static const std::vector<FieldBinding<CompleteMultipartUploadOutput>> fields =
      file_write_fields<CompleteMultipartUploadOutput>();
  return read_record(node, "CompleteMultipartUploadOutput", fields, out);
}

// The hash is written as a number, not as text. nlohmann keeps unsigned 64-bit integers as a type
// of their own, so a hash above 9223372036854775807 comes out whole and not negative.
nlohmann::json file_info_to_json(const FileInfo& file) {
  // Starting from an explicit object makes a file without metadata print "Meta": {}. A
  // default-constructed json would print null.
  nlohmann::json meta = nlohmann::json::object();
  for (const auto& [key, value] : file.meta) meta[key] = value;
  // Every inner list is a pair that starts with a string, which is what makes nlohmann build an
  // object here and not an array. The order of the pairs does not matter, as the default object
  // type sorts its keys.
  return nlohmann::json{{"InstanceID", file.instance_id}, {"SpaceID", file.space_id},
                        {"FilePath", file.file_path},     {"FileType", file.file_type},
                        {"StorageClass", file.storage_class}, {"Meta", std::move(meta)},
                        {"HashCrc64Ecma", file.hash_crc64_ecma}, {"Size", file.size},
                        {"Etag", file.etag},               {"CreatedAt", file.created_at},
                        {"UpdatedAt", file.updated_at}};
}

namespace {

// Local to this file, as callers get folders only in list form. Whichever key the path was read
// from, it is written as "Folder".
nlohmann::json folder_info_to_json(const FolderInfo& folder) {
  return nlohmann::json{{"Folder", folder.folder}, {"UpdatedAt", folder.updated_at}};
}

}  // namespace

// Keeps the order of the input; only the keys inside each entry are sorted.
nlohmann::json file_infos_to_json(const std::vector<FileInfo>& files) {
  // An explicit array, so that no files give [] and not null.
  nlohmann::json list = nlohmann::json::array();
  for (const FileInfo& file : files) list.push_back(file_info_to_json(file));
  return list;
}

// The folder counterpart of the file list, with the same order and the same [] for empty input.
nlohmann::json folder_infos_to_json(const std::vector<FolderInfo>& folders) {
  nlohmann::json list = nlohmann::json::array();
  for (const FolderInfo& folder : folders) list.push_back(folder_info_to_json(folder));
  return list;
}

}  // namespace zib::kelmor::domain
