// Runs every case of the public JMESPath compliance suite kept in
// compliance/: each file holds suites of `given` data and `cases`.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/jmespath/jmespath.hpp"

namespace zib::platform::jmespath {
namespace {

using nlohmann::json;

// The filled fields decide what the test demands. A load_error fails at once, bench "parse" asks
// only for a successful compile, and a filled error asks for that kind of error. Otherwise the
// search must succeed, and its value is compared only when bench is empty.
struct ComplianceCase {
  std::string name;  // <file>_<index within the file>
  json given;
  std::string expression;
  json expected;  // a `result`, or null
  std::string error;
  std::string bench;
  std::string load_error;  // set when the suite files could not be read
};

// GoogleTest finds this by argument-dependent lookup and uses it when it prints a parameter.
void PrintTo(const ComplianceCase& c, std::ostream* out) { *out << c.name << ": " << c.expression; }

// This also runs while the parameterized tests are registered, outside any test body, so
// unreadable files become cases with a load_error that fail later as ordinary tests.
std::vector<ComplianceCase> load_cases() {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  std::error_code ec;
  // With ec, a directory that cannot be opened gives an empty range instead of an exception, and
  // the check for no files reports it.
  for (const auto& entry : fs::directory_iterator(JMESPATH_COMPLIANCE_DIR, ec)) {
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  }
  // Directory order is unspecified; sorting keeps the order of the tests stable.
  std::sort(files.begin(), files.end());
  std::vector<ComplianceCase> cases;
  if (files.empty()) {
    cases.push_back({"missing", {}, "", {}, "", "", "no suite files in " JMESPATH_COMPLIANCE_DIR});
    return cases;
  }
  for (const auto& file : files) {
    const std::string stem = file.stem().string();
    std::ifstream in(file);
    // With exceptions turned off, a parse failure gives a discarded value, which is not an array
    // and so takes the branch below.
    const json suites = json::parse(in, nullptr, false);
    if (!suites.is_array()) {
      cases.push_back({stem + "_unreadable", {}, "", {}, "", "", "cannot parse " + file.string()});
      continue;
    }
    // The index runs on across the suites of a file, because test names must be unique: suites of
    // two and three cases give _0 to _4.
    int index = 0;
    for (const auto& suite : suites) {
      for (const auto& c : suite.at("cases")) {
        ComplianceCase item;
        item.name = stem + "_" + std::to_string(index++);
        item.given = suite.at("given");
        item.expression = c.at("expression").get<std::string>();
        if (c.contains("result")) item.expected = c.at("result");
        if (c.contains("error")) item.error = c.at("error").get<std::string>();
        if (c.contains("bench")) item.bench = c.at("bench").get<std::string>();
        cases.push_back(std::move(item));
      }
    }
  }
  return cases;
}

// The names are those used in the suite's error field, so the kinds can be compared as text.
std::string kind_name(JmesPathErrorKind kind) {
  switch (kind) {
    case JmesPathErrorKind::Syntax: return "syntax";
    case JmesPathErrorKind::InvalidType: return "invalid-type";
    case JmesPathErrorKind::InvalidValue: return "invalid-value";
    case JmesPathErrorKind::InvalidArity: return "invalid-arity";
    case JmesPathErrorKind::UnknownFunction: return "unknown-function";
  }
  return "?";
}

// Deep equality where numbers compare by value: 1 equals 1.0.
bool same_json(const json& a, const json& b) {
  if (a.is_number() && b.is_number()) return a.get<double>() == b.get<double>();
  // Numbers must be handled before this check, since 1 and 1.0 have different types.
  if (a.type() != b.type()) return false;
  if (a.is_array()) {
    // The size check must come first: std::equal takes only the start of b and would read past its
    // end if b were shorter.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), same_json);
  }
  if (a.is_object()) {
    // With equal sizes, finding every key of a in b proves that the key sets are the same.
    if (a.size() != b.size()) return false;
    for (auto it = a.begin(); it != a.end(); ++it) {
      if (!b.contains(it.key()) || !same_json(it.value(), b.at(it.key()))) return false;
    }
    return true;
  }
  return a == b;
}

class ComplianceTest : public ::testing::TestWithParam<ComplianceCase> {};

TEST_P(ComplianceTest, MatchesExpectation) {
  const ComplianceCase& c = GetParam();
  ASSERT_TRUE(c.load_error.empty()) << c.load_error;
  const auto compiled = compile(c.expression);
  if (c.bench == "parse") {
    EXPECT_TRUE(compiled.has_value()) << compiled.error().message;
    return;
  }
  // A compile error is passed on as the outcome, so a case that expects an error passes whether
  // compiling or searching finds it.
  auto outcome = compiled ? compiled->search(c.given)
                          : Expected<json, JmesPathError>(Unexpected(compiled.error()));
  if (!c.error.empty()) {
    ASSERT_FALSE(outcome.has_value()) << "expected a " << c.error << " error, got "
                                      << outcome->dump();
    EXPECT_EQ(kind_name(outcome.error().kind), c.error) << outcome.error().message;
    return;
  }
  ASSERT_TRUE(outcome.has_value()) << outcome.error().message;
  if (c.bench.empty()) {
    EXPECT_TRUE(same_json(*outcome, c.expected))
        << "expected " << c.expected.dump() << ", got " << outcome->dump();
  }
}

INSTANTIATE_TEST_SUITE_P(Suite, ComplianceTest, ::testing::ValuesIn(load_cases()),
                         [](const auto& info) { return info.param.name; });

TEST(ComplianceSuite, HasEveryCase) {
  // A fixed count catches cases that vanish silently, for example with a deleted file. It must
  // change whenever the suite does.
  EXPECT_EQ(load_cases().size(), 908u);
}

}  // namespace
}  // namespace zib::platform::jmespath
