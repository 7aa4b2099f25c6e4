// Every action of the `object` group against the loopback fake object
// service: one row per action, the request the fake received checked
// against the row (method, bucket, key, query, headers, body).

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "zib/tests/handler/object/object_harness.hpp"

namespace zib::jovzib::object {
namespace {

using testing::header_count;
using testing::header_of;
using testing::ObjectHarness;

// One line and the request it must cause. Rows are filled by position, so a new field belongs at
// the end with a default, as `before` has.
struct RequestRow {
  // Becomes the test's name and has to stay unique, which is why the second `set-meta` row has a
  // longer one.
  std::string name;
  // The second word has to be the action, since the expected envelope label is built from it.
  std::vector<std::string> words;
  // Left empty where the action needs no stored object, as for an upload or an append to a new
  // key.
  std::function<void(testkit::FakeObjectService&)> setup;
  std::string method;
  // The bucket and key of the request's path, not always those of the result. A copy is sent to
  // its destination and names the source in a header; a rename is sent to the old key and carries
  // the new one in the `name` parameter.
  std::string bucket;
  // Empty for requests on the bucket itself. `fetch` puts its key in the path, while
  // `create-fetch-task` leaves the path bare and sends the key as `Object` in the body.
  std::string key;
  std::map<std::string, std::string> query;    // exactly these parameters
  // One option can become several headers: `--meta "a=1&b= 2"` gives `x-zib-meta-a: 1` and
  // `x-zib-meta-b: 2`, and the append's `--if-match` is sent both as `x-if-match` and as
  // `if-match`.
  std::map<std::string, std::string> headers;  // at least these, once each
  // Mostly headers of options the line leaves out, which must not be sent with an empty or default
  // value.
  std::vector<std::string> absent;             // none of these
  // Without a value the body is not compared, while an empty text demands an empty body. JSON
  // bodies are compared as text, so key order counts: `{"b":"2","a":"1"}` is sent with `a` first.
  // The key list ` a.txt, ,b.txt,,c.txt ` is trimmed and its blank items are dropped, which leaves
  // three objects.
  std::optional<std::string> body;
  // Needed where the action reads what another one has stored: `get-symlink` needs a link and
  // `get-retention` a retention, and put() creates neither.
  std::vector<std::string> before = {};  // a line run first, its request not counted
};

// Stores straight into the fake, so these objects leave no entry in the request log. `k` is the
// object the rows act on, and `src` is what the link and symlink rows point to.
void put(testkit::FakeObjectService& fake) {
  fake.put_object("bkt", "k", "hello");
  fake.put_object("bkt", "src", "source");
}

// The table is built once, on the first call, and lives until the program ends, so the returned
// reference stays valid.
const std::vector<RequestRow>& rows() {
  // Values keep their kind on the way into a body: `--days 0` is sent as the number 0, while
  // `--time 1700000000` stays a text. The retention mode ` compliance ` is trimmed and put in
  // upper case. The destructive rows carry `--force` and a matching `--confirm`, since without a
  // terminal they would be refused before the request.
  static const std::vector<RequestRow> table = {
      {"upload", {"object", "upload", "zib://bkt/k", "--body", "hello", "--content-type", "text/plain", "--meta",
                  "a=1&b= 2", "--forbid-overwrite", "--traffic-limit", "800", "--tagging", "t=1"},
       {}, "PUT", "bkt", "k", {},
       {{"content-type", "text/plain"}, {"x-zib-meta-a", "1"}, {"x-zib-meta-b", "2"},
        {"x-zib-forbid-overwrite", "true"}, {"x-traffic-limit", "800"}, {"x-tagging", "t=1"}},
       {"x-zib-storage-class"}, "hello"},
      {"copy", {"object", "copy", "zib://src-bkt/a b.txt", "zib://bkt/k", "--range", "bytes=0-1", "--metadata-directive",
                "REPLACE"},
       {}, "PUT", "bkt", "k", {},
       {{"x-zib-copy-source", "/src-bkt/a b.txt"}, {"range", "bytes=0-1"}, {"x-zib-metadata-directive", "REPLACE"}},
       {}, ""},
      {"delete", {"object", "delete", "zib://bkt/k", "--force", "--confirm", "zib://bkt/k", "--version-id", "v1",
                  "--lifecycle-directly-delete-versions", "--if-match", "e0"},
       put, "DELETE", "bkt", "k", {{"versionId", "v1"}},
       {{"x-lifecycle-directly-delete-versions", "true"}, {"If-Match", "e0"}},
       {"x-only-put-delete-marker", "content-type"}, ""},
      {"batch-delete", {"object", "batch-delete", "zib://bkt", "--keys", " a.txt, ,b.txt,,c.txt ", "--force",
                        "--confirm", "zib://bkt", "--recursive"},
       put, "POST", "bkt", "", {{"delete", ""}, {"queryRecursive", "true"}}, {{"content-type", "application/json"}},
       {"Content-MD5"}, R"({"Objects":[{"Key":"a.txt"},{"Key":"b.txt"},{"Key":"c.txt"}],"Quiet":false})"},
      {"list", {"object", "list", "zib://bkt/logs/", "--max-keys", "0"}, put, "GET", "bkt", "",
       {{"list-type", "2"}, {"prefix", "logs/"}, {"max-keys", "0"}}, {}, {}, ""},
      {"list-versions", {"object", "list-versions", "zib://bkt", "--prefix", "p"}, put, "GET", "bkt", "",
       {{"versions", ""}, {"prefix", "p"}}, {}, {}, ""},
      {"head", {"object", "head", "zib://bkt/k", "--range", "bytes=0-0", "--version-id", ""}, put, "HEAD", "bkt", "k",
       {{"versionId", ""}}, {{"range", "bytes=0-0"}}, {}, ""},
      {"stat", {"object", "stat", "zib://bkt/k"}, put, "GET", "bkt", "k", {{"stat", ""}}, {}, {}, ""},
      {"status", {"object", "status", "--bucket", "bkt", "--key", "k"}, put, "GET", "bkt", "k", {{"status", ""}}, {}, {},
       ""},
      {"set-meta", {"object", "set-meta", "zib://bkt/k", "--meta", "a=1&b=2", "--unique-tag", "t1"}, put, "POST", "bkt",
       "k", {{"metadata", ""}}, {{"content-type", "application/json"}, {"x-unique-tag", "t1"}}, {},
       R"({"a":"1","b":"2"})"},
      {"set-meta with a content type", {"object", "set-meta", "zib://bkt/k", "--meta", R"({"b":"2","a":"1"})",
                                        "--content-type", "text/plain", "--version-id", "v"},
       put, "POST", "bkt", "k", {{"metadata", ""}, {"queryVersionID", "v"}}, {{"Content-Type", "text/plain"}}, {},
       R"({"a":"1","b":"2"})"},
      {"set-time", {"object", "set-time", "zib://bkt/k", "--time", "1700000000", "--modify-timestamp", "m"}, put,
       "POST", "bkt", "k", {{"time", ""}}, {{"x-modify-timestamp", "m"}}, {"x-modify-timestamp-ns"},
       R"({"time":"1700000000"})"},
      {"set-expires", {"object", "set-expires", "zib://bkt/k", "--expires", ""}, put, "POST", "bkt", "k",
       {{"objectExpires", ""}}, {}, {}, R"({"expires":""})"},
      {"append", {"object", "append", "zib://bkt/new", "--body", "data", "--offset", "0", "--if-match", "e1",
                  "--acl", "private"},
       {}, "POST", "bkt", "new", {{"append", ""}, {"offset", "0"}},
       {{"x-if-match", "e1"}, {"if-match", "e1"}, {"x-zib-acl", "private"}}, {"x-tagging"}, "data"},
      {"seal-append", {"object", "seal-append", "zib://bkt/k"}, put, "POST", "bkt", "k", {{"seal", ""}}, {}, {}, ""},
      {"modify", {"object", "modify", "zib://bkt/k", "--body", "J", "--offset", "0"}, put, "POST", "bkt", "k",
       {{"modify", ""}, {"offset", "0"}}, {}, {}, "J"},
      {"rename", {"object", "rename", "zib://bkt/k", "zib://bkt/dir/c.txt", "--forbid-overwrite"}, put, "PUT", "bkt", "k",
       {{"rename", ""}, {"name", "dir/c.txt"}}, {{"x-zib-forbid-overwrite", "true"}},
       {"x-zib-recursive-mkdir", "content-type"}, ""},
      {"restore", {"object", "restore", "zib://bkt/k", "--days", "0"}, put, "POST", "bkt", "k", {{"restore", ""}},
       {{"content-type", "application/json"}}, {"Content-MD5"}, R"({"days":0})"},
      {"get-acl", {"object", "get-acl", "zib://bkt/k", "--version-id", "v"}, put, "GET", "bkt", "k",
       {{"acl", ""}, {"queryVersionID", "v"}}, {}, {}, ""},
      {"set-acl", {"object", "set-acl", "zib://bkt/k", "--acl", "public-read"}, put, "PUT", "bkt", "k", {{"acl", ""}},
       {{"x-zib-acl", "public-read"}}, {}, ""},
      {"get-tagging", {"object", "get-tagging", "zib://bkt/k"}, put, "GET", "bkt", "k", {{"tagging", ""}}, {}, {}, ""},
      {"set-tagging", {"object", "set-tagging", "zib://bkt/k", "--tags", "k1=v1&k2=v2"}, put, "PUT", "bkt", "k",
       {{"tagging", ""}}, {{"content-type", "application/json"}}, {"Content-MD5"}, R"({"k1":"v1","k2":"v2"})"},
      {"delete-tagging", {"object", "delete-tagging", "zib://bkt/k", "--force", "--confirm", "zib://bkt/k"}, put,
       "DELETE", "bkt", "k", {{"tagging", ""}}, {}, {}, ""},
      {"link", {"object", "link", "zib://bkt/l", "--source-key", "src"}, put, "PUT", "bkt", "l", {{"link", ""}},
       {{"x-link-target", "src"}}, {"x-zib-acl"}, ""},
      {"create-symlink", {"object", "create-symlink", "--bucket", "bkt", "--key", "sl", "--target-key", "src",
                          "--tagging", "a=b"},
       put, "PUT", "bkt", "sl", {{"symlink", ""}}, {{"x-symlink-target", "src"}, {"x-tagging", "a=b"}},
       {"x-symlink-bucket"}, ""},
      {"get-symlink", {"object", "get-symlink", "zib://bkt/sl"}, put, "GET", "bkt", "sl", {{"symlink", ""}}, {}, {},
       "", {"object", "create-symlink", "--bucket", "bkt", "--key", "sl", "--target-key", "src"}},
      {"get-fetch-task", {"object", "get-fetch-task", "zib://bkt", "--task-id", "t1"}, put, "GET", "bkt", "",
       {{"fetchTask", ""}, {"taskId", "t1"}}, {}, {}, ""},
      {"create-fetch-task", {"object", "create-fetch-task", "zib://bkt", "--key", "k", "--source-url", "http://x/y",
                             "--traffic-limit", "9", "--acl", "private"},
       put, "POST", "bkt", "", {{"fetchTask", ""}},
       {{"x-traffic-limit", "9"}, {"x-zib-acl", "private"}, {"content-type", "application/json"}}, {"x-tagging"},
       R"({"Object":"k","URL":"http://x/y"})"},
      {"fetch", {"object", "fetch", "zib://bkt", "--key", "f", "--source-url", "http://x", "--meta", "a=1&b=2",
                 "--storage-class", "IA"},
       put, "POST", "bkt", "f", {{"fetch", ""}}, {{"content-type", "application/json"}}, {},
       R"({"Meta":"a=1&b=2","StorageClass":"IA","URL":"http://x"})"},
      {"set-retention", {"object", "set-retention", "zib://bkt/k", "--mode", " compliance ", "--retain-until-date",
                         "2030-01-01T00:00:00Z", "--force", "--confirm", "zib://bkt/k"},
       put, "PUT", "bkt", "k", {{"retention", ""}}, {{"Content-Type", "application/json"}}, {},
       R"({"Mode":"COMPLIANCE","RetainUntilDate":"2030-01-01T00:00:00Z"})"},
      {"get-retention", {"object", "get-retention", "zib://bkt/k", "--version-id", "v"},
       put, "GET", "bkt", "k", {{"retention", ""}, {"versionId", "v"}}, {}, {}, "",
       {"object", "set-retention", "zib://bkt/k", "--mode", "COMPLIANCE", "--retain-until-date", "2030",
        "--force", "--confirm", "zib://bkt/k"}},
      {"download", {"object", "download", "zib://bkt/k", "--range", "bytes=0-1", "--response-content-type", "x/y",
                    "--part-number", "2"},
       put, "GET", "bkt", "k", {{"response-content-type", "x/y"}, {"partNumber", "2"}}, {{"range", "bytes=0-1"}}, {},
       ""},
  };
  return table;
}

class ObjectRequestTable : public ::testing::TestWithParam<RequestRow> {};

TEST_P(ObjectRequestTable, SendsTheRowsRequest) {
  const RequestRow& row = GetParam();
  ObjectHarness h;
  // An empty std::function throws when called, so rows without a setup are skipped here.
  if (row.setup) row.setup(h.service.fake);
  if (!row.before.empty()) {
    ASSERT_TRUE(h.run(row.before).ran);
    // Removes the preparing request from the log, so that the count of one below covers the row's
    // own line alone.
    h.service.fake.clear_log();
    // The harness moves `--confirm` from a line into its arguments and keeps it there. Without the
    // reset, the row's line would run with the confirmation of the line before it.
    h.args.confirm.reset();
  }
  auto run = h.run(row.words);
  // The streamed text is evaluated just when the assertion fails, so error() is not called on a
  // success.
  ASSERT_TRUE(run.before) << agent::fmt_cli_error(run.before.error());
  ASSERT_TRUE(run.ran) << agent::fmt_cli_error(run.ran.error());
  const auto requests = h.requests();
  // Also catches a line that was answered without running the action: `ran` would still read as
  // success, but the log would be empty.
  ASSERT_EQ(requests.size(), 1u);
  const testkit::ObjectRequest& sent = requests.front();
  ASSERT_TRUE(sent.signature) << sent.signature_error;
  EXPECT_EQ(sent.received.method, row.method);
  EXPECT_EQ(sent.bucket, row.bucket);
  EXPECT_EQ(sent.key, row.key);
  // Compared as a map, so the order of the parameters on the wire does not matter, while an extra
  // or missing one fails.
  std::map<std::string, std::string> query(sent.query.begin(), sent.query.end());
  EXPECT_EQ(query, row.query);
  for (const auto& [name, value] : row.headers) {
    // The count comes first because header_of() returns the first match and would hide a second
    // one. For `set-meta` with `--content-type text/plain` it shows that the given type replaces
    // the default one. Both helpers ignore case, so the rows may write `Content-Type` either way.
    EXPECT_EQ(header_count(sent, name), 1u) << name;
    EXPECT_EQ(header_of(sent, name), value) << name;
  }
  for (const std::string& name : row.absent) EXPECT_FALSE(header_of(sent, name)) << name;
  if (row.body) {
    EXPECT_EQ(sent.received.body, *row.body);
  }
  const auto envelope = run.envelope();
  EXPECT_EQ(envelope["success"], true) << run.printed;
  // Built from the action word and not from the row's name, so both `set-meta` rows expect
  // `jov-zib object set-meta`.
  EXPECT_EQ(envelope["command"], "jov-zib object " + row.words[1]);
}

// GoogleTest takes just letters, digits and underscores in a parameter name, so `set-meta with a
// content type` becomes `set_meta_with_a_content_type`. Two row names that differ in punctuation
// alone would clash.
INSTANTIATE_TEST_SUITE_P(EveryAction, ObjectRequestTable, ::testing::ValuesIn(rows()),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& c : name) {
                             // The cast is needed because isalnum() is undefined for a negative
                             // char.
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace zib::jovzib::object
