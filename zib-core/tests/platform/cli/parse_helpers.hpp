#pragma once

// Shared bits of the parser tests: a fixture that builds the sample tree
// with its environment variables cleared, and small accessors.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/cli/parser.hpp"
#include "platform/env/environment.hpp"
#include "sample_tree.hpp"

namespace zib::platform::cli::testing {

inline std::vector<std::string> command_line(const std::vector<std::string>& words) {
  std::vector<std::string> args{"demo-cli"};
  args.insert(args.end(), words.begin(), words.end());
  return args;
}

// The matches of the last command on the chosen path.
inline const Matches& deepest(const Matches& matches) {
  const Matches* at = &matches;
  while (at->subcommand_matches() != nullptr) at = at->subcommand_matches();
  return *at;
}

inline std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& word : words) out += (out.empty() ? "" : " ") + word;
  return out;
}

class SampleTree : public ::testing::Test {
 protected:
  SampleTree() {
    for (const char* name : {kProfileVar, kOutputVar, kNoColorVar, kConfigVar, kTokenVar, kFastVar}) {
      guards_.push_back(env::EnvGuard::unset(name));
    }
  }

  Expected<Matches, ParseError> run(const std::vector<std::string>& words) const {
    return parse(sample_root(), command_line(words));
  }

  // Parses, failing the test on a parse error.
  Matches ok(const std::vector<std::string>& words) const {
    auto result = run(words);
    EXPECT_TRUE(result.has_value()) << joined(words) << "\n"
                                    << (result ? std::string() : result.error().message);
    return result ? *result : Matches{};
  }

 private:
  std::vector<env::EnvGuard> guards_;
};

}  // namespace zib::platform::cli::testing
