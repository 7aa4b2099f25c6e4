/*
 * Reads and changes environment variables under one process-wide mutex, and offers a guard that
 * undoes a change. Names are checked before the lock is taken, and values are copied out while it
 * is held. The guard holds no lock itself: it calls the free functions, which lock once per call.
 */
#include "platform/env/environment.hpp"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include <unistd.h>

#include "platform/unicode/utf8.hpp"

namespace zib::platform::env {
namespace {

// A function-local static is built on first use, so it also works for callers that run during
// static initialisation. The mutex is not recursive: code holding it must not call the public
// functions here.
std::mutex& environment_mutex() {
  static std::mutex mutex;
  return mutex;
}

std::optional<std::string> read_locked(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  // Copied while the caller holds the lock, since a later setenv or unsetenv may invalidate the
  // pointer.
  return std::string(value);
}

// A name with "=" or NUL would corrupt the environment block; such a
// variable can never exist, so it reads as unset and writes are ignored.
bool is_usable_name(std::string_view name) {
  return !name.empty() && name.find('=') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

}  // namespace

std::optional<std::string> get_bytes(std::string_view name) {
  if (!is_usable_name(name)) return std::nullopt;
  std::lock_guard lock(environment_mutex());
  return read_locked(std::string(name));
}

std::optional<std::string> get(std::string_view name) {
  auto value = get_bytes(name);
  if (value && !is_valid_utf8(*value)) return std::nullopt;
  return value;
}

bool is_set(std::string_view name) { return get(name).has_value(); }

void set(std::string_view name, std::string_view value) {
  // setenv takes a C string, so a NUL inside the value would cut it short.
  if (!is_usable_name(name) || value.find('\0') != std::string_view::npos) return;
  std::lock_guard lock(environment_mutex());
  ::setenv(std::string(name).c_str(), std::string(value).c_str(), 1);
}

void unset(std::string_view name) {
  if (!is_usable_name(name)) return;
  std::lock_guard lock(environment_mutex());
  ::unsetenv(std::string(name).c_str());
}

std::vector<std::pair<std::string, std::string>> snapshot() {
  std::vector<std::pair<std::string, std::string>> variables;
  std::lock_guard lock(environment_mutex());
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const char* text = *entry;
    // Splits at the first "=", so "A=b=c" gives the name "A" and the value "b=c".
    const char* equals = std::strchr(text, '=');
    // An entry without "=" cannot be read back through getenv; skip it.
    if (equals == nullptr || equals == text) continue;
    variables.emplace_back(std::string(text, equals), std::string(equals + 1));
  }
  return variables;
}

EnvGuard::EnvGuard(std::string name, std::optional<std::string> previous)
    : name_(std::move(name)), previous_(std::move(previous)) {}

EnvGuard::EnvGuard(EnvGuard&& other) noexcept
    : name_(std::move(other.name_)),
      previous_(std::move(other.previous_)),
      restored_(other.restored_) {
  // Leaves restoring to the new guard; otherwise the destructor of the moved-from one would act
  // too.
  other.restored_ = true;
}

EnvGuard::~EnvGuard() { restore(); }

EnvGuard EnvGuard::set(std::string_view name, std::string_view value) {
  EnvGuard guard(std::string(name), env::get(name));
  // The env:: qualifier matters: a bare set would name this static member and recurse.
  env::set(name, value);
  return guard;
}

EnvGuard EnvGuard::swap(std::string_view name, std::string_view source) {
  EnvGuard guard(std::string(name), env::get(name));
  // The old value of `name` is already saved, so the change below can be undone whichever branch
  // runs.
  if (auto value = env::get(source)) {
    env::set(name, *value);
  } else {
    env::unset(name);
  }
  return guard;
}

EnvGuard EnvGuard::unset(std::string_view name) {
  EnvGuard guard(std::string(name), env::get(name));
  env::unset(name);
  return guard;
}

void EnvGuard::restore() {
  if (restored_) return;
  // Marked first, so the destructor does nothing after an explicit restore().
  restored_ = true;
  if (previous_) {
    env::set(name_, *previous_);
  } else {
    env::unset(name_);
  }
}

}  // namespace zib::platform::env
