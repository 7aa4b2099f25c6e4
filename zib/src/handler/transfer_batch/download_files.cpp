/*
 * Settles the local side of a download: how part files are named, whether an existing file stays,
 * and how a remote directory marker becomes a folder. For a marker, make_local_directory makes the
 * folder first, then advances the bar, prints the envelope and writes the report row, each of the
 * last two only when the context asks for it. A step that fails returns its error, and the later
 * steps do not run.
 */
#include "zib/src/handler/transfer_batch/download_files.hpp"

#include <fstream>
#include <system_error>

#include "handler_common/home_path.hpp"
#include "platform/fs/contained_directory.hpp"
#include "platform/io/io_error.hpp"
#include "platform/text/whitespace.hpp"
#include "platform/time/parse.hpp"
#include "zib/src/handler/batch/batch_report.hpp"
#include "zib/src/handler/local/local_files.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"

namespace zib::jovzib::handler {

namespace {

namespace fs = std::filesystem;
using agent::CliError;
using platform::Unexpected;

// Tries the HTTP date form first and RFC 3339 second. Missing headers, a missing field and an
// unreadable date all give nullopt, which local_file_is_current takes as a reason to download.
std::optional<std::chrono::system_clock::time_point> last_modified_instant(const platform::HttpHeaders* headers) {
  if (headers == nullptr) return std::nullopt;
  const auto text = header_value(*headers, {"last-modified"});
  if (!text) return std::nullopt;
  const std::string_view trimmed = platform::trim_unicode_whitespace(*text);
  if (auto http = platform::parse_http_date(trimmed)) return *http;
  if (auto rfc3339 = platform::parse_rfc3339(trimmed)) return *rfc3339;
  return std::nullopt;
}

// The folder of a directory marker: an existing folder is accepted. Within
// a batch's folder it is reached through real folders only.
HandlerResult<void> make_marker_folder(const fs::path& destination, const std::optional<fs::path>& within) {
  std::error_code ec;
  // Within a batch, symlink_status looks at the link itself, not at what it points to. Links pass
  // the conflict test below and are left to ensure_directory_beneath.
  const auto status = within ? fs::symlink_status(destination, ec) : fs::status(destination, ec);
  if (!ec && fs::exists(status) && !fs::is_directory(status) && !fs::is_symlink(status)) {
    return Unexpected(CliError::conflict("local destination '" + handler_common::path_to_text(destination) +
                                         "' exists and is not a directory"));
  }
  if (within) {
    auto folder = platform::ensure_directory_beneath(*within, destination);
    if (!folder) return Unexpected(CliError::io(std::move(folder).error()));
    return {};
  }
  // A status that could not be read is handled like a missing folder, so that create_directories
  // reports the actual error.
  if (ec || !fs::exists(status)) {
    fs::create_directories(destination, ec);
    if (ec) return Unexpected(CliError::io_errno(ec.value(), "create directory " + destination.string()));
  }
  return {};
}

}  // namespace

fs::path ranged_download_part_path(const fs::path& base, std::uint32_t number) {
  // The shared part name, with this download's own word for a part.
  const std::string suffix = ".part-" + std::to_string(number);
  // For number 3 the shared name ends in ".part-3"; cutting those 7 characters and adding
  // ".range-3" gives the new name. This relies on range_part_path ending in exactly that suffix,
  // so the two must change together.
  std::string name = handler_common::range_part_path(base, number).filename().string();
  name.resize(name.size() - suffix.size());
  return base.parent_path() / (name + ".range-" + std::to_string(number));
}

HandlerResult<bool> local_file_is_current(const fs::path& destination, const platform::HttpHeaders* head_headers,
                                          handler_common::OverwriteStrategy strategy) {
  // Overwriting anyway: no need to look at the file.
  if (strategy == handler_common::OverwriteStrategy::Force) return false;
  std::error_code ec;
  const auto existing = fs::status(destination, ec);
  // A file that is missing or cannot be examined does not count as current, under any strategy.
  if (ec || !fs::exists(existing)) return false;
  if (strategy == handler_common::OverwriteStrategy::NoClobber) return true;
  const auto remote = last_modified_instant(head_headers);
  if (!remote) return false;
  const auto local = fs::last_write_time(destination, ec);
  if (ec) return Unexpected(CliError::io_errno(ec.value(), "read modification time of " + destination.string()));
  // Brings the file's time onto the clock of the remote instant, so the two can be compared. Equal
  // times keep the file: with a remote time of 12:00:00, a local 12:00:00 gives true and 11:59:59
  // gives false.
  const auto local_utc = file_time_to_utc(local);
  return local_utc >= *remote;
}

// Text that is not remote gives false, not an error; only a remote URI that fails to parse does
// that.
HandlerResult<bool> parse_remote_uri_opt(std::string_view source) {
  if (!is_remote_text(source)) return false;
  auto uri = parse_zib_uri(source, false);
  if (!uri) return Unexpected(std::move(uri).error());
  return uri->key->ends_with('/');
}

agent::Envelope local_directory_envelope(std::string_view source, const fs::path& destination) {
  nlohmann::json record = {{"source", source},
                           {"destination", handler_common::path_to_text(destination)},
                           {"local_action", "mkdir"},
                           {"bytes_written", 0}};
  return agent::Envelope::success(registry_command("cp mkdir"), std::move(record));
}

HandlerResult<TransferOutcome> make_local_directory(const agent::GlobalArgs& args,
                                                    std::string_view source,
                                                    const fs::path& destination,
                                                    const DownloadContext& context,
                                                    const OutputTarget& target) {
  if (auto made = make_marker_folder(destination, context.within); !made) return Unexpected(std::move(made).error());
  // A bar that counts bytes stays put, since a marker writes none.
  if (context.bar && !context.bar_counts_bytes) handler_common::progress_inc(context.bar, 1);
  const std::string destination_text = handler_common::path_to_text(destination);
  const auto envelope = local_directory_envelope(source, destination);
  if (!context.in_batch || args.verbose) {
    if (auto printed = output_result(args, envelope, target); !printed) {
      return Unexpected(std::move(printed).error());
    }
  }
  if (context.report_path && !context.report_failures_only) {
    if (auto row = write_success_report_row(context.report_path, "download", source,
                                            destination_text, "succeeded");
        !row) {
      return Unexpected(std::move(row).error());
    }
  }
  return outcome_from_envelope(envelope);
}

}  // namespace zib::jovzib::handler
