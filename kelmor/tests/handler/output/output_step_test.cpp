/*
 * Runs output_envelope and normalize_kelmor_envelope from arguments to final text. An envelope is
 * serialized, filtered by the query if there is one, and printed to the given stream in the chosen
 * format; the helpers build the arguments, a one-file listing and the captured text. The normalize
 * tests cover values that are wrapped into an envelope and envelopes whose request id needs
 * replacing. Request ids recorded in the tracker of the arguments also reach the printed result.
 */
#include "kelmor/src/handler/output/output_step.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/markdown.hpp"
#include "agent/request_tracker.hpp"

namespace zib::kelmor::handler {
namespace {

using agent::OutputFormat;
using nlohmann::json;

agent::GlobalArgs args_with(std::optional<OutputFormat> output,
                            std::optional<std::string> query = std::nullopt) {
  agent::GlobalArgs args;
  args.output = output;
  args.query = std::move(query);
  // A new tracker for each call keeps ids recorded by one test out of the output of another.
  args.request_trace = agent::new_request_tracker();
  return args;
}

agent::Envelope listing_envelope() {
  return agent::Envelope::success("jov-kelmor ls",
                                  json::parse(R"({"files":[{"name":"a","size":1}]})"))
      .with_request_id("RID-1");
}

std::string printed(const agent::GlobalArgs& args, const agent::Envelope& envelope,
                    const std::optional<ColumnList>& columns = std::nullopt) {
  std::ostringstream out;
  const auto result = output_envelope(args, envelope, out, columns);
  // A failure is recorded here without stopping, and the text written so far is still returned to
  // the caller's comparison.
  EXPECT_TRUE(result.has_value()) << (result ? "" : agent::fmt_cli_error(result.error()));
  return out.str();
}

bool is_ulid(const json& value) {
  // The type check must come first, since get_ref throws on a value that is not a string.
  if (!value.is_string()) return false;
  const auto& text = value.get_ref<const std::string&>();
  // A ULID is 26 characters of Crockford's base 32, which leaves out I, L, O and U. Only length
  // and alphabet are tested, since the id differs from run to run.
  return text.size() == 26 &&
         text.find_first_not_of("0123456789ABCDEFGHJKMNPQRSTVWXYZ") == std::string::npos;
}

TEST(OutputEnvelope, PrintsOneEnvelopeInEachFormat) {
  struct Case {
    OutputFormat format;
    std::string expected;
  };
  // JSON, YAML and XML print the whole envelope with sorted keys and keep the unset ec and
  // status_code, as null or as an empty element. Table and CSV print just the rows in data. The
  // YAML text ends with an extra empty line, and XML puts the fields of the single file straight
  // into the files element.
  const std::vector<Case> cases = {
      {OutputFormat::Json,
       "{\n"
       "  \"command\": \"jov-kelmor ls\",\n"
       "  \"data\": {\n"
       "    \"files\": [\n"
       "      {\n"
       "        \"name\": \"a\",\n"
       "        \"size\": 1\n"
       "      }\n"
       "    ]\n"
       "  },\n"
       "  \"ec\": null,\n"
       "  \"request_id\": \"RID-1\",\n"
       "  \"status\": \"success\",\n"
       "  \"status_code\": null,\n"
       "  \"success\": true\n"
       "}\n"},
      {OutputFormat::Yaml,
       "command: jov-kelmor ls\n"
       "data:\n"
       "  files:\n"
       "  - name: a\n"
       "    size: 1\n"
       "ec: null\n"
       "request_id: RID-1\n"
       "status: success\n"
       "status_code: null\n"
       "success: true\n"
       "\n"},
      {OutputFormat::Xml,
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
       "<response><command>jov-kelmor ls</command><data><files><name>a</name><size>1</size>"
       "</files></data><ec /><request_id>RID-1</request_id><status>success</status>"
       "<status_code /><success>true</success></response>\n"},
      {OutputFormat::Table,
       "+------+------+\n"
       "| name | size |\n"
       "+=============+\n"
       "| a    | 1    |\n"
       "+------+------+\n"},
      {OutputFormat::Csv, "name,size\na,1\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(printed(args_with(c.format), listing_envelope()), c.expected)
        << agent::output_format_name(c.format);
  }
}

TEST(OutputEnvelope, MarkdownIsTheEnvelopeReport) {
  const std::string text = printed(args_with(OutputFormat::Markdown), listing_envelope());
  const json value = agent::serialize_envelope(listing_envelope());
  // The expected text comes from the shared renderer plus one line break, so this test does not
  // fix the report's layout. The two searches below make sure that the label and the request id
  // are really in it.
  EXPECT_EQ(text, agent::render_markdown_envelope(value) + "\n");
  EXPECT_NE(text.find("jov-kelmor ls"), std::string::npos);
  EXPECT_NE(text.find("RID-1"), std::string::npos);
}

TEST(OutputEnvelope, TableAddsThePaginationLine) {
  const auto envelope =
      listing_envelope().with_pagination(agent::Pagination{"t1", std::nullopt, 2});
  const std::string text = printed(args_with(OutputFormat::Table), envelope);
  EXPECT_TRUE(text.ends_with("+------+------+\nTotal: 2 (next_token=t1)\n")) << text;
  // CSV never carries the line.
  EXPECT_EQ(printed(args_with(OutputFormat::Csv), envelope), "name,size\na,1\n");
}

TEST(OutputEnvelope, ColumnsChooseRowsAndTheirOrder) {
  const auto envelope = agent::Envelope::success(
      "jov-kelmor find",
      json::parse(R"({"files":[{"file_path":"a","size":1}],"folders":[{"prefix":"p/"}]})"));
  // Both names occur in the files rows, so that array is chosen and folders is dropped. The
  // columns follow the requested order, not the sorted key order.
  EXPECT_EQ(printed(args_with(OutputFormat::Csv), envelope, ColumnList{"size", "file_path"}),
            "size,file_path\n1,a\n");
  // Without columns two arrays give the field/value form.
  EXPECT_EQ(printed(args_with(OutputFormat::Csv), envelope),
            "field,value\nfiles,\"[{\"\"file_path\"\":\"\"a\"\",\"\"size\"\":1}]\"\n"
            "folders,\"[{\"\"prefix\"\":\"\"p/\"\"}]\"\n");
}

TEST(OutputEnvelope, EmptyRowListInCsvPrintsOneEmptyLine) {
  const auto envelope = agent::Envelope::success("jov-kelmor ls", json::array());
  // An empty list without columns has neither headers nor rows, so what remains is the closing
  // line break.
  EXPECT_EQ(printed(args_with(OutputFormat::Csv), envelope), "\n");
}

TEST(OutputEnvelope, QueryFiltersTheWholeEnvelope) {
  const auto envelope =
      listing_envelope().with_pagination(agent::Pagination{std::nullopt, "m", 1});
  // Blank query: the envelope as it is.
  EXPECT_EQ(printed(args_with(OutputFormat::Json, "  \t"), envelope),
            printed(args_with(OutputFormat::Json), envelope));
  // The data alone is no envelope any more: rows, no pagination line.
  EXPECT_EQ(printed(args_with(OutputFormat::Table, "data"), envelope),
            "+------+------+\n"
            "| name | size |\n"
            "+=============+\n"
            "| a    | 1    |\n"
            "+------+------+\n");
  // Spaces around the query are trimmed, and a string result is printed as JSON, with its quotes.
  EXPECT_EQ(printed(args_with(OutputFormat::Json, " data.files[0].name "), envelope), "\"a\"\n");
}

TEST(OutputEnvelope, BadQueryIsAValidationErrorAndPrintsNothing) {
  std::ostringstream out;
  const auto result =
      output_envelope(args_with(OutputFormat::Json, " data[ "), listing_envelope(), out);
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().variant(), agent::CliErrorVariant::ValidationError);
  // The message quotes the query after trimming: " data[ " is reported as 'data['. The parser's
  // own text follows the prefix and is not pinned.
  EXPECT_TRUE(result.error().text()->starts_with("invalid --query expression 'data[': "))
      << *result.error().text();
  // The query has to be evaluated before anything is written, otherwise a failure would leave
  // partial output on the stream.
  EXPECT_EQ(out.str(), "");
}

TEST(OutputEnvelope, ServiceRequestIdsReplaceTheRequestId) {
  auto args = args_with(OutputFormat::Json);
  // The flag decides which ids may become the envelope's request_id. The last one recorded with
  // true, svc-2, replaces RID-1; svc-3, recorded later but with false, just joins the list in
  // data.
  args.request_trace->record_request_id("svc-1", true);
  args.request_trace->record_request_id("svc-2", true);
  args.request_trace->record_request_id("svc-3", false);
  const json printed_value = json::parse(printed(args, listing_envelope()));
  EXPECT_EQ(printed_value["request_id"], "svc-2");
  EXPECT_EQ(printed_value["data"]["service_request_ids"], json({"svc-1", "svc-2", "svc-3"}));
  EXPECT_EQ(printed_value["data"]["service_request_ids_omitted"], 0);
}

TEST(NormalizeKelmorEnvelope, WrapsAPlainValueUnderTheProcessLabel) {
  struct Case {
    std::vector<std::string> process_args;
    const char* label;
  };
  // The label starts at the first argument that is exactly jov-kelmor and runs up to the first one
  // with a leading dash, so --output and its json are left out. The program path does not count as
  // that word. A later jov-kelmor is an ordinary word, an empty argument is kept and leaves two
  // spaces, and without the word the label is plain jov-kelmor.
  const std::vector<Case> cases = {
      {{"/bin/jov-kelmor-cli", "jov-kelmor", "ls", "kelmor://a/b", "--output", "json"},
       "jov-kelmor ls kelmor://a/b"},
      {{"/bin/jov-kelmor-cli", "ls", "kelmor://a/b"}, "jov-kelmor"},
      {{"prog", "jov-kelmor"}, "jov-kelmor"},
      {{"prog", "jov-kelmor", "-v", "ls"}, "jov-kelmor"},
      {{"prog", "jov-kelmor", "config", "", "show", "-"}, "jov-kelmor config  show"},
      {{"prog", "x", "jov-kelmor", "auth", "jov-kelmor", "status"},
       "jov-kelmor auth jov-kelmor status"},
      {{}, "jov-kelmor"},
  };
  for (const auto& c : cases) {
    const json value = normalize_kelmor_envelope(args_with(OutputFormat::Json),
                                                 json::parse("[1,2]"), c.process_args);
    EXPECT_EQ(value["command"], c.label);
    // The array is no envelope, so it goes unchanged under data, and the fields around it describe
    // a success.
    EXPECT_EQ(value["data"], json::parse("[1,2]"));
    EXPECT_EQ(value["success"], true);
    EXPECT_EQ(value["status"], "success");
    EXPECT_TRUE(value["ec"].is_null());
    EXPECT_TRUE(value["status_code"].is_null());
    EXPECT_TRUE(is_ulid(value["request_id"])) << value["request_id"];
  }
}

TEST(NormalizeKelmorEnvelope, KeepsAnEnvelopeAndRepairsItsRequestId) {
  struct Case {
    const char* name;
    const char* value;
    bool new_id;  // false: the request_id printed below is kept
    const char* kept;
  };
  // An empty, missing or non-string id is replaced by a new one, whether the envelope tells of
  // success or failure. Null is the exception: it is kept, as a text id is.
  const Case cases[] = {
      {"empty id", R"({"status":"success","command":"c","success":true,"request_id":""})", true,
       nullptr},
      {"missing id", R"({"status":"success","command":"c","success":true})", true, nullptr},
      {"number id on a failure", R"({"status":"failed","command":"c","success":false,"request_id":5})",
       true, nullptr},
      {"null id", R"({"status":"success","command":"c","success":true,"request_id":null})", false,
       "null"},
      {"text id", R"({"status":"failed","command":"c","success":false,"request_id":"r"})", false,
       R"("r")"},
  };
  for (const auto& c : cases) {
    const json value =
        normalize_kelmor_envelope(args_with(OutputFormat::Json), json::parse(c.value), {});
    // The empty argument list would give the label jov-kelmor, so c shows that an envelope keeps
    // its own command.
    EXPECT_EQ(value["command"], "c") << c.name;
    if (c.new_id) {
      EXPECT_TRUE(is_ulid(value["request_id"])) << c.name << ": " << value["request_id"];
    } else {
      EXPECT_EQ(value["request_id"], json::parse(c.kept)) << c.name;
    }
  }
}

TEST(NormalizeKelmorEnvelope, WorksWithoutATracker) {
  agent::GlobalArgs args;  // no tracker handle at all
  // The request_trace handle is empty here, so normalizing must check it before use and still
  // create an id.
  const json value = normalize_kelmor_envelope(args, json::object(), {});
  EXPECT_EQ(value["data"], json::object());
  EXPECT_TRUE(is_ulid(value["request_id"]));
}

TEST(IsTabularOutput, FollowsTheChosenFormat) {
  EXPECT_TRUE(is_tabular_output(args_with(OutputFormat::Table)));
  EXPECT_TRUE(is_tabular_output(args_with(OutputFormat::Csv)));
  for (const auto format : {OutputFormat::Json, OutputFormat::Xml, OutputFormat::Yaml,
                            OutputFormat::Markdown}) {
    EXPECT_FALSE(is_tabular_output(args_with(format)));
  }
  // Without --output the terminal decides; test output is not a terminal.
  EXPECT_EQ(is_tabular_output(args_with(std::nullopt)), agent::stdout_is_terminal());
}

}  // namespace
}  // namespace zib::kelmor::handler
