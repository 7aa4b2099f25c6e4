#include "zib/src/cli/bucket_uri.hpp"

#include "platform/text/whitespace.hpp"

namespace zib::jovzib::cli {
namespace {

constexpr std::string_view kScheme = "zib://";

std::string refused(std::string_view value, std::string_view reason) {
  return "invalid bucket URI '" + std::string(value) + "': " + std::string(reason);
}

}  // namespace

platform::Expected<std::string, std::string> parse_bucket_uri(std::string_view value) {
  std::string_view trimmed = platform::trim_unicode_whitespace(value);
  if (!trimmed.starts_with(kScheme)) {
    return platform::Unexpected(refused(value, "expected zib://bucket"));
  }
  std::string_view rest = trimmed.substr(kScheme.size());
  std::size_t slash = rest.find('/');
  std::string_view bucket = rest.substr(0, slash);
  if (bucket.empty()) return platform::Unexpected(refused(value, "missing bucket name"));
  if (slash != std::string_view::npos && slash + 1 < rest.size()) {
    return platform::Unexpected(refused(value, "expected zib://bucket"));
  }
  return std::string(trimmed);
}

platform::cli::ValueParser bucket_uri_parser() {
  return [](std::string_view value) { return parse_bucket_uri(value); };
}

}  // namespace zib::jovzib::cli
