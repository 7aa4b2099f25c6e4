#pragma once

// The subcommands of a drive command that takes an action (`auth`,
// `config`, `skill`): one row per alternative of the action's variant, in
// its order, with the action's word and the step that defines its options.
// The parser's subcommands and the word of a parsed action both come from
// these rows.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/cli/command_def.hpp"

namespace zib::kelmor::cli {

struct ActionRow {
  std::string_view word;
  void (*define)(platform::cli::CommandDef&);
};

template <typename Action>
struct ActionList {
  std::array<ActionRow, std::variant_size_v<Action>> rows;

  // Adds one subcommand per row, named by its word.
  void add_to(platform::cli::CommandDef& command) const {
    for (const ActionRow& row : rows) {
      platform::cli::CommandDef action{std::string(row.word)};
      row.define(action);
      command.subcommand(std::move(action));
    }
  }

  bool has(std::string_view word) const {
    for (const ActionRow& row : rows) {
      if (row.word == word) return true;
    }
    return false;
  }

  std::string_view word(const Action& action) const { return rows[action.index()].word; }

  template <typename Alternative>
  constexpr std::string_view word_of() const {
    static_assert(alternative_index<Alternative>() < std::variant_size_v<Action>, "an alternative of the action");
    return rows[alternative_index<Alternative>()].word;
  }

 private:
  template <typename Alternative>
  static constexpr std::size_t alternative_index() {
    return []<std::size_t... Index>(std::index_sequence<Index...>) {
      std::size_t found = sizeof...(Index);
      ((std::is_same_v<Alternative, std::variant_alternative_t<Index, Action>> ? (found = Index, true)
                                                                                : false) ||
       ...);
      return found;
    }(std::make_index_sequence<std::variant_size_v<Action>>{});
  }
};

}  // namespace zib::kelmor::cli
