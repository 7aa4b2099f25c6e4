#pragma once

// CSV fields.

#include <string>
#include <string_view>

namespace zib::agent {

// The field unchanged unless it holds a comma, a double quote, a carriage
// return or a line feed; such a field is enclosed in double quotes with every
// double quote doubled.
std::string csv_quote_field(std::string_view field);

}  // namespace zib::agent
