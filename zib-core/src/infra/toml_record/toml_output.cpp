/*
 * Lowers the neutral record layout into the platform's TOML tree and lets the platform writer
 * produce the text. Root lines go in first, then each table's lines at the node its path leads to,
 * every value converted by its variant type. TomlScalar holds only signed integers, so an unsigned
 * count has to pass the range check here before it can become a line.
 */
#include "infra/toml_record/toml_output.hpp"

#include <limits>

#include "platform/toml/toml_writer.hpp"

namespace zib::infra::toml_record {
namespace {

platform::TomlValue to_platform_value(const TomlScalar& scalar) {
  return std::visit(
      [](const auto& value) -> platform::TomlValue {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::string>) {
          return platform::TomlValue::text(value);
        } else if constexpr (std::is_same_v<T, bool>) {
          return platform::TomlValue::boolean(value);
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          return platform::TomlValue::integer(value);
        } else {
          // Only the string list is left for this branch; a new TomlScalar alternative needs a
          // branch of its own above.
          platform::TomlValue::Array items;
          for (const auto& item : value) items.push_back(platform::TomlValue::text(item));
          return platform::TomlValue::array(std::move(items));
        }
      },
      scalar);
}

void put_lines(platform::TomlTable& table, const TomlLines& lines) {
  for (const auto& line : lines) table.set(line.key, to_platform_value(line.value));
}

}  // namespace

platform::Expected<std::int64_t, std::string> toml_integer(std::uint64_t value,
                                                          std::string_view key) {
  constexpr auto kLargest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  // Compared while still unsigned: 9223372036854775808 is refused here, where the cast would have
  // made it negative.
  if (value > kLargest) {
    return platform::Unexpected("value " + std::to_string(value) + " of " + std::string(key) +
                                " is above the largest TOML integer " + std::to_string(kLargest));
  }
  return static_cast<std::int64_t>(value);
}

std::string render_toml(const TomlDocument& document) {
  platform::TomlDocument out;
  put_lines(out, document.root);
  for (const auto& table : document.tables) {
    // Each key goes one level down from the root, so {"a", "b"} ends at a.b; an empty path leaves
    // the lines at the root.
    platform::TomlTable* target = &out;
    for (const auto& key : table.path) target = &target->table(key);
    put_lines(*target, table.lines);
  }
  return platform::write_toml(out);
}

}  // namespace zib::infra::toml_record
