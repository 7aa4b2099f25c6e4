#pragma once

// The local files of an object download: the base and part files of a
// ranged download (named so a later run can resume), their joining and
// removal, whether an existing local file stays, and the local folder that
// stands for a remote directory marker.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "agent/global_args.hpp"
#include "handler_common/progress.hpp"
#include "handler_common/range_parts.hpp"
#include "handler_common/transfer_settings.hpp"
#include "zib/src/handler/targets/header_lookup.hpp"
#include "zib/src/handler/output/output.hpp"
#include "zib/src/handler/targets/targets.hpp"
#include "zib/src/handler/targets/transfer_request.hpp"

namespace zib::jovzib::handler {

// "{base file name}.range-{n}" beside the base.
std::filesystem::path ranged_download_part_path(const std::filesystem::path& base,
                                                std::uint32_t number);

// True when the existing local file stays (no-clobber, or newer with a
// local file at or after the object's Last-Modified).
HandlerResult<bool> local_file_is_current(const std::filesystem::path& destination,
                                          const platform::HttpHeaders* head_headers,
                                          handler_common::OverwriteStrategy strategy);

// Whether a "zib://" source names a directory marker (its key ends in "/").
HandlerResult<bool> parse_remote_uri_opt(std::string_view source);

struct DownloadContext {
  handler_common::ProgressHandle bar;
  bool bar_counts_bytes = false;
  bool in_batch = false;
  std::optional<std::string> report_path;
  bool report_failures_only = false;
  // The folder a batch writes into: the marker's folder is made below it
  // through real folders only.
  std::optional<std::filesystem::path> within;
};

// The "jov-zib cp mkdir" envelope of a marker's local folder.
agent::Envelope local_directory_envelope(std::string_view source, const std::filesystem::path& destination);

// Creates the local folder of a directory marker and records it. No
// request is sent.
HandlerResult<TransferOutcome> make_local_directory(
    const agent::GlobalArgs& args, std::string_view source,
    const std::filesystem::path& destination, const DownloadContext& context,
    const OutputTarget& target);

}  // namespace zib::jovzib::handler
