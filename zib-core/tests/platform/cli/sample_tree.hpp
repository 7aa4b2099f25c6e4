#pragma once

// A small command tree shaped like the real one: a root with global options
// (profile, config path, output, no-color …), a set command with its own
// global option, and a few leaf commands with the kinds of arguments the
// command tables use.

#include "platform/cli/command_def.hpp"

namespace zib::platform::cli::testing {

// Environment variables read by the sample definitions.
inline constexpr const char* kProfileVar = "ZIB_CLI_TEST_PROFILE";
inline constexpr const char* kOutputVar = "ZIB_CLI_TEST_OUTPUT";
inline constexpr const char* kNoColorVar = "ZIB_CLI_TEST_NO_COLOR";
inline constexpr const char* kConfigVar = "ZIB_CLI_TEST_CONFIG_PATH";
inline constexpr const char* kTokenVar = "ZIB_CLI_TEST_TOKEN";
inline constexpr const char* kFastVar = "ZIB_CLI_TEST_FAST";

// Built anew on each call, so the environment is read at that moment.
CommandDef sample_root();

}  // namespace zib::platform::cli::testing
