#include "zib/src/handler/targets/request_builders.hpp"

#include "platform/text/ascii_case.hpp"

namespace zib::jovzib::handler {

using agent::CliError;
using platform::Unexpected;

MethodAndQuery copy_object_query(agent::CommandSetKind command_set) {
  if (command_set == agent::CommandSetKind::Compatibility) return {"POST", {{"copyobject", ""}}};
  return {"PUT", {}};
}

platform::HttpHeaders build_put_object_headers(const UploadOptions& options, std::uint64_t size, bool no_clobber) {
  platform::HttpHeaders headers = build_upload_headers(options, false);
  if (no_clobber) headers.set("if-none-match", "*");
  headers.set("content-length", std::to_string(size));
  return headers;
}

platform::HttpHeaders part_content_length_headers(std::uint64_t size) {
  return {{"content-length", std::to_string(size)}};
}

std::string_view upload_id_query_key(agent::CommandSetKind command_set) {
  return command_set == agent::CommandSetKind::Compatibility ? "uploadID" : "uploadId";
}

QueryMap build_upload_part_copy_query(std::string_view upload_id, std::uint32_t part_number,
                                      std::uint64_t start_offset, std::uint64_t part_size,
                                      agent::CommandSetKind command_set) {
  QueryMap query = build_upload_part_query(upload_id, part_number, command_set);
  if (command_set == agent::CommandSetKind::Compatibility) {
    query["startOffset"] = std::to_string(start_offset);
    query["partSize"] = std::to_string(part_size);
  }
  return query;
}

HandlerResult<CompleteMultipartRequest> build_complete_multipart_request(
    std::string_view upload_id, const std::vector<domain::CompletedPart>& parts,
    agent::CommandSetKind command_set) {
  if (parts.empty()) {
    return Unexpected(CliError::validation("CompleteMultipartUpload requires at least one part"));
  }
  CompleteMultipartRequest request;
  request.query = upload_id_query(upload_id, command_set);
  if (command_set == agent::CommandSetKind::Compatibility) {
    for (const auto& part : parts) {
      if (!request.body.empty()) request.body += ',';
      request.body += std::to_string(part.part_number);
      if (!part.etag.empty()) request.body += ":" + part.etag;
    }
    return request;
  }
  nlohmann::json list = nlohmann::json::array();
  for (const auto& part : parts) {
    list.push_back({{"ETag", part.etag}, {"PartNumber", part.part_number}});
  }
  request.headers = {{"content-type", "application/json"}};
  request.body = nlohmann::json{{"Parts", std::move(list)}}.dump();
  return request;
}

platform::HttpHeaders recursive_mkdir_headers() { return {{"x-zib-recursive-mkdir", "true"}}; }

HandlerResult<std::string> parse_presign_method(std::string_view method) {
  const std::string upper = platform::ascii_upper(method);
  for (const auto* known : {"GET", "PUT", "HEAD", "DELETE"}) {
    if (upper == known) return upper;
  }
  return Unexpected(CliError::validation("unsupported presign method '" + std::string(method) +
                                         "': expected GET, PUT, HEAD, or DELETE"));
}

}  // namespace zib::jovzib::handler
