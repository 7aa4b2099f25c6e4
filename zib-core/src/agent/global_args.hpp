#pragma once

// GlobalArgs: the options every command of every command set accepts, read
// once per parse and then handed, read-only, to the chosen set's handlers.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "agent/output_format.hpp"
#include "agent/request_tracker.hpp"
#include "agent/run_context.hpp"
#include "platform/base/expected.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"

namespace zib::agent {

struct GlobalArgs {
  std::string profile = "default";
  std::optional<std::filesystem::path> config_path;
  std::optional<std::filesystem::path> credentials_path;
  std::optional<std::string> region;
  std::optional<std::string> endpoint;
  std::optional<std::string> psm;
  std::optional<std::string> idc;
  std::optional<std::string> cluster;
  std::optional<std::string> addr_family;
  std::optional<std::string> control_endpoint;
  std::optional<std::string> account_id;
  std::optional<OutputFormat> output;
  std::optional<std::string> query;
  bool dry_run = false;
  bool describe = false;
  bool yes = false;
  std::optional<std::string> confirm;
  bool no_color = false;
  bool verbose = false;
  bool quiet = false;
  std::optional<std::string> trace_dir;
  std::string trace_redact = "strict";

  // Shared by every copy of this record and every client made from one.
  std::shared_ptr<RequestIdTracker> request_trace;
  // "aksk" or "unified" when the object-storage set got --auth-mode.
  std::optional<std::string> jov_zib_auth_mode;
  // "en" or "zh" once the run chose a help language.
  std::optional<std::string> documentation_language;
  // What the entry settled for this run (set, listing and delete policy).
  RunContext run;
};

// The variables the profile and output options fall back on; a command set
// may name its own.
struct GlobalArgVariables {
  std::string_view profile = "ZIB_PROFILE";
  std::string_view output = "ZIB_OUTPUT";
};

// Adds the option group "GlobalArgs", the 22 global options and the
// description "Global arguments shared by every command". Environment
// fallbacks (`variables`, ZIB_CONFIG_PATH, ZIB_CREDENTIALS_PATH, NO_COLOR)
// are read now, so build the definitions anew for every parse.
platform::cli::CommandDef& global_args_augment(platform::cli::CommandDef& command,
                                               const GlobalArgVariables& variables = {});

// Reads the record from a parse made with those definitions. A field that
// the parse does not hold fails with "the following required argument was
// not provided: {field}".
platform::Expected<GlobalArgs, platform::cli::ParseError> global_args_from_matches(
    const platform::cli::Matches& matches);

// The record of an empty command line: profile "default", trace_redact
// "strict", a new tracker, nothing else set.
GlobalArgs global_args_default();

// True for the options, global or of a set's root, whose value is the next
// element of an argument list ("-o", "--profile", "--query", ...);
// compared whole, so "--output=json" is not one of them.
bool option_takes_value(std::string_view element);

}  // namespace zib::agent
