#pragma once

namespace zib::platform::jmespath::detail {

// How deeply expressions (and JSON literals inside them) may nest. Parsing
// and evaluation recurse once per level, so this keeps both well inside the
// stack of any thread.
inline constexpr int kMaxNestingDepth = 256;

}  // namespace zib::platform::jmespath::detail
