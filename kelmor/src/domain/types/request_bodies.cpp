#include "kelmor/src/domain/types/request_bodies.hpp"

#include <initializer_list>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/json/json_io.hpp"
#include "platform/text/percent_encoding.hpp"

namespace zib::kelmor::domain {
namespace {

using Body = nlohmann::ordered_json;

Body meta_object(const TextMap& meta) {
  Body object = Body::object();
  for (const auto& [key, value] : meta) object[key] = value;
  return object;
}

std::string compact(const Body& body) { return platform::dump_json(body); }

std::string form(std::initializer_list<std::pair<std::string_view, std::string_view>> pairs) {
  std::string out;
  for (const auto& [key, value] : pairs) {
    if (!out.empty()) out.push_back('&');
    out += platform::percent_encode(key, platform::kFormUrlencoded);
    out.push_back('=');
    out += platform::percent_encode(value, platform::kFormUrlencoded);
  }
  return out;
}

}  // namespace

std::string write_json_body(const CopyFileInput& body) {
  Body out = Body::object();
  out["CopyToSpaceId"] = body.copy_to_space_id;
  out["CopyToPath"] = body.copy_to_path;
  out["AutoRename"] = body.auto_rename;
  return compact(out);
}

std::string write_json_body(const RenameFileInput& body) {
  Body out = Body::object();
  out["NewFilePath"] = body.new_file_path;
  out["ForbidOverwrite"] = body.forbid_overwrite;
  return compact(out);
}

std::string write_json_body(const CreateFolderInput& body) {
  Body out = Body::object();
  out["FolderPath"] = body.folder_path;
  return compact(out);
}

std::string write_json_body(const RenameFolderInput& body) {
  Body out = Body::object();
  out["NewFolderPath"] = body.new_folder_path;
  out["ForbidOverwrite"] = body.forbid_overwrite;
  return compact(out);
}

std::string write_json_body(const CreateSpaceInput& body) {
  Body out = Body::object();
  out["SpaceName"] = body.space_name;
  if (body.display_name) out["DisplayName"] = *body.display_name;
  out["IndexEnabled"] = body.index_enabled;
  if (body.description) out["Description"] = *body.description;
  if (body.meta) out["Meta"] = meta_object(*body.meta);
  if (body.owner_type) out["OwnerType"] = *body.owner_type;
  if (body.owner_id) out["OwnerId"] = *body.owner_id;
  return compact(out);
}

std::string write_json_body(const CreateInstanceInput& body) {
  Body out = Body::object();
  out["Name"] = body.name;
  if (body.display_name) out["DisplayName"] = *body.display_name;
  if (!body.description.empty()) out["Description"] = body.description;
  if (!body.meta.empty()) out["Meta"] = meta_object(body.meta);
  if (body.service_type) out["ServiceType"] = *body.service_type;
  return compact(out);
}

std::string write_json_body(const InitiateMultipartUploadInput& body) {
  Body out = Body::object();
  if (body.content_type) out["ContentType"] = *body.content_type;
  if (body.meta) out["Meta"] = meta_object(*body.meta);
  return compact(out);
}

std::string write_json_body(const CompleteMultipartUploadInput& body) {
  Body parts = Body::array();
  for (const CompletePartInput& part : body.parts) {
    Body entry = Body::object();
    entry["PartNumber"] = part.part_number;
    entry["ETag"] = part.etag;
    parts.push_back(std::move(entry));
  }
  Body out = Body::object();
  out["UploadId"] = body.upload_id;
  out["Parts"] = std::move(parts);
  return compact(out);
}

std::string write_form(const DeviceAuthorizationForm& f) {
  return form({{"client_id", f.client_id}, {"instance_id", f.instance_id}, {"device_name", f.device_name},
               {"scope", "all"}});
}

std::string write_form(const DeviceTokenForm& f) {
  return form({{"grant_type", "urn:ietf:params:oauth:grant-type:device_code"},
               {"device_code", f.device_code},
               {"client_id", f.client_id}});
}

std::string write_form(const RefreshTokenForm& f) {
  return form({{"grant_type", "refresh_token"}, {"refresh_token", f.refresh_token}, {"client_id", f.client_id}});
}

}  // namespace zib::kelmor::domain
