#pragma once

// A size as an answer's header announces it (a Content-Length, a file size
// field). A local file holds at most 2^63-1 bytes, so a whole number below 0
// or past that is no size at all: the answer that carries it is refused as
// unreadable, never read as 0, wrapped into another size, or taken for an
// unknown size. Both sets read their HEAD sizes through it.

#include <cstdint>
#include <string_view>

namespace zib::handler_common {

struct AnnouncedLength {
  enum class Kind {
    Count,       // a byte count from 0 to 2^63-1, in `count`
    Impossible,  // a whole number outside that range
    NotANumber,  // anything else, the empty text included
  };
  Kind kind = Kind::NotANumber;
  std::uint64_t count = 0;
};

// Decimal digits after an optional "+" or "-" are a whole number.
AnnouncedLength read_announced_length(std::string_view text);

}  // namespace zib::handler_common
