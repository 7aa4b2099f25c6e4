#pragma once

// Command lines in the public form users should type: the leading program
// name replaced by the drive set's example prefix, which the entry picks to
// fit the way the program was started and hands down in the run context.

#include <string>
#include <string_view>

namespace zib::kelmor::handler {

// The drive set's program name, the prefix of a program started as it.
inline constexpr std::string_view kDefaultKelmorExamplePrefix = "jov-kelmor-cli";

// A text that starts with "jov-kelmor ", "jov-kelmor-cli " or
// "jov-storage-uni-cli jov-kelmor " (tried in that order, exact) becomes
// `prefix` (used as given; an empty prefix stays empty), a blank and the
// rest; any other text comes back unchanged.
std::string public_kelmor_command(std::string_view command, std::string_view prefix);

// A catalog example with every program name replaced by the prefix: after a
// pipe (" | jov-kelmor "), each "jov-kelmor-cli " and each
// "jov-storage-uni-cli jov-kelmor ", then the leading name as
// public_kelmor_command does.
std::string rewrite_kelmor_example(std::string_view example, std::string_view prefix);

}  // namespace zib::kelmor::handler
