// Every drive operation against the shared fake drive service, which checks
// the signature or bearer token, the encoding of paths and queries, and the
// conditions of each call; with retries on 429 and 503, the service's error
// bodies and streamed bodies cut in the middle.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "infra/credentials/credential_store.hpp"
#include "infra/credentials/credentials_file.hpp"
#include "kelmor/src/domain/operations/download.hpp"
#include "kelmor/src/domain/operations/file_operations.hpp"
#include "kelmor/src/domain/operations/namespace_operations.hpp"
#include "kelmor/src/domain/operations/query_builders.hpp"
#include "kelmor/src/domain/operations/resource_paths.hpp"
#include "kelmor/src/domain/operations/space_owner.hpp"
#include "kelmor/src/domain/operations/upload_operations.hpp"
#include "kelmor/src/domain/token_manager/token_refresh.hpp"
#include "platform/checksum/crc64.hpp"
#include "platform/time/format.hpp"
#include "testkit/fake_drive_service/fake_drive_service.hpp"
#include "testkit/fake_oauth_server/fake_oauth_server.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::kelmor::domain {
namespace {

// A path holding a space, "%", "+", ":" and non-ASCII text.
const std::string kAwkwardPath = "dir one/50% off+more:v2 \xE6\x96\x87\xE4\xBB\xB6.txt";

void write_file(const std::filesystem::path& path, const std::string& content) {
  // The temporary stream is closed at the end of this statement, so the content is on disk when
  // the function returns. Binary mode keeps line ends as they are.
  std::ofstream(path, std::ios::binary) << content;
}

std::string pattern(std::size_t size) {
  std::string out(size, '\0');
  // Steps of 7 through 26 letters visit each letter before repeating: a, h, o, v, c and so on. The
  // content is the same on each run, and a lost or shifted piece shows up unless it is off by a
  // multiple of 26 bytes.
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>('a' + (i * 7) % 26);
  return out;
}

// Gives each test its own service, model and temporary directory, so recorded requests and counts
// start from nothing and no test sees what another stored.
class DriveOperations : public ::testing::Test {
 protected:
  void SetUp() override {
    service.add_access_key("AKTEST", "secret-key");
    service.model().add_instance("inst-1", "main instance");
    service.model().add_space("inst-1", "sp-1", "docs");
    // The second space belongs to a group, which is what separates the listing of own spaces from
    // the listing of group spaces.
    service.model().add_space("inst-1", "sp-2", "team", "group", "g-1");
  }

  // The number counts repeats, not attempts: 3 allows four requests in all, 0 allows one. The
  // region is taken from the service because it is part of what gets signed.
  KelmorClient client(std::uint32_t retries = 3) {
    KelmorHttpSettings settings;
    settings.max_retry_count = retries;
    auto built = new_kelmor_client(SigningCredentials{"AKTEST", "secret-key", std::nullopt}, service.base_url(),
                                   service.region(), settings);
    EXPECT_TRUE(built.has_value()) << (built ? "" : built.error().to_string());
    return std::move(built).value();
  }

  // Every request so far passed the service's signature check.
  void expect_all_signed() {
    for (const auto& check : service.signature_checks()) EXPECT_TRUE(check.ok) << check.reason;
  }

  // Counts since the start of the test, including requests that met an injected fault or were
  // refused, so it shows how often something was really sent.
  std::size_t count(const std::string& method) {
    std::size_t n = 0;
    for (const auto& request : service.requests()) n += request.method == method ? 1 : 0;
    return n;
  }

  testkit::FakeDriveService service;
  testkit::TempDir dir;
};

// Every operation builds its request path from these; ids and paths are
// joined exactly as given.
TEST(ResourcePaths, InstanceSpaceFileAndFolder) {
  struct Case {
    std::string built;
    std::string expected;
  };
  // Spaces stay raw because encoding happens later, when the URL is built. An empty file path
  // leaves the trailing slash, and a folder path keeps the slash it was given.
  const Case cases[] = {
      {instance_path("i1"), "/v1/instances/i1"},
      {space_path("i1", "s1"), "/v1/instances/i1/spaces/s1"},
      {file_path_of("i1", "s1", "a/b c.txt"), "/v1/instances/i1/spaces/s1/files/a/b c.txt"},
      {file_path_of("i1", "s1", ""), "/v1/instances/i1/spaces/s1/files/"},
      {folder_path_of("i1", "s1", "dir/"), "/v1/instances/i1/spaces/s1/folders/dir/"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.built, c.expected);
}

TEST_F(DriveOperations, InstancesAndSpacesRoundTrip) {
  KelmorClient drive = client();
  CreateInstanceInput instance_body;
  instance_body.name = "new one";
  instance_body.service_type = "paas";
  auto created = create_instance(drive, instance_body);
  ASSERT_TRUE(created.has_value()) << created.error().to_string();
  const std::string instance_id = created->instance.instance_id;
  EXPECT_FALSE(created->response.request_id.empty());
  // The client's tracker must have noted the same id that the result carries.
  EXPECT_EQ(drive.state().request_tracker->snapshot().last_request_id, created->response.request_id);
  EXPECT_EQ(get_instance(drive, instance_id)->instance.name, "new one");
  EXPECT_EQ(get_instance_by_name(drive, "new one")->instance.instance_id, instance_id);
  // Sending the same body again shows that names are unique: the service answers 409 and the
  // operation passes that on as its error.
  auto duplicate = create_instance(drive, instance_body);
  ASSERT_FALSE(duplicate.has_value());
  EXPECT_EQ(duplicate.error().fep_error()->code, "InstanceAlreadyExists");
  EXPECT_EQ(duplicate.error().fep_error()->status_code, 409);

  // The model holds two instances by now, inst-1 and the new one. With a limit of 1 the first page
  // is therefore truncated, and its marker fetches the last one.
  auto first_page = list_instances(drive, ListInstancesInput{std::nullopt, 1});
  ASSERT_TRUE(first_page.has_value());
  ASSERT_EQ(first_page->instances.size(), 1u);
  EXPECT_TRUE(first_page->is_truncated);
  auto second_page = list_instances(drive, ListInstancesInput{first_page->next_marker, 1});
  EXPECT_EQ(second_page->instances.size(), 1u);
  EXPECT_FALSE(second_page->is_truncated);

  CreateSpaceInput space_body;
  space_body.instance_id = instance_id;
  space_body.space_name = "caf\xC3\xA9 space";
  auto space = create_space(drive, space_body);
  ASSERT_TRUE(space.has_value()) << space.error().to_string();
  // Non-ASCII text goes into the JSON as plain UTF-8. IndexEnabled is sent although the test never
  // set it, while the unset owner fields are left out.
  EXPECT_EQ(service.requests().back().body, "{\"SpaceName\":\"caf\xC3\xA9 space\",\"IndexEnabled\":false}");
  const std::string space_id = space->space.space_id;
  EXPECT_EQ(get_space(drive, GetSpaceInput{instance_id, space_id})->space.name, "caf\xC3\xA9 space");
  auto by_name = get_space_by_name(drive, instance_id, "caf\xC3\xA9 space");
  ASSERT_TRUE(by_name.has_value()) << by_name.error().to_string();
  EXPECT_EQ(by_name->space.space_id, space_id);
  // The colon before the action name is escaped on the wire. In the query the space becomes "+",
  // and the pairs keep the order in which they were built.
  EXPECT_EQ(service.requests().back().raw_path, "/v1/spaces%3AgetByName");
  EXPECT_EQ(service.requests().back().query, "spaceName=caf%C3%A9+space&instanceId=" + instance_id);

  EXPECT_EQ(list_spaces(drive, ListSpacesInput{"inst-1", std::nullopt, std::nullopt})->spaces.size(), 2u);
  // Without marker and limit the query is empty; the group listing below shows that a limit alone
  // is sent alone.
  EXPECT_EQ(service.requests().back().query, "");
  EXPECT_EQ(list_my_spaces(drive, ListSpacesInput{"inst-1", std::nullopt, std::nullopt})->spaces.size(), 1u);
  auto group = list_my_group_spaces(drive, ListSpacesInput{"inst-1", std::nullopt, 5});
  ASSERT_EQ(group->spaces.size(), 1u);
  EXPECT_EQ(group->spaces[0].owner_id, "g-1");
  EXPECT_EQ(service.requests().back().query, "limit=5");

  EXPECT_TRUE(delete_space(drive, DeleteSpaceInput{instance_id, space_id})->deleted);
  EXPECT_FALSE(service.model().has_space(instance_id, space_id));
  EXPECT_TRUE(delete_instance(drive, instance_id)->deleted);
  auto gone = get_instance(drive, instance_id);
  ASSERT_FALSE(gone.has_value());
  EXPECT_EQ(gone.error().fep_error()->code, "InstanceNotFound");
  // Placed last so that it covers every request the test made, refused ones included.
  expect_all_signed();
}

TEST_F(DriveOperations, LookupsRefuseMissingNamesBeforeSending) {
  KelmorClient drive = client();
  // Compared again below: an unchanged count proves that each refusal happened before anything was
  // sent.
  const std::size_t before = service.requests().size();
  EXPECT_EQ(get_instance_by_name(drive, "").error().to_string(), "client error: Name is required");
  EXPECT_EQ(get_space_by_name(drive, "inst-1", "").error().to_string(), "client error: SpaceName is required");
  EXPECT_EQ(get_space_by_name(drive, "", "docs").error().to_string(),
            "client error: exactly one of InstanceID or InstanceName is required");
  // A line feed cannot be part of a header value, so the condition is refused before the delete is
  // sent.
  DeleteFileInput bad_condition{"inst-1", "sp-1", "a.txt", std::string("e1\nx")};
  EXPECT_EQ(delete_file(drive, bad_condition).error().to_string(),
            "client error: invalid if-match header: failed to parse header value");
  CreateSpaceInput owned;
  owned.instance_id = "inst-1";
  owned.space_name = "mine";
  // An access-key client has no signed-in user who could become the owner, so the call stops here.
  EXPECT_EQ(create_space_with_oauth_owner(drive, owned).error().to_string(),
            "client error: OAuth Space owner defaults require OAuth authentication");
  EXPECT_EQ(service.requests().size(), before);
  // When both an instance id and an instance name are given, the id is used. With neither, the
  // builder simply leaves them out: the "exactly one" rule is enforced by get_space_by_name, not
  // by the query builder.
  EXPECT_EQ(get_space_by_name_query(GetSpaceByNameInput{"i", "n", "s"}),
            (QueryPairs{{"spaceName", "s"}, {"instanceId", "i"}}));
  EXPECT_EQ(get_space_by_name_query(GetSpaceByNameInput{"", "", "s"}), (QueryPairs{{"spaceName", "s"}}));
}

TEST_F(DriveOperations, FilesWithAwkwardNamesTravelEncoded) {
  KelmorClient drive = client();
  PutFileInput put;
  put.instance_id = "inst-1";
  put.space_id = "sp-1";
  put.file_path = kAwkwardPath;
  put.body.content = std::string("hello world");
  put.content_type = "text/plain";
  put.meta = std::map<std::string, std::string>{{"Color", "red"}};
  put.auto_index = false;
  auto stored = put_file(drive, put);
  ASSERT_TRUE(stored.has_value()) << stored.error().to_string();
  const testkit::RecordedRequest sent = service.requests().back();
  EXPECT_EQ(sent.method, "POST");
  // Slashes stay as separators, while the space, "%", "+", ":" and the UTF-8 bytes are escaped.
  // Leaving "%" alone would make the service decode the name into something else.
  EXPECT_EQ(sent.raw_path, "/v1/instances/inst-1/spaces/sp-1/files/dir%20one/50%25%20off%2Bmore%3Av2%20%E6%96%87%E4%BB%B6.txt");
  EXPECT_EQ(sent.query, "autoIndex=false");
  // The key was given as "Color" but travels, and comes back from the head call, in lower case.
  EXPECT_EQ(sent.headers.get("x-fep-meta-color"), "red");
  EXPECT_EQ(stored->file_path, kAwkwardPath);
  EXPECT_EQ(stored->hash_crc64_ecma, platform::crc64("hello world"));
  EXPECT_EQ(stored->version_id, service.model().file("inst-1", "sp-1", kAwkwardPath)->version_id);

  auto head = head_file(drive, HeadFileInput{"inst-1", "sp-1", kAwkwardPath});
  ASSERT_TRUE(head.has_value()) << head.error().to_string();
  EXPECT_EQ(head->size, 11);
  EXPECT_EQ(head->content_type, "text/plain");
  EXPECT_EQ(head->meta.at("color"), "red");
  EXPECT_EQ(head->hash_crc64_ecma, platform::crc64("hello world"));
  EXPECT_FALSE(head->is_folder);
  EXPECT_FALSE(head->response.request_id.empty());

  // An answer to HEAD has no body, so there is no service code to read: the status serves as the
  // code, and the message gains the address of the file so the user can tell which one is absent.
  auto missing = head_file(drive, HeadFileInput{"inst-1", "sp-1", "nope.txt"});
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().fep_error()->code, "404");
  EXPECT_EQ(missing.error().fep_error()->message,
            "unrecognized Kelmor error response; kelmor://inst-1/sp-1/nope.txt not found");

  // With "/" as delimiter only entries directly below the prefix count as files. The stored file
  // lies directly under "dir one/", so it is listed itself and not folded into a folder.
  auto listed = list_files(drive, ListFilesInput{"inst-1", "sp-1", std::string("dir one/"), std::string("/"),
                                                 std::nullopt, 100});
  ASSERT_TRUE(listed.has_value()) << listed.error().to_string();
  ASSERT_EQ(listed->files.size(), 1u);
  EXPECT_EQ(listed->files[0].file_path, kAwkwardPath);
  EXPECT_EQ(service.requests().back().query, "limit=100&prefix=dir+one%2F&delimiter=%2F");

  // The source's current etag is sent as a condition, so the copy goes through; the next copy
  // sends "old" and gets 412.
  auto copied = copy_file(drive, CopyFileRequest{"inst-1", "sp-1", kAwkwardPath, "sp-2", "copy: 1.txt", false,
                                                 service.model().file("inst-1", "sp-1", kAwkwardPath)->etag});
  ASSERT_TRUE(copied.has_value()) << copied.error().to_string();
  EXPECT_EQ(copied->copy_to_file_path, "copy: 1.txt");
  EXPECT_EQ(service.requests().back().body, R"({"CopyToSpaceId":"sp-2","CopyToPath":"copy: 1.txt","AutoRename":false})");
  EXPECT_EQ(service.model().file("inst-1", "sp-2", "copy: 1.txt")->content, "hello world");
  auto stale = copy_file(drive, CopyFileRequest{"inst-1", "sp-1", kAwkwardPath, "sp-2", "x", false, std::string("old")});
  ASSERT_FALSE(stale.has_value());
  EXPECT_EQ(stale.error().fep_error()->status_code, 412);

  auto renamed = rename_file(drive, RenameFileRequest{"inst-1", "sp-2", "copy: 1.txt", "renamed.txt", true});
  ASSERT_TRUE(renamed.has_value()) << renamed.error().to_string();
  EXPECT_TRUE(service.model().file("inst-1", "sp-2", "renamed.txt").has_value());

  const std::string etag = service.model().file("inst-1", "sp-2", "renamed.txt")->etag;
  // The refused delete has to come before the successful one, because the file must still exist
  // for the condition to be judged.
  auto refused = delete_file(drive, DeleteFileInput{"inst-1", "sp-2", "renamed.txt", std::string("other")});
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().fep_error()->code, "PreconditionFailed");
  auto deleted = delete_file(drive, DeleteFileInput{"inst-1", "sp-2", "renamed.txt", etag});
  ASSERT_TRUE(deleted.has_value()) << deleted.error().to_string();
  EXPECT_FALSE(deleted->version_id.empty());
  EXPECT_FALSE(deleted->delete_marker);
  EXPECT_FALSE(service.model().file("inst-1", "sp-2", "renamed.txt").has_value());
  expect_all_signed();
}

TEST_F(DriveOperations, FoldersAreCreatedRenamedAndDeleted) {
  KelmorClient drive = client();
  // Only a file is stored; "old dir" exists because of the file below it. That is why the listing
  // further down finds two folders.
  service.model().put_file("inst-1", "sp-1", "old dir/a.txt", "a");
  auto made = create_folder(drive, CreateFolderRequest{"inst-1", "sp-1", "new: dir"});
  ASSERT_TRUE(made.has_value()) << made.error().to_string();
  EXPECT_EQ(made->instance_id, "inst-1");
  EXPECT_EQ(service.requests().back().body, R"({"FolderPath":"new: dir"})");
  EXPECT_TRUE(service.model().has_folder("inst-1", "sp-1", "new: dir"));
  auto level = list_files(drive, ListFilesInput{"inst-1", "sp-1", std::nullopt, std::string("/"), std::nullopt, std::nullopt});
  ASSERT_TRUE(level.has_value());
  ASSERT_EQ(level->folders.size(), 2u);
  // Folder names come back with a trailing slash, although "new: dir" was created without one.
  EXPECT_EQ(level->folders[0].folder, "new: dir/");

  auto moved = rename_folder(drive, RenameFolderRequest{"inst-1", "sp-1", "old dir", "moved", false});
  ASSERT_TRUE(moved.has_value()) << moved.error().to_string();
  // Renaming a folder carries its files along: old dir/a.txt is now moved/a.txt.
  EXPECT_EQ(service.model().file("inst-1", "sp-1", "moved/a.txt")->content, "a");
  auto removed = delete_folder(drive, DeleteFolderInput{"inst-1", "sp-1", "moved"});
  ASSERT_TRUE(removed.has_value()) << removed.error().to_string();
  EXPECT_FALSE(service.model().file("inst-1", "sp-1", "moved/a.txt").has_value());
  // Deleting the folder a second time is an error, so a caller that wants repeatable deletes must
  // accept FolderNotFound.
  auto again = delete_folder(drive, DeleteFolderInput{"inst-1", "sp-1", "moved"});
  ASSERT_FALSE(again.has_value());
  EXPECT_EQ(again.error().fep_error()->code, "FolderNotFound");
}

TEST_F(DriveOperations, FileBodiesAreStreamedAndLengthChecked) {
  KelmorClient drive = client();
  const auto local = dir / "big.bin";
  // 3 MiB plus 17 bytes makes 3145745, so the last piece read is a short one for any buffer whose
  // size is a power of two above one byte.
  const std::string content = pattern(3 * 1024 * 1024 + 17);
  write_file(local, content);
  PutFileInput put{"inst-1", "sp-1", "big.bin", KelmorRequestBody{local}, std::nullopt, std::nullopt,
                   std::nullopt, std::nullopt, nullptr};
  auto stored = put_file(drive, put);
  ASSERT_TRUE(stored.has_value()) << stored.error().to_string();
  // Compared inside EXPECT_TRUE, because EXPECT_EQ would print megabytes of content on a mismatch.
  EXPECT_TRUE(service.model().file("inst-1", "sp-1", "big.bin")->content == content);
  // No content type was given, so the generic one is sent.
  EXPECT_EQ(service.requests().back().headers.get("content-type"), "application/octet-stream");

  const std::size_t before = service.requests().size();
  // Claims one byte more than the file holds; the case after it claims one byte fewer than the
  // text holds. Both must fail, since a wrong length would leave the service waiting or cut the
  // body.
  put.content_length = content.size() + 1;
  EXPECT_EQ(put_file(drive, put).error().to_string(),
            "client error: body length mismatch: expected " + std::to_string(content.size() + 1) + " bytes, got " +
                std::to_string(content.size()) + " bytes");
  put.body.content = std::string("abc");
  put.content_length = 2;
  EXPECT_EQ(put_file(drive, put).error().to_string(),
            "client error: body length mismatch: expected 2 bytes, got 3 bytes");
  put.body.content = dir / "missing.bin";
  // The claimed length is removed so that the error can only come from the absent file.
  put.content_length.reset();
  EXPECT_EQ(put_file(drive, put).error().kind(), KelmorClientError::Kind::BodyIo);
  // None of the three refused bodies led to a request.
  EXPECT_EQ(service.requests().size(), before);
}

TEST_F(DriveOperations, MultipartUploadFromMemoryAndFileRanges) {
  KelmorClient drive = client();
  const auto local = dir / "parts.bin";
  const std::string content = pattern(2 * 1024 * 1024 + 5);
  write_file(local, content);
  InitiateMultipartUploadInput start{"inst-1", "sp-1", "folder/big file.bin", std::nullopt, std::nullopt};
  auto upload = initiate_multipart_upload(drive, start);
  ASSERT_TRUE(upload.has_value()) << upload.error().to_string();
  // The action is appended to the file's own path, and its colon is escaped like one inside a
  // name.
  EXPECT_EQ(service.requests().back().raw_path,
            "/v1/instances/inst-1/spaces/sp-1/files/folder/big%20file.bin%3AinitiateMultipart");
  EXPECT_EQ(service.requests().back().body, "{}");
  EXPECT_EQ(upload->file_path, "folder/big file.bin");
  EXPECT_EQ(upload->instance_id, "inst-1");

  // The content is 2 MiB plus 5 bytes, so part 1 is 1048576 bytes read from the file and part 2
  // the remaining 1048581 bytes from memory.
  const std::size_t half = 1024 * 1024;
  UploadPartInput first{"inst-1", "sp-1", "folder/big file.bin", upload->upload_id, 1,
                        FileBodySource{local, 0, half, true}, nullptr};
  UploadPartInput second{"inst-1", "sp-1", "folder/big file.bin", upload->upload_id, 2,
                         content.substr(half), nullptr};
  // The first answer is 503: the part is read from the file again and resent.
  service.inject_unavailable(0);
  auto part1 = upload_part(drive, first);
  ASSERT_TRUE(part1.has_value()) << part1.error().to_string();
  EXPECT_EQ(part1->hash_crc64_ecma, platform::crc64(content.substr(0, half)));
  EXPECT_EQ(service.requests().back().query, "uploadId=" + upload->upload_id + "&partNumber=1");
  // Two PUT requests for one part: the one answered with 503 and its repeat.
  EXPECT_EQ(count("PUT"), 2u);
  // The repeat must carry the whole range again; a reader left at its end after the first attempt
  // would send nothing.
  EXPECT_TRUE(service.requests().back().body == content.substr(0, half));
  auto part2 = upload_part(drive, second);
  ASSERT_TRUE(part2.has_value()) << part2.error().to_string();
  // Part numbers start at 1, and here it is the service that refuses 0, so the error is a service
  // error.
  second.part_number = 0;
  EXPECT_EQ(upload_part(drive, second).error().fep_error()->code, "InvalidPartNumber");

  CompleteMultipartUploadInput wrong{"inst-1", "sp-1", "folder/big file.bin", upload->upload_id,
                                     {{1, part1->etag}, {2, "bogus"}}};
  // The refused completion must leave the upload open, because the correct one below uses the same
  // upload id.
  EXPECT_EQ(complete_multipart_upload(drive, wrong).error().fep_error()->code, "InvalidPart");
  CompleteMultipartUploadInput done{"inst-1", "sp-1", "folder/big file.bin", upload->upload_id,
                                    {{1, part1->etag}, {2, part2->etag}}};
  auto completed = complete_multipart_upload(drive, done);
  ASSERT_TRUE(completed.has_value()) << completed.error().to_string();
  // The checksum covers the joined file, so it also proves that the parts were put together in the
  // right order.
  EXPECT_EQ(completed->hash_crc64_ecma, platform::crc64(content));
  EXPECT_TRUE(service.model().file("inst-1", "sp-1", "folder/big file.bin")->content == content);

  auto other = initiate_multipart_upload(drive, start);
  ASSERT_TRUE(other.has_value());
  // One open upload, not two: completing the first one closed it.
  EXPECT_EQ(service.model().open_upload_count(), 1u);
  auto aborted = abort_multipart_upload(drive, AbortMultipartUploadInput{"inst-1", "sp-1", "folder/big file.bin",
                                                                         other->upload_id});
  ASSERT_TRUE(aborted.has_value()) << aborted.error().to_string();
  EXPECT_EQ(service.requests().back().raw_path,
            "/v1/instances/inst-1/spaces/sp-1/files/folder/big%20file.bin%3AabortMultipart");
  EXPECT_EQ(service.model().open_upload_count(), 0u);
  // The id is unknown once aborted, so a second abort reports NoSuchUpload.
  EXPECT_EQ(abort_multipart_upload(drive, AbortMultipartUploadInput{"inst-1", "sp-1", "folder/big file.bin",
                                                                    other->upload_id})
                .error()
                .fep_error()
                ->code,
            "NoSuchUpload");
  expect_all_signed();
}

TEST_F(DriveOperations, ThrottledAndUnavailableAnswersAreRetried) {
  KelmorClient drive = client(3);
  // A POST is repeated on 429 and 503 whatever its method.
  service.inject_throttle(0);
  service.inject_unavailable(0);
  CompleteMultipartUploadInput none{"inst-1", "sp-1", "x", "no-such-upload", {{1, "e"}}};
  auto answer = complete_multipart_upload(drive, none);
  ASSERT_FALSE(answer.has_value());
  EXPECT_EQ(answer.error().fep_error()->code, "NoSuchUpload");
  // The 429, the 503, and then the real answer for an upload that does not exist, which is not
  // repeated.
  EXPECT_EQ(count("POST"), 3u);

  // Out of attempts: the service error of the last answer, after the backoff.
  for (int i = 0; i < 4; ++i) service.inject_error(503, "ServiceUnavailable", "busy");
  const auto started = std::chrono::steady_clock::now();
  auto exhausted = get_instance(drive, "inst-1");
  ASSERT_FALSE(exhausted.has_value());
  // Three waits lie between four attempts: 200, 400 and 800 ms make 1400. The check is a lower
  // bound only, so a slow machine does not fail it.
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1400));
  EXPECT_EQ(exhausted.error().fep_error()->code, "ServiceUnavailable");
  EXPECT_EQ(exhausted.error().fep_error()->status_code, 503);
  // One first attempt plus the three repeats the client was built with.
  EXPECT_EQ(count("GET"), 4u);

  // 408 repeats a GET, never a POST.
  service.inject_error(408, "RequestTimeout", "slow");
  EXPECT_TRUE(get_instance(drive, "inst-1").has_value());
  service.inject_error(408, "RequestTimeout", "slow");
  CreateFolderRequest folder{"inst-1", "sp-1", "f"};
  auto timed_out = create_folder(drive, folder);
  ASSERT_FALSE(timed_out.has_value());
  EXPECT_EQ(timed_out.error().fep_error()->status_code, 408);
  // The injected 408 took the place of the real answer, so a folder here would mean the POST had
  // been sent again.
  EXPECT_FALSE(service.model().has_folder("inst-1", "sp-1", "f"));
}

TEST_F(DriveOperations, BrokenJsonAnswersAreRetriedOnlyWhenRepeatable) {
  KelmorClient drive = client(2);
  // The answer breaks off inside the JSON. The read is a GET, so it is sent again and the second
  // answer is complete.
  service.inject_cut_body("{\"Instance\":{");
  auto read = get_instance(drive, "inst-1");
  ASSERT_TRUE(read.has_value()) << read.error().to_string();
  EXPECT_EQ(read->instance.name, "main instance");

  service.inject_cut_body("{\"Space\":");
  CreateSpaceInput body;
  body.instance_id = "inst-1";
  body.space_name = "x";
  // The service may have created the space before its answer broke off, so the POST is not
  // repeated and the failed transfer is returned, as an Http error.
  auto created = create_space(drive, body);
  ASSERT_FALSE(created.has_value());
  EXPECT_EQ(created.error().kind(), KelmorClientError::Kind::Http);

  // This answer is complete but empty, unlike the cut ones above. It is reported as an invalid
  // response and not taken for an empty list.
  service.on("GET", "/v1/instances/inst-1/myspaces", [](const testkit::RecordedRequest&) {
    return testkit::FakeResponse{200, {}, ""};
  });
  EXPECT_EQ(list_my_spaces(drive, ListSpacesInput{"inst-1", std::nullopt, std::nullopt}).error().to_string(),
            "invalid response: empty response body");
}

// Collects the body of an attempt; every attempt gets a fresh one that
// starts from empty, as the commands' consumers do.
class CollectingConsumer final : public DownloadConsumer {
 public:
  explicit CollectingConsumer(std::string& out) : out_(out) { out_.clear(); }
  platform::Expected<void, KelmorClientError> write(std::string_view chunk) override {
    out_.append(chunk);
    return {};
  }
  platform::Expected<void, KelmorClientError> finish() override { return {}; }

 private:
  // Refers to the caller's string, which therefore has to outlive every consumer made during the
  // download.
  std::string& out_;
};

struct FetchedFile {
  FileMeta meta;
  std::string bytes;
};

// Gathers a whole download into one string. get_file asks the callback for a new consumer at each
// attempt, and each clears the shared string, so the bytes left at the end are those of the last
// attempt alone.
OperationResult<FetchedFile> fetch_file(const KelmorClient& client, const GetFileInput& input) {
  FetchedFile fetched;
  auto meta = get_file(client, input,
                       [&fetched](const FileMeta&)
                           -> platform::Expected<std::unique_ptr<DownloadConsumer>, KelmorClientError> {
                         return std::make_unique<CollectingConsumer>(fetched.bytes);
                       });
  // Bytes already collected are dropped on failure; the caller gets only the error.
  if (!meta) return platform::Unexpected(meta.error());
  fetched.meta = std::move(*meta);
  return fetched;
}

TEST_F(DriveOperations, DownloadsStreamAndRestartCleanlyWhenCut) {
  KelmorClient drive = client(3);
  const std::string content = pattern(1024 * 1024 + 3);
  service.model().put_file("inst-1", "sp-1", kAwkwardPath, content);
  const GetFileInput whole{"inst-1", "sp-1", kAwkwardPath, std::nullopt, std::nullopt};

  // The first two answers stop after 300 KiB and the third is whole, which gives the three GET
  // requests counted below.
  service.model().cut_next_downloads(2, 300 * 1024);
  auto fetched = fetch_file(drive, whole);
  ASSERT_TRUE(fetched.has_value()) << fetched.error().to_string();
  // If bytes of a broken attempt were kept, the result would be up to 600 KiB too long.
  EXPECT_TRUE(fetched->bytes == content);
  EXPECT_EQ(fetched->meta.hash_crc64_ecma, platform::crc64(content));
  EXPECT_EQ(count("GET"), 3u);
  EXPECT_FALSE(fetched->meta.response.request_id.empty());

  // A body whose CRC-64 does not match is fetched again.
  service.model().corrupt_next_downloads(1);
  auto memory = fetch_file(drive, whole);
  ASSERT_TRUE(memory.has_value()) << memory.error().to_string();
  EXPECT_TRUE(memory->bytes == content);

  // A ranged read is never checked and starts at its first byte.
  GetFileInput ranged = whole;
  ranged.range = "bytes=1000-";
  auto tail = fetch_file(drive, ranged);
  ASSERT_TRUE(tail.has_value()) << tail.error().to_string();
  EXPECT_TRUE(tail->bytes == content.substr(1000)) << tail->bytes.size();
  // A content range shows that the service answered with a part of the file and not the whole.
  EXPECT_TRUE(tail->meta.content_range.has_value());

  // Out of attempts: the last break as a body I/O error; the 404 of a
  // missing file is not repeated, and its error body gives the service's
  // code, the message naming the file.
  KelmorClient once = client(0);
  // With no repeats allowed, a single cut after 10 bytes is enough to reach the caller.
  service.model().cut_next_downloads(1, 10);
  auto cut = fetch_file(once, whole);
  ASSERT_FALSE(cut.has_value());
  EXPECT_EQ(cut.error().kind(), KelmorClientError::Kind::BodyIo);
  EXPECT_EQ(cut.error().io_error()->kind, platform::IoErrorKind::UnexpectedEof);
  // Earlier downloads already raised the count, so only the difference is checked: one more
  // request, hence no repeat.
  const std::size_t gets = count("GET");
  auto missing = fetch_file(drive, GetFileInput{"inst-1", "sp-1", "none", std::nullopt, std::nullopt});
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().fep_error()->code, "FileNotFound");
  // Unlike the answer to HEAD, this one has a body, so the service's own code and text are kept
  // and the file's address is added in brackets.
  EXPECT_EQ(missing.error().fep_error()->message, "no such file (kelmor://inst-1/sp-1/none)");
  EXPECT_EQ(count("GET"), gets + 1);
  GetFileInput conditional = whole;
  conditional.if_match = "stale";
  EXPECT_EQ(fetch_file(drive, conditional).error().fep_error()->status_code, 412);
}

TEST_F(DriveOperations, EveryAnswerRecordsItsRequestId) {
  KelmorClient drive = client();
  auto tracker = agent::new_request_tracker();
  // The returned client reports to the given tracker; the three calls below go through it.
  KelmorClient tracked = with_request_tracker(drive, tracker);
  ASSERT_TRUE(get_instance(tracked, "inst-1").has_value());
  ASSERT_TRUE(list_files(tracked, ListFilesInput{"inst-1", "sp-1", {}, {}, {}, {}}).has_value());
  // Has to fail, and its id is still recorded, which is when a user needs one most. That makes
  // three ids for three calls.
  ASSERT_FALSE(get_space(tracked, GetSpaceInput{"inst-1", "nope"}).has_value());
  auto snapshot = tracker->snapshot();
  EXPECT_EQ(snapshot.ids.size(), 3u);
  // rfind with position 0 tests the start of the text only, because the number after the prefix
  // depends on earlier requests.
  EXPECT_EQ(snapshot.ids[0].rfind("fake-req-", 0), 0u);
}

TEST_F(DriveOperations, AccessKeyClientsTreat401AsAServiceError) {
  KelmorClient drive = client();
  service.on("GET", "/v1/instances/inst-1", [](const testkit::RecordedRequest&) {
    return testkit::FakeResponse{401, {}, testkit::drive_error_body("Unauthorized", "who are you", "r")};
  });
  auto refused = get_instance(drive, "inst-1");
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().fep_error()->code, "Unauthorized");
  // One request only: an access-key client has no token to renew, so it neither refreshes nor
  // sends again.
  EXPECT_EQ(count("GET"), 1u);
}

TEST(DriveOperationsOAuth, A401RefreshesOnceAndResends) {
  testkit::TempDir dir;
  testkit::FakeOAuthServer oauth;
  // Matches the refresh token in the record below; with any other the refresh would be refused.
  oauth.set_valid_refresh_token("r-0");
  testkit::FakeDriveService drive;
  drive.model().add_instance("i-1", "main");
  drive.model().add_space("i-1", "s-1", "docs");
  const auto path = dir / "credentials.toml";
  infra::StoredOAuthCredentials record;
  record.access_token = "a-0";
  record.refresh_token = "r-0";
  // Still valid for an hour, so the client has no reason to renew the token beforehand and it is
  // the 401 that sets off the refresh.
  record.expires_at = platform::format_rfc3339(std::chrono::system_clock::now() + std::chrono::hours(1));
  record.token_type = "Bearer";
  record.instance_id = "i-1";
  record.user_id = "u-7";
  // Sends the refresh to the test's own OAuth server.
  record.auth_endpoint = oauth.base_url();
  auto file = infra::read_credentials_file(path);
  ASSERT_TRUE(file.has_value());
  ASSERT_TRUE(infra::store_kelmor_credentials(*file, "default", record));
  // The record must be on disk before the credential source is resolved, since that works from the
  // path and not from this object.
  ASSERT_TRUE(infra::save_credentials_file(*file, path));
  auto manager = resolve_oauth_credential_source(path, "default", {});
  ASSERT_TRUE(manager.has_value());
  auto client = new_kelmor_client(*manager, drive.base_url(), std::string("r"), {});
  ASSERT_TRUE(client.has_value()) << client.error().to_string();

  // a-0 is refused; the refresh brings a token the service accepts.
  drive.accept_bearer_token("access-1");
  auto listed = list_files(*client, ListFilesInput{"i-1", "s-1", {}, {}, {}, {}});
  ASSERT_TRUE(listed.has_value()) << listed.error().to_string();
  // The listing refused with a-0 and the same listing repeated with access-1.
  EXPECT_EQ(drive.requests().size(), 2u);

  // A space of the signed-in user, whatever owner the input named.
  CreateSpaceInput owned;
  owned.instance_id = "i-1";
  owned.space_name = "mine";
  owned.owner_type = "group";
  owned.owner_id = "g-9";
  auto space = create_space_with_oauth_owner(*client, owned);
  ASSERT_TRUE(space.has_value()) << space.error().to_string();
  EXPECT_EQ(space->space.owner_type, "user");
  // The expected owner is read from the stored record. The "?" makes the check fail if that record
  // has no user id.
  EXPECT_EQ(space->space.owner_id, load_stored_oauth_credentials(path, "default")->user_id.value_or("?"));

  // Refused again after the refresh: the login-required failure.
  drive.revoke_bearer_token("access-1");
  // With the new token revoked as well, one refresh and one repeat are all that is tried. The
  // result is an Auth error asking for a new login, not the plain service error an access-key
  // client gets for a 401.
  auto refused = delete_file(*client, DeleteFileInput{"i-1", "s-1", "x", std::nullopt});
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().kind(), KelmorClientError::Kind::Auth);
  // Only the start is compared, because the message ends with a request id whose number depends on
  // the calls before it.
  EXPECT_EQ(refused.error().to_string().rfind("Authentication failed: HTTP 401 [login_required] Access Token remained "
                                              "unauthorized after one refresh (RequestId: fake-req-",
                                              0),
            0u)
      << refused.error().to_string();
}

}  // namespace
}  // namespace zib::kelmor::domain
