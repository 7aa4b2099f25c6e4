#include "platform/cli/matches.hpp"

namespace zib::platform::cli {

const MatchedArg* Matches::find(std::string_view id) const {
  for (const auto& [key, value] : args_) {
    if (key == id) return &value;
  }
  return nullptr;
}

std::optional<std::string> Matches::get_one(std::string_view id) const {
  const MatchedArg* arg = find(id);
  if (arg == nullptr || arg->values.empty()) return std::nullopt;
  return arg->values.front();
}

std::vector<std::string> Matches::get_many(std::string_view id) const {
  const MatchedArg* arg = find(id);
  return arg == nullptr ? std::vector<std::string>{} : arg->values;
}

bool Matches::get_flag(std::string_view id) const {
  return get_one(id) == "true";
}

std::size_t Matches::get_count(std::string_view id) const {
  const MatchedArg* arg = find(id);
  return arg == nullptr ? 0 : arg->occurrences;
}

bool Matches::contains(std::string_view id) const {
  const MatchedArg* arg = find(id);
  return arg != nullptr && !arg->values.empty();
}

std::optional<ValueSource> Matches::value_source(std::string_view id) const {
  const MatchedArg* arg = find(id);
  if (arg == nullptr) return std::nullopt;
  return arg->source;
}

std::vector<std::string> Matches::ids() const {
  std::vector<std::string> out;
  out.reserve(args_.size());
  for (const auto& entry : args_) out.push_back(entry.first);
  return out;
}

const SubcommandMatch* Matches::subcommand() const {
  return subcommand_.empty() ? nullptr : &subcommand_.front();
}

std::optional<std::string> Matches::subcommand_name() const {
  if (subcommand_.empty()) return std::nullopt;
  return subcommand_.front().name;
}

const Matches* Matches::subcommand_matches() const {
  return subcommand_.empty() ? nullptr : &subcommand_.front().matches;
}

void Matches::set(std::string id, MatchedArg value) {
  for (auto& [key, existing] : args_) {
    if (key == id) {
      existing = std::move(value);
      return;
    }
  }
  args_.emplace_back(std::move(id), std::move(value));
}

void Matches::set_subcommand(std::string name, Matches matches) {
  subcommand_.clear();
  subcommand_.push_back(SubcommandMatch{std::move(name), std::move(matches)});
}

}  // namespace zib::platform::cli
