#pragma once

// The Chinese localisation of printed JSON (describe records, capability
// lists, envelopes): one walk that every command set drives with its own
// table. The table says, as data, which members hold prose, which hold
// identifiers, and which English texts have a Chinese form; the walk
// replaces whole strings only, never keys, numbers or partial texts.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "zh_help/zh_dictionary.hpp"

namespace zib::uni {

// Where the walk stands. A set's table numbers its own states (at most 32)
// and gives them meaning through its rules.
using ZhWalkState = std::uint8_t;

// A set of states, one bit per state.
using ZhStateSet = std::uint32_t;
inline constexpr ZhStateSet kAnyZhState = ~ZhStateSet{0};

template <typename... States>
constexpr ZhStateSet zh_states(States... states) {
  return ((ZhStateSet{1} << static_cast<unsigned>(states)) | ... | ZhStateSet{0});
}

// The value a rule asks for.
enum class ZhValueShape { Any, String, Object };

// "In one of `in` states, a member named one of `keys` (any member when
// `keys` is empty) holding a value of `shape` is walked in state `next`."
// For array elements the keys are not consulted.
struct ZhWalkRule {
  ZhStateSet in;
  std::span<const std::string_view> keys;
  ZhValueShape shape;
  ZhWalkState next;
};

struct ZhWalkTable {
  ZhWalkState start;
  ZhStateSet translating;  // a string reached in one of these states is translated
  ZhStateSet frozen;       // nothing at or below a value in one of these states changes
  // The first matching rule decides; when none matches the state carries on.
  std::span<const ZhWalkRule> member_rules;
  std::span<const ZhWalkRule> element_rules;
  // Texts never replaced, whatever the tables hold.
  std::span<const std::string_view> kept_texts;
  // The set's English-to-Chinese rows (its view of the catalog); the first
  // row whose English equals the text byte for byte wins.
  std::span<const ZhEntry> texts;
};

// The Chinese form of a whole English text in `table`; nothing for a kept
// text or a text no row holds.
std::optional<std::string_view> zh_table_text(const ZhWalkTable& table, std::string_view english);

// Rewrites `value` in place, starting in the table's start state. Never fails.
void localize_json(nlohmann::json& value, const ZhWalkTable& table);

}  // namespace zib::uni
