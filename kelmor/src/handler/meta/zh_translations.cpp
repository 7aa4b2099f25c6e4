/*
 * Finds the Chinese text for an English one by scanning the table in order; no match yields
 * nullopt.
 */
#include "kelmor/src/handler/meta/zh_translations.hpp"

namespace zib::kelmor::handler {

std::optional<std::string_view> kelmor_zh_translation(std::string_view english) {
  for (const KelmorZhTranslation& row : kelmor_zh_translations()) {
    if (row.english == english) return row.chinese;
  }
  return std::nullopt;
}

}  // namespace zib::kelmor::handler
