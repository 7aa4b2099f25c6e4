#include "agent/table.hpp"

#include <algorithm>
#include <utility>
#include <string_view>

#include "platform/text/display_width.hpp"
#include "agent/table_cells.hpp"
#include "agent/table_fit.hpp"
#include "platform/text/join.hpp"
#include "platform/text/visible_controls.hpp"
#include "platform/unicode/utf8.hpp"

namespace zib::agent {

namespace {

using Row = std::vector<std::string>;

Row visible_row(const Row& row) {
  Row shown;
  shown.reserve(row.size());
  for (const auto& cell : row) shown.push_back(platform::visible_controls(cell));
  return shown;
}

std::vector<std::string_view> split_lines(std::string_view cell) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (true) {
    const auto end = cell.find('\n', start);
    if (end == std::string_view::npos) {
      lines.push_back(cell.substr(start));
      return lines;
    }
    lines.push_back(cell.substr(start, end - start));
    start = end + 1;
  }
}

std::size_t cell_width(std::string_view cell) {
  std::size_t width = 0;
  for (const auto line : split_lines(cell)) width = std::max(width, platform::display_width(line));
  return width;
}

std::vector<std::size_t> column_widths(const Row& headers, const std::vector<Row>& rows,
                                       std::size_t columns) {
  std::vector<std::size_t> widths(columns, 0);
  const auto widen = [&](const Row& row) {
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], cell_width(row[i]));
  };
  widen(headers);
  for (const auto& row : rows) widen(row);
  return widths;
}

// "+-----+------+" or, with other characters, "|-----+------|".
std::string rule(const std::vector<std::size_t>& widths, char edge, char fill) {
  std::string line(1, edge);
  for (std::size_t i = 0; i < widths.size(); ++i) {
    if (i > 0) line += '+';
    line.append(widths[i] + 2, fill);
  }
  line += edge;
  return line;
}

// "+============+": "=" across the whole width between the corners.
std::string header_rule(const std::vector<std::size_t>& widths) {
  std::size_t inner = widths.size() - 1;
  for (const auto width : widths) inner += width + 2;
  return "+" + std::string(inner, '=') + "+";
}

void append_row(std::vector<std::string>& out, const Row& row,
                const std::vector<std::size_t>& widths) {
  std::vector<std::vector<std::string_view>> cells(widths.size());
  std::size_t height = 1;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    cells[i] = i < row.size() ? split_lines(row[i]) : std::vector<std::string_view>{""};
    height = std::max(height, cells[i].size());
  }
  for (std::size_t l = 0; l < height; ++l) {
    std::string line = "|";
    for (std::size_t i = 0; i < widths.size(); ++i) {
      const std::string_view text = l < cells[i].size() ? cells[i][l] : std::string_view();
      line += ' ';
      line += text;
      line.append(widths[i] - platform::display_width(text), ' ');
      line += " |";
    }
    out.push_back(std::move(line));
  }
}

// The longest leading run of whole characters of `line` no wider than
// `width`.
std::string_view leading_columns(std::string_view line, std::size_t width) {
  std::size_t used = 0;
  std::size_t offset = 0;
  while (offset < line.size()) {
    std::size_t next = offset;
    if (!platform::decode_utf8_scalar(line, next)) next = offset + 1;
    const std::size_t piece = platform::display_width(line.substr(offset, next - offset));
    if (used + piece > width) break;
    used += piece;
    offset = next;
  }
  return line.substr(0, offset);
}

// Each line of the cell no wider than `width`: a longer line keeps its
// start and ends with "…".
std::string cut_cell(const std::string& cell, std::size_t width) {
  if (cell_width(cell) <= width) return cell;
  std::string cut;
  bool first = true;
  for (const auto line : split_lines(cell)) {
    if (!first) cut += '\n';
    first = false;
    if (platform::display_width(line) <= width) {
      cut += line;
    } else if (width > 0) {
      cut += leading_columns(line, width - 1);
      cut += kEllipsis;
    }
  }
  return cut;
}

Row cut_row(const Row& row, const std::vector<std::size_t>& widths) {
  Row cut;
  cut.reserve(row.size());
  for (std::size_t i = 0; i < row.size(); ++i) cut.push_back(cut_cell(row[i], widths[i]));
  return cut;
}

std::string draw_table(const Row& headers, const std::vector<Row>& rows,
                       const std::vector<std::size_t>& widths) {
  std::vector<std::string> lines;
  lines.push_back(rule(widths, '+', '-'));
  if (!headers.empty()) {
    append_row(lines, headers, widths);
    if (!rows.empty()) lines.push_back(header_rule(widths));
  }
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (r > 0) lines.push_back(rule(widths, '|', '-'));
    append_row(lines, rows[r], widths);
  }
  lines.push_back(rule(widths, '+', '-'));
  return platform::join(lines, "\n");
}

std::size_t column_count(const Row& headers, const std::vector<Row>& rows) {
  std::size_t columns = headers.size();
  for (const auto& row : rows) columns = std::max(columns, row.size());
  return columns;
}

// The model's rows as a drawn table shows them: short forms in place of
// long lists, control characters as escapes.
std::vector<Row> shown_rows(const TableModel& model) {
  std::vector<Row> rows;
  rows.reserve(model.rows.size());
  for (std::size_t r = 0; r < model.rows.size(); ++r) {
    Row row = model.rows[r];
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (const auto short_text = model.short_cells.find({r, c}); short_text != model.short_cells.end()) {
        row[c] = short_text->second;
      }
    }
    rows.push_back(visible_row(row));
  }
  return rows;
}

}  // namespace

std::string render_table(const std::vector<std::string>& raw_headers,
                         const std::vector<Row>& raw_rows) {
  const Row headers = visible_row(raw_headers);
  std::vector<Row> rows;
  rows.reserve(raw_rows.size());
  for (const auto& row : raw_rows) rows.push_back(visible_row(row));
  const std::size_t columns = column_count(headers, rows);
  if (columns == 0) return {};
  return draw_table(headers, rows, column_widths(headers, rows, columns));
}

std::string render_result_table(const TableModel& model, std::optional<std::size_t> max_width) {
  Row headers = visible_row(model.headers);
  std::vector<Row> rows = shown_rows(model);
  const std::size_t columns = column_count(headers, rows);
  if (columns == 0) return {};
  auto widths = column_widths(headers, rows, columns);
  if (max_width && drawn_table_width(widths) > *max_width) {
    widths = fit_column_widths(std::move(widths), *max_width, model.identifying_column);
    headers = cut_row(headers, widths);
    for (auto& row : rows) row = cut_row(row, widths);
  }
  return draw_table(headers, rows, widths);
}

}  // namespace zib::agent
