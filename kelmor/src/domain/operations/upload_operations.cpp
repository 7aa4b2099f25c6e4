#include "kelmor/src/domain/operations/upload_operations.hpp"

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <optional>

#include "kelmor/src/domain/operations/resource_paths.hpp"
#include "platform/io/io_error.hpp"

namespace zib::kelmor::domain {
namespace {

constexpr const char* kOctetStream = "application/octet-stream";

KelmorClientError length_mismatch(std::uint64_t expected, std::uint64_t actual) {
  return KelmorClientError::client("body length mismatch: expected " + std::to_string(expected) + " bytes, got " +
                                   std::to_string(actual) + " bytes");
}

template <typename Output, typename Input>
void fill_path_fields(Output& output, const Input& input) {
  if (output.instance_id.empty()) output.instance_id = input.instance_id;
  if (output.space_id.empty()) output.space_id = input.space_id;
  if (output.file_path.empty()) output.file_path = input.file_path;
}

template <typename T>
OperationResult<T> send_upload(const KelmorClient& client, const KelmorRequest& request) {
  JsonResponseStep<T> step;
  if (auto sent = send_with_oauth_refresh(client, request, step); !sent) return platform::Unexpected(sent.error());
  return step.take_result();
}

// A JSON call on a file of a multipart upload, its answer's empty path
// fields filled from the request.
template <typename Output, typename Input>
OperationResult<Output> send_multipart_call(const KelmorClient& client, const Input& input, const char* suffix) {
  auto output = send_json_request<Output>(
      client, JsonCall{"POST", file_path_of(input.instance_id, input.space_id, input.file_path) + suffix,
                       std::nullopt, write_json_body(input), {}});
  if (output) fill_path_fields(*output, input);
  return output;
}

// Sets the request's body, content length and timeouts for an upload of
// `body`, checked against the expected length (the caller's, else the size
// of the bytes or file): "body length mismatch: expected {} bytes, got {}
// bytes" before anything is sent.
platform::Expected<std::uint64_t, KelmorClientError> attach_upload_body(KelmorRequest& request,
                                                                        const KelmorRequestBody& body,
                                                                        std::optional<std::uint64_t> expected) {
  request.bounded_total_time = false;
  if (const auto* bytes = std::get_if<std::string>(&body.content)) {
    if (expected && *expected != bytes->size()) return platform::Unexpected(length_mismatch(*expected, bytes->size()));
    request.body = *bytes;
    request.content_length = bytes->size();
    return static_cast<std::uint64_t>(bytes->size());
  }
  const auto& path = std::get<std::filesystem::path>(body.content);
  const std::optional<std::uint64_t> size = body.length();
  if (!size) {
    std::ifstream probe(path, std::ios::binary);
    const int error_number = probe ? EIO : errno;
    return platform::Unexpected(
        KelmorClientError::body_io(platform::io_error_from_errno(error_number, "open " + path.string())));
  }
  const std::uint64_t length = expected.value_or(*size);
  if (length != *size) return platform::Unexpected(length_mismatch(length, *size));
  request.file_body = FileBodySource{path, 0, length, false, body.digest};
  request.content_length = length;
  return length;
}

}  // namespace

OperationResult<PutFileOutput> put_file(const KelmorClient& client, const PutFileInput& input) {
  KelmorRequest request;
  request.method = "POST";
  request.path = file_path_of(input.instance_id, input.space_id, input.file_path);
  auto length = attach_upload_body(request, input.body, input.content_length);
  if (!length) return platform::Unexpected(length.error());
  request.bandwidth = input.limiter.get();
  if (input.auto_index) request.query = QueryPairs{{"autoIndex", *input.auto_index ? "true" : "false"}};
  if (input.meta) {
    for (const auto& [key, value] : *input.meta) {
      if (auto applied = apply_user_metadata_headers(request.headers, key, value); !applied) {
        return platform::Unexpected(applied.error());
      }
    }
  }
  request.content_type = input.content_type.value_or(kOctetStream);
  auto output = send_upload<PutFileOutput>(client, request);
  if (!output) return output;
  fill_path_fields(*output, input);
  if (auto version = output->response.headers.get("x-fep-version-id")) output->version_id = std::move(*version);
  return output;
}

OperationResult<UploadPartOutput> upload_part(const KelmorClient& client, const UploadPartInput& input) {
  KelmorRequest request;
  request.method = "PUT";
  request.path = file_path_of(input.instance_id, input.space_id, input.file_path) + ":uploadPart";
  request.query = QueryPairs{{"uploadId", input.upload_id}, {"partNumber", std::to_string(input.part_number)}};
  request.content_type = kOctetStream;
  request.bounded_total_time = false;
  std::uint64_t length = 0;
  if (const auto* bytes = std::get_if<std::string>(&input.body)) {
    request.body = *bytes;
    length = bytes->size();
  } else {
    const FileBodySource& source = std::get<FileBodySource>(input.body);
    std::error_code ec;
    const std::uint64_t size = std::filesystem::file_size(source.path, ec);
    if (ec) {
      return platform::Unexpected(KelmorClientError::body_io(
          platform::io_error_from_errno(ec.value(), "read " + source.path.string())));
    }
    if (size < source.offset + source.length) {
      return platform::Unexpected(length_mismatch(source.length, size > source.offset ? size - source.offset : 0));
    }
    request.file_body = source;
    length = source.length;
  }
  request.content_length = length;
  request.bandwidth = input.limiter.get();
  return send_upload<UploadPartOutput>(client, request);
}

OperationResult<InitiateMultipartUploadOutput> initiate_multipart_upload(const KelmorClient& client,
                                                                         const InitiateMultipartUploadInput& input) {
  return send_multipart_call<InitiateMultipartUploadOutput>(client, input, ":initiateMultipart");
}

OperationResult<CompleteMultipartUploadOutput> complete_multipart_upload(const KelmorClient& client,
                                                                         const CompleteMultipartUploadInput& input) {
  return send_multipart_call<CompleteMultipartUploadOutput>(client, input, ":completeMultipart");
}

OperationResult<KelmorResponseMeta> abort_multipart_upload(const KelmorClient& client,
                                                           const AbortMultipartUploadInput& input) {
  KelmorRequest request;
  request.method = "DELETE";
  request.path = file_path_of(input.instance_id, input.space_id, input.file_path) + ":abortMultipart";
  request.query = QueryPairs{{"uploadId", input.upload_id}};
  // An interrupted upload is aborted after Ctrl-C stopped its parts.
  request.outlives_shutdown = true;
  return send_expect_empty(client, request);
}

}  // namespace zib::kelmor::domain
