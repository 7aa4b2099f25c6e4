/*
 * Carries either a result or an error in one object, so failure travels through return values. A
 * function returns a plain value for success or an Unexpected for failure; both convert
 * implicitly, and the caller tests the object before reading either side. The accessors check that
 * order only by assert. The void form stores nothing but an optional error.
 */
#pragma once

// A value or an error, for code that reports failure as a value instead of
// throwing. A small stand-in for C++23's std::expected.

#include <cassert>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace zib::platform {

// Tags a value as an error, which keeps success and failure apart even when both have the same
// type, as in Expected<std::string, std::string>.
template <typename E>
class Unexpected {
 public:
  explicit Unexpected(E error) : error_(std::move(error)) {}
  E& error() & { return error_; }
  E&& error() && { return std::move(error_); }
  const E& error() const& { return error_; }

 private:
  E error_;
};

// Lets E be deduced: a string literal gives const char*, which Expected's converting constructor
// then turns into its own error type.
template <typename E>
Unexpected(E) -> Unexpected<E>;

template <typename T, typename E>
class [[nodiscard]] Expected {
 public:
  using value_type = T;
  using error_type = E;

  // The constraints keep this greedy template from taking over copies, moves and Unexpected<E>.
  // The state is built by index, not by type, because T and E may be the same.
  template <typename U = T,
            typename = std::enable_if_t<std::is_constructible_v<T, U&&> &&
                                        !std::is_same_v<std::decay_t<U>, Expected> &&
                                        !std::is_same_v<std::decay_t<U>, Unexpected<E>>>>
  Expected(U&& value) : state_(std::in_place_index<0>, std::forward<U>(value)) {}

  template <typename G>
  Expected(Unexpected<G> unexpected)
      : state_(std::in_place_index<1>, std::move(unexpected).error()) {}

  bool has_value() const { return state_.index() == 0; }
  explicit operator bool() const { return has_value(); }

  // Where NDEBUG removes the assert, std::get still throws std::bad_variant_access if the object
  // holds an error.
  T& value() & { assert(has_value()); return std::get<0>(state_); }
  const T& value() const& { assert(has_value()); return std::get<0>(state_); }
  T&& value() && { assert(has_value()); return std::get<0>(std::move(state_)); }

  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  E& error() & { assert(!has_value()); return std::get<1>(state_); }
  const E& error() const& { assert(!has_value()); return std::get<1>(state_); }
  E&& error() && { assert(!has_value()); return std::get<1>(std::move(state_)); }

  template <typename U>
  T value_or(U&& fallback) const& {
    // Returns a copy of the value; the fallback expression is evaluated by the caller even when it
    // goes unused.
    return has_value() ? value() : static_cast<T>(std::forward<U>(fallback));
  }

 private:
  std::variant<T, E> state_;
};

// Success without a value. The error need not be default-constructible.
template <typename E>
class [[nodiscard]] Expected<void, E> {
 public:
  using value_type = void;
  using error_type = E;

  // No error stored means success, so `return {};` reports success.
  Expected() = default;
  template <typename G>
  Expected(Unexpected<G> unexpected) : error_(std::move(unexpected).error()) {}

  bool has_value() const { return !error_.has_value(); }
  explicit operator bool() const { return has_value(); }

  // Call only after has_value() returned false: dereferencing an empty optional is undefined, with
  // no throwing check behind the assert.
  E& error() & { assert(error_); return *error_; }
  const E& error() const& { assert(error_); return *error_; }
  E&& error() && { assert(error_); return std::move(*error_); }

 private:
  std::optional<E> error_;
};

}  // namespace zib::platform
