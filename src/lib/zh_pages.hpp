#pragma once

// The Chinese pages the system writes itself: the drive set's root page,
// the umbrella page, their common-options block, and the description
// heading put in front of a translated parser help text.

#include <span>
#include <string>
#include <string_view>

#include "lib/command_set.hpp"
#include "zh_help/zh_dictionary.hpp"

namespace zib::uni {

// The object-storage set's own Chinese texts, which the help dictionary
// does not hold: the catalog's texts of its core and advanced groups.
std::span<const ZhEntry> jov_zib_own_zh_texts();

// The Chinese texts a set's help pages read before the help dictionary:
// the object-storage set's above, the compatibility set's table, and the
// drive set's output table with the catalog's texts (the drive help is not
// given the drive output's own texts). The umbrella command has none.
std::span<const ZhEntry> own_zh_texts(CommandSetKind set);

// One entry line of a root page's group block (English and Chinese pages
// alike).
struct GroupEntry {
  std::string name;
  std::string description;
};

// "{title}:\n", one line per entry (two blanks, the name padded to
// `width`, one blank, the description), then an empty line.
void append_group_block(std::string& page, std::string_view title,
                           std::span<const GroupEntry> entries, std::size_t width);

// The language block: "语言:" and the --language line, then an empty line.
void append_zh_language_block(std::string& page);

// Appends the ten-line common-options block ("常用选项:" …).
void append_zh_global_options_help(std::string& page);

// The drive set's Chinese root page for its example prefix `prefix`, already
// passed through the dictionary.
std::string kelmor_zh_root_page(const std::string& prefix);

// The umbrella command's Chinese page, already passed through the
// dictionary.
std::string render_umbrella_help_zh();

// "说明:\n  {first paragraph}\n\n{rest}" unless the first paragraph is a
// section heading ("用法:", "参数:", "选项:", "命令:", "示例:") or the text
// has no blank line.
std::string add_description_heading(std::string_view text);

}  // namespace zib::uni
