#pragma once

// A guard over several process environment variables set together: the
// previous values are recorded before any variable changes, and restored in
// setting order exactly once, however the guarded work ends.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zib::zibcli::handler {

class ScopedEnvVars {
 public:
  using Setting = std::pair<std::string_view, std::string_view>;

  static ScopedEnvVars set(std::initializer_list<Setting> settings);

  ScopedEnvVars(ScopedEnvVars&& other) noexcept;
  ScopedEnvVars& operator=(ScopedEnvVars&&) = delete;
  ScopedEnvVars(const ScopedEnvVars&) = delete;
  ScopedEnvVars& operator=(const ScopedEnvVars&) = delete;
  ~ScopedEnvVars();

  // Puts every previous value back (removing variables that were unset or
  // held text that is not valid UTF-8); later calls do nothing.
  void restore();

 private:
  using Previous = std::pair<std::string, std::optional<std::string>>;
  explicit ScopedEnvVars(std::vector<Previous> previous) : previous_(std::move(previous)) {}

  std::vector<Previous> previous_;
  bool restored_ = false;
};

// The one-variable form.
inline ScopedEnvVars scoped_env_var(std::string_view name, std::string_view value) {
  return ScopedEnvVars::set({{name, value}});
}

}  // namespace zib::zibcli::handler
