#pragma once

// Generic arguments of an advanced action, as the parser would give them.

#include <map>
#include <string>
#include <vector>

#include "zib/src/cli/low_level/action_args.hpp"
#include "zib/src/cli/low_level/low_level_table.hpp"
#include "zib/src/handler/advanced/request_builder.hpp"
#include "zib/src/cli/low_level/advanced_tables.hpp"

namespace zib::jovzib::advanced::test_support {

// `values` by option id ("bucket", "job_id", …); "query" and "header" take
// several values separated by "\n"; "force" is set by any value.
inline cli::ActionArgs generic_args(const std::map<std::string, std::string>& values) {
  cli::ActionArgs args;
  args.record = "GenericArgs";
  for (const cli::OptionRow& row : cli::generic_args_options()) {
    cli::ActionArgs::Field field{row.id, cli::FieldKind::Text, std::nullopt};
    auto found = values.find(row.id);
    if (row.kind == cli::ValueKind::TextList) {
      field.kind = cli::FieldKind::TextList;
      std::vector<std::string> items;
      if (found != values.end()) {
        std::size_t start = 0;
        const std::string& text = found->second;
        while (start <= text.size()) {
          std::size_t end = text.find('\n', start);
          if (end == std::string::npos) end = text.size();
          items.push_back(text.substr(start, end - start));
          start = end + 1;
        }
      }
      field.value = std::move(items);
    } else if (row.kind == cli::ValueKind::Flag) {
      field.kind = cli::FieldKind::Flag;
      field.value = found != values.end();
    } else if (found != values.end()) {
      field.value = found->second;
    }
    args.fields.push_back(std::move(field));
  }
  return args;
}

// The message of a validation error (or the formatted error of any other).
inline std::string error_text(const agent::CliError& error) {
  const std::string* text = error.text();
  return text ? *text : agent::fmt_cli_error(error);
}

// The operation of `group action` built from `values`.
inline Result<AdvancedOperation> build(std::string_view group, std::string_view action,
                                       const std::map<std::string, std::string>& values,
                                       std::optional<std::string> fallback = std::nullopt) {
  return advanced_operation(*find_advanced_group(group), action, generic_args(values), fallback);
}

}  // namespace zib::jovzib::advanced::test_support
