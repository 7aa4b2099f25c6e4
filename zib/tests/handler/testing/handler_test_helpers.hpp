#pragma once

// Small readers and writers the handler helper tests share.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "testkit/temp_dir/file_helpers.hpp"
#include "zib/src/domain/core/listing_values.hpp"
#include "zib/src/handler/targets/targets.hpp"

namespace zib::jovzib::handler::test_helpers {

// How often `part` stands in `text`, overlapping matches included.
inline std::size_t count(const std::string& text, std::string_view part) {
  std::size_t found = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
  return found;
}

// The error text of a refused check; empty when it passed.
inline std::string refusal(const platform::Expected<void, agent::CliError>& result) {
  return result ? std::string() : *result.error().text();
}

// "ok" when the step passed, else its error text.
inline std::string text_of(const HandlerResult<void>& result) {
  if (result) return "ok";
  const auto* text = result.error().text();
  return text ? *text : std::string();
}

inline std::string error_text(const agent::CliError& error) {
  const auto* text = error.text();
  return text ? *text : std::string();
}

// Writes `text` to `path`, creating its folders.
inline void write_text(const std::filesystem::path& path, std::string_view text) {
  std::filesystem::create_directories(path.parent_path());
  testkit::write_file_text(path, text);
}

// A listed object with only its key and size.
inline ListedObject object(std::string key, std::uint64_t size = 1) {
  return ListedObject{std::move(key), size, {}, {}, {}};
}

}  // namespace zib::jovzib::handler::test_helpers
