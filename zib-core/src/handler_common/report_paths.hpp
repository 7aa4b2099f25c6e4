#pragma once

// Where batch reports and manifests go: a reports folder proven writable
// before any work starts, a private per-user fallback when the configured
// one is refused, and file names made of the command, the process id and
// the time. Probe files are created exclusively and never through a
// symbolic link.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"
#include "platform/io/io_error.hpp"

namespace zib::handler_common {

// Creates the folder with its missing parents, then creates and deletes the
// probe file "{probe_prefix}{pid}" in it (a leftover of that name makes the
// probe use a random suffix instead). A failure to delete is ignored.
platform::Expected<void, platform::IoError> probe_writable_dir(const std::filesystem::path& dir,
                                                              std::string_view probe_prefix);

// The fallback reports folder: "{tmp}/jov-storage-uni-cli-{uid}/reports",
// where tmp is TMPDIR or /tmp. Both folders are made with mode 0700; an
// existing one must be a real folder owned by this user that no one else
// can enter, otherwise it is refused.
platform::Expected<std::filesystem::path, platform::IoError> private_fallback_reports_dir();

// The folder after home expansion when the probe passes; on a
// permission-denied probe, or for a "~" folder while there is no home
// (HOME unset or empty), the private fallback (probed too); any other
// failure is an I/O error.
platform::Expected<std::filesystem::path, agent::CliError> resolve_report_dir(
    const std::filesystem::path& dir, std::string_view probe_prefix);

// The label with every "{set_word} " removed and blanks turned into "-":
// ("jov-kelmor sync", "jov-kelmor") gives "sync".
std::string report_label_slug(std::string_view label, std::string_view set_word);

// "{slug}-{pid}-{millis}.csv", or with a kind "{slug}-{kind}-{pid}-{millis}.csv".
std::string report_file_name(std::string_view slug, std::string_view kind, std::int64_t pid,
                             std::int64_t millis);

}  // namespace zib::handler_common
