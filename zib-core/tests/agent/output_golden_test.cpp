/*
 * Pins the exact text render_value produces for one success and one failure envelope, then checks
 * the same output by reading it back with yaml-cpp and pugixml. success_value and failure_value
 * run their inputs through the real envelope serializer, so a change in envelope layout shows up
 * here as well as a change in rendering. Table and CSV are rendered from a separate row model,
 * while the other formats are rendered from the JSON value itself. The closing tests cover the
 * format names and the default format, which depends on what standard output is connected to.
 */
#include "agent/output.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <yaml-cpp/yaml.h>

#include <charconv>
#include <cstdio>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "agent/envelope.hpp"
#include "testkit/pseudo_terminal/pseudo_terminal.hpp"

namespace zib::agent {
namespace {

using nlohmann::json;

// The data is picked to force quoting and null handling. The key b, "c".txt has a comma and double
// quotes, which JSON escapes with backslashes, XML with &quot; and CSV by doubling, while YAML and
// Markdown leave them bare. The first etag is null, so each format must show how it writes a
// missing value.
json success_value() {
  Envelope envelope = Envelope::success(
      "jov-zib ls",
      json{{"prefix", "logs/"},
           {"objects", json::array({json{{"key", "a.txt"}, {"size", 1}, {"etag", nullptr}},
                                    json{{"key", "b, \"c\".txt"}, {"size", 22}, {"etag", "e2"}}})},
           {"truncated", false}});
  // The first pagination member is absent, and the expected texts list only next_marker and
  // total_returned: an absent member is dropped rather than written as null.
  envelope.with_request_id("01HZX3K9Q4V7N2B8C5D6E7F8G9")
      .with_pagination(Pagination{std::nullopt, "b.txt", 2});
  return serialize_envelope(envelope);
}

// The error fields come from the message text: 404 becomes status_code, NoSuchKey becomes both ec
// and error.code, and the message that remains has lost the HTTP prefix and the RequestId suffix.
// The envelope's own request id is set separately, to the same 0A1B.
json failure_value() {
  const ErrorBody body = error_body_for(CliError::not_found(
      "HTTP 404 [NoSuchKey] The specified key does not exist. (RequestId: 0A1B)"));
  return serialize_envelope(Envelope::failure("jov-zib object head", body).with_request_id("0A1B"));
}

// The rows an output step derives from the success value's objects.
const TableModel kObjectRows{{"key", "size", "etag"},
                             {{"a.txt", "1", ""}, {"b, \"c\".txt", "22", "e2"}}};

// Members are in alphabetical order at every level because nlohmann::json keeps object keys
// sorted, not in the order success_value writes them. A success still carries ec and status_code
// as null but has no error member, and the text ends without a newline.
constexpr const char* kSuccessJson = R"({
  "command": "jov-zib ls",
  "data": {
    "objects": [
      {
        "etag": null,
        "key": "a.txt",
        "size": 1
      },
      {
        "etag": "e2",
        "key": "b, \"c\".txt",
        "size": 22
      }
    ],
    "prefix": "logs/",
    "truncated": false
  },
  "ec": null,
  "pagination": {
    "next_marker": "b.txt",
    "total_returned": 2
  },
  "request_id": "01HZX3K9Q4V7N2B8C5D6E7F8G9",
  "status": "success",
  "status_code": null,
  "success": true
})";

// On failure data stays present as null, error is added and pagination is missing because none was
// set.
constexpr const char* kFailureJson = R"({
  "command": "jov-zib object head",
  "data": null,
  "ec": "NoSuchKey",
  "error": {
    "category": "NotFound",
    "code": "NoSuchKey",
    "exit_code": 4,
    "kind": "resource_not_found",
    "message": "The specified key does not exist.",
    "suggested_action": "verify bucket/key/resource name and region; create the resource if it should exist"
  },
  "request_id": "0A1B",
  "status": "failed",
  "status_code": 404,
  "success": false
})";

// An array has no wrapper element: each item repeats the member's name, so two objects give two
// <objects> siblings. Null becomes an empty element such as <etag />, and after the declaration
// everything is on one line.
constexpr const char* kSuccessXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<response><command>jov-zib ls</command><data><objects><etag /><key>a.txt</key>"
    "<size>1</size></objects><objects><etag>e2</etag><key>b, &quot;c&quot;.txt</key>"
    "<size>22</size></objects><prefix>logs/</prefix><truncated>false</truncated></data><ec />"
    "<pagination><next_marker>b.txt</next_marker><total_returned>2</total_returned></pagination>"
    "<request_id>01HZX3K9Q4V7N2B8C5D6E7F8G9</request_id><status>success</status><status_code />"
    "<success>true</success></response>";

constexpr const char* kFailureXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<response><command>jov-zib object head</command><data /><ec>NoSuchKey</ec><error>"
    "<category>NotFound</category><code>NoSuchKey</code><exit_code>4</exit_code>"
    "<kind>resource_not_found</kind><message>The specified key does not exist.</message>"
    "<suggested_action>verify bucket/key/resource name and region; create the resource if it "
    "should exist</suggested_action></error><request_id>0A1B</request_id><status>failed</status>"
    "<status_code>404</status_code><success>false</success></response>";

// Each column is as wide as its longest cell plus a space on both sides: b, "c".txt has 10
// characters, so its rule is 12 dashes. The rule under the header is one unbroken run of 26 signs,
// 12 + 6 + 6 plus the two inner borders.
constexpr const char* kTable =
    "+------------+------+------+\n"
    "| key        | size | etag |\n"
    "+==========================+\n"
    "| a.txt      | 1    |      |\n"
    "|------------+------+------|\n"
    "| b, \"c\".txt | 22   | e2   |\n"
    "+------------+------+------+";

// Only the field holding a comma and quotes is wrapped, with its inner quotes doubled. The empty
// etag leaves a trailing comma in the first row, and the last row has no newline after it.
constexpr const char* kCsv =
    "key,size,etag\n"
    "a.txt,1,\n"
    "\"b, \"\"c\"\".txt\",22,e2";

// Each member of data gets its own heading, and the array of objects becomes a table whose columns
// follow the sorted keys (etag, key, size), not the key, size, etag order of kObjectRows. Blank
// lines are part of the comparison, including the doubled one before Pagination.
constexpr const char* kSuccessMarkdown =
    "# `jov-zib ls`\n\n"
    "**Status:** ✅ success\n\n"
    "**Request ID:** `01HZX3K9Q4V7N2B8C5D6E7F8G9`\n\n"
    "## Data\n\n"
    "### objects\n\n"
    "| etag | key | size |\n"
    "| --- | --- | --- |\n"
    "|  | a.txt | 1 |\n"
    "| e2 | b, \"c\".txt | 22 |\n"
    "\n"
    "### prefix\n\n"
    "logs/\n\n"
    "### truncated\n\n"
    "`false`\n\n"
    "\n"
    "## Pagination\n\n"
    "| Field | Value |\n"
    "| --- | --- |\n"
    "| `next_marker` | b.txt |\n"
    "| `total_returned` | 2 |\n"
    "\n";

// The error table comes before the data section, and null data is written as _null_ so that its
// heading is not left empty.
constexpr const char* kFailureMarkdown =
    "# `jov-zib object head`\n\n"
    "**Status:** `failed`\n\n"
    "**Request ID:** `0A1B`\n\n"
    "## Error\n\n"
    "| Field | Value |\n"
    "| --- | --- |\n"
    "| `category` | NotFound |\n"
    "| `code` | NoSuchKey |\n"
    "| `exit_code` | 4 |\n"
    "| `kind` | resource_not_found |\n"
    "| `message` | The specified key does not exist. |\n"
    "| `suggested_action` | verify bucket/key/resource name and region; create the resource if "
    "it should exist |\n"
    "\n"
    "## Data\n\n"
    "_null_\n"
    "\n";

TEST(RenderValueGolden, SuccessEnvelopeInEveryFormat) {
  const json value = success_value();
  EXPECT_EQ(render_value(value, OutputFormat::Json), kSuccessJson);
  EXPECT_EQ(render_value(value, OutputFormat::Xml), kSuccessXml);
  // Table and CSV take their columns and rows from the third argument.
  EXPECT_EQ(render_value(value, OutputFormat::Table, kObjectRows), kTable);
  EXPECT_EQ(render_value(value, OutputFormat::Csv, kObjectRows), kCsv);
  EXPECT_EQ(render_value(value, OutputFormat::Markdown), kSuccessMarkdown);
  // YAML ends with a newline, unlike the JSON, XML, table and CSV texts. The request id is
  // double-quoted, while b, "c".txt stays a plain scalar.
  EXPECT_EQ(render_value(value, OutputFormat::Yaml),
            "command: jov-zib ls\n"
            "data:\n"
            "  objects:\n"
            "  - etag: null\n"
            "    key: a.txt\n"
            "    size: 1\n"
            "  - etag: e2\n"
            "    key: b, \"c\".txt\n"
            "    size: 22\n"
            "  prefix: logs/\n"
            "  truncated: false\n"
            "ec: null\n"
            "pagination:\n"
            "  next_marker: b.txt\n"
            "  total_returned: 2\n"
            "request_id: \"01HZX3K9Q4V7N2B8C5D6E7F8G9\"\n"
            "status: success\n"
            "status_code: null\n"
            "success: true\n");
}

TEST(RenderValueGolden, FailureEnvelopeInEveryFormat) {
  const json value = failure_value();
  EXPECT_EQ(render_value(value, OutputFormat::Json), kFailureJson);
  EXPECT_EQ(render_value(value, OutputFormat::Xml), kFailureXml);
  EXPECT_EQ(render_value(value, OutputFormat::Markdown), kFailureMarkdown);
  // The same rows give the same table and CSV as for the success envelope, so the failure's own
  // content does not show up in these two formats.
  EXPECT_EQ(render_value(value, OutputFormat::Table, kObjectRows), kTable);
  EXPECT_EQ(render_value(value, OutputFormat::Csv, kObjectRows), kCsv);
  // Only the first three lines are pinned here; the round trip in ReadsBackAsTheSameValue covers
  // the rest of the failure document.
  const std::string yaml = render_value(value, OutputFormat::Yaml);
  EXPECT_TRUE(yaml.starts_with("command: jov-zib object head\ndata: null\nec: NoSuchKey\n"))
      << yaml;
}

// The JSON value a YAML document reads back as: quoted scalars are strings,
// plain ones null, booleans or numbers where they read as such.
json yaml_to_json(const YAML::Node& node) {
  switch (node.Type()) {
    case YAML::NodeType::Null:
      return nullptr;
    case YAML::NodeType::Sequence: {
      json out = json::array();
      for (const auto& item : node) out.push_back(yaml_to_json(item));
      return out;
    }
    case YAML::NodeType::Map: {
      json out = json::object();
      for (const auto& entry : node) out[entry.first.as<std::string>()] = yaml_to_json(entry.second);
      return out;
    }
    default:
      break;
  }
  const std::string text = node.Scalar();
  // yaml-cpp tags a quoted scalar with "!". This test has to come before the ones below, or a
  // quoted "true" or "123" would turn into a boolean or a number.
  if (node.Tag() == "!") return text;
  if (text == "null" || text == "~") return nullptr;
  if (text == "true" || text == "false") return text == "true";
  std::int64_t integer = 0;
  // The whole text must be consumed, so 1.5 stops at the dot and moves on to strtod. So does
  // 18446744073709551615, which overflows a signed 64-bit integer and is read as a double instead.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), integer);
  if (error == std::errc() && end == text.data() + text.size()) return integer;
  char* stop = nullptr;
  const double number = std::strtod(text.c_str(), &stop);
  // strtod consumes nothing from an empty text, which would leave stop at the end and pass as 0;
  // hence the check for empty. It also accepts 1e3 and 0x1F, so those strings survive the round
  // trip only if the renderer quotes them.
  if (!text.empty() && stop == text.c_str() + text.size()) return number;
  return text;
}

TEST(RenderValueYaml, ReadsBackAsTheSameValue) {
  // The tricky strings look like other YAML types or syntax: booleans, nulls, numbers, list items,
  // mappings and comments. Each must come back as a string, while the real numbers and empty
  // containers beside them keep their own types.
  const json values[] = {
      success_value(),
      failure_value(),
      json{{"tricky", json::array({"true", "null", "123", "1e3", "", "- x", "key: v", "#c",
                                   " lead", "multi\nline", "yes", "~", "é 中文", "0x1F",
                                   "tab\there", "quote\"s", "colon:"})},
           {"numbers", json::array({0, -7, 1.5, 18446744073709551615ull})},
           {"empty", {{"list", json::array()}, {"object", json::object()}}},
           {"nested", json::array({json::array({1, json{{"a", nullptr}}}), json::array()})}},
      json::array(),
      json("plain"),
  };
  for (const auto& value : values) {
    const std::string yaml = render_value(value, OutputFormat::Yaml);
    SCOPED_TRACE(yaml);
    // nlohmann::json compares numbers by value across its integer and floating types, so the
    // largest unsigned value matches although it was read back as a double.
    EXPECT_EQ(yaml_to_json(YAML::Load(yaml)), value);
  }
}

// The bare array shows that the response root is there even when the value is not an envelope
// object.
TEST(RenderValueXml, EveryGoldenParsesBack) {
  for (const json& value : {success_value(), failure_value(), json::array({1, 2})}) {
    const std::string xml = render_value(value, OutputFormat::Xml);
    pugi::xml_document document;
    EXPECT_TRUE(document.load_buffer(xml.data(), xml.size())) << xml;
    EXPECT_TRUE(document.child("response")) << xml;
  }
}

TEST(OutputFormatNames, ParseAndPrintInHelpOrder) {
  std::vector<std::string> names;
  for (const OutputFormat format : kOutputFormats) {
    names.emplace_back(output_format_name(format));
    // Parsing gives an optional, so a name that is not recognised fails this comparison too.
    EXPECT_EQ(parse_output_format(output_format_name(format)), format);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"json", "xml", "table", "csv", "yaml", "markdown"}));
  // Names match exactly: upper case, the short form md and a trailing space are all refused.
  for (const char* bad : {"JSON", "", "md", "json "}) EXPECT_FALSE(parse_output_format(bad)) << bad;
}

// Points standard output at `fd` for the lifetime of the object.
class StdoutRedirect {
 public:
  // The original descriptor is duplicated before dup2 replaces it, since it could not be restored
  // otherwise. The flush sends text already buffered to the old destination rather than to fd.
  explicit StdoutRedirect(int fd) : saved_(dup(STDOUT_FILENO)) {
    std::fflush(stdout);
    dup2(fd, STDOUT_FILENO);
  }
  // Flushing first sends text buffered during the redirection to fd; only then is the original
  // descriptor put back and the spare copy closed.
  ~StdoutRedirect() {
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
  }

 private:
  // Copy of the original standard output, owned by this object and closed in its destructor.
  int saved_;
};

TEST(DefaultOutputFormat, JsonWhenRedirectedTableOnATerminal) {
  // The process id in the name keeps test processes running at the same time from sharing a file.
  const auto path = std::filesystem::temp_directory_path() /
                    ("zib_agent_stdout_" + std::to_string(getpid()));
  const int file = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
  ASSERT_GE(file, 0);
  {
    // The inner block ends the redirection before the file is closed and removed.
    const StdoutRedirect redirect(file);
    EXPECT_EQ(default_output_format(), OutputFormat::Json);
  }
  close(file);
  std::filesystem::remove(path);

  auto pty = testkit::PseudoTerminal::open();
  ASSERT_TRUE(pty) << "no pseudo-terminal available";
  {
    const StdoutRedirect redirect(pty->terminal());
    EXPECT_EQ(default_output_format(), OutputFormat::Table);
  }
}

}  // namespace
}  // namespace zib::agent
