#include "platform/cli/parser.hpp"

#include <optional>
#include <string_view>

#include "platform/cli/arg_display.hpp"
#include "platform/cli/error_text.hpp"
#include "platform/cli/help_render.hpp"
#include "platform/cli/parse_levels.hpp"
#include "platform/cli/similarity.hpp"
#include "platform/cli/value_check.hpp"
#include "platform/unicode/utf8.hpp"

namespace zib::platform::cli {
namespace {

bool looks_like_flag(std::string_view token) { return token.size() > 1 && token[0] == '-'; }

bool is_negative_number(std::string_view token) {
  if (token.size() < 2 || token[0] != '-') return false;
  bool digit = false;
  bool dot = false;
  for (char c : token.substr(1)) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '.' && !dot) {
      dot = true;
    } else {
      return false;
    }
  }
  return digit;
}

bool accepts_hyphen_token(const ArgDef& arg, std::string_view token) {
  return arg.is_allow_hyphen_values() ||
         (arg.is_allow_negative_numbers() && is_negative_number(token));
}

std::string shown(std::string_view token) { return replace_invalid_utf8(token); }

// The value being collected for an option written without an attached value.
struct Pending {
  const ArgDef* arg;
  std::size_t taken = 0;
};

class Parser {
 public:
  Parser(const CommandDef& root, const std::vector<std::string>& args) : args_(args) {
    levels_.emplace_back(CommandChain(root));
  }

  Expected<Matches, ParseError> run() {
    for (index_ = 1; index_ < args_.size(); ++index_) {
      if (ParseStatus status = step(args_[index_]); !status) return Unexpected(status.error());
    }
    if (ParseStatus status = finish_pending(); !status) return Unexpected(status.error());
    if (ParseStatus status = check_subcommand_presence(); !status) {
      return Unexpected(status.error());
    }
    if (ParseStatus status = resolve_values(levels_); !status) return Unexpected(status.error());
    if (ParseStatus status = validate_levels(levels_); !status) return Unexpected(status.error());
    return assemble();
  }

 private:
  ParseLevel& level() { return levels_.back(); }
  const CommandChain& chain() { return level().chain; }
  const CommandDef& command() { return chain().command(); }

  ParseStatus fail(ParseErrorKind kind, std::string detail, std::vector<std::string> blocks = {}) {
    return Unexpected(failure(kind, std::move(detail), chain(), blocks));
  }

  ParseStatus step(std::string_view token) {
    ++level().words;
    if (pending_) {
      std::optional<ParseStatus> handled = feed_pending(token);
      if (handled) return *handled;
    }
    if (trailing_) return positional(token);
    if (token == "--") {
      trailing_ = true;
      return {};
    }
    if (token.substr(0, 2) == "--") return long_option(token);
    if (looks_like_flag(token)) return short_cluster(token);
    return word(token);
  }

  // Gives the token to the pending option when it takes it; nullopt when
  // the token is to be read on its own.
  std::optional<ParseStatus> feed_pending(std::string_view token) {
    const ArgDef& arg = *pending_->arg;
    if (!looks_like_flag(token) || accepts_hyphen_token(arg, token)) {
      ParseStatus status = add_values(arg, token);
      ++pending_->taken;
      if (arg.arity() != ValueArity::OneOrMore) pending_.reset();
      return status;
    }
    if (pending_->taken > 0 || arg.arity() == ValueArity::ZeroOrOne) {
      if (ParseStatus status = finish_pending(); !status) return status;
      return std::nullopt;
    }
    if (token != "--" && !is_known_option(token)) return unknown_argument(option_name(token));
    return empty_value(arg);
  }

  ParseStatus finish_pending() {
    if (!pending_) return {};
    Pending done = *pending_;
    pending_.reset();
    if (done.taken > 0) return {};
    if (done.arg->arity() == ValueArity::ZeroOrOne) {
      return add_values(*done.arg, *done.arg->value_when_missing());
    }
    return empty_value(*done.arg);
  }

  ParseStatus empty_value(const ArgDef& arg) {
    return fail(ParseErrorKind::InvalidValue,
                "a value is required for '" + arg_display(arg) + "' but none was supplied",
                possible_values_blocks(arg));
  }

  static std::string option_name(std::string_view token) {
    if (token.substr(0, 2) == "--") return std::string(token.substr(0, token.find('=')));
    return std::string(token.substr(0, 2));
  }

  bool is_help_long(std::string_view name) {
    return name == "help" && command().has_help_flag();
  }
  bool is_version_long(std::string_view name) {
    return name == "version" && command().version().has_value();
  }
  bool is_help_short(char letter) { return letter == 'h' && command().has_help_flag(); }
  bool is_version_short(char letter) {
    return letter == 'V' && command().version().has_value();
  }

  bool is_known_option(std::string_view token) {
    if (token.substr(0, 2) == "--") {
      std::string_view body = token.substr(2);
      std::string_view name = body.substr(0, body.find('='));
      return is_help_long(name) || is_version_long(name) || chain().find_long(name) != nullptr;
    }
    char letter = token[1];
    return is_help_short(letter) || is_version_short(letter) ||
           chain().find_short(letter) != nullptr;
  }

  ParseStatus show_help(HelpStyle style) {
    return Unexpected(display(ParseErrorKind::DisplayHelp, help_text(chain(), style)));
  }

  ParseStatus show_version() {
    return Unexpected(display(ParseErrorKind::DisplayVersion, version_text(chain())));
  }

  std::vector<std::string> long_candidates() {
    std::vector<std::string> names;
    for (const ArgDef* arg : chain().args_in_force()) {
      if (arg->is_positional() || arg->is_hidden() || arg->long_name().empty()) continue;
      names.push_back(arg->long_name());
      for (const std::string& alias : arg->visible_long_aliases()) names.push_back(alias);
    }
    if (command().has_help_flag()) names.emplace_back("help");
    if (command().version()) names.emplace_back("version");
    return names;
  }

  ParseStatus unknown_argument(const std::string& name) {
    std::vector<std::string> blocks;
    std::optional<std::string> similar;
    if (name.substr(0, 2) == "--") similar = closest_match(name.substr(2), long_candidates());
    if (similar) {
      blocks.push_back("tip: a similar argument exists: '--" + *similar + "'");
    } else if (!chain().positionals().empty()) {
      blocks.push_back("tip: to pass '" + shown(name) + "' as a value, use '-- " + shown(name) +
                       "'");
    }
    return fail(ParseErrorKind::UnknownArgument, "unexpected argument '" + shown(name) + "' found",
                blocks);
  }

  const ArgDef* next_positional() {
    std::vector<const ArgDef*> positionals = chain().positionals();
    if (level().next_positional >= positionals.size()) return nullptr;
    return positionals[level().next_positional];
  }

  bool positional_takes(std::string_view token) {
    const ArgDef* arg = next_positional();
    return arg != nullptr && accepts_hyphen_token(*arg, token);
  }

  ParseStatus long_option(std::string_view token) {
    std::string_view body = token.substr(2);
    std::size_t equals = body.find('=');
    std::string_view name = body.substr(0, equals);
    std::optional<std::string_view> attached;
    if (equals != std::string_view::npos) attached = body.substr(equals + 1);

    if (is_help_long(name) || is_version_long(name)) {
      if (attached) return unexpected_value("--" + std::string(name), *attached);
      return is_help_long(name) ? show_help(HelpStyle::Long) : show_version();
    }
    const ArgDef* arg = chain().find_long(name);
    if (arg == nullptr) {
      if (positional_takes(token)) return positional(token);
      return unknown_argument("--" + std::string(name));
    }
    return apply_option(*arg, attached);
  }

  ParseStatus short_cluster(std::string_view token) {
    std::string_view cluster = token.substr(1);
    for (std::size_t i = 0; i < cluster.size(); ++i) {
      const char letter = cluster[i];
      if (is_help_short(letter)) return show_help(HelpStyle::Short);
      if (is_version_short(letter)) return show_version();
      const ArgDef* arg = chain().find_short(letter);
      if (arg == nullptr) {
        if (i == 0 && positional_takes(token)) return positional(token);
        std::size_t offset = i;
        std::size_t start = i;
        if (!decode_utf8_scalar(cluster, offset)) offset = i + 1;
        return unknown_argument("-" + std::string(cluster.substr(start, offset - start)));
      }
      std::string_view rest = cluster.substr(i + 1);
      const bool equals = !rest.empty() && rest.front() == '=';
      if (!arg->takes_value()) {
        if (equals) return unexpected_value(arg_display(*arg), rest.substr(1));
        if (ParseStatus status = apply_option(*arg, std::nullopt); !status) return status;
        continue;
      }
      if (equals) return apply_option(*arg, rest.substr(1));
      if (rest.empty()) return apply_option(*arg, std::nullopt);
      if (arg->is_require_equals()) return no_equals(*arg);
      return apply_option(*arg, rest);
    }
    return {};
  }

  ParseStatus unexpected_value(const std::string& shown_arg, std::string_view value) {
    return fail(ParseErrorKind::TooManyValues, "unexpected value '" + shown(value) + "' for '" +
                                                   shown_arg + "' found; no more were expected");
  }

  ParseStatus no_equals(const ArgDef& arg) {
    return fail(ParseErrorKind::NoEquals,
                "equal sign is needed when assigning values to '" + arg_display(arg) + "'");
  }

  GivenArg& given(const ArgDef& arg) {
    if (GivenArg* existing = level().find_given(arg)) return *existing;
    level().given.push_back(GivenArg{&arg, MatchedArg{{}, ValueSource::CommandLine, 0}});
    return level().given.back();
  }

  ParseStatus start_occurrence(const ArgDef& arg) {
    GivenArg& entry = given(arg);
    const bool single = arg.action() == ArgAction::Set || arg.action() == ArgAction::SetTrue;
    if (single && entry.match.occurrences > 0) {
      return fail(ParseErrorKind::ArgumentConflict,
                  "the argument '" + arg_display(arg) + "' cannot be used multiple times");
    }
    ++entry.match.occurrences;
    return {};
  }

  ParseStatus apply_option(const ArgDef& arg, std::optional<std::string_view> attached) {
    if (ParseStatus status = start_occurrence(arg); !status) return status;
    if (!arg.takes_value()) {
      if (attached) return unexpected_value(arg_display(arg), *attached);
      GivenArg& entry = given(arg);
      entry.match.values = {arg.action() == ArgAction::Count
                                ? std::to_string(entry.match.occurrences)
                                : std::string("true")};
      return {};
    }
    if (attached) return add_values(arg, *attached);
    if (arg.is_require_equals()) {
      if (arg.arity() == ValueArity::ZeroOrOne) return add_values(arg, *arg.value_when_missing());
      return no_equals(arg);
    }
    pending_ = Pending{&arg};
    return {};
  }

  ParseStatus add_values(const ArgDef& arg, std::string_view raw) {
    auto values = check_value(arg, raw);
    if (!values) {
      ValueProblem& problem = values.error();
      return fail(problem.kind, std::move(problem.detail), std::move(problem.blocks));
    }
    GivenArg& entry = given(arg);
    entry.match.values.insert(entry.match.values.end(), values->begin(), values->end());
    return {};
  }

  ParseStatus word(std::string_view token) {
    if (command().has_help_subcommand()) {
      if (const CommandDef* sub = command().find_subcommand(token)) {
        CommandChain next = chain();
        next.push(*sub);
        levels_.emplace_back(std::move(next));
        return {};
      }
      if (token == kHelpSubcommandName) return help_subcommand();
    }
    return positional(token);
  }

  ParseStatus positional(std::string_view token) {
    const ArgDef* arg = next_positional();
    if (arg == nullptr) {
      if (command().has_help_subcommand() && !trailing_) return invalid_subcommand(chain(), token);
      return fail(ParseErrorKind::UnknownArgument,
                  "unexpected argument '" + shown(token) + "' found");
    }
    if (level().find_given(*arg) == nullptr) {
      if (ParseStatus status = start_occurrence(*arg); !status) return status;
    }
    if (!arg->is_multiple()) ++level().next_positional;
    return add_values(*arg, token);
  }

  static ParseStatus invalid_subcommand(const CommandChain& at, std::string_view token) {
    std::vector<std::string> names;
    for (const CommandDef& sub : at.command().subcommands()) {
      if (!sub.is_hidden()) names.push_back(sub.name());
    }
    names.emplace_back(kHelpSubcommandName);
    std::vector<std::string> blocks;
    if (auto similar = closest_match(token, names)) {
      blocks.push_back("tip: a similar subcommand exists: '" + *similar + "'");
    }
    return Unexpected(failure(ParseErrorKind::InvalidSubcommand,
                              "the subcommand '" + shown(token) + "' wasn't recognized", at,
                              blocks));
  }

  // `help a b`: the long help of `a b`.
  ParseStatus help_subcommand() {
    CommandChain target = chain();
    for (++index_; index_ < args_.size(); ++index_) {
      const CommandDef* sub = target.command().find_subcommand(args_[index_]);
      if (sub == nullptr) return invalid_subcommand(target, args_[index_]);
      target.push(*sub);
    }
    return Unexpected(display(ParseErrorKind::DisplayHelp, help_text(target, HelpStyle::Long)));
  }

  ParseStatus check_subcommand_presence() {
    const ParseLevel& last = levels_.back();
    const CommandDef& cmd = last.chain.command();
    if (cmd.is_arg_required_else_help() && last.words == 0) {
      return Unexpected(display(ParseErrorKind::DisplayHelpOnMissingArgumentOrSubcommand,
                                help_text(last.chain, HelpStyle::Short)));
    }
    if (cmd.is_subcommand_required()) {
      return fail(ParseErrorKind::MissingSubcommand,
                  "a subcommand is required but one was not provided");
    }
    return {};
  }

  Matches assemble() {
    Matches below = std::move(levels_.back().matches);
    for (std::size_t i = levels_.size() - 1; i-- > 0;) {
      Matches above = std::move(levels_[i].matches);
      above.set_subcommand(levels_[i + 1].chain.command().name(), std::move(below));
      below = std::move(above);
    }
    return below;
  }

  const std::vector<std::string>& args_;
  std::vector<ParseLevel> levels_;
  std::optional<Pending> pending_;
  bool trailing_ = false;
  std::size_t index_ = 1;
};

}  // namespace

Expected<Matches, ParseError> parse(const CommandDef& root, const std::vector<std::string>& args) {
  return Parser(root, args).run();
}

}  // namespace zib::platform::cli
