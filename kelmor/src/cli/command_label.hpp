#pragma once

// The label of a parsed drive command: "jov-kelmor", the command's word
// from the command list and the words its record adds after it (the action
// of `config`, `skill` and `auth`, the group and action of `api`), e.g.
// "jov-kelmor cp", "jov-kelmor api files list", "jov-kelmor config set".
// Options never appear in it.

#include <string>

#include "kelmor/src/cli/kelmor_cli.hpp"

namespace zib::kelmor::cli {

std::string kelmor_command_name(const KelmorCommand& command);

}  // namespace zib::kelmor::cli
