#pragma once

// The built-in functions: their signatures, lookup and type checking.

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "platform/jmespath/ast.hpp"
#include "platform/jmespath/value.hpp"

namespace zib::platform::jmespath::detail {

class Interpreter;

// What a parameter accepts, as a set of these bits.
namespace accepts {
inline constexpr unsigned kNull = 1u << 0;
inline constexpr unsigned kBoolean = 1u << 1;
inline constexpr unsigned kNumber = 1u << 2;
inline constexpr unsigned kString = 1u << 3;
inline constexpr unsigned kArray = 1u << 4;
inline constexpr unsigned kObject = 1u << 5;
inline constexpr unsigned kArrayOfNumbers = 1u << 6;  // every element a number
inline constexpr unsigned kArrayOfStrings = 1u << 7;  // every element a string
inline constexpr unsigned kReference = 1u << 8;       // &expression
inline constexpr unsigned kAny = kNull | kBoolean | kNumber | kString | kArray | kObject;
}  // namespace accepts

// An argument of a call: a value, or an unevaluated expression reference.
struct Argument {
  Value value;
  const Node* reference = nullptr;
};

using FunctionImpl = Value (*)(std::span<const Argument> args, Interpreter& interpreter);

struct BuiltinFunction {
  std::string_view name;
  std::vector<unsigned> parameters;
  bool variadic;  // the last parameter may repeat
  FunctionImpl impl;
};

// nullptr for an unknown name.
const BuiltinFunction* find_function(std::string_view name);

// Throws an InvalidArity QueryFailure when `count` arguments do not fit.
void check_arity(const BuiltinFunction& function, std::size_t count);

// Checks the argument types (InvalidType) and runs the function.
Value call_function(const BuiltinFunction& function, std::span<const Argument> args,
                    Interpreter& interpreter);

}  // namespace zib::platform::jmespath::detail
