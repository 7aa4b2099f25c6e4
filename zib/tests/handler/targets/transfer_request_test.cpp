/*
 * Pins what a transfer puts into its requests and what it reads out of the answers: query maps,
 * upload and copy headers and the restore body on one side, upload ids, checksums, ETags and dates
 * on the other. The command set passed in decides parameter names and encoding, so some inputs are
 * run through both sets. The functions are called directly with literal headers and JSON, and no
 * request is sent.
 */
#include "zib/src/handler/targets/transfer_request.hpp"

#include <gtest/gtest.h>

namespace zib::jovzib::handler {
namespace {

using nlohmann::json;

TEST(TransferQueries, DifferBySurface) {
  EXPECT_EQ(build_list_parts_query("u1", std::string("5"), agent::CommandSetKind::ObjectStorage),
            (QueryMap{{"max-parts", "1000"}, {"part-number-marker", "5"}, {"uploadId", "u1"}}));
  // This set spells the parameter uploadID and sends neither the marker it was given nor
  // max-parts.
  EXPECT_EQ(build_list_parts_query("u1", std::string("5"), agent::CommandSetKind::Compatibility),
            (QueryMap{{"uploadID", "u1"}}));
  EXPECT_EQ(build_upload_part_query("u", 3, agent::CommandSetKind::ObjectStorage),
            (QueryMap{{"partNumber", "3"}, {"uploadId", "u"}}));
}

TEST(UploadHeaders, CopiesReplaceMetadataOnlyWithOptions) {
  UploadOptions meta_only;
  meta_only.meta = {{"Owner", "x"}};
  // The metadata name keeps its case behind the prefix, so Owner is not folded to owner.
  EXPECT_EQ(build_upload_headers(meta_only, false), (platform::HttpHeaders{{"x-zib-meta-Owner", "x"}}));
  EXPECT_EQ(build_upload_headers(meta_only, true),
            (platform::HttpHeaders{{"x-zib-metadata-directive", "REPLACE_NEW"}, {"x-zib-meta-Owner", "x"}}));
  // A copy without options must not carry the directive either, so the result is empty.
  EXPECT_TRUE(build_upload_headers({}, true).empty());
  UploadOptions all{"text/plain", "IA", "private", {}};
  EXPECT_EQ(
      build_upload_headers(all, false),
      (platform::HttpHeaders{{"content-type", "text/plain"}, {"x-zib-storage-class", "IA"}, {"x-zib-acl", "private"}}));
}

TEST(CopySourceHeader, KeyIsEncodedAndControlCharactersRefusedWhereSentAsTheyAre) {
  EXPECT_EQ(*copy_source_header_value("b", "dir/a b+c%.txt", agent::CommandSetKind::ObjectStorage),
            "/b/dir/a b+c%.txt");
  EXPECT_EQ(*copy_source_header_value("b", "d/\xC3\xA9", agent::CommandSetKind::ObjectStorage), "/b/d/\xC3\xA9");
  // The key is encoded twice here: once by itself with its slashes kept, then once more as part of
  // /bucket/key with the slashes included. A blank becomes %20 and then %2520, while a slash is
  // encoded once, to %2F.
  EXPECT_EQ(*copy_source_header_value("photos", "a b/c.jpg", agent::CommandSetKind::Compatibility),
            "%2Fphotos%2Fa%2520b%2Fc.jpg");
  EXPECT_EQ(*copy_source_header_value("b", "100%", agent::CommandSetKind::Compatibility), "%2Fb%2F100%2525");
  EXPECT_EQ(*copy_source_header_value("b", "d/a b", agent::CommandSetKind::Compatibility),
            "%2Fb%2Fd%2Fa%2520b");
  // The bytes C2 85 are the UTF-8 form of the control character U+0085, so the refusal reaches
  // beyond ASCII, while the accented letter above passes. The last entry needs its length of 3, as
  // a plain C string would end at the zero byte.
  for (const std::string& bad : {std::string("a\nb"), std::string("a\rb"), std::string("a\x7f"),
                                std::string("a\xC2\x85"), std::string("a\0b", 3)}) {
    const auto refused = copy_source_header_value("b", bad, agent::CommandSetKind::ObjectStorage);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().variant(), agent::CliErrorVariant::ValidationError);
  }
  // The compatibility set encodes every such byte instead.
  EXPECT_EQ(*copy_source_header_value("b", "a\tb", agent::CommandSetKind::Compatibility), "%2Fb%2Fa%2509b");
  EXPECT_EQ(*copy_source_header_value("b", "a\nb\x7f", agent::CommandSetKind::Compatibility), "%2Fb%2Fa%250Ab%257F");
  EXPECT_EQ(*copy_source_header_value("b", std::string("a\0b", 3), agent::CommandSetKind::Compatibility),
            "%2Fb%2Fa%2500b");
}

TEST(AnswerReaders, UploadIdCrcEtagAndDates) {
  EXPECT_EQ(extract_upload_id(json{{"UploadId", "top"}}), "top");
  // A numeric id is returned as its decimal text.
  EXPECT_EQ(extract_upload_id(json{{"uploadID", 12}}), "12");
  EXPECT_EQ(extract_upload_id(json{{"InitiateMultipartUploadResult", {{"UploadID", "u"}}}}), "u");
  EXPECT_EQ(extract_upload_id(json{{"x", 1}}), std::nullopt);

  // The first header holds no number, so the reader goes on to the next name instead of giving up.
  EXPECT_EQ(response_crc64({{"x-zib-hash-crc64ecma", "abc"}, {"x-hash-crc64ecma", "42"}}), 42u);
  // The whole value has to be an unsigned decimal number: a minus sign or a trailing blank refuses
  // it, a leading plus does not.
  EXPECT_EQ(response_crc64({{"x-zib-crc64", "-1"}}), std::nullopt);
  EXPECT_EQ(response_crc64({{"x-zib-crc64", "1 "}}), std::nullopt);
  EXPECT_EQ(response_crc64({{"x-zib-crc64", "+7"}}), 7u);

  EXPECT_EQ(response_etag({{"ETag", "\"abc\""}}), "abc");
  // A quoted empty ETag gives an empty string, which stays distinct from the missing header below.
  EXPECT_EQ(response_etag({{"etag", "\"\""}}), "");
  EXPECT_EQ(response_etag({}), std::nullopt);
  // With no ETag header the answer's body supplies it; with no body the header does, without its
  // quotes.
  EXPECT_EQ(copy_part_etag({}, json{{"CopyPartResult", {{"e_tag", "p"}}}}), "p");
  EXPECT_EQ(copy_part_etag({{"x-zib-etag", "\"h\""}}, std::nullopt), "h");

  EXPECT_TRUE(head_last_modified({{"last-modified", " Wed, 01 Jan 2025 00:00:00 GMT "}}));
  // The line above shows that the HTTP date form is read at all; without it, two failed reads
  // would also compare equal here.
  EXPECT_EQ(head_last_modified({{"last-modified", "2025-01-01T00:00:00Z"}}),
            head_last_modified({{"last-modified", "Wed, 01 Jan 2025 00:00:00 GMT"}}));
  EXPECT_FALSE(head_last_modified({{"last-modified", "yesterday"}}));
}

TEST(RestoreBody, DaysAndTier) {
  // No day count means 1 day, but an explicit 0, checked below, is passed on and not replaced by
  // that default.
  EXPECT_EQ(*build_restore_body(std::nullopt, std::nullopt), R"({"Days":1})");
  // The tier is trimmed and brought to its listed spelling; without a tier RestoreJobParameters is
  // left out altogether.
  EXPECT_EQ(*build_restore_body(3, std::string(" BULK ")),
            R"({"Days":3,"RestoreJobParameters":{"Tier":"Bulk"}})");
  EXPECT_EQ(*build_restore_body(0, std::nullopt), R"({"Days":0})");
  EXPECT_EQ(*build_restore_body(1, std::string("glacier")).error().text(),
            "invalid restore tier: expected Expedited, Standard, or Bulk");
}

}  // namespace
}  // namespace zib::jovzib::handler
