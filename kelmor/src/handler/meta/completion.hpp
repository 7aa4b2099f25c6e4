#pragma once

// Shell completion scripts of the drive set for `jov-kelmor`,
// `jov-kelmor-cli` and `jov-storage-uni-cli jov-kelmor`: its commands,
// their subcommands and their options, as the command line defines them.

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "agent/error.hpp"
#include "handler_common/completion_tree.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::handler {

// The drive set's command line as completion walks it: the global options,
// the authentication mode and the twenty-one commands.
handler_common::CompletionNode kelmor_completion_tree();

// The script for "bash", "zsh", "fish", "pwsh" or "powershell" (exact);
// any other name is a validation error.
platform::Expected<std::string, agent::CliError> generate_kelmor_completion(std::string_view shell);

// The data of the completion envelope.
nlohmann::json kelmor_completion_record(std::string_view shell, std::string script);

}  // namespace zib::kelmor::handler
