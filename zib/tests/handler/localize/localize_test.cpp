// Chinese output of the object-storage set.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "zib/src/handler/meta/catalog.hpp"
#include "zib/src/handler/meta/localize.hpp"

namespace zib::jovzib::handler {
namespace {

using nlohmann::json;

TEST(ZibLocalize, ProseBelowProseKeysOnly) {
  json value = json::parse(R"({
    "command": "Configuration management",
    "status": "Configuration management",
    "data": {
      "description": "Configuration management",
      "name": "Configuration management",
      "notes": ["Shell type", "not a row", "zib://bucket/key"],
      "source": "Shell type",
      "usage": {"source": "Shell type"},
      "guidance": {"examples": ["Shell type"], "command": "Shell type", "text": "Access point APIs"},
      "parameters": [{"name": "shell", "description": "Shell type"}],
      "group": {"description": "Bucket mirror back-to-source rules"},
      "trailing": {"description": "Shell type."}
    }
  })");
  localize_zib_output(value);
  const json& data = value["data"];
  EXPECT_EQ(value["command"], "Configuration management");
  EXPECT_EQ(value["status"], "Configuration management");
  EXPECT_EQ(data["description"], "配置管理");
  EXPECT_EQ(data["name"], "Configuration management");
  EXPECT_EQ(data["notes"], json::array({"Shell 类型", "not a row", "zib://bucket/key"}));
  EXPECT_EQ(data["source"], "Shell type");
  EXPECT_EQ(data["usage"]["source"], "Shell 类型");
  EXPECT_EQ(data["guidance"]["examples"][0], "Shell type");
  EXPECT_EQ(data["guidance"]["command"], "Shell type");
  EXPECT_EQ(data["guidance"]["text"], "接入点 API");
  EXPECT_EQ(data["parameters"][0]["description"], "Shell 类型");
  EXPECT_EQ(data["group"]["description"], "Bucket 镜像回源规则");
  EXPECT_EQ(data["trailing"]["description"], "Shell type.");
}

TEST(ZibLocalize, TablesCoverTheLowLevelGroups) {
  EXPECT_TRUE(zib_chinese_text("Bucket storage quota"));
  EXPECT_TRUE(is_untranslatable_text("If-Match"));
  EXPECT_FALSE(is_untranslatable_text("Shell type"));
}

// Every description, usage phrase and schema description of the command
// catalog has a Chinese row: the Chinese skill packs and describe records
// would otherwise fall back to English.
void collect_schema_descriptions(const json& schema, std::vector<std::string>& texts) {
  if (schema.is_array()) {
    for (const json& element : schema) collect_schema_descriptions(element, texts);
  } else if (schema.is_object()) {
    for (const auto& [key, value] : schema.items()) {
      if (key == "description" && value.is_string()) {
        texts.push_back(value.get<std::string>());
      } else {
        collect_schema_descriptions(value, texts);
      }
    }
  }
}

TEST(ZibLocalize, EveryCatalogPhraseHasAChineseRow) {
  std::vector<std::string> missing;
  for (const SkillDefinition& skill : command_catalog()) {
    std::vector<std::string> texts = {skill.description};
    collect_schema_descriptions(skill.input_schema, texts);
    const json usage = to_json(skill)["usage"];
    for (const char* key : {"source", "exported_file_use", "default_mcp_call"}) {
      texts.push_back(usage[key].get<std::string>());
    }
    for (const std::string& text : texts) {
      if (!is_untranslatable_text(text) && !zib_chinese_text(text)) missing.push_back(text);
    }
  }
  std::sort(missing.begin(), missing.end());
  missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
  EXPECT_TRUE(missing.empty()) << missing.size() << " texts, first: " << (missing.empty() ? "" : missing.front());
}

}  // namespace
}  // namespace zib::jovzib::handler
