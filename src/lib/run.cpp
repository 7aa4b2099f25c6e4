#include "lib/run.hpp"

#include <optional>
#include <utility>

#include "lib/dispatch.hpp"
#include "lib/entry.hpp"
#include "lib/error_exit.hpp"
#include "lib/help_rewrite.hpp"
#include "lib/help_routing.hpp"
#include "lib/parse_error_exit.hpp"
#include "lib/root_describe.hpp"
#include "lib/run_output.hpp"
#include "lib/set_run_context.hpp"
#include "lib/umbrella_cli.hpp"

namespace zib::uni {
namespace {

ArgList working_list(const ArgList& run_list, std::optional<CommandSetKind> named) {
  if (!named) return run_list;
  ArgList list{std::string(kUmbrellaName), std::string(set_word(*named))};
  list.insert(list.end(), run_list.begin() + 1, run_list.end());
  return list;
}

// The list to parse and the help language of the run.
struct ParseRequest {
  ArgList list;
  std::optional<HelpLanguage> language;
};

// How a run ended: its exit code, and whether a command set's dispatcher
// ran (it judges its own output).
struct RunEnd {
  int exit_code = 0;
  bool dispatched = false;
};

RunEnd parse_and_run(const ArgList& list, ParseRequest request, const agent::RunContext& start, RunIo io) {
  auto cli = parse_run_list(request.list);
  if (!cli) return {exit_on_parse_error(request.list, cli.error(), start, io)};
  cli->global.run = start;
  if (request.language) cli->global.documentation_language = help_language_code(*request.language);
  // A parsed `--describe` is the command's own: its dispatcher answers it.
  // The root descriptors answer only a "--describe" the parser took for
  // something else (a value, or a word after "--").
  if (!request.language && has_word(list, "--describe") && !command_takes_describe(*cli)) {
    if (std::optional<int> answered = try_root_describe(list, start, io)) return {*answered};
  }

  return {dispatch_command(*cli, request.list, io), true};
}

// Help pages, root describes and parse errors: their output is judged here,
// a failed write reported as an error of the set.
int settle_page_output(RunEnd end, const ArgList& list, CommandSetKind set, RunIo io) {
  if (end.dispatched) return end.exit_code;
  OutputSettlement output = settle_output(io.out);
  if (output.state == OutputState::ReaderGone) return 0;
  if (output.state == OutputState::Written) return end.exit_code;
  const agent::GlobalArgs defaults;
  const CommandSetKind kind = set_at_position(list).value_or(set);
  return exit_on_handler_error({kind, defaults, std::string(set_word(kind)), {}}, *output.error, io);
}

RunEnd run_routes(const ArgList& list, const agent::RunContext& start, RunIo io) {
  HelpRoute route = route_help_request(list, start.example_prefixes, io);
  if (auto* answered = std::get_if<HelpAnswered>(&route)) return {answered->exit_code};
  // A describe request refuses a language it cannot give, as help does.
  if (has_word(list, "--describe") && has_unsupported_help_language(list)) return {refuse_help_language(io.err)};
  if (std::optional<int> answered = answer_root_help(list, start.example_prefixes, io)) return {*answered};
  ParseRequest request;
  request.language = describe_help_language(list);
  request.list = request.language ? strip_help_language(list) : list;
  return parse_and_run(list, std::move(request), start, io);
}

}  // namespace

int run_uni_cli(const ArgList& run_list, CommandSetKind default_set, RunIo io) {
  std::optional<CommandSetKind> named =
      set_for_invocation_name(invocation_name(run_list.empty() ? "" : run_list.front()));
  agent::RunContext start = start_context_for(named.value_or(default_set));
  start.results = &io.out;
  start.errors = &io.err;
  ArgList list = move_help_flag_after_path(rewrite_help_word(working_list(run_list, named)));
  return settle_page_output(run_routes(list, start, io), list, named.value_or(default_set), io);
}

}  // namespace zib::uni
