/*
 * Checks how a command's result becomes printed text. A value is first normalized into an envelope
 * with a command label and a request id, then an optional query selects from that envelope, and
 * the outcome is written in the chosen format. Some tests call the normalizing and filtering steps
 * directly, the others go through output_result() and compare the bytes in the stream. The fixture
 * shares one set of arguments and one output stream within a test, so a test that prints more than
 * once empties the stream in between.
 */
#include "zib/src/handler/output/output.hpp"

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "agent/request_tracker.hpp"
#include "platform/env/environment.hpp"
#include "platform/json/json_io.hpp"
#include "agent/command_set_kind.hpp"

namespace zib::jovzib::handler {
namespace {

using agent::OutputFormat;
using nlohmann::json;
using platform::env::EnvGuard;

// A process line as the label is derived from it: the program's path, the address and the options
// are left out, and `jov-zib stat` remains.
const std::vector<std::string> kUmbrellaArgs = {"/usr/bin/uni", "jov-zib", "stat", "zib://b",
                                                "--region", "r"};

class OutputPipeline : public ::testing::Test {
 protected:
  // The set is chosen explicitly because the default one prints labels under `zib`, and most
  // expectations here are written with `jov-zib`.
  GlobalArgs args = [] {
    GlobalArgs object_storage = agent::global_args_default();
    object_storage.run.set = agent::CommandSetKind::ObjectStorage;
    return object_storage;
  }();
  std::ostringstream out;

  // The target writes into the fixture's stream, which is where the tests read the result.
  OutputTarget target(std::vector<std::string> process_args = kUmbrellaArgs) {
    return OutputTarget{out, std::move(process_args)};
  }

  // The printed JSON text read back.
  json printed_json() const {
    auto parsed = platform::parse_json_strict(out.str());
    // An expectation does not stop the test, so unreadable output is reported here and a null
    // value goes back in place of a dereferenced empty result.
    EXPECT_TRUE(parsed.has_value()) << out.str();
    return parsed ? *parsed : json();
  }
};

// The total is set by hand and is what the table's footer prints. `next_marker` has no value and
// does not appear in any of the outputs below.
agent::Envelope listing_envelope() {
  const json data = {{"buckets", json::array({json{{"location", "r1"}, {"name", "b1"}},
                                              json{{"location", "r2"}, {"name", "b2"}}})}};
  return agent::Envelope::success("jov-zib bucket list", data)
      .with_request_id("REQ-1")
      .with_pagination(
          agent::Pagination{.next_token = "n2", .next_marker = std::nullopt, .total_returned = 2});
}

struct FormatCase {
  OutputFormat format;
  std::string expected;
};

TEST_F(OutputPipeline, PrintsOneEnvelopeInEveryFormat) {
  // The formats differ in how much of the envelope they show. JSON, YAML and XML print all of it,
  // with absent values as `null` or as an empty element such as `<ec />`. The table keeps the rows
  // and a footer from the pagination, and CSV keeps the rows alone. XML has no array element:
  // `<buckets>` is repeated for each item. Columns come in the order `location`, `name`, since the
  // JSON object sorts its keys.
  const std::vector<FormatCase> cases = {
      {OutputFormat::Json,
       R"({
  "command": "jov-zib bucket list",
  "data": {
    "buckets": [
      {
        "location": "r1",
        "name": "b1"
      },
      {
        "location": "r2",
        "name": "b2"
      }
    ]
  },
  "ec": null,
  "pagination": {
    "next_token": "n2",
    "total_returned": 2
  },
  "request_id": "REQ-1",
  "status": "success",
  "status_code": null,
  "success": true
}
)"},
      {OutputFormat::Table,
       "+----------+------+\n"
       "| location | name |\n"
       "+=================+\n"
       "| r1       | b1   |\n"
       "|----------+------|\n"
       "| r2       | b2   |\n"
       "+----------+------+\n"
       "Total: 2 (next_token=n2)\n"},
      {OutputFormat::Csv, "location,name\nr1,b1\nr2,b2\n"},
      {OutputFormat::Xml,
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
       "<response><command>jov-zib bucket list</command><data>"
       "<buckets><location>r1</location><name>b1</name></buckets>"
       "<buckets><location>r2</location><name>b2</name></buckets></data><ec />"
       "<pagination><next_token>n2</next_token><total_returned>2</total_returned></pagination>"
       "<request_id>REQ-1</request_id><status>success</status><status_code />"
       "<success>true</success></response>\n"},
      // The YAML writer ends its text with a line feed of its own.
      {OutputFormat::Yaml, R"(command: jov-zib bucket list
data:
  buckets:
  - location: r1
    name: b1
  - location: r2
    name: b2
ec: null
pagination:
  next_token: n2
  total_returned: 2
request_id: REQ-1
status: success
status_code: null
success: true

)"},
      {OutputFormat::Markdown, R"(# `jov-zib bucket list`

**Status:** ✅ success

**Request ID:** `REQ-1`

## Data

### buckets

| location | name |
| --- | --- |
| r1 | b1 |
| r2 | b2 |


## Pagination

| Field | Value |
| --- | --- |
| `next_token` | n2 |
| `total_returned` | 2 |


)"},
  };
  for (const auto& c : cases) {
    // The stream is shared by the passes, so without this each text would be appended to the one
    // before.
    out.str("");
    args.output = c.format;
    ASSERT_TRUE(output_result(args, listing_envelope(), target()).has_value());
    EXPECT_EQ(out.str(), c.expected) << agent::output_format_name(c.format);
  }
}


// The value has neither status nor command, so it becomes the `data` of a new success envelope.
// The id is generated, so the test can check its length of 26 but not its text.
TEST_F(OutputPipeline, WrapsAPlainValueUnderTheLabelOfTheArguments) {
  args.output = OutputFormat::Json;
  const json value = {{"name", "b"}, {"region", "r"}};
  ASSERT_TRUE(output_result(args, value, target()).has_value());

  const auto printed = printed_json();
  EXPECT_EQ(printed["success"], true);
  EXPECT_EQ(printed["status"], "success");
  EXPECT_EQ(printed["command"], "jov-zib stat");
  EXPECT_EQ(printed["data"], value);
  ASSERT_TRUE(printed["request_id"].is_string());
  EXPECT_EQ(printed["request_id"].get<std::string>().size(), 26u);
  EXPECT_EQ(out.str().back(), '\n');
}

TEST_F(OutputPipeline, WrapsEveryValueThatIsNotAnEnvelope) {
  // Each value misses one of the marks of an envelope: an object with a `command` and a `status`
  // that is a text. The first has a numeric status, the second no command, and the rest are no
  // objects.
  const std::vector<json> values = {
      json{{"status", 1}, {"command", "c"}},  // status is not a text
      json{{"status", "success"}},            // no command
      json::array({1, 2}),
      json("text"),
      json(nullptr),
  };
  for (const auto& value : values) {
    const auto normalized = normalize_envelope(args, value, kUmbrellaArgs);
    EXPECT_EQ(normalized["command"], "jov-zib stat") << value;
    EXPECT_EQ(normalized["data"], value);
  }
  // An envelope value is kept, whatever else it holds.
  const json envelope = {{"status", "custom"}, {"command", nullptr}, {"request_id", "R"}};
  // The mark is that `command` is present, not that it has a value, so null passes. The status
  // word is not checked against a list either, and the given request id keeps a new one from being
  // added.
  EXPECT_EQ(normalize_envelope(args, envelope, kUmbrellaArgs), envelope);
}

TEST_F(OutputPipeline, GivesMissingOrUnusableRequestIdsANewOne) {
  struct Case {
    // A discarded value is used because null is a case of its own here, and the two have different
    // results.
    json request_id;  // a discarded value stands for "missing"
    std::optional<json> kept;
  };
  // An empty text, a boolean, a number, an array and an object all count as unusable and are
  // replaced. An explicit null is kept as null, and a usable text is kept without its outer
  // spaces.
  const std::vector<Case> cases = {
      {json::value_t::discarded, std::nullopt},
      {"", std::nullopt},
      {true, std::nullopt},
      {7, std::nullopt},
      {json::array({"a"}), std::nullopt},
      {json{{"a", 1}}, std::nullopt},
      {nullptr, json(nullptr)},
      {"  KEEP  ", json("KEEP")},
  };
  for (const auto& c : cases) {
    json envelope = {{"command", "jov-zib ls"}, {"status", "success"}, {"success", true}};
    // For the discarded value the key is left out altogether.
    if (!c.request_id.is_discarded()) envelope["request_id"] = c.request_id;
    const auto normalized = normalize_envelope(args, envelope, kUmbrellaArgs);
    if (c.kept) {
      EXPECT_EQ(normalized["request_id"], *c.kept) << c.request_id;
    } else {
      ASSERT_TRUE(normalized["request_id"].is_string()) << c.request_id;
      EXPECT_EQ(normalized["request_id"].get<std::string>().size(), 26u) << c.request_id;
    }
  }
}

// With ids recorded by the tracker, the last one becomes the envelope's request id in place of a
// generated one, and all of them are listed in the data in the order they came.
TEST_F(OutputPipeline, TakesTheServiceRequestIdsOfTheTracker) {
  args.request_trace->record_request_id("svc-1", true);
  args.request_trace->record_request_id("svc-2", true);

  const auto wrapped = normalize_envelope(args, json{{"name", "b"}}, kUmbrellaArgs);
  EXPECT_EQ(wrapped["request_id"], "svc-2");
  EXPECT_EQ(wrapped["data"]["service_request_ids"], json::array({"svc-1", "svc-2"}));
  EXPECT_EQ(wrapped["data"]["service_request_ids_omitted"], 0);

  // A null request id is left alone; a failure envelope is not touched.
  const json null_id = {{"command", "c"}, {"data", json::object()}, {"request_id", nullptr},
                        {"status", "success"}, {"success", true}};
  // This envelope is a success and the tracker holds ids, yet the explicit null wins over them.
  EXPECT_TRUE(normalize_envelope(args, null_id, kUmbrellaArgs)["request_id"].is_null());
  const json failed = {{"command", "c"}, {"request_id", "own"}, {"status", "failed"},
                       {"success", false}};
  // A failure envelope keeps the id it came with, even though the tracker's last id is another
  // one.
  EXPECT_EQ(normalize_envelope(args, failed, kUmbrellaArgs)["request_id"], "own");
}

TEST_F(OutputPipeline, TracksNoIdsWithoutATracker) {
  // The tracker is optional: without it the id is generated as for any plain value.
  args.request_trace.reset();
  const auto wrapped = normalize_envelope(args, json{{"name", "b"}}, kUmbrellaArgs);
  EXPECT_EQ(wrapped["request_id"].get<std::string>().size(), 26u);
}

TEST_F(OutputPipeline, PrintsObjectStorageLabelsUnderZibOnlyOnTheCompatibilitySurface) {
  struct Case {
    std::optional<agent::CommandSetKind> set;
    json command;
    json expected;
  };
  using Set = agent::CommandSetKind;
  // Just the leading `jov-zib` followed by a space is replaced, so the bare `jov-zib` and the
  // longer word `jov-zibx` stay. A command that is no text is passed through. Without a set the
  // default of the run context applies, which prints `zib` as Compatibility does.
  const std::vector<Case> cases = {
      {std::nullopt, "jov-zib cp", "zib cp"},
      {Set::Compatibility, "jov-zib bucket list", "zib bucket list"},
      {Set::Compatibility, "jov-zib", "jov-zib"},
      {Set::Compatibility, "jov-zibx cp", "jov-zibx cp"},
      {Set::Compatibility, 5, 5},
      {Set::ObjectStorage, "jov-zib cp", "jov-zib cp"},
      {Set::Drive, "jov-zib cp", "jov-zib cp"},
  };
  for (const auto& c : cases) {
    // Assigned on each pass, so a case without a set does not inherit the one before it.
    args.run.set = c.set.value_or(agent::RunContext{}.set);
    const json envelope = {{"command", c.command}, {"request_id", "R"}, {"status", "success"}};
    EXPECT_EQ(normalize_envelope(args, envelope, kUmbrellaArgs)["command"], c.expected)
        << c.command << " on " << (c.set ? agent::set_word(*c.set) : "<unset>");
  }
  // A wrapped value takes the same turn.
  args.run.set = agent::CommandSetKind::Compatibility;
  // The label taken from the arguments is renamed too: `jov-zib stat` is printed as `zib stat`.
  EXPECT_EQ(normalize_envelope(args, json{{"a", 1}}, kUmbrellaArgs)["command"], "zib stat");
}

TEST_F(OutputPipeline, QuerySelectsFromTheWholeEnvelope) {
  args.output = OutputFormat::Json;
  // The path starts at `data`, which shows that the query sees the whole envelope and not just its
  // payload. The spaces around it are ignored.
  args.query = "  data.buckets[0].name  ";
  ASSERT_TRUE(output_result(args, listing_envelope(), target()).has_value());
  EXPECT_EQ(out.str(), "\"b1\"\n");

  out.str("");
  args.output = OutputFormat::Table;
  args.verbose = true;  // the filtered value is no envelope: no request line, no footer
  ASSERT_TRUE(output_result(args, listing_envelope(), target()).has_value());
  // A single value has no field name, so the table prints it under the heading `value`.
  EXPECT_EQ(out.str(), "+-------+\n| value |\n+=======+\n| b1    |\n+-------+\n");

  out.str("");
  args.output = OutputFormat::Csv;
  args.query = "join(', ', data.buckets[].name)";
  ASSERT_TRUE(output_result(args, listing_envelope(), target()).has_value());
  // The joined text holds a comma, so CSV has to quote it.
  EXPECT_EQ(out.str(), "value\n\"b1, b2\"\n");
}

// A query that is absent, empty or just white space means no filter, not an invalid expression.
TEST_F(OutputPipeline, BlankOrAbsentQueryLeavesTheValue) {
  for (const std::optional<std::string>& query :
       {std::optional<std::string>(), std::optional<std::string>(" \t "),
        std::optional<std::string>("")}) {
    args.query = query;
    const json envelope = {{"command", "c"}, {"status", "success"}};
    auto filtered = apply_query_filter(args, envelope);
    ASSERT_TRUE(filtered.has_value());
    EXPECT_EQ(*filtered, envelope);
  }
}

// A query error must leave the stream empty, so that a caller reading stdout gets no half of a
// result.
TEST_F(OutputPipeline, BadQueriesFailWithoutPrinting) {
  struct Case {
    std::string query;
    std::string message_start;
  };
  // The first query does not parse, and its message quotes it trimmed. The second one parses but
  // fails on the data, because `abs` needs a number and `command` is a text, so it gets the other
  // message.
  const std::vector<Case> cases = {
      {" data.[ ", "invalid --query expression 'data.[': "},
      {"abs(command)", "--query evaluation failed for 'abs(command)': "},
  };
  args.output = OutputFormat::Json;
  for (const auto& c : cases) {
    args.query = c.query;
    const auto status = output_result(args, listing_envelope(), target());
    ASSERT_FALSE(status.has_value()) << c.query;
    EXPECT_EQ(status.error().variant(), agent::CliErrorVariant::ValidationError);
    EXPECT_EQ(agent::cli_error_exit_code(status.error()), 6);
    // text() returns a pointer that may be null, so this is asserted before the lines below
    // dereference it.
    ASSERT_NE(status.error().text(), nullptr);
    EXPECT_TRUE(status.error().text()->starts_with(c.message_start)) << *status.error().text();
    // The message has to go on after the fixed start, with the reason for the failure.
    EXPECT_GT(status.error().text()->size(), c.message_start.size());
    EXPECT_EQ(out.str(), "");
  }
}

// With verbose set, the status, label and request id come on a line of their own above the table.
// The column list also sets the order, so `name` stands before `location` here.
TEST_F(OutputPipeline, TableFormatPrintsTheRequestLineBeforeTheTable) {
  args.output = OutputFormat::Table;
  args.verbose = true;
  ASSERT_TRUE(output_result_with_columns(args, listing_envelope(), ColumnList{"name", "location"},
                                         target())
                  .has_value());
  EXPECT_EQ(out.str(),
            "[success] jov-zib bucket list (request_id=REQ-1)\n"
            "+------+----------+\n"
            "| name | location |\n"
            "+=================+\n"
            "| b1   | r1       |\n"
            "|------+----------|\n"
            "| b2   | r2       |\n"
            "+------+----------+\n"
            "Total: 2 (next_token=n2)\n");
}

TEST_F(OutputPipeline, CsvFollowsTheColumnList) {
  args.output = OutputFormat::Csv;
  // The list decides the columns, not the data: `location` is left out, and `creation_date`, which
  // no row has, keeps its heading and an empty cell, as in `b1,`.
  ASSERT_TRUE(output_result_with_columns(args, listing_envelope(),
                                         ColumnList{"name", "creation_date"}, target())
                  .has_value());
  EXPECT_EQ(out.str(), "name,creation_date\nb1,\nb2,\n");
}

// Descriptions and dry runs are wrapped like plain values. The description's own command, `jov-zib
// bucket head`, stays inside the data, while the envelope's label still comes from the process
// arguments.
TEST_F(OutputPipeline, PrintsDescriptionsAndDryRunsAsEnvelopeData) {
  args.output = OutputFormat::Json;
  agent::CommandDescription description;
  description.command = "jov-zib bucket head";
  description.description = "Show a bucket";
  ASSERT_TRUE(output_result(args, description, target()).has_value());
  auto printed = printed_json();
  EXPECT_EQ(printed["command"], "jov-zib stat");
  EXPECT_EQ(printed["data"], agent::to_json(description));

  out.str("");
  agent::DryRunResult dry_run;
  dry_run.action = "delete";
  dry_run.impact.risk_level = "high";
  ASSERT_TRUE(output_result(args, dry_run, target()).has_value());
  printed = printed_json();
  EXPECT_EQ(printed["data"], agent::to_json(dry_run));
  EXPECT_EQ(printed["status"], "success");
}

// The language is compared exactly: `ZH` and `zh-CN` do not count, and neither does `zh` on
// another command set. A missing language reads as no.
TEST(ChineseOutput, OnlyForExactlyZhOnTheObjectStorageSet) {
  struct Case {
    std::optional<std::string> language;
    agent::CommandSetKind set;
    bool expected;
  };
  using Set = agent::CommandSetKind;
  const std::vector<Case> cases = {
      {"zh", Set::ObjectStorage, true},    {"zh", Set::Compatibility, false}, {"zh", Set::Drive, false},
      {"ZH", Set::ObjectStorage, false},   {"zh-CN", Set::ObjectStorage, false},
      {"en", Set::ObjectStorage, false},   {std::nullopt, Set::ObjectStorage, false},
  };
  auto args = agent::global_args_default();
  for (const auto& c : cases) {
    // Both fields are set on each pass, because the arguments are shared by all the cases.
    args.documentation_language = c.language;
    args.run.set = c.set;
    EXPECT_EQ(wants_chinese_output(args), c.expected)
        << c.language.value_or("<none>") << " on " << agent::set_word(c.set);
  }
}

}  // namespace
}  // namespace zib::jovzib::handler
