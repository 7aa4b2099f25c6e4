#include "platform/cli/option_rows.hpp"

#include <utility>

#include "platform/cli/record_fields.hpp"

namespace zib::platform::cli {
namespace {

std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) words.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

ArgDef base_arg(const OptionRow& row) {
  std::string id(row.id);
  switch (row.kind) {
    case OptionKind::Positional:
      return ArgDef::positional(std::move(id));
    case OptionKind::Flag:
      return ArgDef::flag(std::move(id));
    case OptionKind::Value:
      return ArgDef::option(std::move(id));
    case OptionKind::Repeated: {
      ArgDef arg = ArgDef::option(std::move(id));
      arg.repeatable();
      return arg;
    }
  }
  return ArgDef::option(std::move(id));
}

}  // namespace

ArgDef arg_from_row(const OptionRow& row) {
  ArgDef arg = base_arg(row);
  if (!row.help.empty()) arg.help(std::string(row.help));
  if (!row.long_help.empty()) arg.long_help(std::string(row.long_help));
  if (row.required) arg.required();
  if (!row.value_name.empty()) arg.value_name(std::string(row.value_name));
  if (!row.default_value.empty()) arg.default_value(std::string(row.default_value));
  if (row.short_name != 0) arg.short_name(row.short_name);
  if (!row.hidden_alias.empty()) arg.hidden_long_alias(std::string(row.hidden_alias));
  if (row.hyphen_values) arg.allow_hyphen_values();
  if (row.parser != nullptr) arg.value_parser(row.parser());
  if (row.values != nullptr) arg.possible_values(row.values());
  for (std::string& other : words_of(row.needs)) arg.requires_arg(std::move(other));
  for (std::string& other : words_of(row.conflicts)) arg.conflicts_with(std::move(other));
  return arg;
}

void add_option_rows(CommandDef& command, std::span<const OptionRow> rows,
                     std::string record_name) {
  for (const OptionRow& row : rows) command.arg(arg_from_row(row));
  add_record_group(command, std::move(record_name));
}

OptionRow with_help(OptionRow row, std::string_view help) {
  row.help = help;
  return row;
}

}  // namespace zib::platform::cli
