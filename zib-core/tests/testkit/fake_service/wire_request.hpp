#pragma once

// Reads one HTTP/1.1 request off a fake service's connection exactly as the
// client sent it: the method, the request target and the header fields byte
// for byte (names in their own spelling, in wire order, nothing decoded),
// and the body with its framing (Content-Length or chunked) removed.

#include <string>
#include <utility>
#include <vector>

#include "testkit/fake_service/socket_stream.hpp"

namespace zib::testkit {

struct WireRequest {
  std::string method;
  std::string target;   // the request target as it came on the request line
  std::string version;  // "HTTP/1.1"
  // Field values lose only the blanks around them, which are not part of a
  // value in HTTP.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  // The first value of a field, the name compared without letter case.
  const std::string* header(const std::string& name) const;
  // Whether the client lets the connection carry another request.
  bool keeps_alive() const;
};

enum class WireReadResult { Request, Closed, Malformed };

// Answers "Expect: 100-continue" with an interim 100 before reading the body.
WireReadResult read_wire_request(SocketStream& stream, WireRequest& request);

}  // namespace zib::testkit
