/*
 * Builds the error text for an answer whose redirect is not followed. The status decides whether
 * there is a text at all; shown_location then makes the header value fit for display by cleaning,
 * redacting and shortening it, in that order.
 */
#include "platform/http/redirect_refusal.hpp"

#include <string_view>

#include "platform/http/redaction.hpp"
#include "platform/unicode/utf8.hpp"

namespace zib::platform {

namespace {

constexpr std::size_t kShownLocationBytes = 1024;

bool is_redirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7f; }

// The location as one line of valid text, its secrets redacted.
std::string shown_location(std::string_view location) {
  std::string line;
  for (const char c : location) {
    // Dropped before redaction, because a tab or line break inside a secret would end it early for
    // redact_text and leave the remainder visible.
    if (!is_control(static_cast<unsigned char>(c))) line.push_back(c);
  }
  line = redact_text(replace_invalid_utf8(line));
  if (line.size() <= kShownLocationBytes) return line;
  std::size_t cut = kShownLocationBytes;
  while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
  line.resize(cut);
  return line + "...";
}

}  // namespace

std::optional<std::string> refused_redirect_text(int status, const HttpHeaders& headers) {
  if (!is_redirect(status)) return std::nullopt;
  const std::string answer = "redirect refused: the answer " + std::to_string(status);
  const auto location = headers.get("Location");
  if (!location || location->empty()) return answer + " names no Location";
  return answer + " points to " + shown_location(*location);
}

}  // namespace zib::platform
