// Deeply nested documents are refused with a position instead of exhausting
// the stack, and everything a real file nests stays readable.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "platform/toml/toml_reader.hpp"
#include "platform/toml/toml_writer.hpp"

namespace zib::platform {
namespace {

std::string dotted_key(std::size_t parts) {
  std::string key = "a";
  for (std::size_t i = 1; i < parts; ++i) key += ".a";
  return key;
}

std::string nested_inline_tables(std::size_t levels) {
  std::string text;
  for (std::size_t i = 0; i < levels; ++i) text += "{ a = ";
  text += "1";
  for (std::size_t i = 0; i < levels; ++i) text += " }";
  return text;
}

struct DeepCase {
  const char* name;
  std::string text;
  std::size_t line;
};

TEST(TomlNesting, RefusesDocumentsNestedBeyondTheLimitWithTheirPosition) {
  const std::string deep = dotted_key(20'000);
  const DeepCase cases[] = {
      {"dotted key", deep + " = 1\n", 1},
      {"table header", "x = 1\n[" + deep + "]\n", 2},
      {"array of tables header", "[[" + deep + "]]\n", 1},
      {"dotted key under a header", "[" + dotted_key(40) + "]\n\n" + dotted_key(40) + " = 1\n", 3},
      {"inline table keys", "x = { " + deep + " = 1 }\n", 1},
      {"nested inline tables", "x = " + nested_inline_tables(200) + "\n", 1},
      {"header of a huge document", "[" + dotted_key(2'000'000) + "]\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const TomlDates dates : {TomlDates::AsText, TomlDates::Refuse}) {
      auto result = read_toml(c.text, dates);
      ASSERT_FALSE(result.has_value());
      EXPECT_NE(result.error().message.find("nests deeper than"), std::string::npos)
          << result.error().message;
      EXPECT_EQ(result.error().line, c.line);
      EXPECT_GT(result.error().column, 0u);
    }
  }
}

TEST(TomlNesting, ReadsDocumentsUpToTheLimit) {
  const std::size_t limit = kMaxTomlNesting;
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"dotted key", dotted_key(limit) + " = 1\n"},
      {"header and key", "[" + dotted_key(limit - 1) + "]\nk = 1\n"},
      {"dots inside strings and floats", "[\"a.b.c\".'d.e']\nk = 1.5\ns = \"x.y.z\"\n"
                                         "m = \"\"\"\n[a.b.c]\n\"\"\"\n"},
      {"comments", "# " + dotted_key(5'000) + "\nk = 1 # " + dotted_key(5'000) + "\n"},
      {"arrays", "k = [[1, 2], [3.5, [4]]]\nt = [{a.b = 1}, {c = [{d = 2}]}]\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = read_toml(c.text);
    EXPECT_TRUE(result.has_value()) << result.error().message;
  }
  auto beyond = read_toml(dotted_key(limit + 1) + " = 1\n");
  EXPECT_FALSE(beyond.has_value());
}

TEST(TomlNesting, WriterRefusesJsonNestedBeyondTheLimit) {
  nlohmann::ordered_json value = 1;
  for (std::size_t i = 0; i < kMaxTomlNesting + 1; ++i) value = nlohmann::ordered_json{{"a", value}};
  auto refused = toml_document_from_json(value);
  ASSERT_FALSE(refused.has_value());
  EXPECT_NE(refused.error().message.find("nests deeper than"), std::string::npos);
  EXPECT_TRUE(toml_document_from_json(value["a"]).has_value());
}

}  // namespace
}  // namespace zib::platform
