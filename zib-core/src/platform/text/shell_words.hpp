#pragma once

// Command lines shown to users to copy into a POSIX shell.

#include <string>
#include <string_view>
#include <vector>

namespace zib::platform {

// The word unchanged when it holds only characters a shell reads literally
// (letters, digits and @%+=:,./_-), else in single quotes with every quote
// inside written as '\''. The empty word is ''.
std::string shell_quote(std::string_view word);

// The words quoted and joined by single blanks.
std::string shell_quote_words(const std::vector<std::string>& words);

}  // namespace zib::platform
