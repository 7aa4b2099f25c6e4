/*
 * Turns TOML text into ordered JSON through the platform reader and reduces any failure to the
 * reader's message text.
 */
#include "infra/toml_record/toml_input.hpp"

#include "infra/toml_record/record_fields.hpp"
#include "platform/toml/toml_reader.hpp"

namespace zib::infra::toml_record {

platform::Expected<nlohmann::ordered_json, std::string> parse_toml_text(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  // Stripped first so that the text handed to the reader starts at its real content; at most one
  // mark, three bytes, goes.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  auto document = platform::read_toml(text, platform::TomlDates::Refuse);
  if (!document) return platform::Unexpected(std::move(document).error().message);
  return std::move(*document);
}

// Dates and times never reach the records: the reader refuses them.
bool is_toml_string(const Json& value) { return value.is_string(); }

}  // namespace zib::infra::toml_record
