#include "platform/text/visible_controls.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zib::platform {
namespace {

struct ShownCase {
  std::string text;
  std::string shown;
};

TEST(VisibleControls, ControlAndBidirectionalCharactersAreShownAsEscapes) {
  const std::vector<ShownCase> cases = {
      {"ok\x1b[2K\rOTHER", "ok\\u001B[2K\\rOTHER"},
      {"a\tb\x7f", "a\\tb\\u007F"},
      {"c1\xc2\x9b" "2J", "c1\\u009B2J"},
      {"report\xE2\x80\xAEtxt.exe", "report\\u202Etxt.exe"},
      {"\xE2\x80\x8E\xE2\x80\x8F", "\\u200E\\u200F"},
      {"\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD", "\\u202A\\u202B\\u202C\\u202D"},
      {"\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9", "\\u2066\\u2067\\u2068\\u2069"},
      {"\xD8\x9C", "\\u061C"},
      // Neighbours of the controls and other text stay as they are.
      {"\xE2\x80\xAF\xE2\x81\xA5\xE2\x80\x8D\xC2\xA0\xE2\x9A\xA0 caf\xC3\xA9",
       "\xE2\x80\xAF\xE2\x81\xA5\xE2\x80\x8D\xC2\xA0\xE2\x9A\xA0 caf\xC3\xA9"},
      // Ill-formed bytes are no characters: kept, and the text after them is
      // still read.
      {"\xFF\xC2\xE2\x80\xAE", "\xFF\xC2\\u202E"},
      {"\xE2\x80", "\xE2\x80"},
  };
  for (const ShownCase& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(visible_controls(c.text), c.shown);
  }
  EXPECT_EQ(visible_controls("a\nb"), "a\nb");
  EXPECT_EQ(visible_controls("a\nb", LineFeeds::Escape), "a\\nb");
}

TEST(VisibleControls, JsonTextKeepsItsStringsAndEscapesOnlyBidirectionalControls) {
  EXPECT_EQ(json_with_escaped_bidi_controls("{\"key\":\"report\xE2\x80\xAEtxt.exe\",\"n\":\"caf\xC3\xA9\"}"),
            "{\"key\":\"report\\u202etxt.exe\",\"n\":\"caf\xC3\xA9\"}");
  EXPECT_EQ(json_with_escaped_bidi_controls("[\"\xE2\x81\xA6x\xE2\x81\xA9\\u001b\"]"), "[\"\\u2066x\\u2069\\u001b\"]");
}

}  // namespace
}  // namespace zib::platform
