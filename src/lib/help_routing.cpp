/*
 * Answers help requests that carry a help-language option, before the ordinary parse.
 * route_help_request is the gate: it picks the English or the Chinese path, refuses a bad language
 * value, or returns NotAHelpRequest so the run goes on. Both paths strip the language option
 * first, try the fixed root pages, and only then let the parser produce help or an error. Chinese
 * parser help is translated before it is rewritten for the set. Output goes through the RunIo
 * passed in, and the result carries the exit code.
 */
#include "lib/help_routing.hpp"

#include <algorithm>
#include <string>

#include "lib/error_exit.hpp"
#include "lib/help_rewrite.hpp"
#include "lib/kelmor_root_help.hpp"
#include "lib/umbrella_cli.hpp"
#include "zh_help/zh_dictionary.hpp"
#include "zh_help/zh_fixed_replacements.hpp"
#include "lib/zh_pages.hpp"
#include "lib/zib_cli_root_help.hpp"
#include "lib/zib_root_help.hpp"

namespace zib::uni {
namespace {

using platform::cli::ParseErrorKind;

// Ends a Chinese help request for an unknown command; the same code the header gives for a refused
// help language.
constexpr int kLanguageErrorExitCode = 6;

int print_unknown_command_zh(const ArgList& stripped, RunIo io) {
  io.err << "未知命令：" << invocation_command_path(stripped) << '\n';
  io.err << "请运行根命令的 `--help --language zh` 查看可用命令。\n";
  io.err.flush();
  return kLanguageErrorExitCode;
}

std::string translated_help(const ArgList& list, const std::string& parser_help,
                            const agent::ExamplePrefixes& prefixes) {
  // The dictionary holds the texts as the parser writes them, so they are
  // translated before the set's rewrite renames what they mention.
  const std::optional<CommandSetKind> set = set_at_position(list);
  std::string text = build_localized_help(parser_help, own_zh_texts(set.value_or(CommandSetKind::Umbrella)));
  text = rewrite_help_for_binary(list, std::move(text), prefixes);
  // Comes after the rewrite so that it also sees the examples and language section appended there.
  text = apply_zh_fixed_replacements(text);
  return add_description_heading(text);
}

std::string zh_root_page(CommandSetKind set, const agent::ExamplePrefixes& prefixes) {
  switch (set) {
    case CommandSetKind::Compatibility:
      return zib_cli_zh_root_page(prefixes.compatibility);
    case CommandSetKind::ObjectStorage:
      return jov_zib_zh_root_page(prefixes.object_storage);
    case CommandSetKind::Drive:
    case CommandSetKind::Umbrella:
      break;
  }
  // Drive and the umbrella share this page, just as they do in print_root_help.
  return kelmor_zh_root_page(prefixes.drive);
}

HelpRoute answer_english(const ArgList& list, const agent::ExamplePrefixes& prefixes, RunIo io) {
  ArgList stripped = strip_help_language(list);
  // Root pages are fixed texts, so they are answered before the parser sees the list.
  if (std::optional<int> answered = answer_root_help(stripped, prefixes, io)) return HelpAnswered{*answered};
  auto cli = parse_run_list(stripped);
  // The help flag was an option's value or a word after "--": the request
  // asked for help, so the command does not run.
  if (cli) return HelpAnswered{0};
  if (cli.error().kind == ParseErrorKind::DisplayHelp) {
    print_parser_help(stripped, cli.error(), prefixes, io);
    return HelpAnswered{0};
  }
  return HelpAnswered{print_parser_error(cli.error(), io)};
}

HelpRoute answer_chinese_for_set(const ArgList& stripped, const agent::ExamplePrefixes& prefixes, RunIo io) {
  auto cli = parse_run_list(stripped);
  // As in English: a list that parses asked for help all the same; its
  // answer is empty.
  if (cli) return HelpAnswered{0};
  const auto& error = cli.error();
  switch (error.kind) {
    case ParseErrorKind::DisplayHelp:
      io.out << translated_help(stripped, error.message, prefixes);
      io.out.flush();
      return HelpAnswered{0};
    // Both kinds give the Chinese unknown-command message, which shows the command path and not
    // the parser's own text. Other errors keep the parser's message and exit code.
    case ParseErrorKind::UnknownArgument:
    case ParseErrorKind::InvalidSubcommand:
      return HelpAnswered{print_unknown_command_zh(stripped, io)};
    default:
      return HelpAnswered{print_parser_error(error, io)};
  }
}

}  // namespace

void print_root_help(CommandSetKind set, const agent::ExamplePrefixes& prefixes, RunIo io) {
  switch (set) {
    case CommandSetKind::Compatibility:
      io.out << render_zib_cli_root_help(prefixes.compatibility);
      break;
    case CommandSetKind::ObjectStorage:
      io.out << zib_root_help_page(prefixes.object_storage);
      break;
    case CommandSetKind::Drive:
    case CommandSetKind::Umbrella:
      io.out << kelmor_root_help_page(prefixes.drive);
      break;
  }
  io.out.flush();
}

std::optional<int> answer_root_help(const ArgList& list, const agent::ExamplePrefixes& prefixes, RunIo io) {
  // is_root_help_request compares the one set the list names with `set`, so at most one pass
  // matches and at most one page is printed.
  for (CommandSetKind set : kSetsInScanOrder) {
    if (is_root_help_request(list, set)) {
      print_root_help(set, prefixes, io);
      return 0;
    }
  }
  return std::nullopt;
}

HelpRoute route_help_request(const ArgList& list, const agent::ExamplePrefixes& prefixes, RunIo io) {
  // A language option without a help flag is left alone here, since it may belong to an ordinary
  // command.
  if (list.size() < 2 || !has_help_flag(list)) return NotAHelpRequest{};
  std::optional<HelpLanguage> language = parse_help_language(list);
  if (language == HelpLanguage::Chinese) return render_bilingual_help(list, prefixes, io);
  if (language == HelpLanguage::English) return answer_english(list, prefixes, io);
  // Reached when neither language was recognised: with the option present its value is missing or
  // unsupported and the request is refused; without it, as in "x jov-zib cp --help", the run goes
  // on.
  if (has_help_language_option(list)) return HelpAnswered{refuse_help_language(io.err)};
  return NotAHelpRequest{};
}

HelpRoute render_bilingual_help(const ArgList& list, const agent::ExamplePrefixes& prefixes, RunIo io) {
  // The root test accepts only two or three elements, so the language option has to go first: "x
  // jov-zib --help --language zh" has five and shrinks to three.
  ArgList stripped = strip_help_language(list);
  for (CommandSetKind set : kSetsInScanOrder) {
    if (!is_root_help_request(stripped, set)) continue;
    io.out << zh_root_page(set, prefixes);
    io.out.flush();
    return HelpAnswered{0};
  }
  if (set_at_position(stripped)) return answer_chinese_for_set(stripped, prefixes, io);
  // Relies on the program name still being element 0. With nothing after it the test is true as
  // well, so a bare program name gets the umbrella page; any other word, as in "x foo --help",
  // ends as an unknown command.
  bool only_help_flags = std::all_of(stripped.begin() + 1, stripped.end(),
                                     [](const std::string& e) { return is_help_flag(e); });
  if (only_help_flags) {
    io.out << render_umbrella_help_zh();
    io.out.flush();
    return HelpAnswered{0};
  }
  return HelpAnswered{print_unknown_command_zh(stripped, io)};
}

}  // namespace zib::uni
