#pragma once

// Whether a settings store can be trusted: the credentials file and the
// master key are read only when no user but the one who runs the program
// (or root) can change them, and a folder that holds them and that others
// can change is pointed out. What others could write, they could replace
// with keys, endpoints or a master key of their own.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "infra/result.hpp"

namespace zib::infra {

// A file mode's permission bits as four octal digits ("0644").
std::string octal_mode(mode_t mode);

// The permission-denied error "Refusing to read {reason}" for such a file,
// after the warning on the folder that holds it (warn_if_folder_untrusted).
VoidResult refuse_untrusted_file(const std::filesystem::path& path, std::string_view what);

// Writes "warning: {text}" on standard error once per process for `key`.
void warn_once(const std::string& key, const std::string& text);

}  // namespace zib::infra
