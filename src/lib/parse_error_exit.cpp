/*
 * Turns a failed parse into output and an exit code by trying answers in a fixed order: the
 * version, the help, a describe document, the set's validation envelope and last the parser's own
 * text.
 */
#include "lib/parse_error_exit.hpp"

#include <optional>

#include "lib/error_exit.hpp"
#include "lib/help_rewrite.hpp"
#include "lib/root_describe.hpp"

namespace zib::uni {

using platform::cli::ParseError;
using platform::cli::ParseErrorKind;

int exit_on_parse_error(const ArgList& list, const ParseError& error, const agent::RunContext& start,
                        RunIo io) {
  if (error.kind == ParseErrorKind::DisplayVersion) return print_parser_error(error, io);
  if (error.kind == ParseErrorKind::DisplayHelp) {
    print_parser_help(list, error, start.example_prefixes, io);
    return 0;
  }
  // Must come before the envelope: a describe request that does not parse can still have a
  // document, and an answer here keeps the error from being printed as well.
  if (std::optional<int> described = try_root_describe(list, start, io)) return *described;
  if (std::optional<CommandSetKind> set = set_at_position(list)) {
    // A command line refused with its help shows the set's page, as --help does.
    ParseError shown = error;
    if (error.kind == ParseErrorKind::DisplayHelpOnMissingArgumentOrSubcommand) {
      shown.message = rewrite_help_for_binary(list, error.message, start.example_prefixes);
    }
    io.err << validation_envelope_text(list, *set, shown, start.example_prefixes) << '\n';
    io.err.flush();
    return kValidationExitCode;
  }
  return print_parser_error(error, io);
}

}  // namespace zib::uni
