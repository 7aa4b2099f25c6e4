// A command has one risk in every capabilities view: a row found by a
// search, by its name or by one of its parameters, says what the command's
// row in the unfiltered full view says.

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "leaf_walk.hpp"

namespace zib::uni::contract {
namespace {

using nlohmann::json;
using testkit::Executable;

// The members that state a row's risk.
constexpr const char* kRiskMembers[] = {"risk_level", "destructive", "consistency_guards"};

json capability_rows_of(Executable executable, const std::vector<std::string>& view) {
  std::vector<std::string> args = {"capabilities"};
  args.insert(args.end(), view.begin(), view.end());
  args.insert(args.end(), {"-o", "json"});
  const testkit::CliRun run = shared_run(executable, args);
  const json envelope = json::parse(run.stdout_data, nullptr, false);
  if (run.exit_code != 0 || !envelope.is_object()) return nullptr;
  return envelope["data"].value("capabilities", json::array());
}

// The last word of a command: the word a caller searches it by.
std::string command_name(const std::string& command) { return command.substr(command.rfind(' ') + 1); }

// Every term that should find a row: its command's name and the names of its
// parameters.
std::set<std::string> search_terms(const std::map<std::string, json>& rows) {
  std::set<std::string> terms;
  for (const auto& [command, row] : rows) {
    terms.insert(command_name(command));
    for (const json& parameter : row.value("parameters", json::array())) {
      const std::string name = parameter.value("name", "");
      if (!name.empty()) terms.insert(name);
    }
  }
  return terms;
}

// Runs `check` on every term, a few at a time.
void for_each_term(const std::set<std::string>& terms, const std::function<void(const std::string&)>& check) {
  const std::vector<std::string> list(terms.begin(), terms.end());
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  for (int i = 0; i < 4; ++i) {
    workers.emplace_back([&] {
      for (std::size_t k = next++; k < list.size(); k = next++) check(list[k]);
    });
  }
  for (std::thread& worker : workers) worker.join();
}

TEST(SearchRows, EveryViewOfACommandCarriesItsOneRisk) {
  for (Executable executable : kSets) {
    const std::string set(testkit::executable_name(executable));
    std::map<std::string, json> reference;
    for (const json& row : capability_rows_of(executable, {"--view", "full"})) {
      reference[row.value("command", "")] = row;
    }
    ASSERT_FALSE(reference.empty()) << set;
    std::vector<std::vector<std::string>> views = {{"--view", "compact"}, {"--view", "full"}};
    if (executable == Executable::JovZibCli) views.push_back({"--view", "groups"});

    // Unsearched, every view agrees with the full one.
    for (const std::vector<std::string>& view : views) {
      for (const json& row : capability_rows_of(executable, view)) {
        const std::string command = row.value("command", "");
        ASSERT_TRUE(reference.contains(command)) << set << " " << view[1] << ": " << command;
      }
    }

    std::mutex mutex;
    std::vector<std::string> mismatches;
    std::set<std::string> found_by_name;
    for_each_term(search_terms(reference), [&](const std::string& term) {
      for (const std::vector<std::string>& view : views) {
        std::vector<std::string> searched = view;
        searched.insert(searched.end(), {"--search", term});
        const json rows = capability_rows_of(executable, searched);
        std::lock_guard lock(mutex);
        if (!rows.is_array()) {
          mismatches.push_back(set + " " + view[1] + " --search " + term + ": no answer");
          continue;
        }
        for (const json& row : rows) {
          const std::string command = row.value("command", "");
          if (command_name(command) == term) found_by_name.insert(command);
          const auto expected = reference.find(command);
          if (expected == reference.end()) {
            mismatches.push_back(set + " " + view[1] + " --search " + term + ": unknown row " + command);
            continue;
          }
          for (const char* member : kRiskMembers) {
            if (!row.contains(member) || !expected->second.contains(member)) continue;
            if (row[member] == expected->second[member]) continue;
            mismatches.push_back(set + " " + view[1] + " --search " + term + ": " + command + " " + member + " " +
                                 row[member].dump() + ", its row says " + expected->second[member].dump());
          }
        }
      }
    });
    std::string listed;
    for (std::size_t i = 0; i < mismatches.size() && i < 40; ++i) listed += "\n  " + mismatches[i];
    EXPECT_TRUE(mismatches.empty()) << mismatches.size() << " rows disagree:" << listed;
    // Every command is found by its own name.
    for (const auto& [command, row] : reference) {
      EXPECT_TRUE(found_by_name.contains(command)) << set << ": " << command << " not found by its name";
    }
  }
}

// The delete commands found by one of their options are as critical as
// their own row; mv deletes its source, and its row says critical too.
TEST(SearchRows, DeletesFoundByAnOptionStayCritical) {
  struct Case {
    std::string term;
    std::string command;
    std::string risk;
  };
  const std::vector<Case> cases = {{"exclude", "jov-zib rm", "critical"},
                                   {"recursive", "jov-zib rm", "critical"},
                                   {"recursive", "jov-zib mv", "critical"},
                                   {"exclude", "jov-zib mv", "critical"}};
  for (const Case& c : cases) {
    bool seen = false;
    for (const json& row : capability_rows_of(Executable::JovZibCli, {"--search", c.term, "--view", "compact"})) {
      if (row.value("command", "") != c.command) continue;
      seen = true;
      EXPECT_EQ(row.value("risk_level", ""), c.risk) << c.term << " " << c.command;
      EXPECT_EQ(row.value("destructive", false), c.risk == "critical") << c.term << " " << c.command;
    }
    EXPECT_TRUE(seen) << c.command << " is found by " << c.term;
  }
}

}  // namespace
}  // namespace zib::uni::contract
