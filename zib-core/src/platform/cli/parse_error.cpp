#include "platform/cli/parse_error.hpp"

#include <utility>

#include "platform/cli/error_text.hpp"
#include "platform/cli/help_render.hpp"

namespace zib::platform::cli {
namespace {

bool is_display(ParseErrorKind kind) {
  return kind == ParseErrorKind::DisplayHelp || kind == ParseErrorKind::DisplayVersion ||
         kind == ParseErrorKind::DisplayHelpOnMissingArgumentOrSubcommand;
}

}  // namespace

bool ParseError::use_stdout() const {
  return kind == ParseErrorKind::DisplayHelp || kind == ParseErrorKind::DisplayVersion;
}

int ParseError::exit_code() const { return use_stdout() ? 0 : 2; }

std::string error_text(const std::string& detail, const std::vector<std::string>& blocks,
                       const std::string& usage) {
  std::string out = "error: " + detail + "\n";
  for (const std::string& block : blocks) out += "\n  " + block + "\n";
  out += "\nUsage: " + usage + "\n\nFor more information, try '--help'.\n";
  return out;
}

ParseError failure(ParseErrorKind kind, std::string detail, const CommandChain& chain,
                   const std::vector<std::string>& blocks) {
  std::string message = error_text(detail, blocks, usage_text(chain));
  return ParseError{kind, std::move(message), std::move(detail), true};
}

ParseError display(ParseErrorKind kind, std::string text) {
  std::string detail = text;
  return ParseError{kind, std::move(text), std::move(detail), true};
}

ParseError make_parse_error(ParseErrorKind kind, std::string detail) {
  std::string message = is_display(kind) ? detail : "error: " + detail + "\n";
  return ParseError{kind, std::move(message), std::move(detail), is_display(kind)};
}

ParseError format_parse_error(ParseError error, const CommandDef& root,
                              const std::vector<std::string>& path) {
  if (error.formatted) return error;
  return failure(error.kind, std::move(error.detail), CommandChain::resolve(root, path));
}

ParseError make_parse_error(ParseErrorKind kind, std::string detail, const CommandDef& root,
                            const std::vector<std::string>& path) {
  return format_parse_error(make_parse_error(kind, std::move(detail)), root, path);
}

}  // namespace zib::platform::cli
