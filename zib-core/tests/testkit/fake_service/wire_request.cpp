#include "testkit/fake_service/wire_request.hpp"

#include <cctype>
#include <charconv>
#include <cstdint>

#include "platform/http/http_headers.hpp"

namespace zib::testkit {

namespace {

constexpr std::size_t kMaxLineBytes = 64 * 1024;
constexpr std::size_t kMaxHeaderFields = 512;

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string without_blanks_around(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool read_request_line(SocketStream& stream, WireRequest& request) {
  std::string line;
  // A client may send blank lines between requests.
  do {
    if (!stream.read_line(line, kMaxLineBytes)) return false;
  } while (line.empty());
  const auto first_space = line.find(' ');
  const auto last_space = line.rfind(' ');
  if (first_space == std::string::npos || last_space == first_space) return false;
  request.method = line.substr(0, first_space);
  request.target = line.substr(first_space + 1, last_space - first_space - 1);
  request.version = line.substr(last_space + 1);
  return !request.method.empty() && !request.target.empty() && request.version.starts_with("HTTP/1.");
}

bool read_header_fields(SocketStream& stream, std::vector<std::pair<std::string, std::string>>& fields) {
  std::string line;
  while (stream.read_line(line, kMaxLineBytes)) {
    if (line.empty()) return true;
    const auto colon = line.find(':');
    if (colon == std::string::npos || colon == 0 || fields.size() == kMaxHeaderFields) return false;
    fields.emplace_back(line.substr(0, colon), without_blanks_around(line.substr(colon + 1)));
  }
  return false;
}

bool read_chunked_body(SocketStream& stream, std::string& body) {
  std::string line;
  while (stream.read_line(line, kMaxLineBytes)) {
    std::uint64_t size = 0;
    const auto digits_end = line.find_first_of("; \t");
    const std::string digits = line.substr(0, digits_end);
    const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), size, 16);
    if (digits.empty() || parsed.ec != std::errc() || parsed.ptr != digits.data() + digits.size()) return false;
    if (size == 0) {
      std::vector<std::pair<std::string, std::string>> trailers;
      return read_header_fields(stream, trailers);
    }
    std::string crlf;
    if (!stream.read_exact(size, body) || !stream.read_line(crlf, 0)) return false;
  }
  return false;
}

bool read_body(SocketStream& stream, WireRequest& request) {
  const std::string* coding = request.header("Transfer-Encoding");
  if (coding && lower(*coding).find("chunked") != std::string::npos) return read_chunked_body(stream, request.body);
  const std::string* length = request.header("Content-Length");
  if (!length) return true;
  std::uint64_t size = 0;
  const auto parsed = std::from_chars(length->data(), length->data() + length->size(), size);
  if (length->empty() || parsed.ec != std::errc() || parsed.ptr != length->data() + length->size()) return false;
  return stream.read_exact(size, request.body);
}

}  // namespace

const std::string* WireRequest::header(const std::string& name) const {
  for (const auto& [field, value] : headers) {
    if (platform::header_name_equals(field, name)) return &value;
  }
  return nullptr;
}

bool WireRequest::keeps_alive() const {
  const std::string* connection = header("Connection");
  const std::string option = connection ? lower(*connection) : std::string();
  if (version == "HTTP/1.0") return option == "keep-alive";
  return option != "close";
}

WireReadResult read_wire_request(SocketStream& stream, WireRequest& request) {
  if (!read_request_line(stream, request)) return request.method.empty() ? WireReadResult::Closed : WireReadResult::Malformed;
  if (!read_header_fields(stream, request.headers)) return WireReadResult::Malformed;
  const std::string* expect = request.header("Expect");
  if (expect && lower(*expect) == "100-continue" && !stream.write_all("HTTP/1.1 100 Continue\r\n\r\n")) {
    return WireReadResult::Closed;
  }
  return read_body(stream, request) ? WireReadResult::Request : WireReadResult::Malformed;
}

}  // namespace zib::testkit
