#pragma once

// A list of types known at compile time, and whether a type is one of them:
// lets a dispatcher name once which alternatives of a command variant a
// handler serves, and call each one's own overload for those.

#include <type_traits>

namespace zib::platform {

template <typename... Types>
struct TypeList {
  template <typename Type>
  static constexpr bool contains = (std::is_same_v<Type, Types> || ...);
};

}  // namespace zib::platform
