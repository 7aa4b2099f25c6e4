#pragma once

// RunContext: what the entry settles once per run, from the program name,
// the argument list and the environment as it was at start, and hands down
// as a value. Handlers read these settings here, never from the process
// environment.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "agent/command_set_kind.hpp"

namespace zib::agent {

// The program prefix each set's examples and help pages print in place of
// its own name. The defaults are the sets' program names.
struct ExamplePrefixes {
  std::string compatibility = "zib-cli";
  std::string object_storage = "jov-zib-cli";
  std::string drive = "jov-kelmor-cli";
};

struct RunContext {
  // The set that runs the command. The object-storage code shapes its
  // requests and labels for this set; a context made without one counts as
  // the compatibility set.
  CommandSetKind set = CommandSetKind::Compatibility;
  // Recursive listings go level by level with the delimiter "/".
  bool force_hierarchical_listing = false;
  // Recursive deletes are planned object deletes; a delete mode is refused.
  bool force_fns_delete = false;
  // The product name every client of the run puts in its User-Agent; blank
  // stands for "jov-storage-uni-cli".
  std::string user_agent_name{};
  // The service request id the run inherits from before its first request
  // (ZIB_LAST_REQUEST_ID at start). An error that names a status but no
  // request id carries it until the run has answers of its own.
  std::optional<std::string> last_request_id{};
  // The example prefixes of the three sets, chosen by the set the program
  // was started as.
  ExamplePrefixes example_prefixes{};
  // Where the run's results go; none stands for the process's standard
  // output.
  std::ostream* results = nullptr;
  // Where the run's notes, warnings and prompts go; none stands for the
  // process's standard error.
  std::ostream* errors = nullptr;
  // The argument list the command was parsed from; empty stands for the
  // process's own.
  std::vector<std::string> arguments{};
};

// The run's result stream: the one the entry was given, else std::cout.
std::ostream& results_stream(const RunContext& run);
// The run's error stream: the one the entry was given, else std::cerr.
std::ostream& error_stream(const RunContext& run);

// The example prefix a set's help pages, examples and hints print, among
// `prefixes`. The umbrella has no examples of its own and is given the
// drive set's.
const std::string& example_prefix(CommandSetKind kind, const ExamplePrefixes& prefixes);
// The prefix of the run's own set.
const std::string& example_prefix(const RunContext& run);

}  // namespace zib::agent
