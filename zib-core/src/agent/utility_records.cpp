#include "agent/utility_records.hpp"

namespace zib::agent {
namespace {

using platform::Expected;
using platform::Unexpected;
using platform::cli::FieldReader;
using platform::cli::Matches;
using platform::cli::OptionKind;
using platform::cli::OptionRow;
using platform::cli::ParseError;
using platform::cli::missing_subcommand_error;
using platform::cli::possible_values_of;
using platform::cli::unrecognized_subcommand_error;

}  // namespace

OptionRow skill_language_row() {
  return {.id = "language", .kind = OptionKind::Value, .help = "Documentation language: en or zh",
          .default_value = "en", .values = possible_values_of<SkillLanguage>};
}

Expected<CapabilitiesArgs, ParseError> capabilities_args_from_matches(const Matches& matches) {
  CapabilitiesArgs args;
  FieldReader read(matches);
  args.view = read.required_text("view");
  args.group = read.text("group");
  args.search = read.text("search");
  args.layer = read.text("layer");
  return read.finish(std::move(args));
}

Expected<ApiArgs, ParseError> api_args_from_matches(const Matches& matches) {
  ApiArgs args;
  FieldReader read(matches);
  args.group = read.required_text("group");
  args.action = read.required_text("action");
  args.request = read.text("request");
  args.describe = read.flag("describe");
  args.force = read.flag("force");
  return read.finish(std::move(args));
}

Expected<CompletionArgs, ParseError> completion_args_from_matches(const Matches& matches) {
  CompletionArgs args;
  FieldReader read(matches);
  args.shell = read.required_text("shell");
  return read.finish(std::move(args));
}

Expected<ConfigAction, ParseError> config_action_from_matches(const Matches& matches) {
  std::optional<std::string> name = matches.subcommand_name();
  const Matches* sub = matches.subcommand_matches();
  if (!name || sub == nullptr) return Unexpected(missing_subcommand_error());
  FieldReader read(*sub);
  if (*name == kConfigInitWord) {
    ConfigInit init;
    init.profile = read.text("profile");
    auto done = read.finish(std::move(init));
    if (!done) return Unexpected(std::move(done.error()));
    return ConfigAction(std::move(*done));
  }
  if (*name == kConfigShowWord) return ConfigAction(ConfigShow{});
  if (*name == kConfigSetWord) {
    ConfigSet set;
    set.key = read.required_text("key");
    set.value = read.required_text("value");
    auto done = read.finish(std::move(set));
    if (!done) return Unexpected(std::move(done.error()));
    return ConfigAction(std::move(*done));
  }
  return Unexpected(unrecognized_subcommand_error(*name));
}

Expected<SkillList, ParseError> skill_list_from_matches(const Matches& matches) {
  SkillList list;
  FieldReader read(matches);
  list.language = read.required_closed("language", list.language);
  return read.finish(list);
}

}  // namespace zib::agent
