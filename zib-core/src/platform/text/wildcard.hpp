#pragma once

// The "*" pattern of the --include, --exclude and --name filters. A pattern
// without wildcard bytes matches every text that contains it (so the empty
// pattern matches everything); a pattern with them must match the whole
// text. Bytes are compared as they are, case-sensitively; "*" matches any
// run of bytes, the empty run and "/" included. There is no escape and no
// character class.

#include <string_view>

namespace zib::platform {

// Where the command sets differ on purpose.
struct WildcardRules {
  // "?" matches exactly one byte, and is a wildcard byte; otherwise it is a
  // literal byte like any other.
  bool question_mark_matches_one_byte = false;
  // A "*" of the pattern facing a "*" of the text is taken as that literal
  // byte first, with no point to backtrack to; otherwise a "*" of the
  // pattern is always the wildcard.
  bool star_meets_star_literally = false;
};

bool wildcard_matches(std::string_view pattern, std::string_view text, WildcardRules rules);

}  // namespace zib::platform
