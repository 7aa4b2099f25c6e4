#pragma once

// The JSON request bodies of the drive service and the urlencoded forms of
// its OAuth authorization server, with the exact bytes written from them.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zib::kelmor::domain {

using TextMap = std::map<std::string, std::string>;

struct CopyFileInput {
  std::string copy_to_space_id;
  std::string copy_to_path;
  bool auto_rename = false;
};

struct RenameFileInput {
  std::string new_file_path;
  bool forbid_overwrite = false;
};

struct CreateFolderInput {
  std::string folder_path;
};

struct RenameFolderInput {
  std::string new_folder_path;
  bool forbid_overwrite = false;
};

struct CreateSpaceInput {
  std::string instance_id;  // goes into the path, not the body
  std::string space_name;
  std::optional<std::string> display_name;
  bool index_enabled = false;
  std::optional<std::string> description;
  std::optional<TextMap> meta;
  std::optional<std::string> owner_type;
  std::optional<std::string> owner_id;
};

struct CreateInstanceInput {
  std::string name;
  std::optional<std::string> display_name;
  std::string description;
  TextMap meta;
  std::optional<std::string> service_type;
};

struct InitiateMultipartUploadInput {
  std::string instance_id;  // path
  std::string space_id;     // path
  std::string file_path;    // path
  std::optional<std::string> content_type;
  std::optional<TextMap> meta;
};

struct CompletePartInput {
  std::int32_t part_number = 0;
  std::string etag;
};

struct CompleteMultipartUploadInput {
  std::string instance_id;  // path
  std::string space_id;     // path
  std::string file_path;    // path
  std::string upload_id;
  std::vector<CompletePartInput> parts;
};

// Compact JSON in the key order of each body.
std::string write_json_body(const CopyFileInput& body);
std::string write_json_body(const RenameFileInput& body);
std::string write_json_body(const CreateFolderInput& body);
std::string write_json_body(const RenameFolderInput& body);
std::string write_json_body(const CreateSpaceInput& body);
std::string write_json_body(const CreateInstanceInput& body);
std::string write_json_body(const InitiateMultipartUploadInput& body);
std::string write_json_body(const CompleteMultipartUploadInput& body);

struct DeviceAuthorizationForm {
  std::string_view client_id;
  std::string_view instance_id;
  std::string_view device_name;
};

struct DeviceTokenForm {
  std::string_view device_code;
  std::string_view client_id;
};

struct RefreshTokenForm {
  std::string_view refresh_token;
  std::string_view client_id;
};

inline constexpr std::string_view kFormContentType = "application/x-www-form-urlencoded";

std::string write_form(const DeviceAuthorizationForm& form);
std::string write_form(const DeviceTokenForm& form);
std::string write_form(const RefreshTokenForm& form);

}  // namespace zib::kelmor::domain
