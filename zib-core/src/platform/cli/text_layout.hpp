#pragma once

// Small text helpers of the help layout: widths, indentation and the final
// clean-up of trailing blanks.

#include <cstddef>
#include <string>
#include <string_view>

namespace zib::platform::cli {

// The number of Unicode scalars (one column each; help texts are English).
std::size_t text_width(std::string_view text);

// Every line but the first gets `indent` blanks in front; empty lines stay
// empty.
std::string indent_following_lines(std::string_view text, std::size_t indent);

// Every non-empty line gets `indent` blanks in front.
std::string indent_all_lines(std::string_view text, std::size_t indent);

// The text without blanks at the end of any line, ending with exactly one
// line feed.
std::string finish_text(std::string_view text);

// A value as shown in lists: quoted when it holds white space.
std::string quote_if_spaced(std::string_view value);

}  // namespace zib::platform::cli
