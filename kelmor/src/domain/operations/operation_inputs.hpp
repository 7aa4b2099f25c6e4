#pragma once

// The argument records of the drive operations: which instance, space and
// path a call names, and the options it sends as query pairs or headers.
// Identifiers and paths are kept as the caller gave them; the URL builder
// encodes them once.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "kelmor/src/domain/client/kelmor_client.hpp"
#include "kelmor/src/domain/client/response_headers.hpp"
#include "kelmor/src/domain/operations/rate_limiter.hpp"
#include "kelmor/src/domain/types/response_meta.hpp"

namespace zib::kelmor::domain {

struct ListFilesInput {
  std::string instance_id;
  std::string space_id;
  std::optional<std::string> prefix;
  std::optional<std::string> delimiter;
  std::optional<std::string> marker;
  std::optional<std::int32_t> limit;
};

struct DeleteFileInput {
  std::string instance_id;
  std::string space_id;
  std::string file_path;
  std::optional<std::string> if_match;
};

struct DeleteFileOutput {
  KelmorResponseMeta response;
  std::string version_id;  // "x-fep-version-id", empty when absent
  bool delete_marker = false;  // "x-fep-delete-marker" exactly "true"
};

struct DeleteFolderInput {
  std::string instance_id;
  std::string space_id;
  std::string folder_path;
};

struct CreateFolderRequest {
  std::string instance_id;
  std::string space_id;
  std::string folder_path;
};

struct RenameFolderRequest {
  std::string instance_id;
  std::string space_id;
  std::string folder_path;
  std::string new_folder_path;
  bool forbid_overwrite = false;
};

struct RenameFileRequest {
  std::string instance_id;
  std::string space_id;
  std::string file_path;
  std::string new_file_path;
  bool forbid_overwrite = false;
};

struct CopyFileRequest {
  std::string instance_id;
  std::string space_id;
  std::string file_path;
  std::string copy_to_space_id;
  std::string copy_to_path;
  bool auto_rename = false;
  std::optional<std::string> copy_source_if_match;
};

struct HeadFileInput {
  std::string instance_id;
  std::string space_id;
  std::string file_path;
};

// The metadata of a HEAD answer: the download metadata of its headers.
using HeadFileOutput = FileMeta;

struct GetFileInput {
  std::string instance_id;
  std::string space_id;
  std::string file_path;
  std::optional<std::string> range;     // sent as Range
  std::optional<std::string> if_match;  // sent as If-Match
};

struct GetSpaceInput {
  std::string instance_id;
  std::string space_id;
};

struct DeleteSpaceInput {
  std::string instance_id;
  std::string space_id;
};

struct GetSpaceByNameInput {
  std::string instance_id;    // may be empty
  std::string instance_name;  // may be empty
  std::string space_name;
};

// The paged space listings.
struct ListSpacesInput {
  std::string instance_id;
  std::optional<std::string> marker;
  std::optional<std::int32_t> limit;
};

struct ListInstancesInput {
  std::optional<std::string> marker;
  std::optional<std::int32_t> limit;
};

struct PutFileInput {
  std::string instance_id;
  std::string space_id;
  std::string file_path;
  KelmorRequestBody body;
  std::optional<std::uint64_t> content_length;
  std::optional<std::string> content_type;
  std::optional<std::map<std::string, std::string>> meta;
  std::optional<bool> auto_index;
  std::shared_ptr<RateLimiter> limiter;
};

// A part's content: bytes in memory, or a range of a local file streamed
// from disk.
using UploadPartBody = std::variant<std::string, FileBodySource>;

struct UploadPartInput {
  std::string instance_id;
  std::string space_id;
  std::string file_path;
  std::string upload_id;
  std::int32_t part_number = 0;
  UploadPartBody body;
  std::shared_ptr<RateLimiter> limiter;
};

struct AbortMultipartUploadInput {
  std::string instance_id;
  std::string space_id;
  std::string file_path;
  std::string upload_id;
};

}  // namespace zib::kelmor::domain
