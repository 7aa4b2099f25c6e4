#pragma once
// Moves: the server-side copy of one drive file, the transfer step of a
// single-file `mv` (copy inside an instance, download, or upload, each
// verified), the removal of a moved source (a drive file only while it is
// still the version that was moved, through If-Match; a local file only
// while its name leads to the file that was sent), and the recursive
// move that transfers a tree file by file and deletes each source only
// after its transfer succeeded.
#include <optional>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "handler_common/transfer_settings.hpp"
#include "kelmor/src/domain/client/kelmor_client.hpp"
#include "kelmor/src/handler/batch/batch_report.hpp"
#include "kelmor/src/handler/high_level/directory_plan.hpp"
#include "kelmor/src/handler/high_level/transfer_checkpoints.hpp"
#include "platform/fs/file_identity.hpp"

namespace zib::kelmor::handler {

struct RemoteCopyRequest {
  std::string instance;
  std::string space;
  std::string path;
  std::string destination_space;
  std::string destination_path;
  std::string if_match;  // the source's entity tag as listed
};

struct RemoteCopyResult {
  std::string copy_to_file_path;
  std::string status;
  std::string request_id;
};

// The service-side copy. With `require_confirmed` (moves) the answer must
// name the requested path and a completed status ("copy of '{}' was not
// confirmed: ..."), since the source is deleted afterwards.
HighLevelResult<RemoteCopyResult> copy_remote_file(const domain::KelmorClient& client,
                                                   const RemoteCopyRequest& request, bool require_confirmed);

// What a single-file move transferred, and what its source deletion needs.
struct RemoteMoveResult {
  nlohmann::json result;                  // "operation", "destination", ...
  std::optional<std::string> source_etag;  // a drive source's entity tag
  // A local source: the file the upload read.
  std::optional<platform::FileIdentity> sent_file;
};

HighLevelResult<RemoteMoveResult> kelmor_remote_move(const domain::KelmorClient& client, const std::string& source,
                                                     const std::string& destination,
                                                     const handler_common::TransferSettings& settings);

// Deletes a moved drive file, with If-Match when its tag is known.
HighLevelResult<void> delete_moved_source(const domain::KelmorClient& client, const std::string& source,
                                          const std::optional<std::string>& etag);

// Deletes a moved local file lying below the moved folder `root` through its
// folder, reached from the root through real folders only: a folder swapped
// for a link since the copy cannot lead the removal out of the tree. The
// name goes only while it leads to `sent`, the file the upload read;
// another file in its place, or a source no upload sent, stays ("remove
// {path}: it is no longer the file that was sent").
HighLevelResult<void> delete_moved_local_source(const std::filesystem::path& root, const std::string& source,
                                                std::optional<platform::FileIdentity> sent);

// Deletes the source of a single-file move once its transfer succeeded: a
// drive file only while it is the version that was moved, a local file
// through its folder only while its name leads to the file that was sent.
HighLevelResult<void> delete_single_moved_source(const domain::KelmorClient& client, const std::string& source,
                                                 const RemoteMoveResult& moved);

// Removes the source root of a tree move once its moved files are gone: a
// drive folder with one folder delete (a space root folder by folder), but
// never while it still holds a file (one that arrived meanwhile: a
// conflict); of a local tree every folder left empty, so links and anything
// else that was not moved stay where they are. The folders of a space root
// that fail to go are told on `warnings` when set.
HighLevelResult<void> delete_move_source_root(const domain::KelmorClient& client, const std::string& source,
                                              std::ostream* warnings);

// `mv --recursive --no-manifest`: every file moved and its source deleted
// after success, each item two report rows ("upload", "download" or
// "remote-copy", then "delete-source"); the source root goes only when
// nothing failed and no filter was given (a "delete-source-root" row).
// The bar of `transfer.display` counts two steps per item.
HighLevelResult<BatchReport> kelmor_recursive_move(const domain::KelmorClient& client,
                                                   const DirectoryTransfer& transfer);

}  // namespace zib::kelmor::handler
