#pragma once

// Walks every leaf command of the three sets and runs the built executable
// on each, a few at a time, for the tests of the agent contract.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "testkit/binary_runner/binary_runner.hpp"

namespace zib::uni::contract {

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

}  // namespace zib::uni::contract
