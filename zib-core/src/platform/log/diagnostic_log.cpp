#include "platform/log/diagnostic_log.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <mutex>

#include "platform/env/environment.hpp"
#include "platform/text/visible_controls.hpp"
#include "platform/text/ascii_case.hpp"

namespace zib::platform {
namespace {

struct LevelName {
  LogLevel level;
  std::string_view name;
  std::string_view colour;
};

constexpr LevelName kLevels[] = {
    {LogLevel::Error, "ERROR", "\x1b[31m"}, {LogLevel::Warn, "WARN", "\x1b[33m"},
    {LogLevel::Info, "INFO", "\x1b[32m"},   {LogLevel::Debug, "DEBUG", "\x1b[34m"},
    {LogLevel::Trace, "TRACE", "\x1b[35m"},
};

std::string trimmed_lower(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return ascii_lower(text);
}

// Error 1 … Trace 5; "off" is 0.
int rank(LogLevel level) { return static_cast<int>(level) + 1; }

// The rank a level text names; nullopt when it names none.
std::optional<int> rank_from_text(std::string_view text) {
  std::string lower = trimmed_lower(text);
  if (lower == "off") return 0;
  for (const LevelName& level : kLevels) {
    if (trimmed_lower(level.name) == lower) return rank(level.level);
  }
  return std::nullopt;
}

bool is_target_name(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-' || c == ':';
    if (!ok) return false;
  }
  return true;
}

std::string utc_timestamp() {
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()) %
                std::chrono::seconds(1);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%06lldZ",
                parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                parts.tm_min, parts.tm_sec, static_cast<long long>(micros.count()));
  return text;
}

struct InstalledLog {
  LogFilter filter;
  bool colour = true;
};

std::once_flag install_once;
InstalledLog installed;  // written once under install_once, then only read
std::mutex write_lock;

}  // namespace

LogFilter LogFilter::parse(std::string_view directives) {
  LogFilter filter;
  std::size_t start = 0;
  while (start <= directives.size()) {
    std::size_t comma = directives.find(',', start);
    std::string_view part =
        directives.substr(start, comma == std::string_view::npos ? comma : comma - start);
    start = comma == std::string_view::npos ? directives.size() + 1 : comma + 1;
    std::string text = trimmed_lower(part);
    if (text.empty()) continue;
    std::size_t equals = text.find('=');
    if (equals == std::string::npos) {
      if (std::optional<int> most = rank_from_text(text)) {
        filter.directives_.push_back({"", *most});
      } else if (is_target_name(text)) {
        filter.directives_.push_back({text, rank(LogLevel::Trace)});
      }
      continue;
    }
    std::string target = text.substr(0, equals);
    std::optional<int> most = rank_from_text(std::string_view(text).substr(equals + 1));
    if (most && is_target_name(target)) filter.directives_.push_back({target, *most});
  }
  return filter;
}

bool LogFilter::enabled(LogLevel level, std::string_view target) const {
  // The most specific directive decides: a matching target first (the last
  // one given), then the last level-only directive, else errors only.
  const Directive* chosen = nullptr;
  for (const Directive& directive : directives_) {
    if (!directive.target.empty() && target == directive.target) chosen = &directive;
  }
  if (chosen == nullptr) {
    for (const Directive& directive : directives_) {
      if (directive.target.empty()) chosen = &directive;
    }
  }
  int most_verbose = chosen != nullptr ? chosen->most_verbose : rank(LogLevel::Error);
  return rank(level) <= most_verbose;
}

std::string format_log_line(LogLevel level, std::string_view target, std::string_view message,
                            bool colour) {
  const LevelName& name = kLevels[static_cast<int>(level)];
  std::string line = utc_timestamp();
  line += ' ';
  if (colour) line += name.colour;
  line += name.name;
  if (colour) line += "\x1b[0m";
  line += ' ';
  line += target;
  line += ": ";
  // A logged value (a header an answer sent, say) may carry escape sequences
  // or line breaks of its own: shown as escapes, one event stays one plain line.
  line += visible_controls(message, LineFeeds::Escape);
  line += '\n';
  return line;
}

bool log_colour_enabled() {
  std::optional<std::string> no_color = env::get("NO_COLOR");
  return !no_color || no_color->empty();
}

void install_diagnostic_log() {
  std::call_once(install_once, [] {
    installed.filter = LogFilter::parse(env::get(kLogFilterVariable).value_or(""));
    installed.colour = log_colour_enabled();
  });
}

void log_event(LogLevel level, std::string_view target, std::string_view message) {
  install_diagnostic_log();
  if (!installed.filter.enabled(level, target)) return;
  std::string line = format_log_line(level, target, message, installed.colour);
  std::lock_guard<std::mutex> lock(write_lock);
  std::cerr << line << std::flush;
}

std::function<void(std::string_view)> http_debug_sink() {
  install_diagnostic_log();
  if (!installed.filter.enabled(LogLevel::Debug, "http")) return {};
  return [](std::string_view line) { log_event(LogLevel::Debug, "http", line); };
}

}  // namespace zib::platform
