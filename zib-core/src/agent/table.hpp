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
// width, with one space of padding on each side; cells are left-aligned,
// never wrapped, and cut only to fit a given width (below); a cell with line
// breaks spans several lines. Other control characters (C0, DEL, C1) in
// headers and cells are shown as escapes: "\t", "\r", else "\u00XX"
// ("\u001B" for ESC).

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "agent/output.hpp"
#include "agent/table_fit.hpp"

namespace zib::agent {

// The drawn table without a final line break. Rows shorter than the widest
// row are padded with empty cells; a table without any column is empty text.
std::string render_table(const std::vector<std::string>& headers,
                         const std::vector<std::vector<std::string>>& rows);

// A result's table as a person reads it. Cells that hold a long list show
// its short form (TableModel). With `max_width` (the terminal's width), a
// table that would be wider gives way as fit_column_widths says: the
// columns other than the model's identifying one narrow first, the widest
// first, down to kNarrowestCutColumn, and each line of a cell too wide for
// its column keeps its start and ends with "…"; a table with too many
// columns to fit even so is drawn at those least widths.
std::string render_result_table(const TableModel& model, std::optional<std::size_t> max_width);

}  // namespace zib::agent
