/*
 * Carries out the file and folder calls that move no content. Most of them build a path, an
 * optional query and a JSON body and leave sending and parsing to the shared JSON sender. Deleting
 * a file and reading its metadata go another way, because their results are taken from the
 * answer's headers. A refused metadata read may cost a second request, made only to learn the
 * reason, before its error is built. The calls keep no state between them.
 */
#include "kelmor/src/domain/operations/file_operations.hpp"

#include "kelmor/src/domain/client/response_status.hpp"
#include "kelmor/src/domain/operations/query_builders.hpp"
#include "kelmor/src/domain/operations/resource_paths.hpp"

namespace zib::kelmor::domain {
namespace {

// Ends the message for a header value refused locally, as in "invalid copy-source-if-match header:
// failed to parse header value".
constexpr const char* kHeaderValueFault = "failed to parse header value";

// Refusals whose reason only the service's error body tells: the request,
// its credentials or its permissions. (A 404 names the file asked for.)
bool reason_is_in_the_body(std::uint16_t status) { return status == 400 || status == 401 || status == 403; }

// A HEAD answer has no body to say why it was refused: the same file is
// asked once more as a GET of its first byte, whose error body (when the
// service answers with a readable one) tells the service's code and
// message; the HEAD's status stays.
std::string explanation_of_refused_head(const KelmorClient& client, const KelmorRequest& head,
                                        std::uint16_t status) {
  // The caller passes every status through here, so this line also keeps successful answers, and
  // refusals such as 404, from costing a second request.
  if (!reason_is_in_the_body(status)) return {};
  // Works on a copy, so path and other headers stay those of the HEAD. The range is inclusive: 0-0
  // asks for one byte, which keeps the answer small should the GET be accepted after all.
  KelmorRequest first_byte = head;
  first_byte.method = "GET";
  first_byte.headers.set("range", "bytes=0-0");
  auto asked = send_raw(client, first_byte);
  // A failed send gives no explanation and does not replace the HEAD's own refusal. A status below
  // 400 means the body may be file content, which must not end up in an error message.
  if (!asked || asked->status < 400) return {};
  // Masked here with the values of this GET, because the caller goes on with those of the HEAD
  // answer only.
  return mask_sensitive_text(client, asked->body, asked->sensitive_values);
}

}  // namespace

// Limit, marker, prefix and delimiter are sent only when the input sets them; an unset one is left
// to the service.
OperationResult<ListFilesOutput> list_files(const KelmorClient& client, const ListFilesInput& input) {
  return send_json_request<ListFilesOutput>(
      client, JsonCall{"GET", space_path(input.instance_id, input.space_id) + "/files",
                       query_or_none(list_files_query(input)), std::nullopt, {}});
}

OperationResult<DeleteFileOutput> delete_file(const KelmorClient& client, const DeleteFileInput& input) {
  KelmorRequest request;
  request.method = "DELETE";
  request.path = file_path_of(input.instance_id, input.space_id, input.file_path);
  // Shares the header builder of downloads; a deletion has no range, so only If-Match can be set
  // or refused.
  auto headers = apply_range_and_if_match(std::nullopt, input.if_match);
  if (!headers) return platform::Unexpected(headers.error());
  request.headers = std::move(*headers);
  auto meta = send_expect_empty(client, request);
  if (!meta) return platform::Unexpected(meta.error());
  DeleteFileOutput output;
  // The metadata is moved first, so the lines below must read the headers from output.response and
  // no longer from meta.
  output.response = std::move(*meta);
  if (auto version = output.response.headers.get("x-fep-version-id")) output.version_id = std::move(*version);
  // An absent header, or any spelling other than "true", such as "True", gives false.
  output.delete_marker = output.response.headers.get("x-fep-delete-marker") == "true";
  return output;
}

// The URL names the source file and the body names the destination. The source condition travels
// as a header, and an unset one adds no header at all.
OperationResult<CopyFileOutput> copy_file(const KelmorClient& client, const CopyFileRequest& request) {
  platform::HttpHeaders headers;
  if (request.copy_source_if_match) {
    if (!is_valid_header_value(*request.copy_source_if_match)) {
      return platform::Unexpected(
          KelmorClientError::client(std::string("invalid copy-source-if-match header: ") + kHeaderValueFault));
    }
    headers.set("x-fep-copy-source-if-match", *request.copy_source_if_match);
  }
  // Filled by position: space and path are both strings, so swapping them would still compile and
  // send the copy to the wrong place.
  const CopyFileInput body{request.copy_to_space_id, request.copy_to_path, request.auto_rename};
  return send_json_request<CopyFileOutput>(
      client, JsonCall{"POST", file_path_of(request.instance_id, request.space_id, request.file_path) + ":copy",
                       std::nullopt, write_json_body(body), std::move(headers)});
}

// The present path goes into the URL and the new one into the body, again filled by position.
OperationResult<RenameFileOutput> rename_file(const KelmorClient& client, const RenameFileRequest& request) {
  const RenameFileInput body{request.new_file_path, request.forbid_overwrite};
  return send_json_request<RenameFileOutput>(
      client, JsonCall{"POST", file_path_of(request.instance_id, request.space_id, request.file_path) + ":rename",
                       std::nullopt, write_json_body(body), {}});
}

namespace {

// The file metadata that the headers of a HEAD answer report.
HeadFileOutput head_file_output_from_headers(const platform::HttpHeaders& headers) {
  // Uses the same header reader as downloads. The folder header checked next can only turn the
  // flag on, never clear one that the reader has set.
  HeadFileOutput output = file_meta_from_headers(headers);
  // A HEAD answer may name a folder under either header.
  output.is_folder = output.is_folder || header_string(headers, "x-fep-is-folder") == "true";
  return output;
}

}  // namespace

OperationResult<HeadFileOutput> head_file(const KelmorClient& client, const HeadFileInput& input) {
  KelmorRequest request;
  request.method = "HEAD";
  request.path = file_path_of(input.instance_id, input.space_id, input.file_path);
  auto answer = send_raw(client, request);
  if (!answer) return platform::Unexpected(answer.error());
  // Must run before the error is built, since its text takes the place of the body a HEAD lacks. A
  // 403 is asked again and keeps status 403 with the text found; a 404 is not asked again, and its
  // error gets the file's URI instead.
  const std::string explanation = explanation_of_refused_head(client, request, answer->status);
  if (auto refused = parse_fep_error_response(client, answer->status, answer->headers, explanation,
                                              answer->sensitive_values,
                                              file_uri_of(input.instance_id, input.space_id, input.file_path))) {
    return platform::Unexpected(std::move(*refused));
  }
  // Reached only once the answer was not refused, so a bad size header cannot hide a service
  // error.
  if (auto size = check_file_size_header(answer->headers); !size) return platform::Unexpected(size.error());
  HeadFileOutput output = head_file_output_from_headers(answer->headers);
  output.response = read_response_information(answer->status, answer->headers);
  return output;
}

// The new folder's path is sent in the body, as the request goes to the space's folder collection
// and not to a folder.
OperationResult<CreateFolderOutput> create_folder(const KelmorClient& client, const CreateFolderRequest& request) {
  const CreateFolderInput body{request.folder_path};
  auto output = send_json_request<CreateFolderOutput>(
      client, JsonCall{"POST", space_path(request.instance_id, request.space_id) + "/folders", std::nullopt,
                       write_json_body(body), {}});
  // Only a successful answer is completed, and identifiers that the service did send are kept.
  if (output) {
    if (output->instance_id.empty()) output->instance_id = request.instance_id;
    if (output->space_id.empty()) output->space_id = request.space_id;
  }
  return output;
}

OperationResult<RenameFolderOutput> rename_folder(const KelmorClient& client, const RenameFolderRequest& request) {
  const RenameFolderInput body{request.new_folder_path, request.forbid_overwrite};
  // Posts to the folder's own path, without the ":rename" suffix that a file rename carries.
  return send_json_request<RenameFolderOutput>(
      client, JsonCall{"POST", folder_path_of(request.instance_id, request.space_id, request.folder_path),
                       std::nullopt, write_json_body(body), {}});
}

// Unlike a file's deletion, the result is read from a JSON answer and not from headers.
OperationResult<DeleteFolderOutput> delete_folder(const KelmorClient& client, const DeleteFolderInput& input) {
  return send_json_request<DeleteFolderOutput>(
      client, JsonCall{"DELETE", folder_path_of(input.instance_id, input.space_id, input.folder_path), std::nullopt,
                       std::nullopt, {}});
}

}  // namespace zib::kelmor::domain
