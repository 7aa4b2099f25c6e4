// Command lines of the object-storage set and the records they give, one
// table per command.

#include <gtest/gtest.h>

#include "zib_parse_helpers.hpp"

namespace zib::jovzib::cli {
namespace {

using test_support::expect_records;
using test_support::RecordCase;
using test_support::with;

using test_support::transfer_with;

// The edits set what the options change. The words a and b stand in each row but in no edit, so
// the record from transfer_with must already carry them; a row with other paths would have to set
// them itself.
TEST(TransferRecords, Cp) {
  expect_records<CpArgs>({
      {{"cp", "a", "b"}, transfer_with<CpArgs>()},
      {{"cp", "a", "b", "--recursive", "--include-parent", "--include", "*.log", "--exclude",
        "*.tmp", "--checkpoint", "--checkpoint-dir", "cps", "--content-type", "text/plain",
        "--storage-class", "FOO", "--acl", "nobody", "--metadata", "a=1#b=2",
        "--checkpoint-threshold", "notasize", "--batch-concurrency", "+8", "--list-concurrency",
        "0", "--recursive-list-mode", "flat", "--multipart-concurrency", "3",
        "--progress-granularity", "byte", "--overwrite-strategy", "no-clobber", "--report-path",
        "r.csv", "--report-failures-only", "--manifest-path", "m.csv", "--bandwidth-limit", "fast",
        "--list-echo", "--progress", "--force", "--no-clobber"},
       transfer_with<CpArgs>([](CpArgs& a) {
         a.recursive = a.include_parent = a.checkpoint = true;
         a.include = "*.log";
         a.exclude = "*.tmp";
         a.checkpoint_dir = "cps";
         a.content_type = "text/plain";
         a.storage_class = "FOO";
         a.acl = "nobody";
         // The flag is typed as --metadata here and as --meta in the last row, and both spellings
         // fill this one field.
         a.meta = "a=1#b=2";
         // Sizes, like the bandwidth limit, storage class and ACL in this row, are stored as
         // typed. Parsing does not judge them, so notasize gets through and has to be dealt with
         // by whoever uses the record.
         a.checkpoint_threshold = "notasize";
         // A leading plus sign is accepted, so +8 reads as 8.
         a.batch_concurrency = 8;
         // Zero is a legal value for the parser and stays distinct from leaving the option out.
         a.list_concurrency = 0;
         a.recursive_list_mode = RecursiveListMode::Flat;
         a.multipart_concurrency = 3;
         a.progress_granularity = ProgressGranularity::Byte;
         a.overwrite_strategy = OverwriteStrategy::NoClobber;
         a.report_path = "r.csv";
         a.report_failures_only = true;
         a.manifest_path = "m.csv";
         a.bandwidth_limit = "fast";
         // force and no_clobber can both be set, even next to an overwrite strategy: the parser
         // sees no conflict between them, so the record alone does not say which one wins.
         a.list_echo = a.progress = a.force = a.no_clobber = true;
       })},
      {{"cp", "--no-manifest", "a", "--meta=k=v", "b", "--batch-concurrency=18446744073709551615"},
       transfer_with<CpArgs>([](CpArgs& a) {
         // This row mixes options between the two paths, which still land in order. With
         // --meta=k=v the first equals sign ends the flag, and the rest, k=v, is the value.
         a.no_manifest = true;
         a.meta = "k=v";
         // The largest 64-bit unsigned number, 18446744073709551615, must pass. One more is
         // refused as too large, which the refused lines test covers.
         a.batch_concurrency = UINT64_MAX;
       })},
  });
}

TEST(TransferRecords, MvAndSync) {
  expect_records<MvArgs>({
      {{"mv", "a", "b"}, transfer_with<MvArgs>()},
      {{"mv", "a", "b", "--recursive", "--recursive-list-mode", "hierarchical", "--force",
        "--overwrite-strategy", "newer", "--metadata", "k=v", "--no-list-echo"},
       transfer_with<MvArgs>([](MvArgs& a) {
         a.recursive = a.force = a.no_list_echo = true;
         // mv takes a list mode only together with --recursive, so the row gives both. sync below
         // takes one without it.
         a.recursive_list_mode = RecursiveListMode::Hierarchical;
         a.overwrite_strategy = OverwriteStrategy::Newer;
         a.meta = "k=v";
       })},
  });
  expect_records<SyncArgs>({
      {{"sync", "a", "b"}, transfer_with<SyncArgs>()},
      {{"sync", "a", "b", "--delete", "--size-only", "--exact-timestamps", "--include-parent",
        "--recursive-list-mode", "flat", "--bandwidth-limit", "1MB", "--no-progress",
        "--progress-granularity", "part"},
       transfer_with<SyncArgs>([](SyncArgs& a) {
         // sync has no --recursive flag, so its --include-parent and list mode stand alone, where
         // cp would demand --recursive beside them. The --delete flag fills delete_extraneous, as
         // delete is a C++ keyword and cannot name a field.
         a.delete_extraneous = a.size_only = a.exact_timestamps = a.include_parent = true;
         a.recursive_list_mode = RecursiveListMode::Flat;
         a.bandwidth_limit = "1MB";
         a.no_progress = true;
         a.progress_granularity = ProgressGranularity::Part;
       })},
      {{"sync", "a", "b", "--delete"}, transfer_with<SyncArgs>([](SyncArgs& a) {
         a.delete_extraneous = true;
       })},
  });
}

TEST(TransferRecords, RmAndRestore) {
  // A bare rm parses into an empty record, and so does a key without a bucket. The parser does not
  // insist on a target, so code that runs the command cannot assume one. In the last row, a URI
  // given to --bucket is kept whole and not split.
  expect_records<RmArgs>({
      {{"rm"}, RmArgs{}},
      {{"rm", "--bucket", "b", "--key", "logs/"}, with<RmArgs>([](RmArgs& a) {
         a.bucket = "b";
         a.key = "logs/";
       })},
      {{"rm", "--key", "k"}, with<RmArgs>([](RmArgs& a) { a.key = "k"; })},
      {{"rm", "zib://b/p/", "--recursive", "--recursive-delete-mode", "direct", "--all-versions",
        "--include-uploads", "--batch-concurrency", "+8", "--no-manifest", "--force", "--include",
        "*.log"},
       with<RmArgs>([](RmArgs& a) {
         a.path = "zib://b/p/";
         a.recursive = a.all_versions = a.include_uploads = a.no_manifest = a.force = true;
         // Like the list mode of cp, this mode is refused unless --recursive is given too.
         a.recursive_delete_mode = ZibRecursiveDeleteMode::Direct;
         a.batch_concurrency = 8;
         a.include = "*.log";
       })},
      {{"rm", "--bucket", "zib://b"}, with<RmArgs>([](RmArgs& a) { a.bucket = "zib://b"; })},
  });
  // The days field covers the full 32-bit unsigned range: the rows try 0, +7 and 4294967295, and
  // the refused lines test tries the first number above it. A path and a manifest may come
  // together, whereas a path beside --bucket or --key is a conflict.
  expect_records<RestoreArgs>({
      {{"restore"}, RestoreArgs{}},
      {{"restore", "--bucket", "b", "--key", "archived.txt", "--days", "7"},
       with<RestoreArgs>([](RestoreArgs& a) {
         a.bucket = "b";
         a.key = "archived.txt";
         a.days = 7;
       })},
      {{"restore", "zib://b/p/", "--recursive", "--tier", "Glacier", "--manifest", "list.txt",
        "--days", "+7", "--version-id", "v1", "--recursive-list-mode", "flat", "--force",
        "--include", "*.txt", "--report-path", "r.csv"},
       with<RestoreArgs>([](RestoreArgs& a) {
         a.path = "zib://b/p/";
         a.recursive = a.force = true;
         a.tier = "Glacier";
         a.manifest = "list.txt";
         a.days = 7;
         a.version_id = "v1";
         a.recursive_list_mode = RecursiveListMode::Flat;
         a.include = "*.txt";
         a.report_path = "r.csv";
       })},
      {{"restore", "zib://b/k", "--days", "4294967295"},
       with<RestoreArgs>([](RestoreArgs& a) {
         a.path = "zib://b/k";
         a.days = 4294967295u;
       })},
      {{"restore", "zib://b/k", "--days", "0", "--manifest", "m.txt"},
       with<RestoreArgs>([](RestoreArgs& a) {
         a.path = "zib://b/k";
         a.days = 0;
         a.manifest = "m.txt";
       })},
  });
}

// These commands also parse with no target at all, giving a record that holds just the defaults.
TEST(ObjectRecords, ListingCommands) {
  expect_records<LsArgs>({
      {{"ls"}, LsArgs{}},
      {{"ls", "zib://b/", "--max-keys", "0", "-H", "--columns", "key,size,last_modified", "--sort",
        "nonsense", "--continuation-token", "t", "--manifest-path", "m.csv"},
       with<LsArgs>([](LsArgs& a) {
         a.path = "zib://b/";
         // Zero is stored like any other number; the parser sets no lower bound of one.
         a.max_keys = 0;
         a.human_readable = true;
         a.columns = "key,size,last_modified";
         // The sort key is free text at this stage, so an unknown word is not refused here.
         a.sort = "nonsense";
         a.continuation_token = "t";
         a.manifest_path = "m.csv";
       })},
      {{"ls", "--bucket", "b", "--key", "p/", "--max-keys", "4294967295", "--human-readable"},
       with<LsArgs>([](LsArgs& a) {
         a.bucket = "b";
         a.key = "p/";
         a.max_keys = 4294967295u;
         // The long flag and -H in the row above set the same field.
         a.human_readable = true;
       })},
  });
  expect_records<DuArgs>({
      {{"du"}, DuArgs{}},
      {{"du", "--bucket", "b", "--storage-price", "STANDARD=0.10", "--storage-price", "IA=0.05",
        "--top-k", "+7", "--max-depth", "2", "--cost", "-H", "--list-concurrency", "0",
        "--no-list-echo", "--progress"},
       with<DuArgs>([](DuArgs& a) {
         a.bucket = "b";
         // A repeatable option: the values are gathered in the order typed. Giving --include twice
         // to cp is refused instead.
         a.storage_price = {"STANDARD=0.10", "IA=0.05"};
         a.top_k = 7;
         a.max_depth = 2;
         a.cost = a.human_readable = a.no_list_echo = a.progress = true;
         a.list_concurrency = 0;
       })},
      {{"du", "zib://b/", "--top-k", "5000"}, with<DuArgs>([](DuArgs& a) {
         a.path = "zib://b/";
         // No upper limit is applied while parsing, so 5000 arrives uncut.
         a.top_k = 5000;
       })},
  });
  // Filters such as -100KB and -7d begin with a dash, so these options take the next word as their
  // value whatever it looks like. The last row shows how far this goes: --size followed by
  // --progress stores --progress as the size and sets no progress flag. A --batch-concurrency of
  // -1 written as its own word is refused as an unknown argument instead.
  expect_records<FindArgs>({
      {{"find"}, FindArgs{}},
      {{"find", "zib://b/", "--size", "-100KB", "--mtime", "-7d", "--name=-x", "--storage-class",
        "NOPE", "--manifest-path", "m.csv"},
       with<FindArgs>([](FindArgs& a) {
         a.path = "zib://b/";
         a.size = "-100KB";
         a.mtime = "-7d";
         a.name = "-x";
         a.storage_class = "NOPE";
         a.manifest_path = "m.csv";
       })},
      {{"find", "--size", "--progress"}, with<FindArgs>([](FindArgs& a) { a.size = "--progress"; })},
  });
}

TEST(ObjectRecords, SingleTargetCommands) {
  expect_records<StatArgs>({
      {{"stat"}, StatArgs{}},
      {{"stat", "zib://b", "--version-id", "v1"}, with<StatArgs>([](StatArgs& a) {
         // A bucket with no key is accepted even next to a version id, because the path is stored
         // as text and not split here.
         a.path = "zib://b";
         a.version_id = "v1";
       })},
  });
  expect_records<CatArgs>({
      {{"cat", "zib://b/k", "--range", "bytes=0-1023"}, with<CatArgs>([](CatArgs& a) {
         a.path = "zib://b/k";
         // The range stays as typed, with or without the bytes= prefix, so later code meets both
         // forms.
         a.range = "bytes=0-1023";
       })},
      {{"cat", "--bucket", "b", "--key", "k", "--range", "0-1023", "--version-id", "v"},
       with<CatArgs>([](CatArgs& a) {
         a.bucket = "b";
         a.key = "k";
         a.range = "0-1023";
         a.version_id = "v";
       })},
  });
  expect_records<PresignArgs>({
      {{"presign"}, PresignArgs{}},
      {{"presign", "zib://b/k", "--expires", "0", "--method", "put"},
       with<PresignArgs>([](PresignArgs& a) {
         a.path = "zib://b/k";
         // An expiry of zero passes the parser, and the method keeps its lower case.
         a.expires = 0;
         a.method = "put";
       })},
  });
  expect_records<PutArgs>({
      {{"put"}, PutArgs{}},
      {{"put", "--bucket", "b", "--key", "k", "--metadata", "a=1#b=2", "--no-clobber",
        "--multipart-threshold", "5GB", "--storage-class", "standard", "--acl", "x",
        "--content-type", "application/gzip", "--no-progress"},
       with<PutArgs>([](PutArgs& a) {
         // Unlike cp, put names its target through --bucket and --key in this row, and the record
         // keeps the two apart.
         a.bucket = "b";
         a.key = "k";
         a.meta = "a=1#b=2";
         a.no_clobber = a.no_progress = true;
         a.multipart_threshold = "5GB";
         a.storage_class = "standard";
         a.acl = "x";
         a.content_type = "application/gzip";
       })},
  });
}

TEST(ObjectRecords, BucketsAndFolders) {
  expect_records<MbArgs>({
      {{"mb", "zib://new-bucket"}, with<MbArgs>([](MbArgs& a) { a.bucket = "zib://new-bucket"; })},
      {{"mb", "  zib://b/  ", "--storage-class", "FOO", "--region", "cn-beijing",
        "--bucket-object-lock-enabled", "--bucket-type", "hns", "--acl", "x", "--az-redundancy",
        "multi-az"},
       with<MbArgs>([](MbArgs& a) {
         // Blanks around the URI are trimmed, but the trailing slash stays. The text is checked as
         // a bucket URI while parsing and still stored as text, not as a split target.
         a.bucket = "zib://b/";
         a.storage_class = "FOO";
         a.region = "cn-beijing";
         a.bucket_object_lock_enabled = true;
         a.bucket_type = "hns";
         a.acl = "x";
         a.az_redundancy = "multi-az";
       })},
  });
  expect_records<RbArgs>({
      {{"rb", "zib://b/"}, with<RbArgs>([](RbArgs& a) { a.bucket = "zib://b/"; })},
      {{"rb", "zib://b", "--force"}, with<RbArgs>([](RbArgs& a) {
         a.bucket = "zib://b";
         a.force = true;
       })},
  });
  // Both -p and --parents set the same flag, and a folder can be given as a path or as a bucket
  // with a key.
  expect_records<MkdirArgs>({
      {{"mkdir"}, MkdirArgs{}},
      {{"mkdir", "--bucket", "b", "--key", "a/", "-p"}, with<MkdirArgs>([](MkdirArgs& a) {
         a.bucket = "b";
         a.key = "a/";
         a.parents = true;
       })},
      {{"mkdir", "zib://b/a/", "--parents"}, with<MkdirArgs>([](MkdirArgs& a) {
         a.path = "zib://b/a/";
         a.parents = true;
       })},
  });
}

// These records are written as braces filled by position, so a change in the order of their
// members would shift the expected values without a word at the call.
TEST(UtilityRecords, FlatCommands) {
  expect_records<CapabilitiesArgs>({
      {{"capabilities"}, CapabilitiesArgs{}},
      {{"capabilities", "--view", "tree", "--group", "g", "--search", "s", "--layer", "l"},
       CapabilitiesArgs{"tree", "g", "s", "l"}},
  });
  // The action name is not matched against a list here. The request is one word of the command
  // line, so its inner blank and quotes reach the record untouched.
  expect_records<ApiArgs>({
      {{"api", "object", "list"}, ApiArgs{"object", "list", std::nullopt, false, false}},
      {{"api", "bucket", "lifecycle", "--request", "{\"a\": \"b c\"}", "--describe", "--force"},
       ApiArgs{"bucket", "lifecycle", "{\"a\": \"b c\"}", true, true}},
  });
  expect_records<CompletionArgs>({{{"completion", "ZSH"}, CompletionArgs{"ZSH"}}});
  // The port runs from 0 to 65535 and both ends are tried. The last row gives just a port, which
  // shows that the transport falls back to stdio and the first flag to false.
  expect_records<ServeArgs>({
      {{"serve"}, ServeArgs{}},
      {{"serve", "--mcp", "--transport", "sse", "--port", "0"}, ServeArgs{true, "sse", 0}},
      {{"serve", "--port", "65535"}, ServeArgs{false, "stdio", 65535}},
  });
  // The check name is free text, so nosuch parses. The four values follow the order of the flags
  // in the row.
  expect_records<DoctorArgs>({
      {{"doctor"}, DoctorArgs{}},
      {{"doctor", "--check", "nosuch", "--bucket", "b", "--live-network", "--network-timeout-ms",
        "10"},
       DoctorArgs{"nosuch", "b", true, 10}},
  });
}

TEST(UtilityRecords, ConfigAndSkill) {
  // The record holds one of several actions or none: a bare config is accepted and gives the empty
  // command, whereas a bare skill is refused. The name before the value, such as staging.region,
  // is stored whole, with no split at the dot.
  expect_records<ConfigCommand>({
      {{"config"}, ConfigCommand{}},
      {{"config", "init"}, ConfigCommand{ConfigInit{}}},
      {{"config", "init", "--profile", "staging"}, ConfigCommand{ConfigInit{"staging"}}},
      {{"config", "show"}, ConfigCommand{ConfigShow{}}},
      {{"config", "set", "staging.region", "cn-shanghai"},
       ConfigCommand{ConfigSet{"staging.region", "cn-shanghai"}}},
  });
  // ls and list give the same action. An export without options has no name, writes to
  // ./jov-zib-skills and uses English, so changing one of these defaults means changing this row.
  expect_records<SkillCommand>({
      {{"skill", "ls"}, SkillCommand{SkillList{}}},
      {{"skill", "list", "--language", "zh"}, SkillCommand{SkillList{SkillLanguage::Zh}}},
      {{"skill", "export"},
       SkillCommand{SkillExport{std::nullopt, "./jov-zib-skills", SkillLanguage::En}}},
      {{"skill", "export", "--name", "jov-zib bucket create", "--dir", "out", "--language", "zh"},
       SkillCommand{SkillExport{"jov-zib bucket create", "out", SkillLanguage::Zh}}},
  });
}

// The option works before the command word and after it, and lands in the shared auth part of the
// result, not in the command's own record. When it is absent the field stays empty, so later code
// can tell no choice from an explicit one.
TEST(AuthMode, GlobalOnEveryCommandOfTheSet) {
  auto before = test_support::parse_jov_zib({"--auth-mode", "unified", "ls"});
  ASSERT_TRUE(before) << before.error().message;
  EXPECT_EQ(before->auth.auth_mode, ZibAuthMode::Unified);
  auto after = test_support::parse_jov_zib({"ls", "--auth-mode", "aksk"});
  ASSERT_TRUE(after) << after.error().message;
  EXPECT_EQ(after->auth.auth_mode, ZibAuthMode::Aksk);
  auto absent = test_support::parse_jov_zib({"ls"});
  ASSERT_TRUE(absent);
  EXPECT_FALSE(absent->auth.auth_mode);
}

}  // namespace
}  // namespace zib::jovzib::cli
