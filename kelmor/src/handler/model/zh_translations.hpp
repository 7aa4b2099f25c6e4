#pragma once

// The drive set's English-to-Chinese table, its view of the one catalog
// (zh_catalog.hpp): the catalog and parameter
// descriptions, the describe and MCP schema texts, the high-level describe
// texts, the root describe's group texts, the config sub-command summaries
// and the skill usage notes. Identifiers, option names, paths, URIs and
// literal values stay in Latin letters in the Chinese texts.

#include <optional>
#include <span>
#include <string_view>

#include "zh_help/zh_dictionary.hpp"

namespace zib::kelmor::handler {

using KelmorZhTranslation = uni::ZhEntry;

// The table's rows, in catalog order; every English text is distinct and
// every Chinese text is non-empty.
std::span<const KelmorZhTranslation> kelmor_zh_translations();

// The Chinese text of the row whose English text equals `english` byte for
// byte; nothing for any other text.
std::optional<std::string_view> kelmor_zh_translation(std::string_view english);

}  // namespace zib::kelmor::handler
