#pragma once

// Whether a settings store can be trusted: the credentials file and the
// master key are read only when no user but the one who runs the program
// (or root) can change them, and a folder that holds them and that others
// can change is pointed out. What others could write, they could replace
// with keys, endpoints or a master key of their own.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "infra/result.hpp"

namespace zib::infra {

// A file mode's permission bits as four octal digits ("0644").
std::string octal_mode(mode_t mode);

// What is wrong with the file at `path` (`what` names it: "credentials
// file", "master key"): "{what} {path}: it is owned by another user (uid N);
// run chown {user} {path}" when neither the running user nor root owns it,
// "{what} {path}: it is writable by users other than its owner (mode 0664);
// run chmod 600 {path}" when its group or others may write it, the two
// problems and the two commands each joined by " and " when both hold.
// Nothing when the file is trusted or cannot be looked at (the read reports
// that).
std::optional<std::string> untrusted_file_reason(const std::filesystem::path& path, std::string_view what);

// The permission-denied error "Refusing to read {reason}" for such a file,
// after the warning on the folder that holds it (warn_if_folder_untrusted).
VoidResult refuse_untrusted_file(const std::filesystem::path& path, std::string_view what);

// Says on standard error, once per process and folder, "warning: folder
// {folder} holds the settings stores and is writable by users other than its
// owner (mode 0777); run chmod go-w {folder}" (or, for a folder owned by
// another user, "is owned by another user (uid N); run chown {user}
// {folder}").
void warn_if_folder_untrusted(const std::filesystem::path& folder);

// Writes "warning: {text}" on standard error once per process for `key`.
void warn_once(const std::string& key, const std::string& text);

}  // namespace zib::infra
