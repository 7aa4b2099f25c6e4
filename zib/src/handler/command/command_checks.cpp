#include "zib/src/handler/command/command_checks.hpp"

#include <limits>

#include "platform/text/ascii_case.hpp"
#include "platform/text/whitespace.hpp"
#include "platform/time/parse.hpp"
#include "zib/src/handler/targets/targets.hpp"

namespace zib::jovzib::handler {

namespace {

using agent::CliError;
using platform::Unexpected;

constexpr std::int64_t kMaxMtimeSeconds = 9'223'372'036'854'775;
// Far enough back for any real object; keeps the time arithmetic in range.
constexpr std::int64_t kEarliestSeconds = -(std::int64_t{200'000} * 365 * 86'400);

std::optional<std::int64_t> unit_seconds(std::string_view unit) {
  const std::string lower = platform::ascii_lower(unit);
  if (lower.empty() || lower == "s" || lower == "sec" || lower == "secs" || lower == "second" ||
      lower == "seconds") {
    return 1;
  }
  if (lower == "m" || lower == "min" || lower == "mins" || lower == "minute" ||
      lower == "minutes") {
    return 60;
  }
  if (lower == "h" || lower == "hr" || lower == "hrs" || lower == "hour" || lower == "hours") {
    return 3'600;
  }
  if (lower == "d" || lower == "day" || lower == "days") return 86'400;
  return std::nullopt;
}

}  // namespace

platform::Expected<MkdirTarget, CliError> mkdir_target(const std::optional<std::string>& path,
                                                       const std::optional<std::string>& bucket,
                                                       const std::optional<std::string>& key,
                                                       std::string_view command) {
  auto target = resolve_high_level_target(path, bucket, key, command);
  if (!target) return Unexpected(std::move(target).error());
  // A bucket alone names no folder: "zib://b" and "zib://b/" are refused here.
  auto uri = parse_zib_uri(*target, false);
  if (!uri) return Unexpected(std::move(uri).error());
  std::string_view rest = *uri->key;
  while (rest.starts_with('/')) rest.remove_prefix(1);
  if (platform::is_blank(rest)) {
    return Unexpected(CliError::validation(std::string(command) + " requires a non-empty folder key"));
  }
  std::string folder(rest);
  if (!folder.ends_with('/')) folder += '/';
  return MkdirTarget{uri->bucket, std::move(folder)};
}

std::vector<std::string> mkdir_parent_keys(std::string_view folder_key, bool parents) {
  if (!parents) return {std::string(folder_key)};
  std::string_view rest = folder_key;
  while (rest.ends_with('/')) rest.remove_suffix(1);
  std::vector<std::string> keys;
  std::string running;
  std::size_t start = 0;
  while (start <= rest.size()) {
    const auto slash = rest.find('/', start);
    const auto piece = rest.substr(start, slash == std::string_view::npos ? slash : slash - start);
    if (!piece.empty()) {
      if (!running.empty()) running += '/';
      running += piece;
      keys.push_back(running + "/");
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  if (keys.empty()) keys.emplace_back(folder_key);
  return keys;
}

platform::Expected<MtimeFilter, CliError> parse_mtime_filter(std::string_view text, UtcTime now) {
  const auto invalid = [&] {
    return CliError::validation(
        "invalid --mtime filter '" + std::string(text) +
        "': expected [+|-]<number>[s|m|h|d] or <number>[s|m|h|d]");
  };
  MtimeFilter filter;
  std::string_view rest = text;
  if (rest.starts_with('+')) {
    filter.kind = MtimeKind::Older;
    rest.remove_prefix(1);
  } else if (rest.starts_with('-')) {
    filter.kind = MtimeKind::Newer;
    rest.remove_prefix(1);
  } else {
    filter.kind = MtimeKind::Window;
  }
  rest = platform::trim_unicode_whitespace(rest);
  std::size_t digits = 0;
  while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
  const auto number = parse_decimal_u64(rest.substr(0, digits), false);
  const auto unit = unit_seconds(platform::trim_unicode_whitespace(rest.substr(digits)));
  if (!number || !unit || *number > static_cast<std::uint64_t>(INT64_MAX)) {
    return Unexpected(invalid());
  }
  std::int64_t seconds = 0;
  if (__builtin_mul_overflow(static_cast<std::int64_t>(*number), *unit, &seconds) ||
      seconds > kMaxMtimeSeconds) {
    return Unexpected(invalid());
  }
  const auto now_seconds =
      std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  if (now_seconds - seconds - *unit < kEarliestSeconds) return Unexpected(invalid());
  filter.bound = now - std::chrono::seconds(seconds);
  filter.window_start = filter.bound - std::chrono::seconds(*unit);
  return filter;
}

bool find_entry_matches(const ListedObject& object, const FindFilters& filters) {
  if (filters.name && !passes_include_exclude(object.key, filters.name, std::nullopt)) {
    return false;
  }
  if (filters.storage_class &&
      (!object.storage_class || *object.storage_class != *filters.storage_class)) {
    return false;
  }
  if (filters.size) {
    const auto n = filters.size->bytes;
    switch (filters.size->comparison) {
      case SizeComparison::Greater:
        if (object.size < n) return false;
        break;
      case SizeComparison::Less:
        if (object.size > n) return false;
        break;
      case SizeComparison::None:
        if (object.size != n) return false;
        break;
    }
  }
  if (filters.mtime) {
    if (!object.last_modified) return false;
    const auto text = platform::trim_unicode_whitespace(*object.last_modified);
    auto time = platform::parse_http_date(text);
    if (!time) time = platform::parse_rfc3339(text);
    if (!time) return false;
    const auto& m = *filters.mtime;
    switch (m.kind) {
      case MtimeKind::Newer:
        return *time >= m.bound;
      case MtimeKind::Older:
        return *time <= m.bound;
      case MtimeKind::Window:
        return *time > m.window_start && *time <= m.bound;
    }
  }
  return true;
}

platform::Expected<std::string, CliError> parse_range_option(std::string_view text) {
  const std::string given(text);
  std::string_view rest = platform::trim_unicode_whitespace(text);
  if (rest.size() >= 6 && rest.starts_with("bytes=")) rest.remove_prefix(6);
  const auto dash = rest.find('-');
  if (dash == std::string_view::npos) {
    return Unexpected(CliError::validation("invalid --range '" + given +
                                           "': expected START-END or bytes=START-END"));
  }
  const auto first = rest.substr(0, dash);
  const auto last = rest.substr(dash + 1);
  const auto is_bound = [](std::string_view side) {
    return !side.empty() && side.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (!is_bound(first) || !is_bound(last)) {
    // "-500" and "100-" are well-formed open ranges, refused on purpose.
    const bool open_range = is_bound(first) != is_bound(last) && (first.empty() || last.empty());
    return Unexpected(CliError::validation(
        "invalid --range '" + given + "': range bounds must be decimal bytes" +
        (open_range ? "; open ranges such as -500 or 100- are refused, give both bounds as START-END" : "")));
  }
  const auto start = parse_decimal_u64(first, false);
  if (!start) {
    return Unexpected(CliError::validation("invalid --range '" + given + "': start is out of range"));
  }
  const auto end = parse_decimal_u64(last, false);
  if (!end) {
    return Unexpected(CliError::validation("invalid --range '" + given + "': end is out of range"));
  }
  if (*end < *start) {
    return Unexpected(CliError::validation("invalid --range '" + given + "': start must be <= end"));
  }
  return "bytes=" + std::to_string(*start) + "-" + std::to_string(*end);
}

}  // namespace zib::jovzib::handler
