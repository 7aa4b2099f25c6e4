#pragma once

// The two streams a run writes to: results and help on `out`, errors and
// diagnostics on `err`. The executables pass std::cout and std::cerr; tests
// pass string streams.

#include <ostream>

namespace zib::uni {

struct RunIo {
  std::ostream& out;
  std::ostream& err;
};

}  // namespace zib::uni
