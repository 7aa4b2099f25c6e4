/*
 * Builds the parse error shown to users, adding the reader's detail only when it reports excessive
 * nesting.
 */
#include "infra/toml_record/parse_failure.hpp"

namespace zib::infra {

namespace {
// Must match the reader's wording: if that text changes, the detail silently drops out of the
// message.
constexpr std::string_view kNestingRefusal = "the document nests deeper than";
}

std::string settings_parse_failure(std::string_view kind, const std::filesystem::path& path,
                                   std::string_view detail) {
  std::string message = "Failed to parse " + std::string(kind) + " file " + path.string() +
                        "; validate its TOML syntax and schema";
  if (detail.find(kNestingRefusal) != std::string_view::npos) {
    message += " (" + std::string(detail) + ")";
  }
  return message;
}

}  // namespace zib::infra
