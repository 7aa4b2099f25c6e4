#pragma once

// File and folder calls of the drive client that carry no file content:
// listing a folder level, metadata, copy, rename, folder creation and
// deletion.

#include "kelmor/src/domain/operations/namespace_operations.hpp"
#include "kelmor/src/domain/types/file_records.hpp"

namespace zib::kelmor::domain {

// One page; walking further pages is the caller's work.
OperationResult<ListFilesOutput> list_files(const KelmorClient& client, const ListFilesInput& input);
// "invalid if-match header: failed to parse header value" before sending.
OperationResult<DeleteFileOutput> delete_file(const KelmorClient& client, const DeleteFileInput& input);
// "invalid copy-source-if-match header: ..." before sending.
OperationResult<CopyFileOutput> copy_file(const KelmorClient& client, const CopyFileRequest& request);
OperationResult<RenameFileOutput> rename_file(const KelmorClient& client, const RenameFileRequest& request);
// A refused answer (404 for a missing file) is a service error whose code is
// the status; a HEAD answer has no error body.
OperationResult<HeadFileOutput> head_file(const KelmorClient& client, const HeadFileInput& input);

// Empty "InstanceID" and "SpaceID" in the answer become the requested ones.
OperationResult<CreateFolderOutput> create_folder(const KelmorClient& client, const CreateFolderRequest& request);
OperationResult<RenameFolderOutput> rename_folder(const KelmorClient& client, const RenameFolderRequest& request);
OperationResult<DeleteFolderOutput> delete_folder(const KelmorClient& client, const DeleteFolderInput& input);

}  // namespace zib::kelmor::domain
