#include "zibcli/src/handler/high_level/scoped_env_vars.hpp"

#include "platform/env/environment.hpp"

namespace zib::zibcli::handler {

namespace env = platform::env;

ScopedEnvVars ScopedEnvVars::set(std::initializer_list<Setting> settings) {
  std::vector<Previous> previous;
  previous.reserve(settings.size());
  for (const auto& [name, value] : settings) {
    previous.emplace_back(std::string(name), env::get(name));
  }
  for (const auto& [name, value] : settings) env::set(name, value);
  return ScopedEnvVars(std::move(previous));
}

ScopedEnvVars::ScopedEnvVars(ScopedEnvVars&& other) noexcept
    : previous_(std::move(other.previous_)), restored_(other.restored_) {
  other.restored_ = true;
}

ScopedEnvVars::~ScopedEnvVars() { restore(); }

void ScopedEnvVars::restore() {
  if (restored_) return;
  restored_ = true;
  for (const auto& [name, value] : previous_) {
    if (value) {
      env::set(name, *value);
    } else {
      env::unset(name);
    }
  }
}

}  // namespace zib::zibcli::handler
