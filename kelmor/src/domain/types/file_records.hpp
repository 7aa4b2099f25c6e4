/*
 * Holds the plain value types for the drive service's file and folder answers, the overloads that
 * fill them from a JSON tree, and the output forms of listing entries. The listing page is built
 * from the entry types, while the other answers stand alone. Text members start empty and numbers
 * at zero, so a record is well defined before it is bound. Answer types also carry a response
 * member next to what the body supplies.
 */
#pragma once

// The drive service's answers about files and folders: listing entries and
// pages, and the answers of folder, rename, copy, upload and multipart calls.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "kelmor/src/domain/types/record_binding.hpp"
#include "kelmor/src/domain/types/response_meta.hpp"

namespace zib::kelmor::domain {

using TextMap = std::map<std::string, std::string>;

// One file of a listing, compared member by member, metadata and times included, so two entries
// for the same path differ once any of these has changed.
struct FileInfo {
  std::string instance_id;
  std::string space_id;
  std::string file_path;
  std::string file_type;
  std::string storage_class;
  TextMap meta;
  // Not optional, so a hash of 0 and a hash that was never set look the same. Unsigned, as a
  // CRC-64 may use the top bit.
  std::uint64_t hash_crc64_ecma = 0;
  std::int64_t size = 0;
  std::string etag;
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;
  bool operator==(const FileInfo&) const = default;
};

struct FolderInfo {
  std::string folder;
  std::int64_t updated_at = 0;
  bool operator==(const FolderInfo&) const = default;
};

// One page, with folders and files in separate lists. Entries hold no children, so a deeper tree
// does not appear as nesting here.
struct ListFilesOutput {
  std::string next_marker;
  bool is_truncated = false;
  std::vector<FolderInfo> folders;
  std::vector<FileInfo> files;
  KelmorResponseMeta response;
};

struct DeleteFolderOutput {
  std::string folder_path;
  KelmorResponseMeta response;
};

struct RenameFolderOutput {
  std::string folder_path;
  KelmorResponseMeta response;
};

struct RenameFileOutput {
  std::string file_path;
  KelmorResponseMeta response;
};

struct CopyFileOutput {
  std::string copy_to_file_path;
  std::string status;
  KelmorResponseMeta response;
};

// The number and tag identify the part, and the binding insists on both. The path and hash may be
// left at their defaults after a successful bind.
struct UploadPartOutput {
  std::string file_path;
  std::int32_t part_number = 0;
  std::string etag;
  std::uint64_t hash_crc64_ecma = 0;
  KelmorResponseMeta response;
};

struct CreateFolderOutput {
  std::string instance_id;
  std::string space_id;
  std::string folder_path;
  std::int64_t created_at = 0;
  KelmorResponseMeta response;
};

// upload_id is the member the binding requires; the others may be empty.
struct InitiateMultipartUploadOutput {
  std::string instance_id;
  std::string space_id;
  std::string file_path;
  std::string upload_id;
  KelmorResponseMeta response;
};

// Apart from version_id, the body members must keep the same names and types as in
// CompleteMultipartUploadOutput, because one template builds the field tables of both.
struct PutFileOutput {
  std::string instance_id;
  std::string space_id;
  std::string file_path;
  std::int64_t size = 0;
  std::string etag;
  TextMap meta;
  std::uint64_t hash_crc64_ecma = 0;
  std::string version_id;
  KelmorResponseMeta response;
};

struct CompleteMultipartUploadOutput {
  std::string instance_id;
  std::string space_id;
  std::string file_path;
  std::int64_t size = 0;
  std::string etag;
  TextMap meta;
  std::uint64_t hash_crc64_ecma = 0;
  KelmorResponseMeta response;
};

// The type of out selects the overload and with it the field table. The returned status tests
// false on failure and has to be checked before the record is used.
BindStatus bind_record(const JsonNode& node, FileInfo& out);
BindStatus bind_record(const JsonNode& node, FolderInfo& out);
BindStatus bind_record(const JsonNode& node, ListFilesOutput& out);
BindStatus bind_record(const JsonNode& node, DeleteFolderOutput& out);
BindStatus bind_record(const JsonNode& node, RenameFolderOutput& out);
BindStatus bind_record(const JsonNode& node, RenameFileOutput& out);
BindStatus bind_record(const JsonNode& node, CopyFileOutput& out);
BindStatus bind_record(const JsonNode& node, UploadPartOutput& out);
BindStatus bind_record(const JsonNode& node, CreateFolderOutput& out);
BindStatus bind_record(const JsonNode& node, InitiateMultipartUploadOutput& out);
BindStatus bind_record(const JsonNode& node, PutFileOutput& out);
BindStatus bind_record(const JsonNode& node, CompleteMultipartUploadOutput& out);

// Output forms of listing entries: objects with the canonical keys, members
// in ascending byte order of their keys.
nlohmann::json file_info_to_json(const FileInfo& file);
nlohmann::json file_infos_to_json(const std::vector<FileInfo>& files);
nlohmann::json folder_infos_to_json(const std::vector<FolderInfo>& folders);

}  // namespace zib::kelmor::domain
