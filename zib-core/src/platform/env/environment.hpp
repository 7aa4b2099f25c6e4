#pragma once

// The one door to the process environment. Every read and write goes through
// a single lock, so a worker thread reading a variable never races a change
// made by another thread. No other code calls getenv, setenv or unsetenv.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zib::platform::env {

// The variable's value; nullopt when it is unset or its value is not valid
// UTF-8 (such a value counts as unset everywhere).
std::optional<std::string> get(std::string_view name);

// The value exactly as stored, for values that are not text (paths).
std::optional<std::string> get_bytes(std::string_view name);

// True when get() would give a value.
bool is_set(std::string_view name);

void set(std::string_view name, std::string_view value);
void unset(std::string_view name);

// Every variable as (name, value) with the value's bytes exactly as stored,
// in the order the process keeps them; taken under the same lock as the
// writes, so it is one consistent state. Used to build a child's environment.
std::vector<std::pair<std::string, std::string>> snapshot();

// A scoped change of one variable: remembers the previous value (text only,
// as get() sees it) and puts it back, or removes the variable when there was
// none, on restore() or when it goes out of scope. Restores at most once.
class EnvGuard {
 public:
  EnvGuard(EnvGuard&& other) noexcept;
  EnvGuard& operator=(EnvGuard&&) = delete;
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;
  ~EnvGuard();

  // Sets `name` to `value`.
  static EnvGuard set(std::string_view name, std::string_view value);
  // Sets `name` to the value of `source` when that is set, else removes it.
  static EnvGuard swap(std::string_view name, std::string_view source);
  // Removes `name`.
  static EnvGuard unset(std::string_view name);

  const std::string& name() const { return name_; }
  const std::optional<std::string>& previous() const { return previous_; }

  void restore();

 private:
  EnvGuard(std::string name, std::optional<std::string> previous);

  std::string name_;
  std::optional<std::string> previous_;
  bool restored_ = false;
};

}  // namespace zib::platform::env
