#pragma once

// The state behind the fake drive service's /v1/instances routes: instances,
// spaces, folders, files with their CRC-64, entity tags and versions, and
// open multipart uploads. Handlers answer as the drive service does,
// including its error bodies, and check conditions (If-Match, the copy
// source condition, part numbers and part entity tags).

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "testkit/fake_service/fake_http_service.hpp"

namespace zib::testkit {

struct FakeDriveFile {
  std::string content;
  std::string content_type = "application/octet-stream";
  std::map<std::string, std::string> meta;
  std::string etag;
  std::uint64_t crc64 = 0;
  std::string version_id;
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;
};

struct FakeDriveSpace {
  std::string space_id;
  std::string name;
  std::string display_name;
  std::string description;
  std::string owner_type;
  std::string owner_id;
  bool index_enabled = false;
  std::map<std::string, FakeDriveFile> files;  // by path
  std::set<std::string> folders;                // paths without a trailing "/"
};

struct FakeDriveInstance {
  std::string instance_id;
  std::string name;
  std::string display_name;
  std::string description;
  std::string service_type;
  std::map<std::string, FakeDriveSpace> spaces;  // by id
};

struct FakeMultipartUpload {
  std::string instance_id;
  std::string space_id;
  std::string file_path;
  std::string content_type;
  std::map<std::string, std::string> meta;
  std::map<std::int32_t, FakeDriveFile> parts;
};

class FakeDriveModel {
 public:
  // Seeding and inspection for tests.
  void add_instance(const std::string& instance_id, const std::string& name);
  void add_space(const std::string& instance_id, const std::string& space_id, const std::string& name,
                 const std::string& owner_type = "user", const std::string& owner_id = "");
  void put_file(const std::string& instance_id, const std::string& space_id, const std::string& path,
                const std::string& content);
  // A folder of its own (as made by the folder route), without files.
  void add_folder(const std::string& instance_id, const std::string& space_id, const std::string& path);
  std::optional<FakeDriveFile> file(const std::string& instance_id, const std::string& space_id,
                                    const std::string& path) const;
  bool has_folder(const std::string& instance_id, const std::string& space_id, const std::string& path) const;
  bool has_instance(const std::string& instance_id) const;
  bool has_space(const std::string& instance_id, const std::string& space_id) const;
  std::size_t open_upload_count() const;
  // The ids of the open multipart uploads.
  std::vector<std::string> open_uploads() const;
  // Ends the upload as an abort does (its parts go); false when it was not
  // open. Later requests naming it answer 404 NoSuchUpload.
  bool abort_upload(const std::string& upload_id);

  // Sets a seeded file's update time (milliseconds since the epoch), for
  // the overwrite checks that compare times.
  void set_updated_at(const std::string& instance_id, const std::string& space_id, const std::string& path,
                      std::int64_t updated_at_ms);

  // The next `count` file downloads break off after `at_byte` bytes of their
  // body (the connection closes with the answer incomplete).
  void cut_next_downloads(std::size_t count, std::size_t at_byte);
  // The next `count` file downloads send one byte altered, CRC header intact.
  void corrupt_next_downloads(std::size_t count);

  // Listings (instances, spaces, files) answer pages of `entries` entries
  // whatever limit is asked, as a service with a fixed page size does; 0
  // goes back to honouring the limit.
  void use_fixed_page_size(std::int32_t entries);

  // A service that answers outside the prefix it was asked for: the file
  // listings of the space asked for exactly `prefix` ("" when no prefix is
  // asked) carry, on their last page, these entries as well. An entry
  // ending with "/" is listed among the folders; any other as the stored
  // file of that path (its true entity tag, size and CRC-64), and left out
  // when there is none. Calls add to the entries of their prefix.
  void add_listing_strays(const std::string& instance_id, const std::string& space_id, const std::string& prefix,
                          std::vector<std::string> entries);

  // The route handlers, for requests that passed authentication.
  FakeResponse handle(const RecordedRequest& request);

 private:
  FakeResponse route(const RecordedRequest& request);
  FakeResponse instances_route(const RecordedRequest& request, const std::vector<std::string>& segments);
  FakeResponse spaces_route(const RecordedRequest& request, FakeDriveInstance& instance,
                            const std::vector<std::string>& segments);
  FakeResponse files_route(const RecordedRequest& request, FakeDriveInstance& instance, FakeDriveSpace& space,
                           const std::string& rest);
  FakeResponse folders_route(const RecordedRequest& request, FakeDriveInstance& instance, FakeDriveSpace& space,
                             const std::string& rest);
  FakeResponse file_verb(const RecordedRequest& request, FakeDriveInstance& instance, FakeDriveSpace& space,
                         const std::string& path, const std::string& verb);
  FakeResponse download(const RecordedRequest& request, const FakeDriveFile& file, bool head);
  FakeDriveFile make_file(std::string content);

  mutable std::mutex mutex_;
  std::map<std::string, FakeDriveInstance> instances_;
  std::map<std::string, FakeMultipartUpload> uploads_;
  std::uint64_t next_id_ = 1;
  std::size_t cuts_left_ = 0;
  std::size_t cut_at_ = 0;
  std::size_t corruptions_left_ = 0;
  std::int32_t fixed_page_size_ = 0;
  // By instance, space and listed prefix.
  std::map<std::tuple<std::string, std::string, std::string>, std::vector<std::string>> listing_strays_;
};

// Whether the request line carries the path and the query in the drive
// client's encoding: the path percent-encoded byte by byte keeping
// A-Z a-z 0-9 - . _ ~ /, each query name and value form-urlencoded.
std::optional<std::string> drive_encoding_problem(const RecordedRequest& request);

}  // namespace zib::testkit
