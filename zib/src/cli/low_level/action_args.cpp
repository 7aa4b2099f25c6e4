/*
 * Turns the matches of one parsed low-level action into a flat record and gives typed access to
 * it. read_action_args walks the action's option rows in order, lets read_field fetch each value
 * by the row's kind, and stores it with the FieldKind that field_kind derives. The first row that
 * fails ends the read with a parse error. Later the accessors go through value_of, which checks id
 * and kind together, so a mismatch between the option rows and a handler aborts the program
 * instead of yielding a wrong value.
 */
#include "zib/src/cli/low_level/action_args.hpp"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace zib::jovzib::cli {
namespace {

[[noreturn]] void defect(const std::string& what) {
  std::fprintf(stderr, "internal error: %s\n", what.c_str());
  std::abort();
}

FieldKind field_kind(ValueKind kind) {
  switch (kind) {
    case ValueKind::Flag:
      return FieldKind::Flag;
    case ValueKind::Unsigned:
      return FieldKind::Number;
    case ValueKind::TextList:
      return FieldKind::TextList;
    // Kinds not named above are stored as text, which matches the default branch of read_field; a
    // new kind with another value type needs a case in both switches.
    default:
      return FieldKind::Text;
  }
}

platform::cli::ParseError missing(std::string_view id) {
  return platform::cli::make_parse_error(
      platform::cli::ParseErrorKind::MissingRequiredArgument,
      "the following required argument was not provided: " + std::string(id));
}

// The parser has checked and normalised the number already.
std::optional<std::uint64_t> to_number(const std::string& text) {
  std::uint64_t value = 0;
  const char* begin = text.data();
  // std::from_chars accepts no leading plus sign, so "+15" is parsed from the '1' and gives 15.
  if (!text.empty() && text.front() == '+') ++begin;
  auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
  // The end check refuses a partly read text: "12x" stops at 'x' and gives nothing, as do an empty
  // text and a number beyond 64 bits.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

platform::Expected<std::optional<FieldValue>, platform::cli::ParseError> read_field(
    const OptionRow& row, const platform::cli::Matches& matches) {
  using Result = std::optional<FieldValue>;
  switch (row.kind) {
    case ValueKind::Flag:
      if (!matches.contains(row.id)) return platform::Unexpected(missing(row.id));
      return Result(matches.get_flag(row.id));
    case ValueKind::TextList:
      return Result(matches.get_many(row.id));
    case ValueKind::Unsigned: {
      std::optional<std::string> text = matches.get_one(row.id);
      if (!text) {
        // A row with a default should have a value in the matches even when the user gave none, so
        // its absence is an error just as for a required row.
        if (row.required || !row.default_value.empty()) {
          return platform::Unexpected(missing(row.id));
        }
        return Result();
      }
      std::optional<std::uint64_t> value = to_number(*text);
      // An unreadable number is reported with the same error as an absent one.
      if (!value) return platform::Unexpected(missing(row.id));
      return Result(*value);
    }
    default: {
      std::optional<std::string> text = matches.get_one(row.id);
      if (!text) {
        if (row.required) return platform::Unexpected(missing(row.id));
        return Result();
      }
      return Result(std::move(*text));
    }
  }
}

}  // namespace

// The reference points into `fields`, so it holds only while the record lives and its fields are
// not changed.
const std::optional<FieldValue>& ActionArgs::value_of(std::string_view id, FieldKind kind) const {
  for (const Field& field : fields) {
    if (field.id != id) continue;
    if (field.kind != kind) {
      defect(record + ": option '" + std::string(id) + "' is read as another kind");
    }
    return field.value;
  }
  // defect never returns, which is why no return statement follows.
  defect(record + ": no option '" + std::string(id) + "'");
}

bool ActionArgs::has_field(std::string_view id) const {
  for (const Field& field : fields) {
    if (field.id == id) return true;
  }
  return false;
}

std::optional<std::string> ActionArgs::text(std::string_view id) const {
  const std::optional<FieldValue>& value = value_of(id, FieldKind::Text);
  if (!value) return std::nullopt;
  return std::get<std::string>(*value);
}

bool ActionArgs::flag(std::string_view id) const {
  const std::optional<FieldValue>& value = value_of(id, FieldKind::Flag);
  // A flag field without a value reads as false.
  return value && std::get<bool>(*value);
}

std::optional<std::uint64_t> ActionArgs::number(std::string_view id) const {
  const std::optional<FieldValue>& value = value_of(id, FieldKind::Number);
  if (!value) return std::nullopt;
  return std::get<std::uint64_t>(*value);
}

std::vector<std::string> ActionArgs::texts(std::string_view id) const {
  const std::optional<FieldValue>& value = value_of(id, FieldKind::TextList);
  if (!value) return {};
  return std::get<std::vector<std::string>>(*value);
}

BucketTarget ActionArgs::bucket_target() const {
  return BucketTarget{text(kBucketPosId), text(kBucketFlagId)};
}

platform::Expected<ActionArgs, platform::cli::ParseError> read_action_args(
    const ActionRow& action, const platform::cli::Matches& matches) {
  ActionArgs args;
  args.record = action.record;
  for (const OptionRow& row : action.options) {
    auto value = read_field(row, matches);
    if (!value) return platform::Unexpected(std::move(value.error()));
    // The kind stored here comes from the same row that chose the variant's type, so the std::get
    // calls in the accessors match once value_of has passed the kind.
    args.fields.push_back({row.id, field_kind(row.kind), std::move(*value)});
  }
  return args;
}

}  // namespace zib::jovzib::cli
