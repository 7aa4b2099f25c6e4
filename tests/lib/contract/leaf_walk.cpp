/*
 * Turns the tree of command definitions into flat lists of command paths and runs the built
 * executables on them for the contract tests. The walk skips hidden commands with everything below
 * them and yields either the leaves or the groups. A test hands its leaves to for_each_leaf, whose
 * threads usually call shared_run; that answers from one mutex-guarded memo keyed by executable,
 * setting and arguments. The remaining helpers build child environments and translate between
 * executables, set words and command paths.
 */
#include "leaf_walk.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>

#include "lib/umbrella_cli.hpp"

namespace zib::uni::contract {
namespace {

using platform::cli::CommandDef;

// Two children at a time per core keeps a 2-core machine busy without
// starving it.
constexpr unsigned kParallelChildren = 4;

// The inverse of set_word for the three sets; any word other than the first two maps to
// JovKelmorCli, so a further set needs its own line here.
testkit::Executable executable_of(const std::string& set_word) {
  if (set_word == "zib") return testkit::Executable::ZibCli;
  if (set_word == "jov-zib") return testkit::Executable::JovZibCli;
  return testkit::Executable::JovKelmorCli;
}

void collect(const CommandDef& command, testkit::Executable executable, std::vector<std::string> words,
             std::vector<Leaf>& leaves, bool groups) {
  // With groups false this keeps commands whose subcommand list is empty, with groups true those
  // whose list is not. The recursion below runs either way, so a nested group follows its parent
  // in the result.
  if (command.subcommands().empty() != groups) leaves.push_back({executable, words});
  for (const CommandDef& child : command.subcommands()) {
    if (child.is_hidden()) continue;
    std::vector<std::string> below = words;
    below.push_back(child.name());
    collect(child, executable, std::move(below), leaves, groups);
  }
}

// The leaves, or the commands with subcommands.
std::vector<Leaf> commands(bool groups) {
  const CommandDef root = build_umbrella_command();
  std::vector<Leaf> leaves;
  for (const CommandDef& set : root.subcommands()) {
    if (set.is_hidden()) continue;
    for (const CommandDef& command : set.subcommands()) {
      if (command.is_hidden()) continue;
      // The path starts below the set word, which survives only as the executable: "jov-zib object
      // head" becomes JovZibCli with {"object", "head"}.
      collect(command, executable_of(set.name()), {command.name()}, leaves, groups);
    }
  }
  return leaves;
}

// The results of the shared runs of this process, by line.
class SharedRuns {
 public:
  testkit::CliRun run(testkit::Executable executable, const std::vector<std::string>& args, RunSetting setting) {
    const Key key{executable, setting, args};
    {
      std::lock_guard lock(mutex_);
      if (auto found = runs_.find(key); found != runs_.end()) return found->second;
    }
    // Two threads asking for the same line at once both run it: the
    // outputs are the same, and the lock is not held over a child.
    testkit::CliRun result = testkit::run_cli(
        executable, args, setting == RunSetting::Planning ? planning_options() : clean_run_options());
    std::lock_guard lock(mutex_);
    // If another thread stored this line first, try_emplace keeps that entry and this result is
    // dropped, so both callers get the same answer. The copy is made before the lock is released.
    return runs_.try_emplace(key, std::move(result)).first->second;
  }

 private:
  using Key = std::tuple<testkit::Executable, RunSetting, std::vector<std::string>>;
  // Guards runs_, for lookups as well as inserts.
  std::mutex mutex_;
  std::map<Key, testkit::CliRun> runs_;
};

// One memo for the whole test process: the walks are separate tests that
// read the same lines.
SharedRuns& shared_runs() {
  // Initialization of a local static is thread-safe, so the first calls may come from several
  // workers at once.
  static SharedRuns runs;
  return runs;
}

}  // namespace

std::string leaf_name(const Leaf& leaf) {
  std::string name(testkit::executable_name(leaf.executable));
  for (const std::string& word : leaf.words) name += " " + word;
  return name;
}

std::vector<Leaf> all_leaves() { return commands(false); }

std::vector<Leaf> all_groups() { return commands(true); }

void for_each_leaf(const std::vector<Leaf>& leaves, const std::function<void(const Leaf&)>& check) {
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  for (unsigned i = 0; i < kParallelChildren; ++i) {
    workers.emplace_back([&] {
      // The shared counter hands out each index once, and a worker stops at its first index past
      // the end. With 3 leaves and 4 workers, indices 0 to 2 are checked and 3 to 6 each end one
      // worker. An exception leaving check would terminate the process.
      for (std::size_t k = next++; k < leaves.size(); k = next++) check(leaves[k]);
    });
  }
  // The workers hold references to next, leaves and check, so they must finish before this
  // function returns.
  for (auto& worker : workers) worker.join();
}

testkit::CliRunOptions clean_run_options() {
  testkit::CliRunOptions options;
  for (const char* name :
       {"ZIB_PROFILE", "ZIB_OUTPUT", "ZIB_CONFIG_PATH", "ZIB_CREDENTIALS_PATH", "QAVR_ZIB_PROFILE",
        "QAVR_ZIB_OUTPUT", "NO_COLOR", "ZIB_AUTH_MODE", "KELMOR_AUTH_MODE", "JOV_STORAGE_UNI_LOG",
        "JOV_STORAGE_UNI_KELMOR_EXAMPLE_PREFIX", "JOV_STORAGE_UNI_ZIB_EXAMPLE_PREFIX",
        "JOV_STORAGE_UNI_WOB_ZIB_EXAMPLE_PREFIX", "JOV_STORAGE_UNI_ZIB_CONFIG_BINARY"}) {
    options.env.emplace_back(name, std::nullopt);
  }
  return options;
}

testkit::CliRunOptions planning_options() {
  testkit::CliRunOptions options = clean_run_options();
  // Appended after the cleared names, none of which recurs here. The first entry spells out
  // std::pair so that the element type of the list can be deduced; the other braces convert to it.
  for (auto [name, value] : {std::pair{"ZIB_ACCESS_KEY", "AKPLAN"}, {"ZIB_SECRET_KEY", "plan-secret"},
                             {"ZIB_REGION", "r1"}, {"ZIB_ENDPOINT", "http://127.0.0.1:9"}}) {
    options.env.emplace_back(name, value);
  }
  options.timeout = std::chrono::seconds(30);
  return options;
}

bool is_advanced_group(std::string_view word) {
  // The size is part of the type: a ninth name needs a larger number, and a number too large would
  // leave empty entries that match an empty word.
  constexpr std::array<std::string_view, 8> kAdvancedGroups = {"data-process", "object-set", "accelerator", "mrap",
                                                               "ap",           "cap",        "dataset",     "control"};
  return std::find(kAdvancedGroups.begin(), kAdvancedGroups.end(), word) != kAdvancedGroups.end();
}

const std::vector<std::string>& every_advanced_value() {
  // Flags and values alternate, so add or remove them in pairs.
  static const std::vector<std::string> values = {
      "--bucket", "bkt", "--name", "n1", "--id", "i1", "--style-name", "s1", "--job-id", "j1", "--alias", "a1",
      "--accelerator", "acc", "--accelerator-id", "ac1", "--bucket-name", "bkt", "--resource-trn", "trn",
      "--object", "o1", "--tag", "t1", "--az", "z1", "--domain", "d.example.com", "--tag-keys", "k1",
      "--object-set-name", "os1", "--config", "{}", "--region", "r1", "--account-id", "123"};
  return values;
}

std::string set_word(testkit::Executable executable) {
  switch (executable) {
    case testkit::Executable::ZibCli: return "zib";
    case testkit::Executable::JovZibCli: return "jov-zib";
    case testkit::Executable::JovKelmorCli: return "jov-kelmor";
  }
  return "";
}

// Unlike leaf_name, this starts with the set word instead of the executable's name, which gives
// the form that parser_command takes.
std::string command_label(const Leaf& leaf) {
  std::string label = set_word(leaf.executable);
  for (const std::string& word : leaf.words) label += " " + word;
  return label;
}

const platform::cli::CommandDef* parser_command(const platform::cli::CommandDef& root, const std::string& path) {
  const platform::cli::CommandDef* at = &root;
  std::size_t start = 0;
  while (start <= path.size() && at != nullptr) {
    // The last word has no blank after it, so npos is cut to the path's size. For "jov-zib acl
    // set" the words span 0 to 7, 8 to 11 and 12 to 15; start then becomes 16, past the size of
    // 15, and the loop ends. An unknown word makes at null and ends it early.
    const std::size_t end = std::min(path.find(' ', start), path.size());
    at = at->find_subcommand(path.substr(start, end - start));
    start = end + 1;
  }
  return at;
}

testkit::CliRun shared_run(testkit::Executable executable, const std::vector<std::string>& args,
                           RunSetting setting) {
  return shared_runs().run(executable, args, setting);
}

}  // namespace zib::uni::contract
