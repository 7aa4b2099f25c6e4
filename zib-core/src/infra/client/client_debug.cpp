#include "infra/client/client_debug.hpp"

#include <algorithm>
#include <utility>

#include "platform/text/ascii_case.hpp"
#include "platform/http/redaction.hpp"
#include "platform/log/diagnostic_log.hpp"

namespace zib::infra {

std::string redact_client_debug_line(std::string_view line) {
  std::string out = platform::redact_debug_line(line);
  const auto colon = out.find(':');
  if (colon == std::string::npos) return out;
  const std::string name = platform::ascii_lower(std::string_view(out).substr(0, colon));
  if (name.find(' ') != std::string::npos && !name.starts_with("> ") && !name.starts_with("< ")) return out;
  if (name.find("signature") == std::string::npos && name.find("authorization") == std::string::npos &&
      name.find("security-token") == std::string::npos) {
    return out;
  }
  return out.substr(0, colon + 1) + " " + std::string(platform::kRedacted);
}

platform::HttpClientOptions with_redacted_debug(platform::HttpClientOptions options) {
  if (!options.debug_sink) options.debug_sink = platform::http_debug_sink();
  if (options.debug_sink) {
    options.debug_sink = [sink = std::move(options.debug_sink)](std::string_view line) {
      sink(redact_client_debug_line(line));
    };
  }
  return options;
}

}  // namespace zib::infra
