/*
 * Pins the text rules that turn command targets into buckets, keys, local paths and filter
 * decisions. Larger groups are tables of inputs and expected results, run in a loop that prints
 * the input on failure. Refusals are compared by their full message, so a change of wording has to
 * be made here too. Home expansion also depends on HOME, which its test sets and clears through
 * guards.
 */
#include "zib/src/handler/targets/targets.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "agent/error.hpp"
#include "platform/env/environment.hpp"

namespace zib::jovzib::handler {
namespace {

using std::nullopt;

// Dereferences the text pointer unchecked, so pass only errors that carry a text.
std::string message_of(const agent::CliError& error) { return *error.text(); }

TEST(ParseZibUri, ReadsBucketAndKeyAndRefusesWhatIsNotAUri) {
  struct Case {
    std::string text;
    bool bucket_only;
    // When this is set the URI must parse and error is ignored; when it is empty the parse must
    // fail with exactly error.
    std::optional<ZibUri> expected;
    std::string error;
  };
  // A doubled scheme is read as one, inner and trailing slashes stay in the key, and the scheme is
  // case-sensitive. Text without the scheme gets the bucket/key message even with bucket_only set;
  // the message naming both forms appears when the bucket is empty and bucket_only is true.
  const std::vector<Case> cases = {
      {"zib://b/k", false, ZibUri{"b", "k"}, ""},
      {"zib://zib://b/k", false, ZibUri{"b", "k"}, ""},
      {"zib://b/a//c/", false, ZibUri{"b", "a//c/"}, ""},
      {"zib://b", true, ZibUri{"b", nullopt}, ""},
      {"zib://b/", true, ZibUri{"b", nullopt}, ""},
      {"zib://b/", false, nullopt, "invalid ZIB URI 'zib://b/': expected zib://bucket/key"},
      {"zib://", true, nullopt,
       "invalid ZIB URI 'zib://': expected zib://bucket or zib://bucket/key"},
      {"zib:///k", false, nullopt, "invalid ZIB URI 'zib:///k': expected zib://bucket/key"},
      {"zib:///k", true, nullopt, "invalid ZIB URI 'zib:///k': expected zib://bucket or zib://bucket/key"},
      {"zib://zib://", true, nullopt,
       "invalid ZIB URI 'zib://zib://': expected zib://bucket or zib://bucket/key"},
      {"ZIB://b/k", true, nullopt, "invalid ZIB URI 'ZIB://b/k': expected zib://bucket/key"},
      {"b/k", true, nullopt, "invalid ZIB URI 'b/k': expected zib://bucket/key"},
  };
  for (const auto& c : cases) {
    const auto parsed = parse_zib_uri(c.text, c.bucket_only);
    if (c.expected) {
      ASSERT_TRUE(parsed) << c.text;
      EXPECT_EQ(*parsed, *c.expected) << c.text;
    } else {
      ASSERT_FALSE(parsed) << c.text;
      EXPECT_EQ(message_of(parsed.error()), c.error);
    }
  }
}

TEST(ResolveHighLevelTarget, PositionalWinsAndBucketFlagsAreChecked) {
  const std::string label = "jov-zib ls";
  // A positional target comes back as given, even when it is a local path, and the bucket flag
  // beside it is ignored.
  EXPECT_EQ(*resolve_high_level_target("local/path", "x", nullopt, label), "local/path");
  // The flags are joined without trimming: the blank before b survives, and a key of /k gives a
  // double slash.
  EXPECT_EQ(*resolve_high_level_target(nullopt, " b", "k", label), "zib:// b/k");
  EXPECT_EQ(*resolve_high_level_target(nullopt, "b", "/k", label), "zib://b//k");
  EXPECT_EQ(message_of(resolve_high_level_target(nullopt, nullopt, "k", label).error()),
            "jov-zib ls: missing target; provide zib://bucket/key positional argument or --bucket");
  EXPECT_EQ(message_of(resolve_high_level_target(nullopt, "zib://b", nullopt, label).error()),
            "jov-zib ls: --bucket expects a bucket name only; use the positional zib://bucket/key "
            "form for URI targets");
  // A slash, blanks alone and an empty string share the short message; the longer hint above is
  // for a value written as a URI.
  for (const auto* bad : {"b/c", "  ", ""}) {
    EXPECT_EQ(message_of(resolve_high_level_target(nullopt, bad, nullopt, label).error()),
              "jov-zib ls: --bucket expects a bucket name only");
  }
}

TEST(KeyPaths, JoinAndStripFollowTheTextRules) {
  struct Join {
    std::string prefix, name, expected;
  };
  // The slashes where the parts meet are reduced to one, so a/ and /b/ give a/b/. A prefix of
  // slashes alone counts as empty and adds no separator, but an empty name after a still leaves
  // a/.
  for (const auto& c : std::vector<Join>{{"a/", "/b/", "a/b/"},
                                         {"/", "x", "x"},
                                         {"a", "", "a/"},
                                         {"", "/x", "x"},
                                         {"//", "", ""}}) {
    EXPECT_EQ(join_key_path(c.prefix, c.name), c.expected) << c.prefix << "|" << c.name;
  }
  // With no prefix the key is returned untouched and keeps its leading slash, which join_key_path
  // would drop even for an empty prefix.
  EXPECT_EQ(join_optional_prefix("/k", nullopt), "/k");
  EXPECT_EQ(join_optional_prefix("k", std::string("p")), "p/k");

  struct Strip {
    std::string key, prefix, expected;
  };
  // A leading slash is ignored in the prefix but not in the key. Matching goes by text and not by
  // path segment, so photos cuts photos2/x down to 2/x; a prefix that ends in a slash does not
  // match there.
  for (const auto& c : std::vector<Strip>{{"dir/a", "/dir", "a"},
                                          {"/dir/a", "dir", "dir/a"},
                                          {"photos2/x", "photos", "2/x"},
                                          {"photos2/x", "photos/", "photos2/x"}}) {
    EXPECT_EQ(strip_key_prefix(c.key, c.prefix), c.expected) << c.key << "|" << c.prefix;
  }
  // The leading slash goes and a closing one is added; a lone slash and no prefix both give an
  // empty string, meaning no restriction to a folder.
  EXPECT_EQ(normalize_dir_prefix(std::string("/a/b")), "a/b/");
  EXPECT_EQ(normalize_dir_prefix(std::string("/")), "");
  EXPECT_EQ(normalize_dir_prefix(nullopt), "");
}

TEST(GlobMatch, WildcardsMatchWholeTextAndPlainPatternsAnywhere) {
  // The object sets' rule of the shared matcher: "?" is one byte.
  EXPECT_TRUE(glob_match("abc", "a?c"));
  EXPECT_FALSE(glob_match("xa?cx", "a?c"));
  EXPECT_FALSE(glob_match("*ba", "*a"));
  EXPECT_TRUE(glob_match("a/catalog", "log"));
  EXPECT_FALSE(passes_include_exclude("x/tmpfile", nullopt, std::string("tmp")));
  // Both patterns match debug.log, and the exclusion wins.
  EXPECT_FALSE(passes_include_exclude("debug.log", std::string("*.log"), std::string("debug*")));
  EXPECT_TRUE(passes_include_exclude("a/b.txt", std::string("*.txt"), nullopt));
  // An empty pattern has no wildcard and is found in any text, so as an exclusion it drops the
  // key.
  EXPECT_FALSE(passes_include_exclude("a", nullopt, std::string("")));
  EXPECT_TRUE(passes_restore_filter("a/b/c.txt", "zib://bk/a/b", std::string("c.*"), nullopt));
  EXPECT_TRUE(passes_restore_filter("a/bc", "zib://bk/a/b", std::string("a/bc"), nullopt));
  EXPECT_FALSE(passes_restore_filter("a/b/c", "zib://bk/a/b", std::string("a/*"), nullopt));
}

TEST(SortChildrenFirst, DeeperAndLongerKeysComeFirst) {
  std::vector<std::string> keys{"a/", "a/b/c", "a/b/", "a/x"};
  // Depth counts non-empty segments: a/b/c has 3, a/b/ and a/x have 2, a/ has 1. At equal depth
  // the longer key goes first, so a/b/ comes before a/x. The lambda names string_view as its
  // return type because deduction would make it return a copy of the string.
  sort_children_first(keys, [](const std::string& k) -> std::string_view { return k; });
  EXPECT_EQ(keys, (std::vector<std::string>{"a/b/c", "a/b/", "a/x", "a/"}));
  EXPECT_EQ(key_depth("a//b/"), 2u);
  EXPECT_EQ(key_depth("/"), 0u);
}

TEST(DefaultFolders, ScopedBySurfaceAndNamedByCommand) {
  // Only the default folder, compared without its trailing slash, gets a subfolder per command
  // set. Another folder stays where it is and just loses its trailing slashes.
  EXPECT_EQ(scope_default_dir("~/.zib/reports/", "~/.zib/reports", agent::CommandSetKind::ObjectStorage),
            "~/.zib/reports/jov-zib");
  EXPECT_EQ(scope_default_dir("~/.zib/reports", "~/.zib/reports", agent::CommandSetKind::Compatibility),
            "~/.zib/reports/zib");
  EXPECT_EQ(scope_default_dir("/data/reports//", "~/.zib/reports", agent::CommandSetKind::ObjectStorage),
            "/data/reports");
  // The jov-zib program name is dropped and blanks become hyphens, while a leading zib stays part
  // of the stem.
  EXPECT_EQ(command_file_stem("jov-zib ls"), "ls");
  EXPECT_EQ(command_file_stem("jov-zib mv copy"), "mv-copy");
  EXPECT_EQ(command_file_stem("zib sync now"), "zib-sync-now");
  EXPECT_EQ(path_file_name("C:\\dir\\file.txt"), "file.txt");
  EXPECT_EQ(path_file_name(".."), "..");
  EXPECT_EQ(path_file_name("/data/photos/"), "photos");
  // Nothing is percent-encoded: the blank in the key stands in the result as it is.
  EXPECT_EQ(version_source_uri("b", "k y", "v1"), "zib://b/k y?versionId=v1");
}

TEST(ExpandHomePath, OnlyALeadingTildeSlashWithHomeSet) {
  // Kept in a named local so that it lives until the end of the test; the guard made later is
  // destroyed before it.
  auto home = platform::env::EnvGuard::set("HOME", "/home/u");
  EXPECT_EQ(expand_home_path("~/x/y"), "/home/u/x/y");
  EXPECT_EQ(expand_home_path("~"), "~");
  EXPECT_EQ(expand_home_path("~user/x"), "~user/x");
  auto unset = platform::env::EnvGuard::unset("HOME");
  // Without HOME the text comes back unexpanded, not as an error and not as a path from the root.
  EXPECT_EQ(expand_home_path("~/x"), "~/x");
}

TEST(IncludeParentPrefix, LastSegmentOfSourceOrError) {
  EXPECT_EQ(*include_parent_prefix("zib://b/photos/2024/", true), std::string("2024"));
  EXPECT_EQ(*include_parent_prefix("/data/photos", true), std::string("photos"));
  // With the option off the call succeeds and holds no prefix, so the result is dereferenced and
  // compared with nullopt.
  EXPECT_EQ(*include_parent_prefix("/data/photos", false), std::nullopt);
  const auto bare = include_parent_prefix("zib://b", true);
  ASSERT_FALSE(bare);
  EXPECT_EQ(message_of(bare.error()),
            "--include-parent requires a source directory or prefix with a final path segment");
}

}  // namespace
}  // namespace zib::jovzib::handler
