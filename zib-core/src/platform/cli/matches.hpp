#pragma once

// The result of a parse: per command level the values of each argument id,
// where each value came from, and the chosen subcommand with its own
// matches.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zib::platform::cli {

enum class ValueSource { Default, Environment, CommandLine };

struct MatchedArg {
  std::vector<std::string> values;  // flags hold "true" or "false"
  ValueSource source = ValueSource::Default;
  std::size_t occurrences = 0;  // times given on the command line
};

struct SubcommandMatch;

class Matches {
 public:
  // The first value, when there is one.
  std::optional<std::string> get_one(std::string_view id) const;
  std::vector<std::string> get_many(std::string_view id) const;
  bool get_flag(std::string_view id) const;
  std::size_t get_count(std::string_view id) const;
  bool contains(std::string_view id) const;
  std::optional<ValueSource> value_source(std::string_view id) const;
  const MatchedArg* find(std::string_view id) const;
  // The ids that hold a value, in the order they were recorded.
  std::vector<std::string> ids() const;

  // The chosen subcommand, or nullptr.
  const SubcommandMatch* subcommand() const;
  std::optional<std::string> subcommand_name() const;
  const Matches* subcommand_matches() const;

  // Building (the parser, and tests that need matches of their own).
  void set(std::string id, MatchedArg value);
  void set_subcommand(std::string name, Matches matches);

 private:
  std::vector<std::pair<std::string, MatchedArg>> args_;
  std::vector<SubcommandMatch> subcommand_;  // zero or one
};

struct SubcommandMatch {
  std::string name;  // the canonical name, also when an alias was typed
  Matches matches;
};

}  // namespace zib::platform::cli
