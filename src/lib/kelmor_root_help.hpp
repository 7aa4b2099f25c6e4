#pragma once

// The drive set's English root page.

#include <string>

namespace zib::uni {

// The page for the drive set's example prefix `prefix` (the program name
// "jov-kelmor-cli" by default): the prefix first in the usage lines and in
// front of every example.
std::string kelmor_root_help_page(const std::string& prefix);

}  // namespace zib::uni
