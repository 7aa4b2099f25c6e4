#pragma once

// Shell completion scripts of the drive set: the command words after
// `jov-kelmor`, `jov-kelmor-cli` and `jov-storage-uni-cli jov-kelmor`.

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::handler {

// The first word after "jov-kelmor " of each catalog command, sorted, each
// once.
std::vector<std::string> kelmor_completion_words();

// The script for "bash", "zsh", "fish", "pwsh" or "powershell" (exact);
// any other name is a validation error.
platform::Expected<std::string, agent::CliError> generate_kelmor_completion(std::string_view shell);

// The data of the completion envelope.
nlohmann::json kelmor_completion_record(std::string_view shell, std::string script);

}  // namespace zib::kelmor::handler
