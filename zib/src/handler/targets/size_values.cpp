#include "zib/src/handler/targets/size_values.hpp"

#include <charconv>

#include "handler_common/size_text.hpp"
#include "platform/text/whitespace.hpp"

namespace zib::jovzib::handler {

std::optional<std::uint64_t> parse_size_bytes(std::string_view text) {
  return handler_common::parse_size_text(text);
}

std::optional<std::uint64_t> parse_decimal_u64(std::string_view text, bool allow_plus) {
  if (allow_plus && text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

platform::Expected<SizePredicate, agent::CliError> parse_size_predicate(std::string_view text) {
  SizePredicate predicate;
  // White space around the filter is not part of it: " +5 " is "+5".
  std::string_view rest = platform::trim_unicode_whitespace(text);
  if (rest.starts_with('+')) {
    predicate.comparison = SizeComparison::Greater;
    rest.remove_prefix(1);
  } else if (rest.starts_with('-')) {
    predicate.comparison = SizeComparison::Less;
    rest.remove_prefix(1);
  }
  const auto bytes = parse_size_bytes(rest);
  if (!bytes) {
    return platform::Unexpected(agent::CliError::validation(
        "invalid --size filter '" + std::string(text) +
        "': expected [+|-]<number>[B|KB|MB|GB|TB]"));
  }
  predicate.bytes = *bytes;
  return predicate;
}

}  // namespace zib::jovzib::handler
