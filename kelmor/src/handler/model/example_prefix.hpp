#pragma once

// Command lines in the public form users should type: the leading program
// name replaced by the example prefix, which the run function picks to fit the
// way the program was started.

#include <string>
#include <string_view>

namespace zib::kelmor::handler {

// Read on every call; the run function sets it before any command runs.
inline constexpr std::string_view kKelmorExamplePrefixVariable =
    "JOV_STORAGE_UNI_KELMOR_EXAMPLE_PREFIX";
inline constexpr std::string_view kDefaultKelmorExamplePrefix = "jov-kelmor-cli";

// The variable's value unchanged (an empty value gives an empty prefix);
// "jov-kelmor-cli" when it is unset or not valid UTF-8.
std::string kelmor_example_prefix();

// A text that starts with "jov-kelmor ", "jov-kelmor-cli " or
// "jov-storage-uni-cli jov-kelmor " (tried in that order, exact) becomes the
// prefix, a blank and the rest; any other text comes back unchanged.
std::string public_kelmor_command(std::string_view command);

// A catalog example with every program name replaced by the prefix: after a
// pipe (" | jov-kelmor "), each "jov-kelmor-cli " and each
// "jov-storage-uni-cli jov-kelmor ", then the leading name as
// public_kelmor_command does.
std::string rewrite_kelmor_example(std::string_view example);

}  // namespace zib::kelmor::handler
