// The Chinese rows of the object-storage command catalog.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "zib/src/handler/localize/localize.hpp"
#include "zib/src/handler/meta/catalog.hpp"

namespace zib::jovzib::handler {
namespace {

using nlohmann::json;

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
  for (const SkillDefinition& skill : command_catalog("jov-zib")) {
    std::vector<std::string> texts = {skill.description};
    collect_schema_descriptions(skill.input_schema, texts);
    const json usage = to_json(skill, "jov-zib")["usage"];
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
