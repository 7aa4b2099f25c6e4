#include "platform/cli/record_fields.hpp"

#include <charconv>
#include <utility>

#include "platform/cli/value_parsers.hpp"

namespace zib::platform::cli {
namespace {

// Decimal digits with an optional '-' that a stock integer parser has
// already checked and normalised, so they convert without failure.
template <typename Int>
Int parsed_integer(const std::string& digits) {
  Int value{};
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

}  // namespace

ParseError missing_argument_error(std::string_view id) {
  return make_parse_error(ParseErrorKind::MissingRequiredArgument,
                          "the following required argument was not provided: " + std::string(id));
}

ParseError missing_subcommand_error() {
  return make_parse_error(ParseErrorKind::MissingSubcommand,
                          "a subcommand is required but one was not provided");
}

ParseError unrecognized_subcommand_error(std::string_view name) {
  return make_parse_error(ParseErrorKind::InvalidSubcommand,
                          "the subcommand '" + std::string(name) + "' wasn't recognized");
}

ParseError invalid_value_error(std::string_view id, std::string_view value) {
  return make_parse_error(ParseErrorKind::InvalidValue,
                          "invalid value '" + std::string(value) + "' for '" + std::string(id) + "'");
}

Expected<std::vector<std::string>, ParseError> required_strings(
    const Matches& matches, std::initializer_list<std::string_view> ids) {
  std::vector<std::string> values;
  for (std::string_view id : ids) {
    std::optional<std::string> value = matches.get_one(id);
    if (!value) return Unexpected(missing_argument_error(id));
    values.push_back(std::move(*value));
  }
  return values;
}

ArgDef text_arg(std::string id, std::string help) {
  ArgDef arg = ArgDef::option(std::move(id));
  arg.help(std::move(help));
  return arg;
}

ArgDef flag_arg(std::string id, std::string help) {
  ArgDef arg = ArgDef::flag(std::move(id));
  arg.help(std::move(help));
  return arg;
}

ArgDef count_arg(std::string id, std::string help, std::uint64_t max) {
  ArgDef arg = text_arg(std::move(id), std::move(help));
  arg.value_parser(unsigned_integer_parser(0, max));
  return arg;
}

void add_record_group(CommandDef& command, std::string record_name) {
  std::vector<std::string> members;
  for (const ArgDef& arg : command.args()) members.push_back(arg.id());
  command.group(ArgGroup{std::move(record_name), std::move(members), true, false});
}

std::optional<std::string> FieldReader::text(std::string_view id) { return matches_.get_one(id); }

std::vector<std::string> FieldReader::texts(std::string_view id) { return matches_.get_many(id); }

std::string FieldReader::required_text(std::string_view id) {
  if (!present(id)) return {};
  return *matches_.get_one(id);
}

bool FieldReader::flag(std::string_view id) {
  if (!present(id)) return false;
  const std::string value = *matches_.get_one(id);
  if (value == "true") return true;
  if (value != "false") fail(invalid_value_error(id, value));
  return false;
}

std::optional<std::int64_t> FieldReader::optional_signed(std::string_view id, std::int64_t min,
                                                         std::int64_t max) {
  std::optional<std::string> digits = checked_integer(id, signed_integer_parser(min, max));
  if (!digits) return std::nullopt;
  return parsed_integer<std::int64_t>(*digits);
}

std::int64_t FieldReader::required_signed(std::string_view id, std::int64_t min,
                                          std::int64_t max) {
  if (!present(id)) return 0;
  return optional_signed(id, min, max).value_or(0);
}

std::optional<std::uint64_t> FieldReader::optional_unsigned(std::string_view id,
                                                            std::uint64_t max) {
  std::optional<std::string> digits = checked_integer(id, unsigned_integer_parser(0, max));
  if (!digits) return std::nullopt;
  return parsed_integer<std::uint64_t>(*digits);
}

std::uint64_t FieldReader::required_unsigned(std::string_view id, std::uint64_t max) {
  if (!present(id)) return 0;
  return optional_unsigned(id, max).value_or(0);
}

bool FieldReader::present(std::string_view id) {
  if (matches_.contains(id)) return true;
  fail(missing_argument_error(id));
  return false;
}

void FieldReader::fail(ParseError error) {
  if (!error_) error_ = std::move(error);
}

// The normalised decimal text ("+007" gives "7") of an integer value, or
// nothing: absent, or refused (recorded as an invalid value).
std::optional<std::string> FieldReader::checked_integer(std::string_view id,
                                                        const ValueParser& parser) {
  std::optional<std::string> value = matches_.get_one(id);
  if (!value) return std::nullopt;
  Expected<std::string, std::string> digits = parser(*value);
  if (!digits) {
    fail(invalid_value_error(id, *value));
    return std::nullopt;
  }
  return std::move(*digits);
}

}  // namespace zib::platform::cli
