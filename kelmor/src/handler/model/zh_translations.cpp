#include "kelmor/src/handler/model/zh_translations.hpp"

#include "kelmor/src/handler/model/zh_localize.hpp"

namespace zib::kelmor::handler {

std::optional<std::string_view> kelmor_zh_translation(std::string_view english) {
  return uni::zh_table_text(kelmor_zh_walk_table(), english);
}

}  // namespace zib::kelmor::handler
