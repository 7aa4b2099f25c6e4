#pragma once

// How a drawn table gives way to a terminal narrower than itself: which
// columns narrow, by how much, and which column is kept whole the longest.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace zib::agent {

// No column of a table cut to fit narrows below this many display columns.
inline constexpr std::size_t kNarrowestCutColumn = 8;

// The column a person reads a table by: the first header (in order) that
// names what a row is (an object key, a file path, a name, a report path).
// nullopt when no header does.
std::optional<std::size_t> identifying_column(const std::vector<std::string>& headers);

// Column widths (of the cell text, without padding) that make the drawn
// table at most `max_width` wide. Widths that fit stay as they are. Else the
// other columns give way first, the widest first and none below
// kNarrowestCutColumn (or its own width when that is less); the
// `identifying` column narrows only when the others are at those least
// widths and the table still does not fit, and then no further than they.
// A table that cannot fit even so keeps those least widths.
std::vector<std::size_t> fit_column_widths(std::vector<std::size_t> widths, std::size_t max_width,
                                           std::optional<std::size_t> identifying);

// The width a table with these column widths takes: "| a | b |".
std::size_t drawn_table_width(const std::vector<std::size_t>& widths);

}  // namespace zib::agent
