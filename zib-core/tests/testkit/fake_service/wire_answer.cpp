#include "testkit/fake_service/wire_answer.hpp"

#include <algorithm>
#include <cinttypes>
#include <limits>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http/http_headers.hpp"

namespace zib::testkit {

namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;

const char* reason_phrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 412: return "Precondition Failed";
    case 416: return "Range Not Satisfiable";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Status";
  }
}

// The inclusive byte window a "bytes=first-last" Range asks of an entity of
// `length` bytes: nullopt when it cannot be served. A Range of another form
// (several ranges, another unit) is not served as a range.
struct ByteWindow {
  std::uint64_t first = 0;
  std::uint64_t last = 0;
};

bool parse_number(const std::string& text, std::uint64_t& value) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  value = std::stoull(text);
  return true;
}

std::optional<std::optional<ByteWindow>> asked_window(const std::string& range, std::uint64_t length) {
  if (!range.starts_with("bytes=") || range.find(',') != std::string::npos) return std::nullopt;
  const std::string spec = range.substr(6);
  const auto dash = spec.find('-');
  if (dash == std::string::npos) return std::nullopt;
  std::uint64_t first = 0;
  std::uint64_t last = 0;
  if (dash == 0) {  // the last N bytes
    if (!parse_number(spec.substr(1), last) || last == 0 || length == 0) return std::optional<ByteWindow>();
    return std::optional<ByteWindow>(ByteWindow{length - std::min(last, length), length - 1});
  }
  if (!parse_number(spec.substr(0, dash), first)) return std::nullopt;
  const std::string end = spec.substr(dash + 1);
  if (end.empty()) {
    last = length == 0 ? 0 : length - 1;
  } else if (!parse_number(end, last) || last < first) {
    return std::optional<ByteWindow>();
  }
  if (first >= length) return std::optional<ByteWindow>();
  return std::optional<ByteWindow>(ByteWindow{first, std::min(last, length - 1)});
}

bool is_framing_header(const std::string& name) {
  for (const char* framing : {"Content-Type", "Content-Length", "Transfer-Encoding", "Connection"}) {
    if (platform::header_name_equals(name, framing)) return true;
  }
  return false;
}

std::optional<std::string> header_of(const FakeResponse& response, std::string_view wanted) {
  for (const auto& [name, value] : response.headers) {
    if (platform::header_name_equals(name, wanted)) return value;
  }
  return std::nullopt;
}

std::optional<std::string> content_type_of(const FakeResponse& response) { return header_of(response, "Content-Type"); }

// What goes on the wire after the header block.
struct Payload {
  std::string bytes;             // the bytes that will be sent
  std::uint64_t announced = 0;   // the length the header block announces
  bool cut = false;              // fewer bytes than announced: the connection breaks
};

std::string content_range(std::uint64_t first, std::uint64_t last, std::uint64_t length) {
  return "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" + std::to_string(length);
}

// A dropped answer to a Range request: the asked bytes the body holds; when
// the range reaches past the body, one byte more is announced than sent, so
// the answer breaks whatever the range.
Payload dropped_window(const std::string& range, FakeResponse& response) {
  const std::uint64_t size = response.body.size();
  Payload payload{response.body, size + 1, true};
  const auto window = asked_window(range, std::numeric_limits<std::uint64_t>::max() / 2);
  if (!window || !*window) return payload;
  std::uint64_t first = (*window)->first;
  std::uint64_t last = (*window)->last;
  payload.cut = last >= size;
  if (payload.cut) last = std::max(first, size);
  payload.bytes = first < size ? response.body.substr(first, last - first + 1) : std::string();
  payload.announced = last - first + 1;
  response.status = 206;
  response.headers.emplace_back("Content-Range", content_range(first, last, size + 1));
  return payload;
}

// Cuts a successful answer to the asked range (206), or answers 416 when
// the range lies outside the body.
Payload payload_for(const WireRequest& request, FakeResponse& response) {
  const std::string* range = request.header("Range");
  // Only GET (and HEAD, which answers as GET would) knows ranges.
  const bool ranged = range && (request.method == "GET" || request.method == "HEAD") && response.status >= 200 &&
                      response.status < 300 && !response.chunked && !response.endless;
  if (response.drop_connection) {
    if (ranged) return dropped_window(*range, response);
    return Payload{response.body, response.body.size() + 1, true};
  }
  Payload payload{response.body, response.body.size(), false};
  if (!ranged) return payload;
  const auto window = asked_window(*range, response.body.size());
  if (!window) return payload;
  if (!*window) {
    response.status = 416;
    response.headers.emplace_back("Content-Range", "bytes */" + std::to_string(response.body.size()));
    return Payload{};
  }
  const ByteWindow asked = **window;
  response.status = 206;
  response.headers.emplace_back("Content-Range", content_range(asked.first, asked.last, response.body.size()));
  payload.announced = asked.last - asked.first + 1;
  payload.bytes = response.body.substr(asked.first, payload.announced);
  return payload;
}

// `length_text`, when given, is announced as the Content-Length as it stands.
std::string header_block(const FakeResponse& response, const Payload& payload, bool close,
                         const std::optional<std::string>& length_text) {
  std::string block = "HTTP/1.1 " + std::to_string(response.status) + " " + reason_phrase(response.status) + "\r\n";
  for (const auto& [name, value] : response.headers) {
    if (!is_framing_header(name)) block += name + ": " + value + "\r\n";
  }
  const auto type = content_type_of(response);
  if (type) {
    block += "Content-Type: " + *type + "\r\n";
  } else if (payload.announced > 0 || response.chunked || response.endless) {
    block += "Content-Type: text/plain\r\n";
  }
  if (response.chunked || response.endless) {
    block += "Transfer-Encoding: chunked\r\n";
  } else {
    block += "Content-Length: " + length_text.value_or(std::to_string(payload.announced)) + "\r\n";
  }
  if (close) block += "Connection: close\r\n";
  return block + "\r\n";
}

bool write_chunk(SocketStream& stream, std::string_view piece);

bool write_chunked(SocketStream& stream, const std::string& body, const std::vector<std::size_t>& sizes) {
  std::size_t offset = 0;
  for (const std::size_t size : sizes) {
    if (offset >= body.size()) break;
    const std::string_view piece = std::string_view(body).substr(offset, std::max<std::size_t>(size, 1));
    if (!write_chunk(stream, piece)) return false;
    offset += piece.size();
  }
  const std::size_t step = sizes.empty() ? kChunkBytes : body.size();
  for (; offset < body.size(); offset += step) {
    if (!write_chunk(stream, std::string_view(body).substr(offset, step))) return false;
  }
  return stream.write_all("0\r\n\r\n");
}

bool write_chunk(SocketStream& stream, std::string_view piece) {
  char size_line[32];
  std::snprintf(size_line, sizeof size_line, "%zx\r\n", piece.size());
  return stream.write_all(size_line) && stream.write_all(piece) && stream.write_all("\r\n");
}

// The body, then filler chunks until the client stops reading (the write
// fails once it has closed the connection).
bool write_endless(SocketStream& stream, const std::string& body) {
  if (!body.empty() && !write_chunk(stream, body)) return false;
  const std::string filler(kChunkBytes, 'x');
  while (write_chunk(stream, filler)) {
  }
  return false;
}

// The body, then `count` filler bytes (the client may close before the end).
bool write_padded(SocketStream& stream, const std::string& body, std::uint64_t count) {
  if (!stream.write_all(body)) return false;
  const std::string filler(kChunkBytes, 'x');
  while (count > 0) {
    const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(count, filler.size()));
    if (!stream.write_all(std::string_view(filler).substr(0, piece))) return false;
    count -= piece;
  }
  return true;
}

bool write_body(SocketStream& stream, const FakeResponse& response, const Payload& payload, const StallWait& stall) {
  if (response.endless) return write_endless(stream, payload.bytes);
  if (response.filler_bytes > 0 && !response.chunked) return write_padded(stream, payload.bytes, response.filler_bytes);
  if (response.chunked) return write_chunked(stream, payload.bytes, response.chunk_sizes);
  if (response.body_stall.count() > 0) {
    const std::size_t half = payload.bytes.size() / 2;
    if (!stream.write_all(std::string_view(payload.bytes).substr(0, half))) return false;
    stall(response.body_stall);
    return stream.write_all(std::string_view(payload.bytes).substr(half));
  }
  return stream.write_all(payload.bytes);
}

}  // namespace

bool write_wire_answer(SocketStream& stream, const WireRequest& request, FakeResponse response,
                       const StallWait& stall) {
  // No status line, no header: the connection ends with a reset.
  if (response.reset_before_head) {
    stream.reset_on_close();
    return false;
  }
  if (response.not_http) {
    stream.write_all(response.body);
    return false;
  }
  Payload payload = payload_for(request, response);
  if (!response.chunked && !response.endless) payload.announced += response.filler_bytes;
  if (request.method == "HEAD" && response.head_length) payload.announced = *response.head_length;
  if (response.cut_after && *response.cut_after < payload.bytes.size()) {
    payload.bytes.resize(*response.cut_after);
    payload.cut = true;
  }
  // A HEAD answer frames no body, so the handler's own Content-Length goes
  // out as it stands, whatever text it is.
  const std::optional<std::string> length_text =
      request.method == "HEAD" ? header_of(response, "Content-Length") : std::nullopt;
  const bool close = payload.cut || !request.keeps_alive();
  if (!stream.write_all(header_block(response, payload, close, length_text))) return false;
  if (request.method == "HEAD") return !close;
  return write_body(stream, response, payload, stall) && !close;
}

}  // namespace zib::testkit
