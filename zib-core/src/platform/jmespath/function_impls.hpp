/*
 * Declares the built-in functions with one shared signature, so the function table can hold each
 * as a plain pointer and call_function can run it once arity and types are checked. The bodies
 * therefore index args and read JSON types without testing them again. Functions that receive an
 * expression reference run it through the interpreter, which is why every signature carries one.
 */
#pragma once

// The bodies of the built-in functions. Each receives arguments that
// already passed the type check of its signature.

#include <span>

#include "platform/jmespath/functions.hpp"

namespace zib::platform::jmespath::detail {

using Args = std::span<const Argument>;

// Numbers
Value fn_abs(Args args, Interpreter& interpreter);
Value fn_avg(Args args, Interpreter& interpreter);
Value fn_ceil(Args args, Interpreter& interpreter);
Value fn_floor(Args args, Interpreter& interpreter);
// An empty array sums to 0, whereas fn_avg gives null for it.
Value fn_sum(Args args, Interpreter& interpreter);
Value fn_to_number(Args args, Interpreter& interpreter);

// Text and types
Value fn_contains(Args args, Interpreter& interpreter);
Value fn_ends_with(Args args, Interpreter& interpreter);
Value fn_join(Args args, Interpreter& interpreter);
Value fn_length(Args args, Interpreter& interpreter);
Value fn_reverse(Args args, Interpreter& interpreter);
Value fn_starts_with(Args args, Interpreter& interpreter);
Value fn_to_string(Args args, Interpreter& interpreter);
Value fn_type(Args args, Interpreter& interpreter);

// Collections
Value fn_keys(Args args, Interpreter& interpreter);
// The reference comes first here, while the _by functions take it second.
Value fn_map(Args args, Interpreter& interpreter);
Value fn_merge(Args args, Interpreter& interpreter);
Value fn_not_null(Args args, Interpreter& interpreter);
Value fn_to_array(Args args, Interpreter& interpreter);
Value fn_values(Args args, Interpreter& interpreter);

// Ordering
Value fn_max(Args args, Interpreter& interpreter);
Value fn_max_by(Args args, Interpreter& interpreter);
Value fn_min(Args args, Interpreter& interpreter);
Value fn_min_by(Args args, Interpreter& interpreter);
Value fn_sort(Args args, Interpreter& interpreter);
Value fn_sort_by(Args args, Interpreter& interpreter);

}  // namespace zib::platform::jmespath::detail
