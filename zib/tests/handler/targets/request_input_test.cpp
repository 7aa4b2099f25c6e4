/*
 * Pins how command-line text becomes request input: key/value pairs, request bodies, inline or
 * file JSON, and the bucket and key of an object. The tests are independent of each other;
 * successes are dereferenced and compared, refusals are compared by variant or by message text.
 * Body tests read real files, and a string stream takes the place of standard input.
 */
#include "zib/src/handler/targets/request_input.hpp"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::jovzib::handler {
namespace {

using std::nullopt;

TEST(Queries, PairsWithoutValueAreSkipped) {
  EXPECT_TRUE(build_query({{"versionId", nullopt}}).empty());
  // The later b replaces the earlier one, so 3 is kept and 1 is lost.
  EXPECT_EQ(build_query({{"b", "1"}, {"a", "2"}, {"b", "3"}}), (QueryMap{{"a", "2"}, {"b", "3"}}));
}

TEST(ParseKvPairs, TrimsAndDropsEmptyPiecesAndKeys) {
  // The empty piece between the two & signs and the piece with no key (=x) vanish, flag gets an
  // empty value, and b is split at its first = only, which leaves c=d.
  EXPECT_EQ(parse_kv_pairs(" a = 1 &&=x&flag&b=c=d"),
            (nlohmann::json{{"a", "1"}, {"b", "c=d"}, {"flag", ""}}));
}

TEST(BodyInputs, FileStdinAndInlineForms) {
  testkit::TempDir dir;
  const auto file = dir / "body.json";
  testkit::write_file_text(file, R"({"k":1})");
  std::istringstream stdin_stream("from stdin");

  EXPECT_EQ(*read_body_input("-", stdin_stream), "from stdin");
  EXPECT_EQ(*read_body_input("file://" + file.string(), stdin_stream), R"({"k":1})");
  EXPECT_EQ(*read_body_input("plain words", stdin_stream), "plain words");
  // A directory exists but cannot be read as a body, so it gives an Io error and is not taken as
  // inline text like the words above.
  EXPECT_EQ(read_body_input(dir.path().string(), stdin_stream).error().variant(),
            agent::CliErrorVariant::Io);

  EXPECT_EQ(*read_json_input("file://" + file.string()), (nlohmann::json{{"k", 1}}));
  EXPECT_EQ(*read_json_input(R"([1,2])"), nlohmann::json::array({1, 2}));
  const auto missing = read_json_input("file:///no/such/file");
  ASSERT_FALSE(missing);
  // A missing file is reported as missing, never parsed as inline JSON.
  EXPECT_EQ(missing.error().variant(), agent::CliErrorVariant::Io);
  EXPECT_NE(agent::fmt_cli_error(missing.error()).find("/no/such/file"), std::string::npos)
      << agent::fmt_cli_error(missing.error());
  EXPECT_EQ(agent::fmt_cli_error(missing.error()).find("invalid JSON"), std::string::npos);
  // read_json_input is given no stream, so - does not mean standard input here and is refused.
  EXPECT_FALSE(read_json_input("-"));
}

TEST(ObjectTargets, UriOrBucketAndKey) {
  EXPECT_EQ(*validate_bucket_flag_target(" b "), "b");
  EXPECT_EQ(*validate_bucket_flag_target("a/b").error().text(),
            "invalid --bucket 'a/b': expected a bucket name only; use positional zib://bucket/key "
            "for URI style");
  EXPECT_EQ(*validate_bucket_flag_target("  ").error().text(),
            "--bucket expects a non-empty bucket name");
  // White space is trimmed in the Unicode sense, as the --bucket value parser does.
  EXPECT_EQ(*validate_bucket_flag_target("\u00a0b\u3000"), "b");
  EXPECT_EQ(*validate_bucket_flag_target("\u3000").error().text(), "--bucket expects a non-empty bucket name");

  EXPECT_EQ(*parse_object_target("zib://b/x/y/z", nullopt, nullopt), (ObjectTarget{"b", "x/y/z"}));
  // Unlike a bucket, a key keeps its outer blanks; a key of blanks alone still counts as missing,
  // as checked below.
  EXPECT_EQ(*parse_object_target(nullopt, "b", " k "), (ObjectTarget{"b", " k "}));
  EXPECT_EQ(*parse_object_target("zib://b/", nullopt, nullopt).error().text(),
            "invalid object uri 'zib://b/': expected zib://bucket/key");
  EXPECT_EQ(*parse_object_target("s3://b/k", nullopt, nullopt).error().text(),
            "invalid object uri 's3://b/k': expected zib://bucket/key");
  EXPECT_EQ(*parse_object_target("zib://b/k", "b", nullopt).error().text(),
            "positional zib://bucket/key cannot be combined with --bucket or --key");
  EXPECT_EQ(*parse_object_target(nullopt, "b", "  ").error().text(),
            "missing object key: provide zib://bucket/key or --key");
  EXPECT_EQ(*parse_object_target(nullopt, nullopt, "k").error().text(),
            "missing object target: provide zib://bucket/key or --bucket");
}

TEST(RequestInput, ConfigBodyIsReadFromAFileWithOrWithoutScheme) {
  std::istringstream no_input;
  const auto path = std::filesystem::temp_directory_path() /
                    ("advanced-body-" + std::to_string(::getpid()) + ".json");
  { std::ofstream(path) << R"({"raw" : true})"; }
  // The writer above is a temporary that closes at the end of its statement, so the whole text is
  // in the file before either read.
  auto plain = read_body_input(path.string(), no_input);
  auto scheme = read_body_input("file://" + path.string(), no_input);
  ASSERT_TRUE(plain);
  ASSERT_TRUE(scheme);
  EXPECT_EQ(*plain, R"({"raw" : true})");
  EXPECT_EQ(*scheme, *plain);
  EXPECT_EQ(*read_body_input("file:///no/such/file", no_input), "file:///no/such/file");
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace zib::jovzib::handler
