#pragma once

// The settings that every write of a command shares: the headers of the
// new object, the overwrite strategy, and when and how a write goes as a
// resumable multipart upload.

#include <cstdint>
#include <optional>
#include <string>

#include "handler_common/companion_folders.hpp"
#include "handler_common/progress.hpp"
#include "handler_common/transfer_settings.hpp"
#include "zib/src/handler/targets/transfer_request.hpp"

namespace zib::jovzib::handler::transfer {

struct TransferItemSettings {
  // The set the requests are shaped for (query names, copy form,
  // checkpoint folder).
  agent::CommandSetKind command_set = agent::CommandSetKind::Compatibility;
  UploadOptions options;
  handler_common::OverwriteStrategy overwrite = handler_common::OverwriteStrategy::Force;
  bool checkpoint = false;
  std::uint64_t checkpoint_threshold = handler_common::kDefaultCheckpointThreshold;
  std::optional<std::string> checkpoint_dir;
  std::uint32_t multipart_concurrency = 4;
  std::string profile;
  std::optional<std::uint64_t> part_size;  // unset: the size ladder
  // The local folder a recursive batch writes into: every folder a
  // download or copy creates is checked on the real file system to stay
  // below it (no symbolic link on the way).
  std::optional<std::string> local_root;
  // The local folder a recursive batch reads from: every source file is
  // opened through its folders below it, never through a link that took
  // the place of a folder or of the file after the walk.
  std::optional<std::string> source_root;
  // The byte bar of a lone transfer, moved as its bytes go; none in a
  // batch, whose bar counts finished items.
  handler_common::ProgressHandle progress;
  // Progress is on for the command: every finished part of a multipart
  // transfer prints its "progress operation=... status=done" line.
  bool progress_lines = false;
  // The companion-file folders the downloads of a batch share (set by the
  // batch for its own run); unset, each download looks after its folder
  // alone.
  handler_common::CompanionFolders* companions = nullptr;
};

}  // namespace zib::jovzib::handler::transfer
