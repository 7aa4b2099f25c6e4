#pragma once

// The calls that send file content, whole or in parts, and the multipart
// upload's start, completion and abandonment. A body that comes from a local
// file is streamed from disk by every attempt, never held in memory whole.
// With a bandwidth limiter, every chunk of a body waits for its share.

#include "kelmor/src/domain/operations/namespace_operations.hpp"
#include "kelmor/src/domain/types/file_records.hpp"

namespace zib::kelmor::domain {

// POST ".../files/{path}"; empty identifiers of the answer become the
// request's, and an "x-fep-version-id" header replaces "VersionId".
OperationResult<PutFileOutput> put_file(const KelmorClient& client, const PutFileInput& input);
// PUT ".../files/{path}:uploadPart?uploadId=..&partNumber=..".
OperationResult<UploadPartOutput> upload_part(const KelmorClient& client, const UploadPartInput& input);

// The answers' empty "InstanceID", "SpaceID" and "FilePath" become the
// request's.
OperationResult<InitiateMultipartUploadOutput> initiate_multipart_upload(const KelmorClient& client,
                                                                         const InitiateMultipartUploadInput& input);
OperationResult<CompleteMultipartUploadOutput> complete_multipart_upload(const KelmorClient& client,
                                                                         const CompleteMultipartUploadInput& input);
OperationResult<KelmorResponseMeta> abort_multipart_upload(const KelmorClient& client,
                                                           const AbortMultipartUploadInput& input);

}  // namespace zib::kelmor::domain
