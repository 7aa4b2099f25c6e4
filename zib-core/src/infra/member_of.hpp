#pragma once

// The record and value types of a pointer to a data member, for the tables
// that read and set record fields through such pointers.

namespace zib::infra {

template <typename T>
struct member_of;

template <typename R, typename V>
struct member_of<V R::*> {
  using record = R;
  using value = V;
};

}  // namespace zib::infra
