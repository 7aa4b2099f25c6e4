// Chinese output of the object-storage set.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "zib/src/handler/localize/localize.hpp"

namespace zib::jovzib::handler {
namespace {

using nlohmann::json;

TEST(ZibLocalize, ProseBelowProseKeysOnly) {
  // The same translatable phrases are placed under many keys, so a difference in the result comes
  // from the key or its parent and not from the text.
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
  // The value is changed in place, so the checks below read the same object.
  localize_zib_output(value);
  const json& data = value["data"];
  EXPECT_EQ(value["command"], "Configuration management");
  EXPECT_EQ(value["status"], "Configuration management");
  EXPECT_EQ(data["description"], "配置管理");
  EXPECT_EQ(data["name"], "Configuration management");
  // List entries are handled one by one: the known phrase changes, while unknown text and the URI
  // stay as they are.
  EXPECT_EQ(data["notes"], json::array({"Shell 类型", "not a row", "zib://bucket/key"}));
  EXPECT_EQ(data["source"], "Shell type");
  // The same key was left alone directly under data. Below usage it counts as prose and is
  // translated.
  EXPECT_EQ(data["usage"]["source"], "Shell 类型");
  // Within guidance, examples and the command stay as typed, while the text beside them is
  // translated.
  EXPECT_EQ(data["guidance"]["examples"][0], "Shell type");
  EXPECT_EQ(data["guidance"]["command"], "Shell type");
  EXPECT_EQ(data["guidance"]["text"], "接入点 API");
  EXPECT_EQ(data["parameters"][0]["description"], "Shell 类型");
  EXPECT_EQ(data["group"]["description"], "Bucket 镜像回源规则");
  // A phrase must match as a whole, so the added full stop is enough to leave it in English.
  EXPECT_EQ(data["trailing"]["description"], "Shell type.");
}

TEST(ZibLocalize, TablesCoverTheLowLevelGroups) {
  EXPECT_TRUE(zib_chinese_text("Bucket storage quota"));
  // An HTTP header name has to stay as it is in any language, unlike the ordinary phrase in the
  // next check.
  EXPECT_TRUE(is_untranslatable_text("If-Match"));
  EXPECT_FALSE(is_untranslatable_text("Shell type"));
}

}  // namespace
}  // namespace zib::jovzib::handler
