// Where two outputs tell an agent the same thing, they agree: a group's
// help and describe are Chinese as its leaves' are; capabilities and
// describe give a drive command one description and every set one spelling
// of a layer; a stray flag does not change what a group describes; an
// unsupported language fails describe as it fails help; and a dry run
// prints its plan as an envelope and does not hammer a service it cannot
// reach.

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <set>
#include <string_view>

#include <nlohmann/json.hpp>

#include "english_prose.hpp"
#include "leaf_walk.hpp"
#include "testkit/trickle_server/trickle_server.hpp"

namespace zib::uni::contract {
namespace {

using nlohmann::json;

json parsed(const std::string& text) { return json::parse(text, nullptr, false); }

std::vector<std::string> with(std::vector<std::string> words, std::initializer_list<std::string> more) {
  words.insert(words.end(), more);
  return words;
}

TEST(ChineseSeams, EveryGroupHelpAndDescribeIsChinese) {
  const std::vector<Leaf> groups = all_groups();
  ASSERT_GT(groups.size(), 40u);
  std::mutex guard;
  std::map<std::string, std::set<std::string>> english_by_command;
  for_each_leaf(groups, [&](const Leaf& group) {
    std::vector<std::string> found;
    const testkit::CliRun help =
        testkit::run_cli(group.executable, with(group.words, {"--help", "--language", "zh"}), clean_run_options());
    collect_from_text(help.stdout_data, found);
    const testkit::CliRun describe = testkit::run_cli(
        group.executable, with(group.words, {"--describe", "--language", "zh", "-o", "json"}), clean_run_options());
    const json record = parsed(describe.stdout_data);
    if (!record.is_discarded()) collect_from_json(record, found);
    if (found.empty()) return;
    std::lock_guard lock(guard);
    english_by_command[leaf_name(group)].insert(found.begin(), found.end());
  });
  for (const auto& [command, phrases] : english_by_command) {
    for (const std::string& phrase : phrases) ADD_FAILURE() << command << ": \"" << phrase << "\"";
  }
}

// Command ("jov-kelmor mv") to the description of its capability row.
std::map<std::string, std::string> drive_capability_descriptions() {
  const testkit::CliRun run =
      shared_run(testkit::Executable::JovKelmorCli, {"capabilities", "--view", "full", "-o", "json"});
  EXPECT_EQ(run.exit_code, 0) << run.stderr_data;
  std::map<std::string, std::string> out;
  const json document = parsed(run.stdout_data);
  if (!document.is_object()) return out;
  for (const json& row : document["data"].value("capabilities", json::array())) {
    out[row.value("command", "")] = row.value("description", "");
  }
  return out;
}

TEST(DescribeSeams, CapabilitiesAndDescribeGiveADriveCommandOneDescription) {
  const std::map<std::string, std::string> rows = drive_capability_descriptions();
  ASSERT_GT(rows.size(), 20u);
  std::vector<Leaf> leaves;
  for (Leaf& leaf : all_leaves()) {
    if (leaf.executable == testkit::Executable::JovKelmorCli && leaf.words.size() == 1) leaves.push_back(leaf);
  }
  std::mutex guard;
  std::size_t compared = 0;
  // serve and completion describe themselves with texts of their own;
  // capabilities and doctor answer with their own read-only output; stat's
  // describe names the instances and spaces it shows besides files.
  const std::set<std::string> own_answer = {"serve", "completion", "capabilities", "doctor", "stat"};
  for_each_leaf(leaves, [&](const Leaf& leaf) {
    const auto row = rows.find("jov-kelmor " + leaf.words[0]);
    if (row == rows.end() || own_answer.contains(leaf.words[0])) return;
    const testkit::CliRun run = shared_run(leaf.executable, with(leaf.words, {"--describe", "-o", "json"}));
    const json record = parsed(run.stdout_data);
    std::lock_guard lock(guard);
    ASSERT_TRUE(record.is_object()) << leaf_name(leaf) << run.stderr_data;
    EXPECT_EQ(record["data"].value("description", ""), row->second) << leaf_name(leaf);
    ++compared;
  });
  EXPECT_GE(compared, 13u);
}

void collect_layers(const json& value, std::set<std::string>& layers) {
  if (value.is_array()) {
    for (const json& item : value) collect_layers(item, layers);
  } else if (value.is_object()) {
    for (const auto& [key, member] : value.items()) {
      if (key == "layer" && member.is_string()) layers.insert(member.get<std::string>());
      collect_layers(member, layers);
    }
  }
}

TEST(DescribeSeams, EverySetSpellsTheHighLevelLayerAlike) {
  std::set<std::string> layers;
  std::mutex guard;
  for (testkit::Executable set : kSets) {
    for (const char* view : {"groups", "compact", "full", "tree"}) {
      const testkit::CliRun run = shared_run(set, {"capabilities", "--view", view, "-o", "json"});
      json out = parsed(run.stdout_data);
      // The drive's capability rows print the catalog layer hyphenated, as published.
      if (set == testkit::Executable::JovKelmorCli && std::string_view(view) != "groups") {
        out["data"].erase("capabilities");
      }
      collect_layers(out, layers);
    }
  }
  for_each_leaf(all_leaves(), [&](const Leaf& leaf) {
    const testkit::CliRun run = shared_run(leaf.executable, with(leaf.words, {"--describe", "-o", "json"}));
    std::lock_guard lock(guard);
    collect_layers(parsed(run.stdout_data), layers);
  });
  EXPECT_TRUE(layers.contains("high_level"));
  for (const std::string& layer : layers) {
    EXPECT_EQ(layer.find('-'), std::string::npos) << layer;
  }
}

// A group line with a stray flag does not parse: the set's describer
// answers with its record for the group, or, where the group describes
// itself only through its handler, the line is the parse error. It never
// runs anything.
TEST(DescribeSeams, AStrayFlagOnAGroupIsDescribedOrRefused) {
  std::mutex guard;
  for_each_leaf(all_groups(), [&](const Leaf& group) {
    const testkit::CliRun stray = testkit::run_cli(
        group.executable, with(group.words, {"--bogus", "--describe", "-o", "json"}), clean_run_options());
    std::lock_guard lock(guard);
    SCOPED_TRACE(leaf_name(group));
    if (stray.exit_code == 0) {
      const json record = parsed(stray.stdout_data);
      EXPECT_TRUE(record.is_object() && record["data"].contains("description")) << stray.stdout_data;
      return;
    }
    EXPECT_EQ(stray.exit_code, 6) << stray.stderr_data;
    EXPECT_EQ(stray.stdout_data, "");
    const json refused = parsed(stray.stderr_data);
    EXPECT_TRUE(refused.is_object() && refused["error"].value("code", "") == "ValidationError") << stray.stderr_data;
  });
}

TEST(LanguageSeams, AnUnsupportedLanguageFailsDescribeAsItFailsHelp) {
  struct Case {
    testkit::Executable set;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {testkit::Executable::JovZibCli, {"bucket"}},
      {testkit::Executable::JovZibCli, {"object", "head"}},
      {testkit::Executable::JovZibCli, {"ls"}},
      {testkit::Executable::JovKelmorCli, {"ls"}},
      {testkit::Executable::JovKelmorCli, {"config", "set"}},
      {testkit::Executable::ZibCli, {"cp"}},
      {testkit::Executable::ZibCli, {}},
  };
  for (const Case& c : cases) {
    for (const char* request : {"--help", "--describe"}) {
      for (std::vector<std::string> language :
           {std::vector<std::string>{"--language", "fr"}, {"--language=fr"}, {"--help-language", "de"}}) {
        std::vector<std::string> args = c.words;
        args.push_back(request);
        args.insert(args.end(), language.begin(), language.end());
        const testkit::CliRun run = testkit::run_cli(c.set, args, clean_run_options());
        SCOPED_TRACE(std::string(testkit::executable_name(c.set)) + " " + request + " " + language.front());
        EXPECT_EQ(run.exit_code, 6) << run.stdout_data << run.stderr_data;
        EXPECT_EQ(run.stdout_data, "");
        EXPECT_EQ(run.stderr_data, "unsupported or missing --language value; expected en or zh\n");
      }
    }
  }
}

// A dry run speaks through its envelope only: when the listing of its
// impact scan fails, the plan says so among its warnings, and nothing is
// written beside it as plain text.
TEST(DryRunSeams, AFailedImpactScanIsToldInsideThePlan) {
  struct Case {
    testkit::Executable set;
    std::string prefix;  // of the set's profile variables
  };
  const Case cases[] = {{testkit::Executable::ZibCli, "QAVR_ZIB_"}, {testkit::Executable::JovZibCli, "ZIB_"}};
  for (const Case& c : cases) {
    testkit::CliRunOptions options = clean_run_options();
    for (auto [name, value] : {std::pair{"ACCESS_KEY", "AKPLAN"}, {"SECRET_KEY", "plan-secret"}, {"REGION", "r1"},
                               {"ENDPOINT", "http://127.0.0.1:9"}, {"MAX_RETRY_COUNT", "0"}}) {
      options.env.emplace_back(c.prefix + name, value);
    }
    const testkit::CliRun run =
        testkit::run_cli(c.set, {"rm", "zib://bkt/logs/", "--recursive", "--dry-run", "-o", "json"}, options);
    SCOPED_TRACE(testkit::executable_name(c.set));
    ASSERT_EQ(run.exit_code, 0) << run.stdout_data << run.stderr_data;
    EXPECT_EQ(run.stderr_data, "");
    const json envelope = parsed(run.stdout_data);
    ASSERT_TRUE(envelope.is_object()) << run.stdout_data;
    EXPECT_EQ(envelope.value("status", ""), "success");
    const json& plan = envelope["data"];
    EXPECT_TRUE(plan.value("dry_run", false));
    EXPECT_FALSE(plan.contains("impact"));
    bool told = false;
    for (const json& warning : plan.value("warnings", json::array())) {
      told |= warning.get<std::string>().starts_with("impact not estimated: the listing of zib://bkt/logs/ failed: ");
    }
    EXPECT_TRUE(told) << plan.dump(2);
  }
}

// The drive's preview of what `rm` would delete lists the target once: a
// service that fails the listing is not asked again and again by a plan.
TEST(DryRunSeams, TheDriveImpactPreviewAsksAFailingServiceOnce) {
  trickle_test::TrickleServer service([](const trickle_test::TrickleRequest&) {
    trickle_test::TrickleReply reply;
    reply.status = 503;
    reply.body = "{\"code\":\"ServiceUnavailable\"}";
    return reply;
  });
  testkit::CliRunOptions options = clean_run_options();
  for (auto [name, value] : {std::pair{"KELMOR_ENDPOINT", service.base_url()}, {"KELMOR_REGION", "cn-north-1"},
                             {"KELMOR_ACCESS_KEY", "AKPLAN"}, {"KELMOR_SECRET_KEY", "plan-secret"},
                             {"KELMOR_AUTH_MODE", "aksk"}}) {
    options.env.emplace_back(name, value);
  }
  const testkit::CliRun run = testkit::run_cli(
      testkit::Executable::JovKelmorCli,
      {"rm", "kelmor://inst/space/logs/", "--recursive", "--dry-run", "-o", "json"}, options);
  ASSERT_EQ(run.exit_code, 0) << run.stdout_data << run.stderr_data;
  const json envelope = parsed(run.stdout_data);
  ASSERT_TRUE(envelope.is_object()) << run.stdout_data;
  EXPECT_FALSE(envelope["data"].contains("impact")) << run.stdout_data;
  EXPECT_EQ(service.requests(), 1);
}

}  // namespace
}  // namespace zib::uni::contract
