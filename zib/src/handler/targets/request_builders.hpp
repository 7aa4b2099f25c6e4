#pragma once

// The queries, headers and bodies of the transfer requests that differ
// between the object-storage and the compatibility set: server-side copy, single
// PUT, upload parts, part copies, completion, recursive rename, presign.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "zib/src/domain/multipart/checkpoint.hpp"
#include "zib/src/handler/targets/targets.hpp"
#include "zib/src/handler/targets/transfer_request.hpp"

namespace zib::jovzib::handler {

struct MethodAndQuery {
  std::string method;
  QueryMap query;
  bool operator==(const MethodAndQuery&) const = default;
};

// Public: PUT without query; internal: POST ?copyobject.
MethodAndQuery copy_object_query(agent::CommandSetKind command_set);
// The upload options' headers, "content-length", and "if-none-match: *"
// with no-clobber.
platform::HttpHeaders build_put_object_headers(const UploadOptions& options, std::uint64_t size, bool no_clobber);
platform::HttpHeaders part_content_length_headers(std::uint64_t size);
std::string_view upload_id_query_key(agent::CommandSetKind command_set);
// The upload-part query; the compatibility set adds startOffset and partSize.
QueryMap build_upload_part_copy_query(std::string_view upload_id, std::uint32_t part_number,
                                      std::uint64_t start_offset, std::uint64_t part_size,
                                      agent::CommandSetKind command_set);

struct CompleteMultipartRequest {
  QueryMap query;
  platform::HttpHeaders headers;
  std::string body;
};
// Public: a JSON {"Parts":[{"ETag","PartNumber"}...]}; internal: plain
// "{n}:{etag}" entries joined by ",". At least one part.
HandlerResult<CompleteMultipartRequest> build_complete_multipart_request(
    std::string_view upload_id, const std::vector<domain::CompletedPart>& parts,
    agent::CommandSetKind command_set);

platform::HttpHeaders recursive_mkdir_headers();
// GET, PUT, HEAD or DELETE in any ASCII case.
HandlerResult<std::string> parse_presign_method(std::string_view method);

}  // namespace zib::jovzib::handler
