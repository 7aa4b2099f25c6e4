/*
 * Finds a folder that can really take a report, and builds the report's name. resolve_report_dir
 * expands the configured folder and hands it to probe_writable_dir, which proves it by making and
 * deleting a file there. A refusal for lack of permission, or a home path without a home, leads to
 * private_fallback_reports_dir, and its folder must pass the same probe. Failures travel up as
 * IoError values and become a CliError only in resolve_report_dir. The two naming functions at the
 * end touch no files.
 */
#include "handler_common/report_paths.hpp"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "handler_common/home_path.hpp"
#include "platform/crypto/random.hpp"
#include "platform/encoding/hex.hpp"
#include "platform/env/environment.hpp"
#include "platform/fs/directory.hpp"
#include "platform/fs/unique_fd.hpp"

namespace zib::handler_common {

namespace {

using platform::IoError;
using platform::Unexpected;

// O_EXCL makes the open fail with EEXIST when the name is taken, even by a dangling link, so the
// unlink calls below only meet a file made here.
platform::Expected<void, IoError> create_probe(const std::filesystem::path& path) {
  platform::UniqueFd fd(
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd.valid()) return Unexpected(platform::io_error_from_errno(errno, "create " + path.string()));
  // Closed by hand because a destructor could not pass a close error on to the caller.
  if (const int error = fd.close_now(); error != 0) {
    ::unlink(path.c_str());
    return Unexpected(platform::io_error_from_errno(error, "close " + path.string()));
  }
  ::unlink(path.c_str());
  return {};
}

// A folder of ours that no one else can enter, made when missing.
platform::Expected<void, IoError> ensure_private_dir(const std::filesystem::path& dir) {
  // An existing entry is no error yet, since the checks below judge whatever is there. mkdir makes
  // one level only, so the parent must exist.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    return Unexpected(platform::io_error_from_errno(errno, "create " + dir.string()));
  }
  struct stat info {};
  // lstat looks at a link itself, so a link to a folder fails the S_ISDIR test instead of being
  // judged by its target.
  if (::lstat(dir.c_str(), &info) != 0) {
    return Unexpected(platform::io_error_from_errno(errno, "stat " + dir.string()));
  }
  // The mask 0077 picks all group and other bits: mode 0750 leaves 0050 and is refused, mode 0700
  // leaves 0.
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 0077) != 0) {
    return Unexpected(IoError{platform::IoErrorKind::PermissionDenied,
                              "refusing reports folder " + dir.string() +
                                  ": not a private folder owned by this user"});
  }
  return {};
}

// False only for a "~" path while HOME is unset or empty.
bool home_is_known(const std::filesystem::path& dir) {
  const std::string& text = dir.native();
  if (text != "~" && !text.starts_with("~/")) return true;
  const std::optional<std::string> home = platform::env::get_bytes("HOME");
  return home && !home->empty();
}

}  // namespace

platform::Expected<void, IoError> probe_writable_dir(const std::filesystem::path& dir,
                                                     std::string_view probe_prefix) {
  if (auto made = platform::ensure_directory(dir, 0755); !made) return made;
  const std::string name = std::string(probe_prefix) + std::to_string(::getpid());
  auto probe = create_probe(dir / name);
  // Only a taken name is worth a second try; another failure would meet any other name in this
  // folder too.
  if (probe || probe.error().kind != platform::IoErrorKind::AlreadyExists) return probe;
  return create_probe(dir / (name + "-" + platform::hex_encode(platform::random_bytes(8))));
}

platform::Expected<std::filesystem::path, IoError> private_fallback_reports_dir() {
  const std::optional<std::string> tmpdir = platform::env::get_bytes("TMPDIR");
  // A relative TMPDIR is passed over, as its meaning would change with the working directory.
  const std::filesystem::path base =
      tmpdir && !tmpdir->empty() && tmpdir->front() == '/' ? std::filesystem::path(*tmpdir)
                                                           : std::filesystem::path("/tmp");
  // The effective user id keeps users of a shared /tmp apart and is the same id that
  // ensure_private_dir compares the owner with.
  const std::filesystem::path own = base / ("jov-storage-uni-cli-" + std::to_string(::geteuid()));
  if (auto ok = ensure_private_dir(own); !ok) return Unexpected(std::move(ok).error());
  const std::filesystem::path reports = own / "reports";
  if (auto ok = ensure_private_dir(reports); !ok) return Unexpected(std::move(ok).error());
  return reports;
}

platform::Expected<std::filesystem::path, agent::CliError> resolve_report_dir(
    const std::filesystem::path& dir, std::string_view probe_prefix) {
  // Without a home, "~/..." names no folder of this user: a literal "~"
  // folder in the working directory would be the wrong place (and the next
  // upload of "." would send the reports along).
  if (home_is_known(dir)) {
    const std::filesystem::path expanded = expand_home_path(dir);
    auto probe = probe_writable_dir(expanded, probe_prefix);
    if (probe) return expanded;
    // Other failures, such as a full disk, are reported rather than hidden by quietly writing
    // somewhere else.
    if (probe.error().kind != platform::IoErrorKind::PermissionDenied) {
      return Unexpected(agent::CliError::io(std::move(probe).error()));
    }
  }
  auto fallback = private_fallback_reports_dir();
  if (!fallback) return Unexpected(agent::CliError::io(std::move(fallback).error()));
  if (auto second = probe_writable_dir(*fallback, probe_prefix); !second) {
    return Unexpected(agent::CliError::io(std::move(second).error()));
  }
  return *fallback;
}

std::string report_label_slug(std::string_view label, std::string_view set_word) {
  const std::string needle = std::string(set_word) + " ";
  std::string text(label);
  // The search resumes where text was cut out, so repeats in a row go too: "x x up load" with the
  // word "x" becomes "x up load", then "up load", and ends as "up-load". The needle holds at least
  // its blank, so each round shortens the text and the loop ends.
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at)) {
    text.erase(at, needle.size());
  }
  for (char& c : text) {
    if (c == ' ') c = '-';
  }
  return text;
}

std::string report_file_name(std::string_view slug, std::string_view kind, std::int64_t pid,
                             std::int64_t millis) {
  std::string name(slug);
  // An empty kind adds no dash of its own. With "sync", "failed", 42 and 1000 the name is
  // "sync-failed-42-1000.csv".
  if (!kind.empty()) name += "-" + std::string(kind);
  return name + "-" + std::to_string(pid) + "-" + std::to_string(millis) + ".csv";
}

}  // namespace zib::handler_common
