#include "zibcli/src/handler/meta/zib_cli_localize.hpp"

namespace zib::zibcli::handler {

// The Chinese table of the compatibility set is not part of this build yet:
// no text has a Chinese form, and values keep their English prose.
std::optional<std::string_view> zib_cli_zh_text(std::string_view) { return std::nullopt; }

void localize_zib_cli_output(nlohmann::json&) {}

}  // namespace zib::zibcli::handler
