/*
 * Checks the path from user input to a typed target: parsing a URI, choosing between a URI and
 * separate flags, and deciding whether the result names the root, an instance, a space or a path.
 * Later tests cover the guards built on those targets and the small path helpers. Expected values
 * are compared whole, so a lost or added slash in a path fails a test; a trailing slash is what
 * separates a folder from a file here.
 */
#include "kelmor/src/handler/targets/targets.hpp"

#include <gtest/gtest.h>

#include "kelmor/tests/handler/testing/test_messages.hpp"

namespace zib::kelmor::handler {
namespace {

using testing::failure_of;

// The leading quote closes the one opened before the URI, so a row appends this directly to the
// URI text.
const std::string kExpected = "': expected kelmor://instance/space[/path]";

TEST(ParseKelmorUri, Table) {
  // A row with a uri expects success and its message is not looked at; a row without one expects
  // exactly that message.
  struct Case {
    std::string text;
    bool instance_only;
    std::optional<KelmorUri> uri;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"kelmor://a/b", false, KelmorUri{"a", "b", ""}, ""},
      {"kelmor://a/b/", false, KelmorUri{"a", "b", ""}, ""},
      {"kelmor://a/b/c/d/", false, KelmorUri{"a", "b", "c/d/"}, ""},
      {"kelmor://a/b/c//./d", false, KelmorUri{"a", "b", "c//./d"}, ""},
      {"kelmor://kelmor://a/b/c", false, KelmorUri{"a", "b", "c"}, ""},
      {"kelmor://a", true, KelmorUri{"a", "", ""}, ""},
      {"kelmor://a/", true, KelmorUri{"a", "", ""}, ""},
      {"kelmor://a//x", true, KelmorUri{"a", "", ""}, ""},
      {"kelmor://", false, std::nullopt, "invalid Kelmor URI 'kelmor://': missing instance"},
      {"kelmor:///s/p", true, std::nullopt, "invalid Kelmor URI 'kelmor:///s/p': missing instance"},
      {"kelmor:/a/b", false, std::nullopt, "invalid Kelmor URI 'kelmor:/a/b" + kExpected},
      {"KELMOR://a/b", false, std::nullopt, "invalid Kelmor URI 'KELMOR://a/b" + kExpected},
      {"kelmor://a", false, std::nullopt, "invalid Kelmor URI 'kelmor://a" + kExpected},
      {"kelmor://a/", false, std::nullopt, "invalid Kelmor URI 'kelmor://a/" + kExpected},
  };
  for (const Case& c : cases) {
    auto parsed = parse_kelmor_uri(c.text, c.instance_only);
    if (c.uri) {
      // ASSERT stops the test before a failed result is dereferenced, and the row's text tells
      // which case broke.
      ASSERT_TRUE(parsed) << c.text << ": " << failure_of(parsed);
      EXPECT_EQ(*parsed, *c.uri) << c.text;
    } else {
      EXPECT_EQ(failure_of(parsed), c.message) << c.text;
    }
  }
}

TEST(ResolveTarget, UriOrFlags) {
  // The inputs are ordered URI, instance, space, folder, file. The folder's run of slashes shrinks
  // to one, which also joins it to the file added next.
  TargetInputs flags{std::nullopt, "a", "b", "dir///", std::nullopt};
  EXPECT_EQ(*resolve_target(flags), (KelmorUri{"a", "b", "dir/"}));
  flags.file = "f.txt";
  EXPECT_EQ(*resolve_target(flags), (KelmorUri{"a", "b", "dir/f.txt"}));
  flags.folder.reset();
  EXPECT_EQ(*resolve_target(flags), (KelmorUri{"a", "b", "f.txt"}));
  // A URI decides alone.
  flags.uri = "kelmor://x/y/z";
  EXPECT_EQ(*resolve_target(flags), (KelmorUri{"x", "y", "z"}));
  EXPECT_EQ(failure_of(resolve_target({})),
            "missing target: provide kelmor://instance/space/path or --instance");
  EXPECT_EQ(failure_of(resolve_target({std::nullopt, "a", std::nullopt, std::nullopt, std::nullopt})),
            "missing --space: required with --instance");
}

TEST(ResolveNamespaceTarget, Levels) {
  const std::string missing = "missing --instance: required when --space is provided";
  EXPECT_EQ(*resolve_namespace_target({}, true), NamespaceTarget{RootTarget{}});
  EXPECT_EQ(failure_of(resolve_namespace_target({}, false)), missing);
  // Allowing the root covers only empty input; a space without its instance fails all the same.
  EXPECT_EQ(failure_of(resolve_namespace_target(
                {std::nullopt, std::nullopt, "s", std::nullopt, std::nullopt}, true)),
            missing);
  EXPECT_EQ(*resolve_namespace_target({"kelmor://a//x", {}, {}, {}, {}}, false),
            NamespaceTarget{InstanceTarget{"a"}});
  EXPECT_EQ(*resolve_namespace_target({"kelmor://a/b", {}, {}, {}, {}}, false),
            (NamespaceTarget{SpaceTarget{"a", "b"}}));
  // Without a space, the folder and file flags are ignored and the instance alone decides.
  EXPECT_EQ(*resolve_namespace_target({std::nullopt, "a", std::nullopt, "f", "x"}, false),
            NamespaceTarget{InstanceTarget{"a"}});
  // A folder given by flag gains a trailing slash, which keeps it recognisable as a folder.
  EXPECT_EQ(*resolve_namespace_target({std::nullopt, "a", "b", "f", std::nullopt}, false),
            (NamespaceTarget{PathTarget{KelmorUri{"a", "b", "f/"}}}));
  EXPECT_EQ(format_namespace_target(RootTarget{}), "kelmor://");
  EXPECT_EQ(format_namespace_target(SpaceTarget{"a", "b"}), "kelmor://a/b");
}

TEST(RequireFileTarget, FoldersAndRootsFail) {
  EXPECT_TRUE(require_file_target(KelmorUri{"a", "b", "c.txt"}));
  EXPECT_EQ(failure_of(require_file_target(KelmorUri{"a", "b", "dir/"})),
            "target must be an Kelmor file path: kelmor://a/b/dir/");
  EXPECT_EQ(failure_of(require_file_target(KelmorUri{"a", "b", ""})),
            "target must be an Kelmor file path: kelmor://a/b");
  // The second argument replaces the URI's own path: "x" does not appear in the result.
  EXPECT_EQ(format_kelmor_path_uri(KelmorUri{"a", "b", "x"}, "y/z"), "kelmor://a/b/y/z");
}

TEST(ValidateTransferEndpoints, NeedsOneRemoteThatParses) {
  EXPECT_TRUE(validate_transfer_endpoints("jov-kelmor cp", "./a", "kelmor://i/s/"));
  // One remote end is enough, but it must name a space as well as an instance.
  EXPECT_EQ(failure_of(validate_transfer_endpoints("jov-kelmor cp", "./a", "kelmor://a")),
            "invalid Kelmor URI 'kelmor://a" + kExpected);
  EXPECT_EQ(failure_of(validate_transfer_endpoints("jov-kelmor sync", "a", "b")),
            "jov-kelmor sync requires at least one endpoint to be kelmor://instance/space[/path]");
  // When both ends are invalid, the source is the one reported.
  EXPECT_EQ(failure_of(validate_transfer_endpoints("jov-kelmor mv", "kelmor://x", "kelmor://y")),
            "invalid Kelmor URI 'kelmor://x" + kExpected);
}

TEST(PathOperations, Table) {
  // The outer leading slash goes and the inner ones merge, but the trailing slash survives because
  // it marks a folder.
  EXPECT_EQ(join_remote_path("/a/b/", "/c/"), "a/b/c/");
  EXPECT_EQ(join_remote_path("", "c"), "c");
  EXPECT_EQ(join_remote_path("a", "///"), "a");
  EXPECT_EQ(child_path_or_self("x", std::nullopt), "x");
  EXPECT_EQ(child_path_or_self("x", std::string("d/")), "d/x");
  EXPECT_EQ(ensure_trailing_slash(""), "");
  EXPECT_EQ(ensure_trailing_slash("a/"), "a/");
  EXPECT_EQ(ensure_trailing_slash("a"), "a/");
  // The prefix is cut as plain text, not by whole segments: removing "a/b" from "a/bc/d" leaves
  // "c/d".
  EXPECT_EQ(strip_path_prefix("a/bc/d", "a/b"), "c/d");
  EXPECT_EQ(trim_trailing_slashes("a//"), "a");
  // Empty pieces between slashes are not counted, so "a//b/" has two segments and "/" has none.
  EXPECT_EQ(count_path_segments("a//b/"), 2u);
  EXPECT_EQ(count_path_segments("/a/b"), 2u);
  EXPECT_EQ(count_path_segments(""), 0u);
  EXPECT_EQ(count_path_segments("/"), 0u);
  EXPECT_EQ(or_default_name("", "download"), "download");
  EXPECT_EQ(or_default_name("x", "download"), "x");
}

}  // namespace
}  // namespace zib::kelmor::handler
