/*
 * Judges from an answer's status, Content-Range and Content-Length whether its body is what the
 * request's Range header asked for. get_answer_head turns the field texts into a GetAnswerHead;
 * get_answer_mismatch parses the Range and hands both to one of three judges, chosen by whether a
 * Range was sent and whether the status is 206 or 200. A judge returns a sentence telling how the
 * answer differs, or nothing when it fits. window_of works out which bytes a range selects once
 * the entity's size is known. No state is kept between calls.
 */
#include "content_range/content_range.hpp"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/text/ascii_case.hpp"

namespace zib::handler_common {
namespace {

constexpr std::string_view kBlanks = " \t";

// The result is a view into the caller's text and must not outlive it. Text of blanks alone is
// caught first, because substr from npos would throw.
std::string_view trimmed(std::string_view text) {
  const auto start = text.find_first_not_of(kBlanks);
  if (start == std::string_view::npos) return {};
  const auto end = text.find_last_not_of(kBlanks);
  return text.substr(start, end - start + 1);
}

// Plain decimal digits only, no sign, no overflow.
std::optional<std::uint64_t> decimal(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tested before the multiplication, since unsigned arithmetic would wrap silently. At the
    // edge, value 1844674407370955161 may still take the digit 5, which gives exactly the maximum,
    // but not 6: (max - 6) / 10 is one less than value.
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

bool starts_with_unit(std::string_view text, std::string_view unit) {
  return platform::ascii_istarts_with(text, unit);
}

std::string describe(const std::optional<std::string>& content_range) {
  return content_range ? "Content-Range '" + *content_range + "'" : std::string("no Content-Range");
}

// The window of an entity of `total` bytes that `asked` selects; nothing
// when the range selects no byte of it.
std::optional<AnsweredRange> window_of(const AskedRange& asked, std::uint64_t total) {
  // An empty entity has no last byte, and total - 1 below would wrap.
  if (total == 0) return std::nullopt;
  if (!asked.first) {
    if (asked.suffix == 0) return std::nullopt;
    // A suffix longer than the entity selects all of it: of 200 bytes, a suffix of 50 gives
    // 150-199 and one of 500 gives 0-199.
    return AnsweredRange{total - std::min(asked.suffix, total), total - 1, total};
  }
  if (*asked.first >= total) return std::nullopt;
  // An end past the entity is clipped to its last byte: 100-999 of 500 bytes gives 100-499.
  const std::uint64_t last = asked.last ? std::min(*asked.last, total - 1) : total - 1;
  return AnsweredRange{*asked.first, last, total};
}

// A 206 to a Range request: its Content-Range must be the asked window.
std::optional<std::string> partial_answer_mismatch(std::string_view asked_text, const AskedRange& asked,
                                                   const GetAnswerHead& answer) {
  const std::string prefix = "the service answered '" + std::string(asked_text) + "' with ";
  const auto answered = answer.content_range ? parse_content_range(*answer.content_range) : std::nullopt;
  if (!answered) return prefix + "a partial answer that has " + describe(answer.content_range);
  bool matches = false;
  if (answered->total) {
    const auto expected = window_of(asked, *answered->total);
    // When the range selects nothing of the stated total, there is no expected window and any 206
    // is a mismatch.
    matches = expected && expected->first == answered->first && expected->last == answered->last;
  } else if (asked.first) {
    // Without the total only a closed range can be held to its end.
    matches = answered->first == *asked.first && (!asked.last || answered->last == *asked.last);
  } else {
    matches = answered->last - answered->first + 1 == asked.suffix;
  }
  if (!matches) return prefix + describe(answer.content_range);
  const std::uint64_t length = answered->last - answered->first + 1;
  if (answer.content_length && *answer.content_length != length) {
    return prefix + describe(answer.content_range) + " and Content-Length " + std::to_string(*answer.content_length);
  }
  return std::nullopt;
}

// A 200 to a Range request is the whole entity: right only when the range
// asked for all of it.
std::optional<std::string> whole_answer_mismatch(std::string_view asked_text, const AskedRange& asked,
                                                 const GetAnswerHead& answer) {
  bool covers = false;
  // Without a Content-Length the size is unknown, so covers stays false even for "bytes=0-".
  if (answer.content_length) {
    const std::uint64_t total = *answer.content_length;
    const auto window = window_of(asked, total);
    // window_of gives nothing for a total of 0, so the empty entity is settled apart: a range from
    // byte 0 or a suffix, whose absent first counts as 0, is covered. For 1000 bytes, "0-" and
    // "-1000" cover it and "0-499" does not.
    covers = total == 0 ? asked.first.value_or(0) == 0
                        : window && window->first == 0 && window->last == total - 1;
  }
  if (covers) return std::nullopt;
  return "the service answered '" + std::string(asked_text) + "' with the whole object (200" +
         (answer.content_length ? ", " + std::to_string(*answer.content_length) + " bytes)" : std::string(")"));
}

// A request without a Range: the answer must be the whole entity.
std::optional<std::string> unranged_answer_mismatch(const GetAnswerHead& answer) {
  const auto answered = answer.content_range ? parse_content_range(*answer.content_range) : std::nullopt;
  // An unreadable Content-Range counts as none here, so such an answer passes unless its status is
  // 206.
  if (answer.status != 206 && !answered) return std::nullopt;
  // A part that spans the entity is accepted, such as "bytes 0-99/100" with Content-Length 100 or
  // none; a total of "*" proves nothing and fails. The addition cannot wrap, because the parser
  // keeps last below total.
  const bool whole = answered && answered->total && answered->first == 0 && answered->last + 1 == *answered->total &&
                     (!answer.content_length || *answer.content_length == *answered->total);
  if (whole) return std::nullopt;
  return "the service answered a request for the whole object with a part of it (" + std::to_string(answer.status) +
         ", " + describe(answer.content_range) + ")";
}

}  // namespace

std::optional<AskedRange> parse_range_header(std::string_view value) {
  std::string_view text = trimmed(value);
  if (!starts_with_unit(text, "bytes=")) return std::nullopt;
  text = trimmed(text.substr(6));
  // Splitting at the first dash leaves the remainder of a list in last_text: "bytes=0-1,5-6" gives
  // "1,5-6", which decimal refuses.
  const auto dash = text.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const std::string_view first_text = trimmed(text.substr(0, dash));
  const std::string_view last_text = trimmed(text.substr(dash + 1));
  AskedRange asked;
  if (first_text.empty()) {
    const auto suffix = decimal(last_text);
    if (!suffix || *suffix == 0) return std::nullopt;
    asked.suffix = *suffix;
    return asked;
  }
  asked.first = decimal(first_text);
  if (!asked.first) return std::nullopt;
  if (last_text.empty()) return asked;
  asked.last = decimal(last_text);
  if (!asked.last || *asked.last < *asked.first) return std::nullopt;
  return asked;
}

namespace {

// A Content-Length value: plain decimal digits, else nothing.
std::optional<std::uint64_t> parse_content_length(std::string_view value) { return decimal(trimmed(value)); }

}  // namespace

std::optional<AnsweredRange> parse_content_range(std::string_view value) {
  std::string_view text = trimmed(value);
  if (!starts_with_unit(text, "bytes ")) return std::nullopt;
  text = trimmed(text.substr(6));
  const auto dash = text.find('-');
  const auto slash = text.find('/');
  if (dash == std::string_view::npos || slash == std::string_view::npos || dash > slash) return std::nullopt;
  const auto first = decimal(text.substr(0, dash));
  const auto last = decimal(text.substr(dash + 1, slash - dash - 1));
  if (!first || !last || *last < *first) return std::nullopt;
  AnsweredRange answered{*first, *last, std::nullopt};
  const std::string_view total_text = text.substr(slash + 1);
  if (total_text == "*") return answered;
  answered.total = decimal(total_text);
  if (!answered.total || answered.last >= *answered.total) return std::nullopt;
  return answered;
}

GetAnswerHead get_answer_head(int status, std::optional<std::string> content_range,
                              const std::optional<std::string>& content_length) {
  GetAnswerHead head;
  head.status = status;
  head.content_range = std::move(content_range);
  // An unreadable Content-Length ends up the same as an absent one.
  if (content_length) head.content_length = parse_content_length(*content_length);
  return head;
}

std::optional<std::string> get_answer_mismatch(const std::optional<std::string>& asked_range,
                                               const GetAnswerHead& answer) {
  if (answer.status < 200 || answer.status > 299) return std::nullopt;
  if (!asked_range) return unranged_answer_mismatch(answer);
  const auto asked = parse_range_header(*asked_range);
  if (!asked) return std::nullopt;
  if (answer.status == 206) return partial_answer_mismatch(*asked_range, *asked, answer);
  if (answer.status == 200) return whole_answer_mismatch(*asked_range, *asked, answer);
  // Other 2xx answers to a Range request, such as 204, pass unjudged.
  return std::nullopt;
}

}  // namespace zib::handler_common
