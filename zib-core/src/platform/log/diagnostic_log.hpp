#pragma once

// The diagnostic log: one line per event on standard error, filtered by the
// environment variable JOV_STORAGE_UNI_LOG. Our own code emits no events; the
// only source is the HTTP client's debug sink (http_debug_sink), so nothing
// is logged unless the filter lets "http" debug events through.
//
// Filter syntax: directives separated by commas, each a level ("debug"), a
// target and a level ("http=trace"), or a bare target ("http", every level).
// Levels: off, error, warn, info, debug, trace. Invalid directives are
// ignored. Unset: errors only.

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace zib::platform {

inline constexpr std::string_view kLogFilterVariable = "JOV_STORAGE_UNI_LOG";

enum class LogLevel { Error, Warn, Info, Debug, Trace };

class LogFilter {
 public:
  // The filter of a directive list; invalid directives are skipped.
  static LogFilter parse(std::string_view directives);

  bool enabled(LogLevel level, std::string_view target) const;

 private:
  struct Directive {
    std::string target;  // empty: every target
    int most_verbose;    // rank of the most verbose level let through; 0: off
  };
  std::vector<Directive> directives_;
};

// "2024-05-01T10:00:00.123456Z DEBUG http: > GET / HTTP/1.1", the level in
// colour when `colour` is true. Control characters in the message, line
// feeds included, are shown as escapes (visible_controls).
std::string format_log_line(LogLevel level, std::string_view target, std::string_view message,
                            bool colour);

// Colour unless NO_COLOR is set to a non-empty text.
bool log_colour_enabled();

// Reads the filter and the colour setting once for the process. Later calls
// do nothing.
void install_diagnostic_log();

// Writes the event to standard error when the installed filter lets it
// through.
void log_event(LogLevel level, std::string_view target, std::string_view message);

// A sink for the HTTP client's debug lines (debug level, target "http");
// empty when the filter drops them, so the client skips the work.
std::function<void(std::string_view)> http_debug_sink();

}  // namespace zib::platform
