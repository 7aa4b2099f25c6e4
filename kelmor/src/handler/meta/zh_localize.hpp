#pragma once

// The Chinese localisation walk over drive JSON output: prose strings are
// replaced from the English-to-Chinese table, while keys, identifiers,
// command lines and every text the table does not hold stay unchanged.

#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace zib::kelmor::handler {

// What the walk does at one value.
enum class ZhWalkMode {
  Pass,              // nothing here; objects apply the key rules
  Translate,         // a string is translated; containers act as Pass
  TranslateAll,      // every string below, except under protected keys
  TranslateRouting,  // as TranslateAll, with mode_resolution kept as well
  UsageOnly,         // only exported_file_use, default_mcp_call and source
  Frozen,            // nothing below
};

// id, api, uri, code, enum, name, path, type, method, command and examples:
// nothing under these keys is translated.
bool is_zh_protected_key(std::string_view key);

// Walks `value` in place starting in Pass mode. Never fails.
void localize_kelmor_output(nlohmann::json& value);

// The recursive walk of one value in the given mode.
void localize_kelmor_value(nlohmann::json& value, ZhWalkMode mode);

}  // namespace zib::kelmor::handler
