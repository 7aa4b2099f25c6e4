/*
 * Checks the guard that keeps entries of a server listing inside the prefix that was asked for.
 * Each case builds a ListingScope from a prefix and passes it one key or folder. An entry must
 * start with the prefix and must not climb out of it through ".." segments. A refusal carries an
 * error naming the response, the entry and the prefix.
 */
#include "handler_common/listing_scope.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zib::handler_common {
namespace {

// The entry is a key in the first table and a folder in the second; inside is the expected
// verdict.
struct ScopeCase {
  std::string prefix;
  std::string entry;
  bool inside;
};

TEST(ListingScope, KeysBelowThePrefixPassAndOthersAreStrays) {
  // After the prefix matches, the segments behind it are walked with a depth count. A name goes
  // down one, ".." goes up one, and "." or an empty segment changes nothing. "hl/a/../b" goes 1,
  // 0, 1 and passes, while "hl/a/../../x" falls below 0 and is a stray. "hl/./../x" and "hl//../x"
  // fail because neither "." nor the empty segment earns a level.
  const ScopeCase cases[] = {
      {"hl/", "hl/a.txt", true},
      {"hl/", "hl/sub/b.txt", true},
      {"hl/", "hl/", true},  // the folder's own marker
      {"hl/", "hl//x", true},
      {"hl/", "hl/./x", true},
      {"hl/", "hl/a/../b", true},
      {"hl/", "hl/a/..", true},
      {"hl/", "hl/..x/y", true},  // a name that only starts with dots
      {"hl/", "outside/escape5.txt", false},
      {"hl/", "/abs/x", false},
      {"hl/", "/hl/x", false},
      {"hl/", "hl", false},
      {"hl/", "hl2/x", false},
      {"hl/", "hl/../hl2/x", false},
      {"hl/", "hl/..", false},
      {"hl/", "hl/./../x", false},
      {"hl/", "hl/a/../../x", false},
      {"hl/", "hl//../x", false},
      // A prefix that ends inside a segment keeps the key in that segment.
      {"hl", "hl2/x", true},
      {"hl", "hl/x", true},
      {"hl", "hl../x", true},
      {"hl", "hl/../x", false},
      {"hl/re", "hl/report.txt", true},
      {"hl/re", "hl/re/../x", false},
      {"hl/re", "hl/rex/../../x", false},
      // The whole bucket or space: any key that does not climb out of it.
      {"", "a.txt", true},
      {"", "/abs/x", true},
      {"", "a/../b", true},
      {"", "../x", false},
      {"", "a/../../x", false},
      // A prefix the user gave with dots is matched as sent.
      {"a/../b/", "a/../b/x", true},
      {"a/../b/", "a/../b/../x", false},
  };
  for (const ScopeCase& scope_case : cases) {
    SCOPED_TRACE("prefix \"" + scope_case.prefix + "\", key \"" + scope_case.entry + "\"");
    const ListingScope scope("ListObjects response", scope_case.prefix);
    EXPECT_EQ(scope.check_key(scope_case.entry).has_value(), scope_case.inside);
  }
}

// Folders follow the key rules with one relaxation: the listed folder may come back without its
// trailing slash. "hl" under prefix "hl/" passes here but is a stray as a key, and the empty
// folder passes under the empty prefix.
TEST(ListingScope, TheListedFolderItselfIsNoStrayFolder) {
  const ScopeCase cases[] = {
      {"hl/", "hl/", true},     {"hl/", "hl", true},          {"hl/", "hl/sub/", true},
      {"hl/", "hl/sub", true},  {"hl/", "outside/", false},   {"hl/", "hl/../", false},
      {"hl/", "/hl/", false},   {"hl/", "hl2/", false},       {"", "", true},
      {"", "x/", true},         {"", "../", false},
  };
  for (const ScopeCase& scope_case : cases) {
    SCOPED_TRACE("prefix \"" + scope_case.prefix + "\", folder \"" + scope_case.entry + "\"");
    const ListingScope scope("Kelmor ListFiles response", scope_case.prefix);
    EXPECT_EQ(scope.check_folder(scope_case.entry).has_value(), scope_case.inside);
  }
}

TEST(ListingScope, AStrayIsAValidationErrorNamingTheEntryAndThePrefix) {
  const ListingScope scope("ListObjects response", "hl/");
  const auto stray = scope.check_key("outside/escape5.txt");
  ASSERT_FALSE(stray.has_value());
  // Strays map to exit code 6, the same code a repeated page marker gives.
  EXPECT_EQ(agent::cli_error_exit_code(stray.error()), 6);
  EXPECT_EQ(*stray.error().text(),
            "ListObjects response listed \"outside/escape5.txt\" outside the requested prefix \"hl/\"");

  // The entry comes from the server and can be of any length, so the message must shorten it; 5000
  // characters have to end up in fewer than 400.
  const auto long_stray = scope.check_key(std::string(5000, 'k'));
  ASSERT_FALSE(long_stray.has_value());
  EXPECT_LT(long_stray.error().text()->size(), 400u);
}

}  // namespace
}  // namespace zib::handler_common
