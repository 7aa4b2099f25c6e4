// Command lines of every family and the records they parse into, and the
// command lines the parser refuses with their messages.

#include <gtest/gtest.h>

#include "zib/src/cli/low_level/low_level_command.hpp"
#include "zib/tests/cli/low_level/parse_line/parse_line.hpp"

namespace zib::jovzib::cli {
namespace {

using platform::cli::ParseErrorKind;
using Words = std::vector<std::string>;
using Present = std::vector<std::pair<std::string, FieldValue>>;

// One accepted command line. `group` and `action` hold the names the parser reports, which can
// differ from the words typed: the `storgeclass` row expects `storageclass`. `record` is not
// looked at when `action` is empty.
struct ParseCase {
  Words words;
  std::string group;
  std::string action;  // empty: the group alone
  std::string record;
  Present present;     // every other field is absent, false or empty
};

// The four helpers fix the C++ type each expected value is built from: std::string for text,
// std::uint64_t for numbers, bool for flags and a vector for repeated options. Bare literals in
// the tables would leave that choice to overload resolution.
FieldValue t(const char* text) { return std::string(text); }
// The 64-bit parameter lets the tables expect 18446744073709551615, the largest value an unsigned
// 64-bit number can hold.
FieldValue n(std::uint64_t number) { return number; }
FieldValue on() { return true; }
// For options that may be repeated; the values are expected in the order they were typed.
FieldValue list(std::vector<std::string> values) { return values; }

// Parses each line and checks the fields in both directions: what the parser returned must be
// listed or empty, and what is listed must exist in the record. An ASSERT that fails returns from
// this helper, so the cases after it are not run.
void expect_parses(const std::vector<ParseCase>& cases) {
  for (const ParseCase& c : cases) {
    std::string line;
    for (const std::string& word : c.words) line += word + " ";
    auto parsed = testing::parse_line(c.words);
    ASSERT_TRUE(parsed) << line << "\n" << parsed.error().detail;
    EXPECT_EQ(parsed->group, c.group) << line;
    EXPECT_EQ(parsed->action, c.action) << line;
    // A group typed alone must come back without arguments. Leaving the round here also keeps the
    // code below from dereferencing arguments that do not exist.
    if (c.action.empty()) {
      EXPECT_FALSE(parsed->args) << line;
      continue;
    }
    ASSERT_TRUE(parsed->args) << line;
    EXPECT_EQ(parsed->args->record, c.record) << line;
    // The loop also meets fields that were not typed, whose value is then empty or a default. That
    // is how an option filled by mistake gets noticed.
    for (const auto& [id, kind, value] : parsed->args->fields) {
      // The first entry with a matching id is used, so an id should stand only once in `present`.
      auto wanted = std::find_if(c.present.begin(), c.present.end(),
                                 [&](const auto& entry) { return entry.first == id; });
      if (wanted != c.present.end()) {
        // Asserted because the next line dereferences the value.
        ASSERT_TRUE(value.has_value()) << line << " " << id;
        EXPECT_EQ(*value, wanted->second) << line << " " << id;
      } else if (value) {
        // A flag that was not typed may read as false, and a repeatable option as an empty list;
        // both count as absent. Other defaults do not: `storage_class` STANDARD, `max_keys` 1000
        // or `mode` 0 must be listed in the case. The same goes for an option given as empty text,
        // such as `--acl ""`.
        bool empty_default = *value == FieldValue(false) ||
                             *value == FieldValue(std::vector<std::string>{});
        EXPECT_TRUE(empty_default) << line << " " << id << " should be absent";
      }
    }
    // Catches a misspelled id in a case, which the loop above never meets because it walks only
    // the parser's own fields. has_field asks whether the record declares the id, not whether a
    // value was given; a declared field without its listed value has already failed above.
    for (const auto& [id, value] : c.present) {
      EXPECT_TRUE(parsed->args->has_field(id)) << line << " has no field " << id;
    }
  }
}

// `detail_part` need only occur somewhere in the message. An empty one is found in any text, so
// the conflict cases that use it check the kind alone.
struct RefusedCase {
  Words words;
  ParseErrorKind kind;
  std::string detail_part;
};

// The kind must match exactly, while the message is searched for a part, which leaves the
// surrounding wording free to change. Both are printed on failure, since a line can be refused for
// a reason other than the one meant.
void expect_refused(const std::vector<RefusedCase>& cases) {
  for (const RefusedCase& c : cases) {
    std::string line;
    for (const std::string& word : c.words) line += word + " ";
    auto parsed = testing::parse_line(c.words);
    // An accepted line has no error to read, so the table stops here.
    ASSERT_FALSE(parsed) << line;
    EXPECT_EQ(parsed.error().kind, c.kind) << line << "\n" << parsed.error().detail;
    EXPECT_NE(parsed.error().detail.find(c.detail_part), std::string::npos)
        << line << "\n" << parsed.error().detail;
  }
}

TEST(BucketConfigParse, CommandLinesBecomeTheirRecords) {
  // An empty value still counts as given: `--config ""` and `--id ""` are expected as empty text,
  // not as absent. Blanks survive in ordinary options, as in " abc " for `--content-md5`, and
  // storage class names pass through in the case they were typed.
  // `--x-zib-redundancy-transition-taskid` fills the same `task_id` field that the refusal message
  // calls `--task-id`.
  expect_parses({
      {{"lifecycle"}, "lifecycle", "", "", {}},
      {{"lifecycle", "get", "zib://b"}, "lifecycle", "get", "LifecycleGetArgs",
       {{"bucket_pos", t("b")}}},
      {{"quota", "get", "--bucket", "b"}, "quota", "get", "BucketArg", {{"bucket_flag", t("b")}}},
      {{"quota", "set", "zib://b/", "--config", "{}"}, "quota", "set", "QuotaSetArgs",
       {{"bucket_pos", t("b")}, {"config", t("{}")}}},
      {{"cors", "delete", "zib://b"}, "cors", "delete", "CorsDeleteArgs", {{"bucket_pos", t("b")}}},
      {{"cors", "delete", "zib://b", "--force"}, "cors", "delete", "CorsDeleteArgs",
       {{"bucket_pos", t("b")}, {"force", on()}}},
      {{"lifecycle", "set", "zib://b", "--config", ""}, "lifecycle", "set", "LifecycleSetArgs",
       {{"bucket_pos", t("b")}, {"config", t("")}}},
      {{"inventory", "get", "--bucket", "b", "--id", ""}, "inventory", "get", "InventoryGetArgs",
       {{"bucket_flag", t("b")}, {"id", t("")}}},
      {{"inventory", "list", "zib://b", "--continuation-token", "c1"}, "inventory", "list",
       "InventoryListArgs", {{"bucket_pos", t("b")}, {"continuation_token", t("c1")}}},
      {{"redundancy-transition", "get", "zib://b", "--x-zib-redundancy-transition-taskid", "t1"},
       "redundancy-transition", "get", "RedundancyTransitionGetArgs",
       {{"bucket_pos", t("b")}, {"task_id", t("t1")}}},
      {{"redundancy-transition", "delete", "--bucket", "b", "--force"}, "redundancy-transition",
       "delete", "RedundancyTransitionDeleteArgs", {{"bucket_flag", t("b")}, {"force", on()}}},
      {{"redundancy-transition", "get-remaining-time", "zib://b"}, "redundancy-transition",
       "get-remaining-time", "RedundancyTransitionGetRemainingTimeArgs", {{"bucket_pos", t("b")}}},
      {{"storgeclass", "set", "--bucket", "b", "--storage-class", "IA"}, "storageclass", "set",
       "StorageclassSetArgs", {{"bucket_flag", t("b")}, {"storage_class", t("IA")}}},
      {{"storageclass", "set", "--bucket", "b", "--storage-class", "standard"}, "storageclass",
       "set", "StorageclassSetArgs", {{"bucket_flag", t("b")}, {"storage_class", t("standard")}}},
      {{"custom-domain", "set-token", "--bucket", "mybucket"}, "custom-domain", "set-token",
       "CustomDomainSetTokenArgs", {{"bucket_flag", t("mybucket")}}},
      {{"custom-domain", "get-token", "zib://mybucket", "--domain", "cdn.example.com"},
       "custom-domain", "get-token", "CustomDomainGetTokenArgs",
       {{"bucket_pos", t("mybucket")}, {"domain", t("cdn.example.com")}}},
      {{"custom-domain", "delete", "zib://b", "--domain", "d"}, "custom-domain", "delete",
       "CustomDomainDeleteArgs", {{"bucket_pos", t("b")}, {"domain", t("d")}}},
      {{"acl", "set", "zib://b", "--acl", "private", "--grant-read", "id=1"}, "acl", "set",
       "AclSetArgs", {{"bucket_pos", t("b")}, {"acl", t("private")}, {"grant_read", t("id=1")}}},
      {{"replication", "get", "zib://b", "--rule-id", "r1"}, "replication", "get",
       "ReplicationGetArgs", {{"bucket_pos", t("b")}, {"rule_id", t("r1")}}},
      {{"policy", "delete", "zib://b", "--force"}, "policy", "delete", "PolicyDeleteArgs",
       {{"bucket_pos", t("b")}, {"force", on()}}},
      {{"tagging", "set", "zib://b", "--content-md5", " abc "}, "tagging", "set", "TaggingSetArgs",
       {{"bucket_pos", t("b")}, {"content_md5", t(" abc ")}}},
      {{"cdn-notification", "set", "--bucket", "b", "--config", "file://cdn.json"},
       "cdn-notification", "set", "CdnNotificationSetArgs",
       {{"bucket_flag", t("b")}, {"config", t("file://cdn.json")}}},
      {{"max-age", "delete", "zib://b", "--force"}, "max-age", "delete", "MaxAgeDeleteArgs",
       {{"bucket_pos", t("b")}, {"force", on()}}},
      {{"https-config"}, "https-config", "", "", {}},
      {{"website", "set", "zib://mybucket", "--config", "file://w.json"}, "website", "set",
       "WebsiteSetArgs", {{"bucket_pos", t("mybucket")}, {"config", t("file://w.json")}}},
      {{"logging", "get", "--bucket", "mybucket"}, "logging", "get", "LoggingGetArgs",
       {{"bucket_flag", t("mybucket")}}},
      // The two selector forms together parse; only the request building decides.
      {{"trash", "get", "zib://photos", "--bucket", "videos"}, "trash", "get", "TrashGetArgs",
       {{"bucket_pos", t("photos")}, {"bucket_flag", t("videos")}}},
  });
}

// The options refused as unknown mark the limits of each action: `--content-md5` is known to
// `tagging set` but not to `storageclass set`. Option names are spelled with hyphens, so
// `--content_md5` is unknown, and `-b` is no short form of `--bucket`.
TEST(BucketConfigParse, RefusedCommandLines) {
  // A bad bucket is refused while parsing, and the message of the bucket parser is carried in the
  // detail. A flag takes no value, so `--force=true` reports too many values, not an invalid one.
  // A missing option is named in its usage form, such as `--id <ID>`.
  expect_refused({
      {{"inventory", "get", "--bucket", "b"}, ParseErrorKind::MissingRequiredArgument, "--id <ID>"},
      {{"redundancy-transition", "get", "zib://b"}, ParseErrorKind::MissingRequiredArgument,
       "--task-id <TASK_ID>"},
      {{"storageclass", "set", "--bucket", "b"}, ParseErrorKind::MissingRequiredArgument,
       "--storage-class <STORAGE_CLASS>"},
      {{"custom-domain", "get-token", "zib://mybucket"}, ParseErrorKind::MissingRequiredArgument,
       "--domain <DOMAIN>"},
      {{"storageclass", "get", "--bucket", "b"}, ParseErrorKind::InvalidSubcommand, "get"},
      {{"custom-domain", "get"}, ParseErrorKind::InvalidSubcommand, "get"},
      {{"versioning", "delete"}, ParseErrorKind::InvalidSubcommand, "delete"},
      {{"logging", "delete"}, ParseErrorKind::InvalidSubcommand, "delete"},
      {{"redundancy-transition", "create", "--bucket", "b", "--target-redundancy", "x"},
       ParseErrorKind::UnknownArgument, "--target-redundancy"},
      {{"transfer-acceleration", "set", "--bucket", "b", "--status", "Enabled"},
       ParseErrorKind::UnknownArgument, "--status"},
      {{"storageclass", "set", "--bucket", "b", "--storage-class", "IA", "--content-md5", "x"},
       ParseErrorKind::UnknownArgument, "--content-md5"},
      {{"tagging", "set", "zib://b", "--content_md5", "x"}, ParseErrorKind::UnknownArgument,
       "--content_md5"},
      {{"quota", "get", "-b", "x"}, ParseErrorKind::UnknownArgument, "-b"},
      {{"quota", "get", "zib://photos/2024/a.jpg"}, ParseErrorKind::InvalidValue,
       "invalid bucket URI 'zib://photos/2024/a.jpg': expected zib://bucket; pass object/prefix "
       "parameters separately"},
      {{"quota", "get", "--bucket", " a/b "}, ParseErrorKind::InvalidValue,
       "invalid bucket flag ' a/b ': --bucket expects a bucket name only"},
      {{"quota", "get", "--bucket", "  "}, ParseErrorKind::InvalidValue,
       "bucket name cannot be empty"},
      {{"cors", "delete", "zib://b", "--force=true"}, ParseErrorKind::TooManyValues, "--force"},
  });
}

TEST(CoreGroupParse, CommandLinesBecomeTheirRecords) {
  // The large numbers sit on the upper edge of their ranges: 4294967295 is the largest 32-bit
  // value, for `--max-parts` and `--max-keys`, and 18446744073709551615 the largest 64-bit one,
  // for `--traffic-limit`. A leading plus is allowed, so "+1" reads as 1. `mode` is 0 when
  // `--mode` is not given.
  expect_parses({
      {{"bucket"}, "bucket", "", "", {}},
      {{"bucket", "create", "--bucket", "mybucket"}, "bucket", "create", "BucketCreateArgs",
       {{"bucket_name", t("mybucket")}, {"storage_class", t("STANDARD")}}},
      {{"bucket", "create", "zib://mybucket", "--region", "cn-beijing",
        "--bucket-object-lock-enabled", "--tagging", "key1=value1&key2=value2",
        "--storage-class", "cold_archive"},
       "bucket", "create", "BucketCreateArgs",
       {{"uri", t("mybucket")}, {"region", t("cn-beijing")}, {"storage_class", t("cold_archive")},
        {"bucket_object_lock_enabled", on()}, {"tagging", t("key1=value1&key2=value2")}}},
      {{"bucket", "create"}, "bucket", "create", "BucketCreateArgs",
       {{"storage_class", t("STANDARD")}}},
      {{"bucket", "delete", "--bucket", "mybucket", "--destroy"}, "bucket", "delete",
       "BucketDeleteArgs", {{"bucket_name", t("mybucket")}, {"destroy", on()}}},
      {{"bucket", "head", " zib://mybucket/ "}, "bucket", "head", "BucketHeadArgs",
       {{"uri", t("mybucket")}}},
      {{"bucket", "location", "--bucket", " mybucket "}, "bucket", "location",
       "BucketLocationArgs", {{"bucket_name", t("mybucket")}}},
      {{"bucket", "list", "--bucket-type", "HNS"}, "bucket", "list", "BucketListArgs",
       {{"bucket_type", t("HNS")}}},
      {{"multipart", "list-parts", "zib://b/k", "--upload-id", "U"}, "multipart", "list-parts",
       "MultipartListPartsArgs", {{"uri", t("zib://b/k")}, {"upload_id", t("U")}}},
      {{"multipart", "list-parts", "--upload-id", "U", "--max-parts", "4294967295",
        "--part-number-marker", "0", "--fetch-from-kv"},
       "multipart", "list-parts", "MultipartListPartsArgs",
       {{"upload_id", t("U")}, {"max_parts", n(4294967295ULL)}, {"part_number_marker", n(0)},
        {"fetch_from_kv", on()}}},
      {{"multipart", "upload", "--bucket", "b", "--key", "k", "--upload-id", "U",
        "--part-number", "+1", "--body", "file://part1", "--traffic-limit",
        "18446744073709551615"},
       "multipart", "upload", "MultipartUploadArgs",
       {{"bucket", t("b")}, {"key", t("k")}, {"upload_id", t("U")}, {"part_number", n(1)},
        {"body", t("file://part1")}, {"traffic_limit", n(18446744073709551615ULL)}}},
      {{"multipart", "create", "zib://b/k", "--forbid-overwrite", "--acl", ""}, "multipart",
       "create", "MultipartCreateArgs",
       {{"uri", t("zib://b/k")}, {"forbid_overwrite", on()}, {"acl", t("")}}},
      {{"multipart", "list", "zib://b", "--bucket", "c", "--max-uploads", "10"}, "multipart",
       "list", "MultipartListArgs",
       {{"bucket_pos", t("b")}, {"bucket_flag", t("c")}, {"max_uploads", n(10)}}},
      {{"turbo"}, "turbo", "", "", {}},
      {{"turbo", "open", "zib://b/k"}, "turbo", "open", "TurboOpenArgs",
       {{"uri", t("zib://b/k")}, {"mode", n(0)}}},
      {{"turbo", "open", "zib://b/k", "--mode", "1", "--traffic-limit", "819200"}, "turbo",
       "open", "TurboOpenArgs",
       {{"uri", t("zib://b/k")}, {"mode", n(1)}, {"traffic_limit", n(819200)}}},
      {{"turbo", "list", "zib://mybucket", "--max-keys", "4294967295"}, "turbo", "list",
       "TurboListArgs", {{"bucket_pos", t("mybucket")}, {"max_keys", n(4294967295ULL)}}},
      {{"turbo", "append", "--bucket", "b", "--key", "k", "--body", "x", "--turbo-token", "T"},
       "turbo", "append", "TurboAppendArgs",
       {{"bucket", t("b")}, {"key", t("k")}, {"body", t("x")}, {"turbo_token", t("T")}}},
  });
}

// Steps one past the limits accepted above: 4294967296 and 18446744073709551616 are refused as
// invalid values, not wrapped to 0. "-1" fails in another way, as an unknown argument, because a
// word that starts with a hyphen is read as an option.
TEST(CoreGroupParse, RefusedCommandLines) {
  // `bucket create` refuses the positional and the flag form together even when both name the same
  // bucket, whereas `multipart list` accepts both and keeps them apart. `--force` and `--destroy`
  // also exclude each other. `turbo open` takes 0 or 1 as mode, so 2 is the first value out of
  // range.
  expect_refused({
      {{"bucket", "create", "zib://mybucket", "--bucket", "mybucket"},
       ParseErrorKind::ArgumentConflict, ""},
      {{"bucket", "delete", "--bucket", "b", "--force", "--destroy"},
       ParseErrorKind::ArgumentConflict, ""},
      {{"bucket", "head", "mybucket"}, ParseErrorKind::InvalidValue, "invalid bucket URI"},
      {{"bucket", "nosuch"}, ParseErrorKind::InvalidSubcommand, "nosuch"},
      {{"multipart", "list-parts", "zib://b/k"}, ParseErrorKind::MissingRequiredArgument,
       "--upload-id <UPLOAD_ID>"},
      {{"multipart", "list-parts", "--upload-id", "U", "--max-parts", "4294967296"},
       ParseErrorKind::InvalidValue, "4294967296"},
      {{"multipart", "list-parts", "--upload-id", "U", "--max-parts", "-1"},
       ParseErrorKind::UnknownArgument, "-1"},
      {{"multipart", "list-parts", "--upload-id", "U", "--fetch-from-kv=true"},
       ParseErrorKind::TooManyValues, "--fetch-from-kv"},
      {{"multipart", "upload", "--upload-id", "U", "--part-number", "1"},
       ParseErrorKind::MissingRequiredArgument, "--body <BODY>"},
      {{"multipart", "upload", "--upload-id", "U", "--part-number", "1", "--body", "b",
        "--traffic-limit", "18446744073709551616"},
       ParseErrorKind::InvalidValue, "18446744073709551616"},
      {{"turbo", "open", "zib://b/k", "--mode", "2"}, ParseErrorKind::InvalidValue, "2"},
      {{"turbo", "list", "--max-keys", "ten"}, ParseErrorKind::InvalidValue, "ten"},
      {{"turbo", "append", "zib://b/k"}, ParseErrorKind::MissingRequiredArgument, "--body <BODY>"},
  });
}

// These actions come from different groups but share one record, `GenericArgs`, so a change to
// that argument set reaches all of them. Repeated options collect into a list that keeps order and
// repeated keys: `x-a=1` and `x-a=2` both stay. Pairs are not split at this stage, so "a=b=c"
// arrives whole.
TEST(AdvancedParse, ActionsReadTheGenericArgumentSet) {
  // In the last case `--query data` stands before the group and belongs to the global options. The
  // action's own `query` must stay an empty list, which the helper counts as absent.
  expect_parses({
      {{"ap"}, "ap", "", "", {}},
      {{"ap", "list", "--name", "x"}, "ap", "list", "GenericArgs", {{"name", t("x")}}},
      {{"ap", "list", "--name", ""}, "ap", "list", "GenericArgs", {{"name", t("")}}},
      {{"data-process", "get-template", "--bucket", "b", "--tag", "Transcode", "--query",
        "tag=Watermark", "--query", "a=b=c"},
       "data-process", "get-template", "GenericArgs",
       {{"bucket", t("b")}, {"tag", t("Transcode")}, {"query", list({"tag=Watermark", "a=b=c"})}}},
      {{"accelerator", "list-az", "--region", "region-a"}, "accelerator", "list-az",
       "GenericArgs", {{"region", t("region-a")}}},
      {{"control", "get-lens", "--bucket", "mybucket", "--header", "x-a=1", "--header", "x-a=2",
        "--force"},
       "control", "get-lens", "GenericArgs",
       {{"bucket", t("mybucket")}, {"header", list({"x-a=1", "x-a=2"})}, {"force", on()}}},
      {{"dataset"}, "dataset", "", "", {}},
      {{"--query", "data", "ap", "list"}, "ap", "list", "GenericArgs", {}},
  });
}

// The same option name exists at two levels, and its place on the line decides which one it sets.
// Neither value may leak into the other: set_level_value reads the outer one, the parsed arguments
// hold the inner one.
TEST(AdvancedParse, ActionQueryAndRegionShadowTheGlobalOptions) {
  // Before the action word `--query` is the output filter; after it, a pair.
  EXPECT_EQ(testing::set_level_value({"ap", "--query", "data", "list"}, "query"), "data");
  // Uses `--query` at both levels in one line. The action's list must hold only "k=v"; finding
  // "data" there too would mean the filter was taken for a pair.
  auto parsed = testing::parse_line({"ap", "--query", "data", "list", "--query", "k=v"});
  ASSERT_TRUE(parsed) << parsed.error().detail;
  EXPECT_EQ(parsed->args->texts("query"), std::vector<std::string>{"k=v"});
  // The same line seen from the outer level: the later `--query k=v` must not replace "data".
  EXPECT_EQ(testing::set_level_value({"ap", "--query", "data", "list", "--query", "k=v"}, "query"),
            "data");
  // After the action word, `--region` has to land in the action's own field, where code that works
  // on the record looks for it.
  auto region = testing::parse_line({"accelerator", "list-az", "--region", "r1"});
  ASSERT_TRUE(region);
  EXPECT_EQ(region->args->text("region"), "r1");
}

// `--name` as the last word has no value and is refused as an invalid value, while `--name ""` is
// accepted above as empty text. A missing value and an empty one are thus different things.
TEST(AdvancedParse, RefusedCommandLines) {
  expect_refused({
      {{"ap", "nosuch"}, ParseErrorKind::InvalidSubcommand, "nosuch"},
      {{"ap", "list", "--force=true"}, ParseErrorKind::TooManyValues, "--force"},
      {{"ap", "list", "--style"}, ParseErrorKind::UnknownArgument, "--style"},
      {{"ap", "list", "--name"}, ParseErrorKind::InvalidValue, "--name"},
  });
}

// Actions on an object keep the address as `uri`, scheme and key included, and do not split it.
// Actions on a bucket, such as `list-versions` and `get-fetch-task`, store the bare name in
// `bucket_pos` or `bucket_flag`. `upload` accepts an address together with `--bucket` and `--key`,
// and `get-retention` accepts no target at all, so a successful parse does not prove that there is
// exactly one target.
TEST(ObjectParse, CommandLinesBecomeTheirRecords) {
  // Options left out can still have a value: `max_keys` is 1000 and `days` is 1. A typed 0 is kept
  // and not replaced by the default, as `--max-keys 0` shows. A lone "-" after `--body` is taken
  // as its value, not as an option. `--keys a,b` stays one text, so splitting at the comma is left
  // to later code.
  expect_parses({
      {{"object"}, "object", "", "", {}},
      {{"object", "upload", "zib://pictures/a.jpg", "--body", "./a.jpg", "--forbid-overwrite"},
       "object", "upload", "ObjectUploadArgs",
       {{"uri", t("zib://pictures/a.jpg")}, {"body", t("./a.jpg")}, {"forbid_overwrite", on()}}},
      {{"object", "upload", "zib://b/k", "--bucket", "b", "--key", "k", "--traffic-limit", "+5"},
       "object", "upload", "ObjectUploadArgs",
       {{"uri", t("zib://b/k")}, {"bucket", t("b")}, {"key", t("k")}, {"traffic_limit", n(5)}}},
      {{"object", "download", "--bucket", "b", "--key", "k", "--part-number", "4294967295",
        "--body", "-"},
       "object", "download", "ObjectDownloadArgs",
       {{"bucket", t("b")}, {"key", t("k")}, {"part_number", n(4294967295ULL)}, {"body", t("-")}}},
      {{"object", "copy", "zib://b/src", "zib://b/dst"}, "object", "copy", "ObjectCopyArgs",
       {{"source", t("zib://b/src")}, {"destination", t("zib://b/dst")}}},
      {{"object", "head", "zib://b/k", "--bucket", "b"}, "object", "head", "ObjectHeadArgs",
       {{"uri", t("zib://b/k")}, {"bucket", t("b")}}},
      {{"object", "list", "--bucket", "b"}, "object", "list", "ObjectListArgs",
       {{"bucket", t("b")}, {"max_keys", n(1000)}}},
      {{"object", "list", " zib://photos/2024/ ", "--max-keys", "0"}, "object", "list",
       "ObjectListArgs", {{"uri", t("zib://photos/2024/")}, {"max_keys", n(0)}}},
      {{"object", "list-versions", "zib://b", "--prefix", "logs/"}, "object", "list-versions",
       "ObjectListVersionsArgs", {{"bucket_pos", t("b")}, {"prefix", t("logs/")}}},
      {{"object", "stat", "zib://b/k"}, "object", "stat", "ObjectStatArgs",
       {{"uri", t("zib://b/k")}}},
      {{"object", "status", "zib://b/k"}, "object", "status", "ObjectStatusArgs",
       {{"uri", t("zib://b/k")}}},
      {{"object", "restore", "zib://b/k"}, "object", "restore", "ObjectRestoreArgs",
       {{"uri", t("zib://b/k")}, {"days", n(1)}}},
      {{"object", "rename", "zib://b/a", "zib://b/c", "--recursive-mkdir"}, "object", "rename",
       "ObjectRenameArgs",
       {{"source", t("zib://b/a")}, {"destination", t("zib://b/c")}, {"recursive_mkdir", on()}}},
      {{"object", "batch-delete", "--bucket", "b", "--keys", "a,b", "--skip-trash"}, "object",
       "batch-delete", "ObjectBatchDeleteArgs",
       {{"bucket_flag", t("b")}, {"keys", t("a,b")}, {"skip_trash", on()}}},
      {{"object", "append", "zib://b/k", "--body", "x", "--offset", "0"}, "object", "append",
       "ObjectAppendArgs", {{"uri", t("zib://b/k")}, {"body", t("x")}, {"offset", n(0)}}},
      {{"object", "seal-append", "zib://b/k"}, "object", "seal-append", "ObjectSealAppendArgs",
       {{"uri", t("zib://b/k")}}},
      {{"object", "modify", "zib://b/k", "--body", "x", "--offset", "18446744073709551615"},
       "object", "modify", "ObjectModifyArgs",
       {{"uri", t("zib://b/k")}, {"body", t("x")}, {"offset", n(18446744073709551615ULL)}}},
      {{"object", "set-acl", "zib://b/k", "--acl", "private"}, "object", "set-acl",
       "ObjectSetAclArgs", {{"uri", t("zib://b/k")}, {"acl", t("private")}}},
      {{"object", "get-retention", "zib://b/k"}, "object", "get-retention",
       "ObjectGetRetentionArgs", {{"uri", t("zib://b/k")}}},
      {{"object", "get-retention"}, "object", "get-retention", "ObjectGetRetentionArgs", {}},
      {{"object", "set-retention", "zib://b/k", "--mode", "compliance", "--retain-until-date",
        "2030-01-01T00:00:00Z"},
       "object", "set-retention", "ObjectSetRetentionArgs",
       {{"uri", t("zib://b/k")}, {"mode", t("compliance")},
        {"retain_until_date", t("2030-01-01T00:00:00Z")}}},
      {{"object", "get-fetch-task", "zib://b"}, "object", "get-fetch-task",
       "ObjectGetFetchTaskArgs", {{"bucket_pos", t("b")}}},
      {{"object", "get-fetch-task", "zib://b", "--task-id", "T"}, "object", "get-fetch-task",
       "ObjectGetFetchTaskArgs", {{"bucket_pos", t("b")}, {"task_id", t("T")}}},
      {{"object", "fetch", "--bucket", "b", "--key", "k", "--source-url", "https://x/y"}, "object",
       "fetch", "ObjectFetchArgs",
       {{"bucket_flag", t("b")}, {"key", t("k")}, {"source_url", t("https://x/y")}}},
      {{"object", "create-fetch-task", "zib://b", "--key", "k", "--source-url", "u",
        "--traffic-limit", "10"},
       "object", "create-fetch-task", "ObjectCreateFetchTaskArgs",
       {{"bucket_pos", t("b")}, {"key", t("k")}, {"source_url", t("u")}, {"traffic_limit", n(10)}}},
      {{"object", "create-symlink", "--bucket", "b", "--key", "l", "--target-key", "t"}, "object",
       "create-symlink", "ObjectCreateSymlinkArgs",
       {{"bucket", t("b")}, {"key", t("l")}, {"target_key", t("t")}}},
      {{"object", "delete-tagging", "zib://b/k", "--force"}, "object", "delete-tagging",
       "ObjectDeleteTaggingArgs", {{"uri", t("zib://b/k")}, {"force", on()}}},
      {{"object", "link", "--bucket", "b", "--key", "k", "--source-key", "s"}, "object", "link",
       "ObjectLinkArgs", {{"bucket", t("b")}, {"key", t("k")}, {"source_key", t("s")}}},
      {{"object", "delete", "zib://b/k", "--force", "--only-put-delete-marker"}, "object",
       "delete", "ObjectDeleteArgs",
       {{"uri", t("zib://b/k")}, {"force", on()}, {"only_put_delete_marker", on()}}},
  });
}

// Several cases pin how many positional words an action takes. `upload` takes one, so "extra" is
// unknown; `copy` needs two and names `<DESTINATION>` when the second is missing; `create-symlink`
// takes none, so even a well-formed address is an unknown argument.
TEST(ObjectParse, RefusedCommandLines) {
  // A target with a prefix in it conflicts with `--prefix`, since both would set the prefix.
  // Action words must match exactly, so `Upload` and `get_acl` are refused. The `COMPLIANCE` case
  // fails for its missing date and says nothing about which modes are valid. "1.5" is an invalid
  // value because the limit is a whole number.
  expect_refused({
      {{"object", "upload", "zib://b/k", "extra"}, ParseErrorKind::UnknownArgument, "extra"},
      {{"object", "upload", "--traffic-limit", "-1"}, ParseErrorKind::UnknownArgument, "-1"},
      {{"object", "upload", "--traffic-limit", "1.5"}, ParseErrorKind::InvalidValue, "1.5"},
      {{"object", "upload", "--traffic-limit", "18446744073709551616"},
       ParseErrorKind::InvalidValue, "18446744073709551616"},
      {{"object", "copy", "zib://b/src"}, ParseErrorKind::MissingRequiredArgument,
       "<DESTINATION>"},
      {{"object", "link", "--bucket", "b", "--key", "k"}, ParseErrorKind::MissingRequiredArgument,
       "--source-key <SOURCE_KEY>"},
      {{"object", "create-symlink", "zib://b/k", "--target-key", "t"},
       ParseErrorKind::UnknownArgument, "zib://b/k"},
      {{"object", "set-retention", "zib://b/k", "--mode", "COMPLIANCE"},
       ParseErrorKind::MissingRequiredArgument, "--retain-until-date <RETAIN_UNTIL_DATE>"},
      {{"object", "list", "zib://b/p/", "--prefix", "x"}, ParseErrorKind::ArgumentConflict, ""},
      {{"object", "list", "zib://"}, ParseErrorKind::InvalidValue,
       "invalid object list URI 'zib://': missing bucket name in zib://bucket[/prefix]"},
      {{"object", "download", "--part-number", "4294967296"}, ParseErrorKind::InvalidValue,
       "4294967296"},
      {{"object", "Upload"}, ParseErrorKind::InvalidSubcommand, "Upload"},
      {{"object", "get_acl"}, ParseErrorKind::InvalidSubcommand, "get_acl"},
      {{"object", "fetch", "--bucket", "b", "--key", "k"}, ParseErrorKind::MissingRequiredArgument,
       "--source-url <SOURCE_URL>"},
  });
}

// The label is built from the parsed names, so it can be shown to the user whatever spelling was
// typed. With a group alone it ends after the group, with no trailing blank.
TEST(LowLevelPath, LabelsNameTheSetGroupAndAction) {
  auto parsed = testing::parse_line({"custom-domain", "set-token", "zib://b"});
  ASSERT_TRUE(parsed);
  EXPECT_EQ(low_level_command_path(*parsed), "jov-zib custom-domain set-token");
  // `storgeclass` is an accepted second spelling; the label shows the group's main name instead.
  auto alias = testing::parse_line({"storgeclass"});
  ASSERT_TRUE(alias);
  EXPECT_EQ(low_level_command_path(*alias), "jov-zib storageclass");
}

// Text and number accessors return an empty optional for a declared option that was not typed,
// while flag returns a plain bool and gives false. A caller therefore cannot tell a missing flag
// from one that is off.
TEST(LowLevelRead, AccessorsGiveTypedValues) {
  auto parsed = testing::parse_line(
      {"multipart", "list-parts", "zib://b/k", "--upload-id", "U", "--max-parts", "7"});
  ASSERT_TRUE(parsed);
  const ActionArgs& args = *parsed->args;
  EXPECT_EQ(args.text("uri"), "zib://b/k");
  EXPECT_EQ(args.text("bucket"), std::nullopt);
  EXPECT_EQ(args.number("max_parts"), 7u);
  // Empty is not the same as 0: typing `--part-number-marker 0` gives the number 0, as an earlier
  // case shows.
  EXPECT_EQ(args.number("part_number_marker"), std::nullopt);
  EXPECT_FALSE(args.flag("fetch_from_kv"));
  // has_field can be asked about any id, declared or not. The typed accessors cannot: they stop
  // the process for an id the record does not declare, so code that handles several records should
  // ask here first.
  EXPECT_FALSE(args.has_field("body"));

  // bucket_target only pairs up the two fields, positional first and flag second. It does not
  // choose between them or report a missing name; that is the work of `require`.
  auto target = testing::parse_line({"quota", "get", "zib://b"});
  ASSERT_TRUE(target);
  EXPECT_EQ(target->args->bucket_target(), (BucketTarget{"b", std::nullopt}));
}

// A wrong id or kind is a mistake in the calling code, not in the user's input, so it ends the
// process and does not come back as an error value. EXPECT_DEATH runs each call in a child process
// and matches what that writes to stderr, which leaves this process alive for the second check.
TEST(LowLevelReadDeathTest, AskingForAnUndeclaredOptionOrKindStops) {
  auto parsed = testing::parse_line({"ap", "list"});
  ASSERT_TRUE(parsed);
  const ActionArgs& args = *parsed->args;
  EXPECT_DEATH((void)args.text("nosuch"), "no option 'nosuch'");
  // `force` is declared in this record, but as a flag. The name check passes and the check of the
  // kind is the one that stops the call.
  EXPECT_DEATH((void)args.text("force"), "option 'force' is read as another kind");
}

// Calls the reading step directly, without the parser in front of it. On a real command line the
// parser refuses the missing option first and names it in usage form, `--id <ID>`; this step has
// its own check and names the bare field, `id`.
TEST(LowLevelRead, AMissingRequiredValueNamesTheField) {
  // Left empty on purpose: with no values matched, the required `id` cannot be found.
  platform::cli::Matches matches;
  const GroupRow* inventory = find_low_level_group("inventory");
  // Stops on a null pointer, because the next call dereferences the group.
  ASSERT_NE(inventory, nullptr);
  auto read = read_action_args(*find_low_level_action(*inventory, "delete"), matches);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().kind, ParseErrorKind::MissingRequiredArgument);
  EXPECT_EQ(read.error().detail, "the following required argument was not provided: id");
}

}  // namespace
}  // namespace zib::jovzib::cli
