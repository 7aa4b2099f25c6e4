#pragma once

// What a pseudo-terminal was drawn with, as lines a test can read: the
// output split at carriage returns and line feeds, colour and erase codes
// removed, empty lines dropped.

#include <string>
#include <string_view>
#include <vector>

namespace zib::testkit {

inline std::vector<std::string> terminal_lines(std::string_view drawn) {
  std::vector<std::string> lines;
  std::string line;
  const auto close_line = [&] {
    for (auto code = line.find("\x1b["); code != std::string::npos; code = line.find("\x1b[")) {
      const auto end = line.find_first_of("mK", code);
      line.erase(code, end == std::string::npos ? std::string::npos : end - code + 1);
    }
    if (!line.empty()) lines.push_back(line);
    line.clear();
  };
  for (const char c : drawn) {
    if (c == '\r' || c == '\n') {
      close_line();
    } else {
      line += c;
    }
  }
  close_line();
  return lines;
}

// Whether a drawn bar shows some but not all of `total`: "] {done}/{total}"
// with `done` neither "0 B" nor `total`.
inline bool bar_shows_part_of(std::string_view line, std::string_view total) {
  const auto slash = line.find("/" + std::string(total));
  if (slash == std::string_view::npos) return false;
  const auto open = line.rfind("] ", slash);
  if (open == std::string_view::npos) return false;
  const std::string_view done = line.substr(open + 2, slash - open - 2);
  return done != "0 B" && done != total;
}

}  // namespace zib::testkit
