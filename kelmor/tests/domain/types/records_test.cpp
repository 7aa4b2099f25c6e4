// The drive records read under one strict binding and write their bodies
// and checkpoints byte for byte.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "kelmor/src/domain/types/checkpoint_records.hpp"
#include "kelmor/src/domain/types/error_bodies.hpp"
#include "kelmor/src/domain/types/file_records.hpp"
#include "kelmor/src/domain/types/namespace_records.hpp"
#include "kelmor/src/domain/types/oauth_records.hpp"
#include "kelmor/src/domain/types/read_record.hpp"
#include "kelmor/src/domain/types/request_bodies.hpp"
#include <nlohmann/json.hpp>

#include "platform/json/json_io.hpp"

namespace zib::kelmor::domain {
namespace {

template <typename T>
std::string failure_of(std::string_view text) {
  auto result = read_json_record<T>(text);
  EXPECT_FALSE(result.has_value()) << text;
  return result ? std::string() : result.error();
}

bool starts_with(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

TEST(DriveRecords, FileInfoAcceptsAliasesAndRefusesTwoFormsOfOneField) {
  auto file = read_json_record<FileInfo>(R"({"path":"a/b.txt","size":5,"x":{"deep":[1,{"a":[]}]},"etag":"e"})");
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->file_path, "a/b.txt");
  EXPECT_EQ(file->size, 5);
  EXPECT_EQ(file->etag, "e");
  EXPECT_EQ(file->instance_id, "");

  EXPECT_TRUE(starts_with(failure_of<FileInfo>(R"({"FilePath":"a","file_path":"b"})"), "duplicate field `FilePath`"));
  EXPECT_TRUE(starts_with(failure_of<FileInfo>(R"({"Size":1,"ContentLength":2})"), "duplicate field `Size`"));
  EXPECT_TRUE(starts_with(failure_of<FileInfo>(R"("text")"), "invalid type: string \"text\", expected struct FileInfo"));
  // Letter case matters: an all-lower-case key is no alias and is skipped.
  auto skipped = read_json_record<FileInfo>(R"({"filepath":"x"})");
  ASSERT_TRUE(skipped.has_value());
  EXPECT_EQ(skipped->file_path, "");
}

TEST(DriveRecords, NumbersAreReadAsNumbersOnly) {
  struct Case {
    const char* body;
    bool ok;
  };
  const Case cases[] = {
      {R"({"HashCrc64Ecma":18446744073709551615})", true},
      {R"({"HashCrc64Ecma":-1})", false},
      {R"({"HashCrc64Ecma":"123"})", false},
      {R"({"HashCrc64Ecma":1.5})", false},
      {R"({"Size":-1})", true},
      {R"({"Size":9223372036854775808})", false},
      {R"({"Size":12.0})", false},
      {R"({"Size":1e3})", false},
      {R"({"Size":"12"})", false},
      {R"({"Size":null})", false},
      {R"({"Meta":null})", true},
      {R"({"Meta":{"a":"1","a":"2"}})", true},
      {R"({"Meta":{"a":1}})", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_json_record<PutFileOutput>(c.body).has_value(), c.ok) << c.body;
  }
  auto meta = read_json_record<PutFileOutput>(R"({"Meta":{"a":"1","a":"2"}})");
  ASSERT_TRUE(meta.has_value());
  EXPECT_EQ(meta->meta.at("a"), "2");
  EXPECT_EQ(failure_of<PutFileOutput>(R"({"Size":-1,
"Etag":"a","Etag":"b"})"),
            "duplicate field `Etag` at line 2 column 19");
}

TEST(DriveRecords, ExactKeyRecordsIgnoreOtherFormsAndReportMissingFields) {
  auto put = read_json_record<PutFileOutput>(R"({"ETag":"x","HashCRC64ECMA":5})");
  ASSERT_TRUE(put.has_value());
  EXPECT_EQ(put->etag, "");
  EXPECT_EQ(put->hash_crc64_ecma, 0u);

  EXPECT_TRUE(starts_with(failure_of<UploadPartOutput>(R"({"Etag":"x","PartNumber":1})"), "missing field `ETag`"));
  EXPECT_TRUE(starts_with(failure_of<UploadPartOutput>("{}"), "missing field `PartNumber`"));
  EXPECT_TRUE(starts_with(failure_of<InitiateMultipartUploadOutput>(R"(["i","s","p"])"),
                          "invalid length 3, expected struct InitiateMultipartUploadOutput with 4 elements"));
  EXPECT_TRUE(starts_with(failure_of<GetSpaceOutput>("[]"), "invalid length 0, expected struct GetSpaceOutput with 1 element"));
  EXPECT_TRUE(starts_with(failure_of<GetInstanceOutput>(R"({"instance":{}})"), "missing field `Instance`"));
  EXPECT_TRUE(starts_with(failure_of<DeleteSpaceOutput>(R"({"Deleted":true,"Deleted":false})"),
                          "duplicate field `Deleted`"));
  EXPECT_TRUE(starts_with(failure_of<ListSpacesOutput>(R"({"Spaces":null})"), "invalid type: null, expected a sequence"));
  EXPECT_TRUE(starts_with(failure_of<ListSpacesOutput>("{} x"), "trailing characters"));

  auto group = read_json_record<ListMyGroupSpacesOutput>(R"({"RootSpace":null})");
  ASSERT_TRUE(group.has_value());
  EXPECT_FALSE(group->root_space.has_value());
  auto instance = read_json_record<InstanceInfo>(R"(["i-1","name"])");
  ASSERT_TRUE(instance.has_value());
  EXPECT_EQ(instance->name, "name");
  EXPECT_FALSE(read_json_record<InstanceInfo>("[1,2,3,4,5,6,7,8,9,10]").has_value());
  auto list = read_json_record<ListFilesOutput>(R"({"folders":[{"folder":"f"}],"Files":[{"type":"file"}]})");
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(list->folders.at(0).folder, "f");
  EXPECT_EQ(list->files.at(0).file_type, "file");
  EXPECT_EQ(list->response.status_code, 0);
  EXPECT_FALSE(read_json_record<ListFilesOutput>(R"({"Folders":[{},"x",{}]})").has_value());
}

TEST(DriveRecords, OAuthAnswersNeedTheirRequiredMembers) {
  EXPECT_TRUE(starts_with(failure_of<TokenResponse>(R"({"token_type":"bearer","expires_in":1})"),
                          "missing field `access_token`"));
  EXPECT_TRUE(starts_with(failure_of<TokenResponse>(R"({"access_token":"a","token_type":"b","expires_in":1})"),
                          "missing field `refresh_token`"));
  EXPECT_TRUE(starts_with(failure_of<TokenResponse>(R"(["a","b","c"])"),
                          "invalid length 3, expected struct TokenResponse with 7 elements"));
  auto positional = read_json_record<TokenResponse>(R"(["a","b","c",5])");
  ASSERT_TRUE(positional.has_value());
  EXPECT_FALSE(positional->user_id.has_value());
  EXPECT_FALSE(read_json_record<TokenResponse>(R"(["a","b","c",3600.0])").has_value());
  EXPECT_FALSE(read_json_record<TokenResponse>(R"({"access_token":"a","refresh_token":"r","token_type":"t","expires_in":1,"scope":null})").has_value());
  auto token = read_json_record<TokenResponse>(
      R"({"access_token":"a","refresh_token":"r","token_type":"t","expires_in":0,"user_id":null,"expires_at":5})");
  ASSERT_TRUE(token.has_value());
  EXPECT_EQ(token->expires_in, 0u);
  EXPECT_FALSE(token->user_id.has_value());
  EXPECT_TRUE(starts_with(failure_of<DeviceAuthorizationResponse>(
                              R"({"device_code":"d","user_code":"u","verification_uri":"v","verification_uri_complete":"c","expires_in":1})"),
                          "missing field `interval`"));
}

TEST(DriveRecords, ErrorBodiesReadEitherShape) {
  auto bare = read_json_record<FepError>(R"({"code":"C","message":"M","RequestID":"R"})");
  ASSERT_TRUE(bare.has_value());
  EXPECT_EQ(fep_error_text(*bare), "[C] M (RequestId: R)");
  EXPECT_TRUE(starts_with(failure_of<FepError>(R"({"Code":"a","code":"b"})"), "duplicate field `Code`"));
  EXPECT_TRUE(starts_with(failure_of<FepError>(R"({"RequestID":"a","request_id":"b"})"), "duplicate field `RequestId`"));
  EXPECT_FALSE(read_json_record<FepError>(R"({"Code":null})").has_value());
  EXPECT_FALSE(read_json_record<FepError>(R"(["a","b","c","d"])").has_value());
  auto envelope = read_json_record<ErrorEnvelope>(R"({"error":{"Code":"X"}})");
  ASSERT_TRUE(envelope.has_value());
  ASSERT_TRUE(envelope->error.has_value());
  EXPECT_EQ(envelope->error->code, "X");
  EXPECT_FALSE(read_json_record<ErrorEnvelope>(R"({"Error":null})")->error.has_value());
  auto oauth = read_json_record<OAuthErrorBody>(R"({"error":"slow_down","interval":10,"error_description":"x"})");
  ASSERT_TRUE(oauth.has_value());
  EXPECT_EQ(oauth->interval, 10u);
  EXPECT_FALSE(read_json_record<OAuthErrorBody>(R"({"interval":-1})").has_value());
  EXPECT_TRUE(starts_with(failure_of<FepError>("{}{}"), "trailing characters"));
  FepError status_only;
  status_only.status_code = 400;
  EXPECT_EQ(fep_error_text(status_only), "[]  (status=400)");
}

TEST(DriveRecords, CheckpointsWriteEveryKeyAndReadBack) {
  UploadCheckpoint checkpoint{"i",          "s", "a/b", "/tmp/src", std::numeric_limits<std::uint64_t>::max(), 8,
                              std::nullopt, {},  std::nullopt};
  std::string text = serialize_upload_checkpoint(checkpoint);
  EXPECT_EQ(text,
            "{\n  \"instance\": \"i\",\n  \"space\": \"s\",\n  \"file_path\": \"a/b\",\n  \"source_path\": \"/tmp/src\",\n"
            "  \"file_size\": 18446744073709551615,\n  \"part_size\": 8,\n  \"upload_id\": null,\n"
            "  \"completed_parts\": []\n}");
  EXPECT_EQ(read_json_record<UploadCheckpoint>(text).value(), checkpoint);
  checkpoint.upload_id = "u";
  checkpoint.completed_parts = {{1, "e1", std::nullopt}, {-1, "e2", std::nullopt}};
  EXPECT_EQ(read_json_record<UploadCheckpoint>(serialize_upload_checkpoint(checkpoint)).value(), checkpoint);

  EXPECT_TRUE(starts_with(failure_of<UploadCheckpoint>(R"({"instance":"i"})"), "missing field `space`"));
  EXPECT_FALSE(read_json_record<UploadPartCheckpoint>(R"({"part_number":3000000000,"etag":"e"})").has_value());
  EXPECT_TRUE(starts_with(failure_of<UploadPartCheckpoint>(R"({"part_number":1,"etag":"e","etag":"e"})"),
                          "duplicate field `etag`"));
  EXPECT_EQ(read_json_record<UploadPartCheckpoint>(R"([1,"e"])").value(), (UploadPartCheckpoint{1, "e", std::nullopt}));
  EXPECT_TRUE(starts_with(failure_of<UploadCheckpoint>(R"(["i","s","p","src",1,1])"),
                          "invalid length 6, expected struct UploadCheckpoint with 8 elements"));
  auto batch = read_json_record<BatchCheckpoint>(R"({"completed":["a","a","b"]})");
  ASSERT_TRUE(batch.has_value());
  EXPECT_EQ(batch->completed.size(), 2u);
  EXPECT_TRUE(starts_with(failure_of<BatchCheckpoint>("{}"), "missing field `completed`"));
}

// What the client adds to an upload checkpoint is written after the common
// keys and only when known, read back from the object form, and never
// needed: a file with the common keys alone, or in the positional form, is
// the same record without them.
TEST(DriveRecords, UploadCheckpointsCarryTheAddedMembersAfterTheCommonKeys) {
  UploadCheckpoint checkpoint{"i", "s", "a", "/src", 5, 8, "u", {{1, "e1", 77}, {2, "e2", std::nullopt}}, -3};
  const std::string text = serialize_upload_checkpoint(checkpoint);
  EXPECT_EQ(text,
            "{\n  \"instance\": \"i\",\n  \"space\": \"s\",\n  \"file_path\": \"a\",\n  \"source_path\": \"/src\",\n"
            "  \"file_size\": 5,\n  \"part_size\": 8,\n  \"upload_id\": \"u\",\n  \"completed_parts\": [\n"
            "    {\n      \"part_number\": 1,\n      \"etag\": \"e1\",\n      \"crc64\": 77\n    },\n"
            "    {\n      \"part_number\": 2,\n      \"etag\": \"e2\"\n    }\n  ],\n"
            "  \"source_mtime_nanos\": -3\n}");
  EXPECT_EQ(read_json_record<UploadCheckpoint>(text).value(), checkpoint);

  UploadCheckpoint common = checkpoint;
  common.source_mtime_nanos.reset();
  common.completed_parts[0].crc64.reset();
  EXPECT_EQ(read_json_record<UploadCheckpoint>(
                R"({"instance":"i","space":"s","file_path":"a","source_path":"/src","file_size":5,"part_size":8,)"
                R"("upload_id":"u","completed_parts":[{"part_number":1,"etag":"e1"},{"part_number":2,"etag":"e2"}]})")
                .value(),
            common);
  EXPECT_EQ(read_json_record<UploadCheckpoint>(R"(["i","s","a","/src",5,8,"u",[[1,"e1"],[2,"e2"]]])").value(), common);

  EXPECT_TRUE(starts_with(failure_of<UploadCheckpoint>(R"(["i","s","a","/src",5,8,"u",[],1])"),
                          "trailing elements in struct UploadCheckpoint"));
  const std::vector<std::pair<std::string, std::string>> refused_parts = {
      {R"([1,"e",7])", "trailing elements in struct UploadPartCheckpoint"},
      {R"({"part_number":1,"etag":"e","crc64":1,"crc64":1})", "duplicate field `crc64`"},
      {R"({"part_number":1,"etag":"e","crc64":-1})", "invalid value"},
      {R"({"part_number":1,"etag":"e","crc64":"12"})", "invalid type"},
  };
  for (const auto& [body, message] : refused_parts) {
    const std::string failure = failure_of<UploadPartCheckpoint>(body);
    EXPECT_TRUE(starts_with(failure, message)) << body << ": " << failure;
  }
  EXPECT_TRUE(starts_with(
      failure_of<UploadCheckpoint>(
          R"({"instance":"i","space":"s","file_path":"a","source_path":"/src","file_size":5,"part_size":8,)"
          R"("completed_parts":[],"source_mtime_nanos":1.5})"),
      "invalid type"));
}

TEST(DriveRecords, BatchCheckpointsWriteTheirSetAsIndentedJson) {
  const auto serialize_batch_checkpoint = [](const BatchCheckpoint& checkpoint) {
    std::string text;
    write_batch_checkpoint(
        [&](const CheckpointKeyVisitor& visit) {
          for (const std::string& key : checkpoint.completed) visit(key);
        },
        [&](std::string_view piece) { text.append(piece); });
    return text;
  };
  EXPECT_EQ(serialize_batch_checkpoint(BatchCheckpoint{}), "{\n  \"completed\": []\n}");
  const BatchCheckpoint two{{"a|b|c#1:2", "tab\there"}};
  const std::string text = serialize_batch_checkpoint(two);
  EXPECT_EQ(nlohmann::json::parse(text).dump(2), text);
  EXPECT_EQ(read_json_record<BatchCheckpoint>(text).value(), two);
  EXPECT_EQ(read_json_record<BatchCheckpoint>(R"([["x","x"]])").value(), (BatchCheckpoint{{"x"}}));
  EXPECT_TRUE(starts_with(failure_of<BatchCheckpoint>(R"({"completed":[],"completed":[]})"),
                          "duplicate field `completed`"));
  EXPECT_TRUE(starts_with(failure_of<BatchCheckpoint>(R"({"completed":[]} x)"), "trailing characters"));
}

TEST(DriveRecords, RequestBodiesAndFormsAreWrittenExactly) {
  CreateSpaceInput space;
  space.space_name = "s";
  EXPECT_EQ(write_json_body(space), R"({"SpaceName":"s","IndexEnabled":false})");
  space.meta = TextMap{};
  EXPECT_EQ(write_json_body(space), R"({"SpaceName":"s","IndexEnabled":false,"Meta":{}})");
  CreateInstanceInput instance;
  instance.name = "n";
  instance.display_name = "";
  EXPECT_EQ(write_json_body(instance), R"({"Name":"n","DisplayName":""})");
  EXPECT_EQ(write_json_body(InitiateMultipartUploadInput{}), "{}");
  InitiateMultipartUploadInput initiate;
  initiate.meta = TextMap{{"k", "v"}};
  EXPECT_EQ(write_json_body(initiate), R"({"Meta":{"k":"v"}})");
  CompleteMultipartUploadInput complete;
  complete.upload_id = "u";
  EXPECT_EQ(write_json_body(complete), R"({"UploadId":"u","Parts":[]})");
  complete.parts = {{3, "c"}, {1, "a"}, {2, "b"}};
  EXPECT_EQ(write_json_body(complete),
            R"({"UploadId":"u","Parts":[{"PartNumber":3,"ETag":"c"},{"PartNumber":1,"ETag":"a"},{"PartNumber":2,"ETag":"b"}]})");
  CreateFolderInput folder{"q\"b\\n\n\x01/\xC3\xA9"};
  EXPECT_EQ(write_json_body(folder), "{\"FolderPath\":\"q\\\"b\\\\n\\n\\u0001/\xC3\xA9\"}");

  EXPECT_EQ(write_form(RefreshTokenForm{"a b&c=d~", ""}), "grant_type=refresh_token&refresh_token=a+b%26c%3Dd%7E&client_id=");
  EXPECT_EQ(write_form(DeviceAuthorizationForm{"cid", "i-1", "my host"}),
            "client_id=cid&instance_id=i-1&device_name=my+host&scope=all");
  EXPECT_EQ(write_form(DeviceTokenForm{"dc", "cid"}),
            "grant_type=urn%3Aietf%3Aparams%3Aoauth%3Agrant-type%3Adevice_code&device_code=dc&client_id=cid");
}

TEST(DriveRecords, ListingEntriesConvertWithSortedCanonicalKeys) {
  FileInfo file;
  file.meta = {{"b", "2"}, {"a", "1"}};
  EXPECT_EQ(platform::dump_json(file_info_to_json(file)),
            R"({"CreatedAt":0,"Etag":"","FilePath":"","FileType":"","HashCrc64Ecma":0,"InstanceID":"","Meta":{"a":"1","b":"2"},"Size":0,"SpaceID":"","StorageClass":"","UpdatedAt":0})");
  EXPECT_EQ(platform::dump_json(folder_infos_to_json({FolderInfo{"f", -3}})), R"([{"Folder":"f","UpdatedAt":-3}])");
}

// A listing entry's size is a byte count: one no file can have fails the
// read instead of being shown or summed.
TEST(DriveRecords, AListingEntryOfANegativeOrTooLargeSizeIsRefused) {
  EXPECT_TRUE(starts_with(failure_of<FileInfo>(R"({"Size":-5})"),
                          "invalid value: integer `-5`, expected a byte count from 0 to 2^63-1"));
  EXPECT_TRUE(starts_with(failure_of<FileInfo>(R"({"Size":9223372036854775808})"),
                          "invalid value: integer `9223372036854775808`, expected a byte count from 0 to 2^63-1"));
  EXPECT_TRUE(starts_with(failure_of<ListFilesOutput>(R"({"Files":[{"Size":1},{"Size":-1}]})"),
                          "invalid value: integer `-1`, expected a byte count"));
  auto largest = read_json_record<FileInfo>(R"({"Size":9223372036854775807})");
  ASSERT_TRUE(largest.has_value());
  EXPECT_EQ(largest->size, 9223372036854775807);
  auto empty = read_json_record<FileInfo>(R"({"Size":0})");
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->size, 0);
}

}  // namespace
}  // namespace zib::kelmor::domain
