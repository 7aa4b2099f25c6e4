#include "platform/http/http_response.hpp"

#include <string_view>

#include "platform/unicode/utf8.hpp"

namespace zib::platform {

namespace {

constexpr std::size_t kExcerptBytes = 200;
// Only the start of a body can reach the excerpt; bound the work on huge ones.
constexpr std::size_t kScannedBytes = 4096;

bool is_blank_or_control(unsigned char c) { return c <= 0x20 || c == 0x7f; }

// The body's start as one line of valid UTF-8: runs of white space and
// control characters become one space, the ends are trimmed.
std::string single_line(std::string_view body) {
  const std::string text = replace_invalid_utf8(body.substr(0, kScannedBytes));
  std::string line;
  bool pending_space = false;
  for (char c : text) {
    if (is_blank_or_control(static_cast<unsigned char>(c))) {
      pending_space = !line.empty();
      continue;
    }
    if (pending_space) line.push_back(' ');
    pending_space = false;
    line.push_back(c);
  }
  return line;
}

bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::string body_excerpt(std::string_view body) {
  std::string line = single_line(body);
  if (line.size() <= kExcerptBytes) return line;
  std::size_t cut = kExcerptBytes;
  while (cut > 0 && is_continuation_byte(line[cut])) --cut;
  line.resize(cut);
  line += "...";
  return line;
}

}  // namespace

Expected<HttpResponse, HttpError> error_for_status(HttpResponse response) {
  if (response.status < 400) return response;
  std::string message = "HTTP " + std::to_string(response.status);
  const std::string excerpt = body_excerpt(response.body);
  if (!excerpt.empty()) message += ": " + excerpt;
  return Unexpected(HttpError{HttpErrorKind::Status, response.status, std::move(message)});
}

}  // namespace zib::platform
