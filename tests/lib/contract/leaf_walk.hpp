#pragma once

// Walks every leaf command of the three sets and runs the built executable
// on each, a few at a time, for the tests of the agent contract.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/command_def.hpp"
#include "testkit/binary_runner/binary_runner.hpp"

namespace zib::uni::contract {

// The three sets, in the order of the command definitions.
inline constexpr testkit::Executable kSets[] = {testkit::Executable::ZibCli, testkit::Executable::JovZibCli,
                                                testkit::Executable::JovKelmorCli};

struct Leaf {
  testkit::Executable executable;
  // The command words after the program: {"object", "head"}.
  std::vector<std::string> words;
};

// "jov-zib-cli object head".
std::string leaf_name(const Leaf& leaf);

// Every visible command without subcommands, in the order of the command
// definitions: the compatibility set, the object-storage set, the drive set.
std::vector<Leaf> all_leaves();

// Every visible command that has subcommands, below the set words, in the
// same order: {"bucket"}, {"config"}, ...
std::vector<Leaf> all_groups();

// Calls `check` for every leaf, a few leaves at a time; each call runs on
// its own thread, so a check may only use its leaf and what it owns.
void for_each_leaf(const std::vector<Leaf>& leaves, const std::function<void(const Leaf&)>& check);

// A child environment without the caller's settings: no profile, output
// or language variable, nothing that names a configuration file.
testkit::CliRunOptions clean_run_options();

// clean_run_options with a profile that lets object-storage commands plan
// (keys, region, an endpoint nobody answers) without any configuration file.
testkit::CliRunOptions planning_options();

// The object-storage set's advanced groups, which share one argument set.
bool is_advanced_group(std::string_view word);

// That shared argument set with every value given: any action of an
// advanced group plans with it, without a service.
const std::vector<std::string>& every_advanced_value();

// "zib", "jov-zib" or "jov-kelmor": the word a set's command labels start with.
std::string set_word(testkit::Executable executable);

// "jov-zib object head": a leaf as its set labels it.
std::string command_label(const Leaf& leaf);

// The parser's definition of a command path ("jov-zib acl set"), or nullptr
// when the path names no command of the parser.
const platform::cli::CommandDef* parser_command(const platform::cli::CommandDef& root, const std::string& path);

// How the child of a shared run is set up.
enum class RunSetting {
  Clean,     // clean_run_options
  Planning,  // planning_options
};

// Runs a command line whose output depends on nothing but its words and
// its setting (a describe record, a help page, a dry-run plan) once per
// test process: a later call with the same line answers the first run's
// result. The contract walks read the same records and plans again and
// again; they run in one process and share them.
testkit::CliRun shared_run(testkit::Executable executable, const std::vector<std::string>& args,
                           RunSetting setting = RunSetting::Clean);

}  // namespace zib::uni::contract
