/*
 * Checks shell completion and the guarded raw API commands. The completion tests compare the
 * command tree with the names it should offer, then look at the start or end of each generated
 * script, where the registered program names stand. The API tests follow a request from inline
 * text or a file into JSON, and then check the records that describe or plan a call without
 * running it.
 */
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "kelmor/src/handler/meta/api_metadata.hpp"
#include "kelmor/src/handler/meta/completion.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::kelmor::handler {
namespace {

using nlohmann::json;

// Returns a pointer into the node's own children, so the tree must outlive it; the caller keeps
// the tree in a local variable. The result is nullptr if no child has the name, so assert on it
// before going a level deeper.
const handler_common::CompletionNode* child_named(const handler_common::CompletionNode& node,
                                                  std::string_view name) {
  for (const handler_common::CompletionNode& child : node.children) {
    if (child.name == name) return &child;
  }
  return nullptr;
}

TEST(KelmorCompletionTest, TheTreeHoldsTheCommandsTheirActionsAndOptions) {
  const handler_common::CompletionNode tree = kelmor_completion_tree();
  // The comparison covers order as well as content, so a new command must be added here in its
  // alphabetical place. The 21 names match the command count in the completion record below.
  EXPECT_EQ(handler_common::offered_child_names(tree),
            (std::vector<std::string>{"api", "auth", "capabilities", "cat", "completion", "config",
                                      "cp", "crt", "del", "doctor", "du", "find", "ls", "mkdir",
                                      "mv", "put", "rm", "serve", "skill", "stat", "sync"}));
  const auto* auth = child_named(tree, "auth");
  ASSERT_NE(auth, nullptr);
  EXPECT_EQ(handler_common::offered_child_names(*auth),
            (std::vector<std::string>{"login", "logout", "status"}));
  const auto* skill = child_named(tree, "skill");
  ASSERT_NE(skill, nullptr);
  const auto* skill_export = child_named(*skill, "export");
  ASSERT_NE(skill_export, nullptr);
  // Options are looked up one by one, so neither their order nor additional ones matter here.
  for (const char* option : {"--dir", "--name", "--help"}) {
    EXPECT_NE(std::find(skill_export->options.begin(), skill_export->options.end(), option),
              skill_export->options.end())
        << option;
  }
  for (const char* shared : {"--profile", "--output", "--auth-mode"}) {
    EXPECT_NE(std::find(tree.shared_options.begin(), tree.shared_options.end(), shared),
              tree.shared_options.end())
        << shared;
  }
}

TEST(KelmorCompletionTest, ScriptsPerShell) {
  auto zsh = generate_kelmor_completion("zsh");
  ASSERT_TRUE(zsh);
  // zsh's completion system reads the #compdef tag from the first line, so nothing may come before
  // it.
  EXPECT_TRUE(zsh->starts_with("#compdef jov-kelmor jov-kelmor-cli jov-storage-uni-cli\n"));
  // The scripts differ in their last byte: this one ends without a newline, while the PowerShell
  // one ends with it.
  EXPECT_FALSE(zsh->ends_with("\n"));

  auto fish = generate_kelmor_completion("fish");
  ASSERT_TRUE(fish);
  EXPECT_TRUE(fish->ends_with("\ncomplete -c jov-storage-uni-cli -f -a '(_kelmor_complete_fish)'"));

  auto pwsh = generate_kelmor_completion("pwsh");
  auto powershell = generate_kelmor_completion("powershell");
  ASSERT_TRUE(pwsh && powershell);
  // Both names must give the same script, byte for byte.
  EXPECT_EQ(*pwsh, *powershell);
  EXPECT_NE(pwsh->find("@('jov-kelmor','api','auth'"), std::string::npos);
  EXPECT_TRUE(pwsh->ends_with("}\n"));

  auto bash = generate_kelmor_completion("bash");
  ASSERT_TRUE(bash);
  EXPECT_TRUE(bash->ends_with("complete -F _kelmor_complete jov-storage-uni-cli"));

  // Shell names are matched exactly, so a capital letter, a related shell and an empty name are
  // all refused with the same message.
  for (const char* shell : {"Bash", "sh", ""}) {
    auto refused = generate_kelmor_completion(shell);
    ASSERT_FALSE(refused);
    EXPECT_EQ(agent::fmt_cli_error(refused.error()),
              std::string("Validation error: unsupported completion shell '") + shell +
                  "': expected bash, zsh, fish, or powershell");
  }
  EXPECT_EQ(kelmor_completion_record("zsh", "s")["command_count"], 21);
}

TEST(KelmorApiRequestTest, InlineTextOrFile) {
  testkit::TempDir dir;
  const std::string file = (dir / "req.json").string();
  testkit::write_file_text(file, R"({"from":"file"})");
  testkit::write_file_text(dir / "bad.json", "{oops");
  std::filesystem::create_directory(dir / "folder");

  // No request at all is valid and gives JSON null, not an error or an empty object.
  EXPECT_EQ(*load_kelmor_api_request(std::nullopt), json(nullptr));
  EXPECT_EQ(*load_kelmor_api_request(R"({"name":"demo"})"), json({{"name", "demo"}}));
  EXPECT_EQ(*load_kelmor_api_request("file://" + file), json({{"from", "file"}}));
  EXPECT_EQ(*load_kelmor_api_request(file), json({{"from", "file"}}));

  auto missing = load_kelmor_api_request("file://" + (dir / "missing.json").string());
  ASSERT_FALSE(missing);
  EXPECT_TRUE(agent::fmt_cli_error(missing.error()).starts_with("Validation error: invalid --request JSON: "));
  auto bad = load_kelmor_api_request((dir / "bad.json").string());
  ASSERT_FALSE(bad);
  EXPECT_TRUE(agent::fmt_cli_error(bad.error()).starts_with("Validation error: invalid --request JSON: "));
  // The folder exists but can't be read as a file, so this is an Io error instead of a validation
  // error.
  auto folder = load_kelmor_api_request((dir / "folder").string());
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().variant(), agent::CliErrorVariant::Io);
}

TEST(KelmorApiRecordsTest, DescribePlanAndRefusal) {
  json describe = kelmor_api_describe_record("file", "list", false);
  EXPECT_EQ(describe["command"], "jov-kelmor api file list");
  EXPECT_EQ(describe["description"],
            "Guarded Kelmor utility API planning for file.list; direct raw execution is not "
            "implemented yet");
  EXPECT_EQ(describe["capability"]["command"], "jov-kelmor api");
  EXPECT_EQ(describe["raw_api_execution_implemented"], false);
  // The last argument switches the description to Chinese. The command stays the same, since it is
  // meant to be typed.
  json zh = kelmor_api_describe_record("file", "list", true);
  EXPECT_EQ(zh["description"], "受保护的 Kelmor 工具 API 规划：file.list；暂不支持直接执行原始 API");
  EXPECT_EQ(zh["command"], "jov-kelmor api file list");

  // The plan carries the request along unchanged and says in its status that nothing was executed.
  json plan = kelmor_api_plan_record("file", "list", json{{"name", "demo"}});
  EXPECT_EQ(plan["status"], "planned_not_executed");
  EXPECT_EQ(plan["request"], json({{"name", "demo"}}));
  EXPECT_EQ(agent::fmt_cli_error(kelmor_api_not_implemented()),
            "Validation error: Kelmor raw API execution is not implemented yet; use --dry-run to "
            "inspect the planned request or --describe for metadata");
}

}  // namespace
}  // namespace zib::kelmor::handler
