// The advanced request builder over the real tables: command lines in,
// requests (or refusals) out.

#include "zib/src/handler/advanced/request_builder.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "zib/src/cli/low_level/advanced_tables.hpp"
#include "zib/tests/handler/advanced/advanced_args.hpp"

namespace zib::jovzib::advanced {
namespace {

using test_support::build;
using test_support::error_text;
using test_support::generic_args;
using Map = std::map<std::string, std::string>;



// Checks how a group, an action and a map of arguments turn into method, path, bucket, query,
// headers and body. The table rows are built one by one and compared field by field with the
// operation. Further tests cover refusals, the encoding of path values, and headers and bodies.
// Argument keys use underscores, while messages spell the options with hyphens. Repeated --query
// or --header options arrive as one string with a newline between the values.
struct RequestCase {
  std::string group;
  std::string action;
  Map args;
  std::optional<std::string> fallback;
  std::string method;
  std::string path;
  std::optional<std::string> bucket;
  Map query;
  std::string target;
};

// Options fill query items under names set by the action's row: --id becomes job_id for get-job
// but jobId for get-evict-job. For get-lifecycle the set name becomes a key itself, giving set1
// with an empty value.
TEST(AdvancedRequests, RowsAndArgumentsGiveTheRequest) {
  // The two list-az rows with a fallback show the region order: cn-prof is used when no region
  // argument is given, and cn-x wins when one is. In delete-resource-tag the colons of the
  // resource are encoded in the path, while the comma in k1,k2 stays plain because query values
  // are held unencoded here.
  const std::vector<RequestCase> cases = {
      {"data-process", "get-image-style", {{"bucket", "photos"}, {"style_name", "thumb"}}, {},
       "GET", "/photos", "photos", {{"imageStyle", ""}, {"styleName", "thumb"}}, "photos"},
      {"data-process", "list-jobs", {{"bucket", "photos"}}, {}, "GET", "/photos", "photos",
       {{"job_type", ""}}, "photos"},
      // --job-type fills the fixed job_type item; a --query pair still wins.
      {"data-process", "list-jobs", {{"bucket", "photos"}, {"job_type", "image_audit"}}, {},
       "GET", "/photos", "photos", {{"job_type", "image_audit"}}, "photos"},
      {"data-process", "create-media-job",
       {{"bucket", "photos"}, {"job_type", "a"}, {"query", "job_type=b"}}, {}, "POST", "/photos",
       "photos", {{"media_jobs", ""}, {"job_type", "b"}}, "photos"},
      {"data-process", "get-job", {{"bucket", "photos"}, {"id", "J1"}}, {}, "GET", "/photos",
       "photos", {{"job_type", ""}, {"job_id", "J1"}}, "photos"},
      {"object-set", "get-lifecycle", {{"bucket", "photos"}, {"object_set_name", "set1"}}, {},
       "GET", "/photos", "photos", {{"objectset-lifecycle", ""}, {"set1", ""}}, "photos"},
      {"accelerator", "get-evict-job", {{"id", "J1"}}, {}, "GET", "/accelerator/evictJob",
       std::nullopt, {{"jobId", "J1"}}, "J1"},
      // Without --bucket, --name or --id the guard names the filled path.
      {"accelerator", "unbind-bucket", {{"accelerator_id", "A1"}, {"bucket_name", "photos"}}, {},
       "DELETE", "/accelerator/A1/bucket/photos", std::nullopt, {},
       "/accelerator/A1/bucket/photos"},
      {"accelerator", "list-az", {}, "cn-prof", "GET", "/accelerator/az", std::nullopt,
       {{"region", "cn-prof"}}, "/accelerator/az"},
      {"accelerator", "list-az", {{"region", "cn-x"}}, "cn-prof", "GET", "/accelerator/az",
       std::nullopt, {{"region", "cn-x"}}, "/accelerator/az"},
      {"mrap", "create-routes", {{"alias", "m1"}}, {}, "PATCH", "/mrap/routes", std::nullopt,
       {{"alias", "m1"}}, "/mrap/routes"},
      {"dataset", "get", {{"name", "d1"}}, {}, "GET", "/dataset", std::nullopt,
       {{"datasetname", "d1"}}, "d1"},
      {"control", "get-subscribe", {}, {}, "GET", "/", std::nullopt,
       {{"subscribeconfiguration", ""}}, "/"},
      {"control", "delete-batch-job", {{"job_id", "J9"}}, {}, "DELETE", "/jobs/J9", std::nullopt,
       {}, "/jobs/J9"},
      {"control", "delete-resource-tag",
       {{"bucket", "b1"}, {"resource_trn", "trn:zib::b1"}, {"tag_keys", "k1,k2"}}, {}, "DELETE",
       "/tags/trn%3Azib%3A%3Ab1", "b1", {{"tagKeys", "k1,k2"}}, "b1"},
      // --query splits at the first "="; an empty value is a bare flag.
      {"control", "get-subscribe", {{"query", "a=b=c\nflag=\nsubscribeconfiguration=x"}}, {},
       "GET", "/", std::nullopt, {{"a", "b=c"}, {"flag", ""}, {"subscribeconfiguration", "x"}},
       "/"},
      // A second "=" belongs to the value, and the key may be empty.
      {"control", "get-subscribe", {{"query", "a==b\n=v"}}, {}, "GET", "/", std::nullopt,
       {{"", "v"}, {"a", "=b"}, {"subscribeconfiguration", ""}}, "/"},
  };
  for (const RequestCase& c : cases) {
    SCOPED_TRACE(c.group + " " + c.action);
    auto op = build(c.group, c.action, c.args, c.fallback);
    ASSERT_TRUE(op) << error_text(op.error());
    EXPECT_EQ(method_name(op->row.method), c.method);
    EXPECT_EQ(op->path, c.path);
    // Stays empty when no --bucket was given, even if the path holds a bucket name, as in
    // unbind-bucket.
    EXPECT_EQ(op->bucket, c.bucket);
    // The whole map is compared, so an extra item fails the row as surely as a missing one.
    EXPECT_EQ(op->query, c.query);
    EXPECT_EQ(op->target, c.target);
    // Within these rows, exactly the DELETE requests are marked destructive.
    EXPECT_EQ(op->destructive, c.method == "DELETE");
  }
}

TEST(AdvancedRequests, MissingValuesNameTheirOption) {
  // Some rows pass a similar option to show that it is not accepted instead: get-job wants --id
  // and ignores job_id, and list-binded-aps wants --accelerator, not accelerator_id. For
  // get-evict-job either spelling would do, so the message names both. In the a=b row the good
  // first pair does not save the second.
  const std::vector<std::tuple<std::string, std::string, Map, std::string>> cases = {
      {"data-process", "get-job", {{"bucket", "photos"}, {"job_id", "J1"}}, "missing required --id"},
      {"data-process", "delete-template", {{"bucket", "photos"}, {"id", "T1"}}, "missing required --tag"},
      {"data-process", "list-jobs", {}, "missing required --bucket"},
      {"object-set", "get-lifecycle", {{"bucket", "photos"}}, "missing required --object-set-name"},
      {"accelerator", "get-evict-job", {}, "missing required --job-id/--id"},
      {"accelerator", "list-az", {}, "missing required --region"},
      {"accelerator", "list-binded-aps", {{"accelerator_id", "A1"}}, "missing required --accelerator"},
      {"accelerator", "unbind-bucket", {}, "missing required --accelerator-id"},
      {"control", "delete-resource-tag", {{"bucket", "b"}, {"resource_trn", "t"}}, "missing required --tag-keys"},
      {"control", "delete-resource-tag", {{"resource_trn", "t"}, {"tag_keys", "k"}}, "missing required --bucket"},
      {"control", "get-subscribe", {{"query", "novalue"}}, "--query expects k=v, got 'novalue'"},
      {"control", "get-subscribe", {{"query", "a=b\ndata.plan"}}, "--query expects k=v, got 'data.plan'"},
      {"control", "get-subscribe", {{"header", "x"}}, "--header expects k=v, got 'x'"},
  };
  for (const auto& [group, action, args, message] : cases) {
    auto op = build(group, action, args);
    ASSERT_FALSE(op) << group << " " << action;
    EXPECT_EQ(error_text(op.error()), message) << group << " " << action;
    // Each refusal maps to exit code 6, the same code the executable returns for a bad --query
    // value.
    EXPECT_EQ(agent::cli_error_exit_code(op.error()), 6);
  }
}

// A value placed in the path must not add segments, start a query or fragment, or climb to a
// parent. Reserved characters are therefore percent-encoded, so the slash in ../x becomes %2F and
// the two dots are no longer a segment of their own.
TEST(AdvancedRequests, PathValuesStayOneSegment) {
  auto op = build("mrap", "get-policy", {{"name", "../x"}});
  ASSERT_TRUE(op);
  EXPECT_EQ(op->path, "/mrap/..%2Fx/policy");
  op = build("mrap", "get-policy", {{"name", "a?b#c d"}});
  ASSERT_TRUE(op);
  EXPECT_EQ(op->path, "/mrap/a%3Fb%23c%20d/policy");
  // A value that looks like another placeholder is not filled again.
  op = build("mrap", "unbind-accelerator", {{"accelerator", "{alias}"}, {"alias", "m"}});
  ASSERT_TRUE(op);
  EXPECT_EQ(op->path, "/accelerator/%7Balias%7D/mrap/m");
  // Encoding cannot help with these three: an empty value leaves an empty segment, and dots are
  // legal characters that URL handling may resolve away. They are refused, and the message must
  // name the option.
  for (const char* bad : {"", ".", ".."}) {
    auto refused = build("mrap", "get-policy", {{"name", bad}});
    ASSERT_FALSE(refused) << bad;
    EXPECT_NE(error_text(refused.error()).find("--name"), std::string::npos);
  }
}

TEST(AdvancedRequests, HeadersAndBodies) {
  // set-qos-policy has no body fix, so even text that is not JSON passes through untouched.
  auto op = build("control", "set-qos-policy",
                  {{"content_md5", "m1"}, {"config", "not json at all"}});
  ASSERT_TRUE(op) << error_text(op.error());
  EXPECT_EQ(op->headers, (Map{{"Content-MD5", "m1"}}));
  EXPECT_EQ(op->body, "not json at all");  // an unfixed body is sent as read

  // --content-md5 and a --header pair set the same header. The explicit pair wins, so m2 replaces
  // m1 and no duplicate is left.
  op = build("control", "get-subscribe",
             {{"content_md5", "m1"}, {"header", "Content-MD5=m2\nx-a=1"}, {"config", "{}"}});
  ASSERT_TRUE(op);
  EXPECT_EQ(op->headers, (Map{{"Content-MD5", "m2"}, {"x-a", "1"}}));
  EXPECT_FALSE(op->body);  // an action without a body ignores --config

  // Building succeeds without the body this action needs, so a caller that uses the builder
  // directly has to check for it.
  op = build("control", "set-qos-policy", {});
  ASSERT_TRUE(op);
  EXPECT_FALSE(op->body);  // reported by the group executor, not here
}

}  // namespace
}  // namespace zib::jovzib::advanced
