#include "platform/time/text_scanner.hpp"

namespace zib::platform::time_detail {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<char> TextScanner::peek() const {
  if (at_end()) return std::nullopt;
  return text_[position_];
}

bool TextScanner::consume(std::string_view literal) {
  if (text_.substr(position_).substr(0, literal.size()) != literal) return false;
  position_ += literal.size();
  return true;
}

std::optional<char> TextScanner::consume_one_of(std::string_view choices) {
  const auto next = peek();
  if (!next || choices.find(*next) == std::string_view::npos) return std::nullopt;
  ++position_;
  return next;
}

std::optional<unsigned> TextScanner::digits(std::size_t count) {
  if (text_.size() - position_ < count) return std::nullopt;
  unsigned value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const char c = text_[position_ + i];
    if (!is_digit(c)) return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  position_ += count;
  return value;
}

std::optional<std::string_view> TextScanner::digit_run() {
  std::size_t end = position_;
  while (end < text_.size() && is_digit(text_[end])) ++end;
  if (end == position_) return std::nullopt;
  const std::string_view run = text_.substr(position_, end - position_);
  position_ = end;
  return run;
}

std::optional<std::size_t> TextScanner::name(std::span<const std::string_view> names) {
  // Longest match first, so "Sunday" is not read as "Sun" plus "day".
  std::optional<std::size_t> best;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (text_.substr(position_).starts_with(names[i]) && (!best || names[i].size() > names[*best].size())) best = i;
  }
  if (best) position_ += names[*best].size();
  return best;
}

Unexpected<std::string> parse_failure(std::string_view form, std::string_view text, std::string_view reason) {
  std::string message = "invalid ";
  message.append(form).append(" \"").append(text).append("\": ").append(reason);
  return Unexpected(std::move(message));
}

Expected<SystemTimePoint, std::string> finish_civil_time(std::string_view form, std::string_view text,
                                                         const CivilTime& civil) {
  if (const char* fault = civil_time_fault(civil)) return parse_failure(form, text, fault);
  if (auto time = time_point_from_civil(civil)) return *time;
  return parse_failure(form, text, "outside the supported range of times");
}

}  // namespace zib::platform::time_detail
