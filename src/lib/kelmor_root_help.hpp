#pragma once

// The drive set's English root page.

#include <string>

namespace zib::uni {

// The page for the current drive example prefix
// (JOV_STORAGE_UNI_KELMOR_EXAMPLE_PREFIX, default "jov-kelmor-cli"): the
// prefix first in the usage lines and in front of every example.
std::string kelmor_root_help_page();

}  // namespace zib::uni
