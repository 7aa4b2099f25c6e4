#pragma once

// Text tables in the full ASCII border style:
//
//   +-----+------+
//   | key | size |
//   +============+
//   | a   | 1    |
//   |-----+------|
//   | b   | 22   |
//   +-----+------+
//
// Columns are as wide as their widest cell (header included) in display
// width, with one space of padding on each side; cells are left-aligned and
// never wrapped or cut; a cell with line breaks spans several lines. Other
// control characters (C0, DEL, C1) in headers and cells are shown as escapes:
// "\t", "\r", else "\u00XX" ("\u001B" for ESC).

#include <string>
#include <vector>

namespace zib::agent {

// The drawn table without a final line break. Rows shorter than the widest
// row are padded with empty cells; a table without any column is empty text.
std::string render_table(const std::vector<std::string>& headers,
                         const std::vector<std::vector<std::string>>& rows);

}  // namespace zib::agent
