/*
 * Keeps instances, spaces, files, folders and open multipart uploads in memory and answers drive
 * requests from them. A request enters at handle, which checks its encoding, takes the mutex and
 * passes it to route; from there it goes down the path, instance first, then space, then file or
 * folder, to the method that reads or changes the maps. The methods a test calls directly take the
 * same mutex themselves, while the private ones rely on their caller holding it. One counter,
 * next_id_, supplies the numbers for generated IDs and file versions.
 */
#include "testkit/fake_drive_service/drive_model.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iterator>

#include <nlohmann/json.hpp>

#include "platform/checksum/crc64.hpp"
#include "testkit/fake_drive_service/fake_drive_service.hpp"

namespace zib::testkit {
namespace {

using nlohmann::json;

// Uploaded parts are numbered from 1 up to and including this value.
constexpr std::int32_t kMaxPartNumber = 10000;
constexpr std::int32_t kDefaultPageSize = 1000;

FakeResponse json_answer(int status, const json& body) {
  return FakeResponse{status, {{"Content-Type", "application/json"}}, body.dump(), {}, false};
}

FakeResponse error_answer(int status, const std::string& code, const std::string& message) {
  return FakeResponse{status, {{"Content-Type", "application/json"}}, drive_error_body(code, message, ""), {}, false};
}

std::int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool ends_with(const std::string& text, const std::string& suffix) {
  // The size test must come first, because the subtraction would wrap around for a text shorter
  // than the suffix.
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Folders are stored without a trailing slash, so paths are brought to that form before they are
// compared. "a/b//" becomes "a/b", and "/" becomes the empty string.
std::string strip_trailing_slash(std::string path) {
  while (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

std::optional<std::string> header(const RecordedRequest& request, const char* name) {
  return request.headers.get(name);
}

// The decoded query pairs in the order sent.
std::vector<std::pair<std::string, std::string>> query_pairs(const RecordedRequest& request) {
  std::vector<std::pair<std::string, std::string>> out;
  std::size_t start = 0;
  const std::string& query = request.query;
  // For "a=1&b" this yields ("a", "1") and ("b", ""). A final "&" leaves start at the end of the
  // query, so it adds no empty pair, whereas "&&" in the middle does.
  while (start < query.size()) {
    std::size_t amp = query.find('&', start);
    std::string piece = query.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
    std::size_t eq = piece.find('=');
    out.emplace_back(drive_query_decode(piece.substr(0, eq)),
                     eq == std::string::npos ? "" : drive_query_decode(piece.substr(eq + 1)));
    if (amp == std::string::npos) break;
    start = amp + 1;
  }
  return out;
}

// The first match wins. An absent parameter gives nullopt, while one sent without a value gives an
// empty string, though most callers treat the two alike.
std::optional<std::string> param(const RecordedRequest& request, const std::string& name) {
  for (const auto& [key, value] : query_pairs(request)) {
    if (key == name) return value;
  }
  return std::nullopt;
}

std::string hex_of(std::uint64_t value) {
  // Sixteen hex digits and the closing null. The format pads with zeros, so 255 becomes
  // "00000000000000ff" and the text has a constant length.
  char buffer[17];
  std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(value));
  return buffer;
}

json instance_json(const FakeDriveInstance& instance) {
  return json{{"InstanceID", instance.instance_id},
              {"Name", instance.name},
              {"DisplayName", instance.display_name},
              {"Description", instance.description},
              {"Status", "Running"},
              {"RunState", "running"},
              {"SpaceCount", static_cast<std::int64_t>(instance.spaces.size())},
              {"CreatedAt", 0},
              {"UpdatedAt", 0}};
}

json space_json(const std::string& instance_id, const FakeDriveSpace& space) {
  return json{{"InstanceID", instance_id},       {"SpaceID", space.space_id},
              {"Name", space.name},              {"DisplayName", space.display_name},
              {"Description", space.description}, {"OwnerType", space.owner_type},
              {"OwnerId", space.owner_id},        {"CreatedAt", 0},
              {"UpdatedAt", 0}};
}

json file_json(const std::string& instance_id, const std::string& space_id, const std::string& path,
               const FakeDriveFile& file) {
  return json{{"InstanceID", instance_id},
              {"SpaceID", space_id},
              {"FilePath", path},
              {"FileType", "file"},
              {"StorageClass", "STANDARD"},
              {"Meta", file.meta},
              {"HashCrc64Ecma", file.crc64},
              {"Size", static_cast<std::int64_t>(file.content.size())},
              {"Etag", file.etag},
              {"CreatedAt", file.created_at},
              {"UpdatedAt", file.updated_at}};
}

// The page size of a listing: the fixed one when set, else the request's
// limit (at least 1), else the default.
std::int32_t requested_page_size(const RecordedRequest& request, std::int32_t fixed_page_size) {
  // A fixed size of zero or less leaves the choice to the request.
  if (fixed_page_size > 0) return fixed_page_size;
  // Raising a limit of 0 to 1 matters for paging: a truncated page must hold at least one entry,
  // because its last key becomes the next marker.
  if (auto text = param(request, "limit")) return std::max(1, std::stoi(*text));
  return kDefaultPageSize;
}

// A page of entries after `marker`, at most `limit`.
template <typename Entry>
json page_of(const std::vector<std::pair<std::string, Entry>>& sorted, const RecordedRequest& request,
             const std::string& list_key, bool with_truncation,
             const std::function<json(const Entry&)>& to_json, std::int32_t fixed_page_size) {
  // The entries must arrive in ascending key order, since the marker is compared by key. With keys
  // a, b, c and a limit of 2, the first page holds a and b with NextMarker "b"; the request with
  // marker b skips those two and returns c with an empty NextMarker.
  std::int32_t limit = requested_page_size(request, fixed_page_size);
  const std::string marker = param(request, "marker").value_or("");
  json items = json::array();
  std::string last;
  bool truncated = false;
  for (const auto& [key, entry] : sorted) {
    if (!marker.empty() && key <= marker) continue;
    // The test runs before an entry is added, so truncated is set only when a further entry really
    // exists. A last page that is exactly full is not marked as truncated.
    if (static_cast<std::int32_t>(items.size()) == limit) {
      truncated = true;
      break;
    }
    items.push_back(to_json(entry));
    last = key;
  }
  json body{{list_key, items}, {"NextMarker", truncated ? last : ""}};
  // Listings without this field signal their end by the empty NextMarker alone.
  if (with_truncation) body["IsTruncated"] = truncated;
  return body;
}

std::map<std::string, std::string> meta_headers(const RecordedRequest& request) {
  std::map<std::string, std::string> meta;
  for (const auto& [name, value] : request.headers.entries()) {
    std::string lower = name;
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char may hold for bytes above 127.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // The prefix is 11 characters long, so "X-Fep-Meta-Color" is stored under "color". When two
    // headers differ only in case, the later one wins.
    if (lower.rfind("x-fep-meta-", 0) == 0) meta[lower.substr(11)] = value;
  }
  return meta;
}

bool is_form_byte(unsigned char c) {
  return std::isalnum(c) || c == '*' || c == '-' || c == '.' || c == '_';
}

// Writes a space as "+" and other reserved bytes as "%" with two upper-case hex digits, so "a b/~"
// becomes "a+b%2F%7E". Text outside ASCII is escaped byte by byte. drive_encoding_problem compares
// this output literally, so even the case of the digits counts.
std::string form_encode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (is_form_byte(c)) {
      out.push_back(static_cast<char>(c));
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace

// Finds a wrong encoding by decoding the request, encoding it again and comparing the result with
// what was sent. A different but equivalent spelling is therefore reported: a query of "flag"
// decodes to the pair ("flag", "") and comes back as "flag=". An empty query gives no pairs and
// passes.
std::optional<std::string> drive_encoding_problem(const RecordedRequest& request) {
  if (request.raw_path != drive_percent_encode(request.path, true)) {
    return "path not encoded as the drive client encodes it: " + request.raw_path;
  }
  std::string expected;
  for (const auto& [name, value] : query_pairs(request)) {
    if (!expected.empty()) expected += "&";
    expected += form_encode(name) + "=" + form_encode(value);
  }
  if (expected != request.query) return "query not form-urlencoded: " + request.query;
  return std::nullopt;
}

void FakeDriveModel::add_instance(const std::string& instance_id, const std::string& name) {
  std::lock_guard lock(mutex_);
  // Adding an ID that exists already changes its name and keeps its spaces.
  FakeDriveInstance& instance = instances_[instance_id];
  instance.instance_id = instance_id;
  instance.name = name;
}

void FakeDriveModel::add_space(const std::string& instance_id, const std::string& space_id, const std::string& name,
                               const std::string& owner_type, const std::string& owner_id) {
  std::lock_guard lock(mutex_);
  FakeDriveSpace& space = instances_[instance_id].spaces[space_id];
  // The lookup above may just have created the instance. Its ID has to be filled in because
  // answers read it from the record, not from the map key.
  instances_[instance_id].instance_id = instance_id;
  space.space_id = space_id;
  space.name = name;
  space.owner_type = owner_type;
  space.owner_id = owner_id;
}

// Gives the content a new version, entity tag and timestamps; the caller must hold the mutex
// because next_id_ advances. With next_id_ at 7 the version is "v7" and the tag ends in "-v7", so
// storing the same bytes twice still gives two different tags and an If-Match with the old one
// fails.
FakeDriveFile FakeDriveModel::make_file(std::string content) {
  FakeDriveFile file;
  // The checksum has to be taken before the content is moved away on the next line.
  file.crc64 = platform::crc64(content);
  file.content = std::move(content);
  file.version_id = "v" + std::to_string(next_id_++);
  file.etag = "e" + hex_of(file.crc64) + "-" + file.version_id;
  file.created_at = file.updated_at = now_ms();
  return file;
}

void FakeDriveModel::put_file(const std::string& instance_id, const std::string& space_id, const std::string& path,
                              const std::string& content) {
  std::lock_guard lock(mutex_);
  // A file already at this path is replaced as a whole, including its metadata and creation time.
  instances_[instance_id].spaces[space_id].files[path] = make_file(content);
}

void FakeDriveModel::add_folder(const std::string& instance_id, const std::string& space_id,
                                const std::string& path) {
  std::lock_guard lock(mutex_);
  std::string folder = path;
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  instances_[instance_id].spaces[space_id].folders.insert(folder);
}

// Hands out a copy, so the test can inspect it without the mutex and later requests do not alter
// it. The lookups use find because asking for something absent must not create it.
std::optional<FakeDriveFile> FakeDriveModel::file(const std::string& instance_id, const std::string& space_id,
                                                  const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto instance = instances_.find(instance_id);
  if (instance == instances_.end()) return std::nullopt;
  auto space = instance->second.spaces.find(space_id);
  if (space == instance->second.spaces.end()) return std::nullopt;
  auto found = space->second.files.find(path);
  if (found == space->second.files.end()) return std::nullopt;
  return found->second;
}

bool FakeDriveModel::has_folder(const std::string& instance_id, const std::string& space_id,
                                const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto instance = instances_.find(instance_id);
  if (instance == instances_.end()) return false;
  auto space = instance->second.spaces.find(space_id);
  // Only folders stored as such count; a folder that is merely implied by the path of a file gives
  // false.
  return space != instance->second.spaces.end() && space->second.folders.count(strip_trailing_slash(path)) > 0;
}

bool FakeDriveModel::has_instance(const std::string& instance_id) const {
  std::lock_guard lock(mutex_);
  return instances_.count(instance_id) > 0;
}

bool FakeDriveModel::has_space(const std::string& instance_id, const std::string& space_id) const {
  std::lock_guard lock(mutex_);
  auto instance = instances_.find(instance_id);
  return instance != instances_.end() && instance->second.spaces.count(space_id) > 0;
}

std::size_t FakeDriveModel::open_upload_count() const {
  std::lock_guard lock(mutex_);
  return uploads_.size();
}

std::vector<std::string> FakeDriveModel::open_uploads() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> ids;
  for (const auto& [id, upload] : uploads_) ids.push_back(id);
  return ids;
}

// Drops an upload from the test's side without a request. A later part or completion for this ID
// is then answered with NoSuchUpload.
bool FakeDriveModel::abort_upload(const std::string& upload_id) {
  std::lock_guard lock(mutex_);
  return uploads_.erase(upload_id) > 0;
}

// The count replaces what was left from an earlier call. download uses it up only on bodies longer
// than at_byte.
void FakeDriveModel::cut_next_downloads(std::size_t count, std::size_t at_byte) {
  std::lock_guard lock(mutex_);
  cuts_left_ = count;
  cut_at_ = at_byte;
}

// Zero hands the page size back to the request's limit.
void FakeDriveModel::use_fixed_page_size(std::int32_t entries) {
  std::lock_guard lock(mutex_);
  fixed_page_size_ = entries;
}

void FakeDriveModel::add_listing_strays(const std::string& instance_id, const std::string& space_id,
                                        const std::string& prefix, std::vector<std::string> entries) {
  std::lock_guard lock(mutex_);
  // Entries for the same instance, space and prefix add up over several calls. A listing finds
  // them only when its prefix is exactly this one.
  auto& strays = listing_strays_[{instance_id, space_id, prefix}];
  std::move(entries.begin(), entries.end(), std::back_inserter(strays));
}

void FakeDriveModel::set_updated_at(const std::string& instance_id, const std::string& space_id,
                                    const std::string& path, std::int64_t updated_at_ms) {
  std::lock_guard lock(mutex_);
  auto& files = instances_[instance_id].spaces[space_id].files;
  // A path without a file is left as it is; no empty file is created for it.
  if (auto found = files.find(path); found != files.end()) found->second.updated_at = updated_at_ms;
}

void FakeDriveModel::corrupt_next_downloads(std::size_t count) {
  std::lock_guard lock(mutex_);
  corruptions_left_ = count;
}

FakeResponse FakeDriveModel::handle(const RecordedRequest& request) {
  // This check reads nothing but the request, so it can run before the mutex is taken.
  if (auto problem = drive_encoding_problem(request)) return error_answer(400, "InvalidURI", *problem);
  // The mutex is held until the answer is complete, so each request sees and changes the model in
  // one step.
  std::lock_guard lock(mutex_);
  return route(request);
}

// Handles the instance collection and the two getByName paths, and resolves the instance for
// longer paths. A getByName path used with another method does not start with "/v1/instances/", so
// it ends as a 404 and not as a 405.
FakeResponse FakeDriveModel::route(const RecordedRequest& request) {
  const std::string& path = request.path;
  const std::string& method = request.method;
  if (path == "/v1/instances") {
    if (method == "GET") {
      std::vector<std::pair<std::string, FakeDriveInstance>> sorted(instances_.begin(), instances_.end());
      return json_answer(200, page_of<FakeDriveInstance>(sorted, request, "Instances", true, instance_json,
                                                         fixed_page_size_));
    }
    // With exceptions off, malformed JSON becomes a discarded value, which fails the object test
    // and is answered with 400.
    json body = json::parse(request.body, nullptr, false);
    if (!body.is_object() || !body.contains("Name") || !body["Name"].is_string() ||
        body["Name"].get<std::string>().empty()) {
      return error_answer(400, "InvalidParameter", "Name is required");
    }
    // Instances created by request must have distinct names, because getByName returns the first
    // match.
    for (const auto& [id, existing] : instances_) {
      if (existing.name == body["Name"].get<std::string>()) {
        return error_answer(409, "InstanceAlreadyExists", "an instance with this name exists");
      }
    }
    FakeDriveInstance instance;
    instance.instance_id = "inst-auto-" + std::to_string(next_id_++);
    instance.name = body["Name"];
    instance.display_name = body.value("DisplayName", "");
    instance.description = body.value("Description", "");
    instance.service_type = body.value("ServiceType", "");
    instances_[instance.instance_id] = instance;
    return json_answer(200, json{{"Instance", instance_json(instance)}});
  }
  if (path == "/v1/instances:getByName" && method == "GET") {
    const std::string name = param(request, "name").value_or("");
    for (const auto& [id, instance] : instances_) {
      if (instance.name == name) return json_answer(200, json{{"Instance", instance_json(instance)}});
    }
    return error_answer(404, "InstanceNotFound", "no instance named " + name);
  }
  if (path == "/v1/spaces:getByName" && method == "GET") {
    const std::string space_name = param(request, "spaceName").value_or("");
    // The instance is resolved before the space, so the error code tells which of the two is
    // absent.
    auto instance = instances_.find(param(request, "instanceId").value_or(""));
    if (instance == instances_.end()) return error_answer(404, "InstanceNotFound", "no such instance");
    for (const auto& [id, space] : instance->second.spaces) {
      if (space.name == space_name) return json_answer(200, json{{"Space", space_json(instance->first, space)}});
    }
    return error_answer(404, "SpaceNotFound", "no space named " + space_name);
  }
  const std::string prefix = "/v1/instances/";
  if (path.rfind(prefix, 0) != 0) return error_answer(404, "NotFound", "no such resource");
  const std::string rest = path.substr(prefix.size());
  const std::size_t slash = rest.find('/');
  // For "/v1/instances/i1/spaces/s1" the rest is "i1/spaces/s1", the ID "i1" and the remainder
  // "spaces/s1". Without a slash the position is npos, and substr then takes the whole rest as the
  // ID.
  auto instance = instances_.find(rest.substr(0, slash));
  if (instance == instances_.end()) return error_answer(404, "InstanceNotFound", "no such instance");
  if (slash == std::string::npos) {
    if (method == "GET") return json_answer(200, json{{"Instance", instance_json(instance->second)}});
    if (method == "DELETE") {
      // The spaces and their files live inside the instance and go with it.
      instances_.erase(instance);
      return json_answer(200, json{{"Deleted", true}});
    }
    return error_answer(405, "MethodNotAllowed", "method not allowed");
  }
  const std::string sub = rest.substr(slash + 1);
  return instances_route(request, {instance->first, sub});
}

// Expects exactly two segments: the instance ID and the whole remaining path, slashes included.
FakeResponse FakeDriveModel::instances_route(const RecordedRequest& request, const std::vector<std::string>& segments) {
  // route has already found this ID, so the index operator creates nothing here.
  FakeDriveInstance& instance = instances_[segments[0]];
  const std::string& sub = segments[1];
  const std::string& method = request.method;
  if (sub == "spaces" || sub == "myspaces" || sub == "mygroupspaces") {
    if (method == "POST" && sub == "spaces") {
      json body = json::parse(request.body, nullptr, false);
      if (!body.is_object() || !body.contains("SpaceName") || !body["SpaceName"].is_string() ||
          body["SpaceName"].get<std::string>().empty()) {
        return error_answer(400, "InvalidParameter", "SpaceName is required");
      }
      // The flag has no default: a body that leaves it out or sends something other than a boolean
      // is refused.
      if (!body.contains("IndexEnabled") || !body["IndexEnabled"].is_boolean()) {
        return error_answer(400, "InvalidParameter", "IndexEnabled is required");
      }
      // The instance is taken from the path, so a body that names one as well is refused.
      if (body.contains("InstanceID")) return error_answer(400, "InvalidParameter", "unexpected InstanceID");
      // Space names need to be unique within their instance only.
      for (const auto& [id, space] : instance.spaces) {
        if (space.name == body["SpaceName"].get<std::string>()) {
          return error_answer(409, "SpaceAlreadyExists", "a space with this name exists");
        }
      }
      FakeDriveSpace space;
      space.space_id = "space-auto-" + std::to_string(next_id_++);
      space.name = body["SpaceName"];
      space.display_name = body.value("DisplayName", "");
      space.description = body.value("Description", "");
      space.owner_type = body.value("OwnerType", "");
      space.owner_id = body.value("OwnerId", "");
      space.index_enabled = body["IndexEnabled"];
      instance.spaces[space.space_id] = space;
      return json_answer(200, json{{"Space", space_json(instance.instance_id, space)}});
    }
    if (method != "GET") return error_answer(405, "MethodNotAllowed", "method not allowed");
    std::vector<std::pair<std::string, FakeDriveSpace>> sorted;
    for (const auto& [id, space] : instance.spaces) {
      // The two personal listings split the spaces between them: an owner type of exactly "group"
      // goes to mygroupspaces, and any other value, including an empty one, to myspaces.
      if (sub == "mygroupspaces" && space.owner_type != "group") continue;
      if (sub == "myspaces" && space.owner_type == "group") continue;
      sorted.emplace_back(id, space);
    }
    const std::string id = instance.instance_id;
    // IsTruncated is part of the "spaces" listing only. The other two show their end by an empty
    // NextMarker.
    return json_answer(200, page_of<FakeDriveSpace>(sorted, request, "Spaces", sub == "spaces",
                                                    [&id](const FakeDriveSpace& s) { return space_json(id, s); },
                                                    fixed_page_size_));
  }
  if (sub.rfind("spaces/", 0) != 0) return error_answer(404, "NotFound", "no such resource");
  const std::string rest = sub.substr(7);
  const std::size_t slash = rest.find('/');
  auto space = instance.spaces.find(rest.substr(0, slash));
  if (space == instance.spaces.end()) return error_answer(404, "SpaceNotFound", "no such space");
  if (slash == std::string::npos) {
    if (method == "GET") return json_answer(200, json{{"Space", space_json(instance.instance_id, space->second)}});
    if (method == "DELETE") {
      instance.spaces.erase(space);
      return json_answer(200, json{{"Deleted", true}});
    }
    return error_answer(405, "MethodNotAllowed", "method not allowed");
  }
  const std::string tail = rest.substr(slash + 1);
  if (tail == "files" || tail.rfind("files/", 0) == 0) {
    // Both "files" and "files/" arrive in files_route with an empty rest, so it looks at the raw
    // path to tell them apart.
    return files_route(request, instance, space->second, tail == "files" ? std::string() : tail.substr(6));
  }
  if (tail == "folders" || tail.rfind("folders/", 0) == 0) {
    return folders_route(request, instance, space->second, tail == "folders" ? std::string() : tail.substr(8));
  }
  return error_answer(404, "NotFound", "no such resource");
}

FakeResponse FakeDriveModel::files_route(const RecordedRequest& request, FakeDriveInstance& instance,
                                         FakeDriveSpace& space, const std::string& rest) {
  const std::string& method = request.method;
  // Without a trailing slash the request addresses the collection and is a listing. With one it
  // addresses a file whose path is empty and goes on to the code below.
  if (rest.empty() && request.raw_path.back() != '/') {
    if (method != "GET") return error_answer(405, "MethodNotAllowed", "method not allowed");
    // One level of a listing: files and folders under the prefix.
    const std::string prefix = param(request, "prefix").value_or("");
    const std::string delimiter = param(request, "delimiter").value_or("");
    // Files and folders share one ordered map so that the limit and the marker apply to both
    // together.
    std::map<std::string, const FakeDriveFile*> entries;  // nullptr for a folder
    // Adds a key as it stands or folded into the folder that contains it. With prefix "a/" and
    // delimiter "/", the file "a/b/c.txt" leaves "b/c.txt" after the prefix and is entered as the
    // folder "a/b/"; further files below it land on the same key. Without a delimiter nothing is
    // folded. A stored folder equal to the prefix is listed as an entry of its own.
    auto add = [&](const std::string& key, const FakeDriveFile* file) {
      if (key.rfind(prefix, 0) != 0) return;
      const std::string after = key.substr(prefix.size());
      if (!delimiter.empty()) {
        std::size_t cut = after.find(delimiter);
        if (cut != std::string::npos && (file != nullptr || cut + delimiter.size() < after.size())) {
          entries[prefix + after.substr(0, cut + delimiter.size())] = nullptr;
          return;
        }
      }
      // Files are added before folders, so a file keeps its entry when a folder comes up with the
      // same key.
      if (!entries.count(key)) entries[key] = file;
    };
    for (const auto& [path, file] : space.files) add(path, &file);
    for (const std::string& folder : space.folders) add(folder + "/", nullptr);
    const std::int32_t limit = requested_page_size(request, fixed_page_size_);
    const std::string marker = param(request, "marker").value_or("");
    json files = json::array();
    json folders = json::array();
    std::string last;
    bool truncated = false;
    std::int32_t taken = 0;
    for (const auto& [key, file] : entries) {
      // The marker is compared with the folded keys, not with the file paths. After a page that
      // ends in "a/b/", the path "a/b/c.txt" would sort behind the marker and bring the same
      // folder up again.
      if (!marker.empty() && key <= marker) continue;
      if (taken == limit) {
        truncated = true;
        break;
      }
      ++taken;
      last = key;
      if (file) {
        files.push_back(file_json(instance.instance_id, space.space_id, key, *file));
      } else {
        folders.push_back(json{{"Folder", key}, {"UpdatedAt", 0}});
      }
    }
    const auto strays = listing_strays_.find({instance.instance_id, space.space_id, prefix});
    // Strays appear on the last page only and are not counted against the limit, so that page may
    // be longer than requested. An entry ending in "/" is listed as a folder whether or not it
    // exists; any other is listed only while its file exists.
    if (!truncated && strays != listing_strays_.end()) {
      for (const std::string& entry : strays->second) {
        const auto file = space.files.find(entry);
        if (entry.ends_with('/')) {
          folders.push_back(json{{"Folder", entry}, {"UpdatedAt", 0}});
        } else if (file != space.files.end()) {
          files.push_back(file_json(instance.instance_id, space.space_id, entry, file->second));
        }
      }
    }
    return json_answer(200, json{{"Files", files},
                                 {"Folders", folders},
                                 {"NextMarker", truncated ? last : ""},
                                 {"IsTruncated", truncated}});
  }
  for (const std::string verb : {":copy", ":initiateMultipart", ":completeMultipart", ":rename", ":uploadPart",
                                 ":abortMultipart"}) {
    // The verb is cut from the end of the path: "docs/a.txt:copy" becomes the path "docs/a.txt"
    // and the verb ":copy". This happens before the method is looked at, so a path with such an
    // ending is never treated as a plain file.
    if (ends_with(rest, verb)) return file_verb(request, instance, space, rest.substr(0, rest.size() - verb.size()), verb);
  }
  if (method == "POST") {
    FakeDriveFile file = make_file(request.body);
    if (auto type = header(request, "content-type")) file.content_type = *type;
    // An upload replaces the metadata as a whole; nothing from the previous file is merged in.
    file.meta = meta_headers(request);
    space.files[rest] = file;
    json body = file_json(instance.instance_id, space.space_id, rest, file);
    body["VersionId"] = file.version_id;
    FakeResponse answer = json_answer(200, body);
    answer.headers.emplace_back("x-fep-version-id", file.version_id);
    return answer;
  }
  auto found = space.files.find(rest);
  if (method == "GET" || method == "HEAD") {
    if (found == space.files.end()) {
      // A folder is reported only to HEAD and only when no file has this path. GET on the same
      // path is answered with 404.
      if (method == "HEAD" && space.folders.count(strip_trailing_slash(rest))) {
        return FakeResponse{200, {{"x-fep-file-is-folder", "true"}, {"x-fep-file-size", "0"}}, "", {}, false};
      }
      return error_answer(404, "FileNotFound", "no such file");
    }
    // The header is compared as plain text with the stored tag, and a request without it is
    // unconditional.
    if (auto condition = header(request, "if-match"); condition && *condition != found->second.etag) {
      return error_answer(412, "PreconditionFailed", "If-Match does not match the file's entity tag");
    }
    return download(request, found->second, method == "HEAD");
  }
  if (method == "DELETE") {
    if (found == space.files.end()) return error_answer(404, "FileNotFound", "no such file");
    if (auto condition = header(request, "if-match"); condition && *condition != found->second.etag) {
      return error_answer(412, "PreconditionFailed", "If-Match does not match the file's entity tag");
    }
    // The version is copied out first, because erasing the file invalidates found.
    const std::string version = found->second.version_id;
    space.files.erase(found);
    return FakeResponse{204, {{"x-fep-version-id", version}}, "", {}, false};
  }
  return error_answer(405, "MethodNotAllowed", "method not allowed");
}

FakeResponse FakeDriveModel::download(const RecordedRequest& request, const FakeDriveFile& file, bool head) {
  const std::size_t size = file.content.size();
  // The range is only checked here. "bytes=5-" reads one number and is accepted as open-ended,
  // "bytes=5-2" is refused because its end lies before its start, and an empty file satisfies no
  // range at all. An end beyond the content is accepted.
  if (auto range = header(request, "range")) {
    unsigned long long a = 0, b = 0;
    int read = std::sscanf(range->c_str(), "bytes=%llu-%llu", &a, &b);
    if (read < 1 || a >= size || (read == 2 && b < a)) {
      return error_answer(416, "InvalidRange", "the range is not satisfiable");
    }
  }
  FakeResponse answer;
  answer.headers = {{"Content-Type", file.content_type},
                    {"x-fep-file-size", std::to_string(size)},
                    {"x-fep-file-etag", file.etag},
                    {"x-fep-file-hash-crc64-ecma", std::to_string(file.crc64)},
                    {"x-fep-file-created-at", std::to_string(file.created_at)},
                    {"x-fep-file-updated-at", std::to_string(file.updated_at)},
                    {"x-fep-file-type", "file"},
                    {"x-fep-file-storage-class", "STANDARD"}};
  for (const auto& [key, value] : file.meta) answer.headers.emplace_back("x-fep-meta-" + key, value);
  // HEAD returns before the damage below, so it uses up neither a corruption nor a cut.
  if (head) {
    // The HTTP layer sends the length of this body and never the body.
    answer.headers.emplace_back("x-fep-file-is-folder", "false");
    answer.body = file.content;
    return answer;
  }
  // The HTTP layer answers a Range header itself (206, Content-Range) by
  // cutting the range out of the whole content.
  answer.body = file.content;
  // The damage is done to the answer's copy, so the stored file stays intact. XOR with a value
  // other than zero always changes the byte, while the length and the checksum header remain those
  // of the real content, which lets a client notice. Empty bodies do not use up the count.
  if (corruptions_left_ > 0 && !answer.body.empty()) {
    --corruptions_left_;
    answer.body[answer.body.size() / 2] ^= 0x5A;
  }
  // A body no longer than cut_at_ passes whole and keeps the count. Corruption comes first and may
  // hit the same download: with 100 bytes cut at 40, the changed byte at position 50 is lost, yet
  // both counters go down.
  if (cuts_left_ > 0 && cut_at_ < answer.body.size()) {
    --cuts_left_;
    answer.body.resize(cut_at_);
    answer.drop_connection = true;
  }
  return answer;
}

FakeResponse FakeDriveModel::file_verb(const RecordedRequest& request, FakeDriveInstance& instance,
                                       FakeDriveSpace& space, const std::string& path, const std::string& verb) {
  const std::string& method = request.method;
  // An empty body counts as an empty object, since some verbs carry none. Malformed JSON is not an
  // object and is refused by the verbs that need a body.
  json body = request.body.empty() ? json::object() : json::parse(request.body, nullptr, false);
  if (verb == ":copy" && method == "POST") {
    auto source = space.files.find(path);
    if (source == space.files.end()) return error_answer(404, "FileNotFound", "no such file");
    if (auto condition = header(request, "x-fep-copy-source-if-match");
        condition && *condition != source->second.etag) {
      return error_answer(412, "PreconditionFailed", "the copy source condition does not match");
    }
    if (!body.is_object() || !body.contains("CopyToSpaceId") || !body.contains("CopyToPath") ||
        !body.contains("AutoRename")) {
      return error_answer(400, "InvalidParameter", "CopyToSpaceId, CopyToPath and AutoRename are required");
    }
    // The destination is looked up among the spaces of the same instance.
    auto target = instance.spaces.find(body["CopyToSpaceId"].get<std::string>());
    if (target == instance.spaces.end()) return error_answer(404, "SpaceNotFound", "no such destination space");
    const std::string to_path = body["CopyToPath"];
    // The copy is a new file with its own version, tag and timestamps; only the content, content
    // type and metadata come from the source.
    FakeDriveFile copy = make_file(source->second.content);
    copy.content_type = source->second.content_type;
    copy.meta = source->second.meta;
    target->second.files[to_path] = copy;
    return json_answer(200, json{{"CopyToFilePath", to_path}, {"Status", "Completed"}});
  }
  if (verb == ":rename" && method == "POST") {
    auto source = space.files.find(path);
    if (source == space.files.end()) return error_answer(404, "FileNotFound", "no such file");
    if (!body.is_object() || !body.contains("NewFilePath")) {
      return error_answer(400, "InvalidParameter", "NewFilePath is required");
    }
    const std::string to_path = body["NewFilePath"];
    // ForbidOverwrite also refuses a rename of a file to its own path, because the source is still
    // in the map at this point.
    if (body.value("ForbidOverwrite", false) && space.files.count(to_path)) {
      return error_answer(409, "FileAlreadyExists", "the new file path exists");
    }
    // Unlike a copy, a renamed file keeps its version, tag and timestamps. The record is saved
    // before the erase and inserted after it, so a rename to the same path leaves the file in
    // place; with the order reversed it would be deleted.
    FakeDriveFile moved = source->second;
    space.files.erase(source);
    space.files[to_path] = moved;
    return json_answer(200, json{{"FilePath", to_path}});
  }
  if (verb == ":initiateMultipart" && method == "POST") {
    if (!body.is_object()) return error_answer(400, "InvalidParameter", "the body is not a JSON object");
    // The upload only remembers where the file will go. Nothing shows up in the space until the
    // upload is completed.
    FakeMultipartUpload upload{instance.instance_id, space.space_id, path, body.value("ContentType", ""), {}, {}};
    if (body.contains("Meta") && body["Meta"].is_object()) upload.meta = body["Meta"];
    const std::string upload_id = "upload-" + std::to_string(next_id_++);
    uploads_[upload_id] = upload;
    return json_answer(200, json{{"UploadId", upload_id}});
  }
  if (verb == ":uploadPart" && method == "PUT") {
    auto upload = uploads_.find(param(request, "uploadId").value_or(""));
    // A known upload ID is not enough: the path and the space must also be those the upload was
    // started with.
    if (upload == uploads_.end() || upload->second.file_path != path || upload->second.space_id != space.space_id) {
      return error_answer(404, "NoSuchUpload", "no such multipart upload");
    }
    const std::string number_text = param(request, "partNumber").value_or("");
    std::int32_t number = 0;
    // std::stoi throws on an empty, non-numeric or too large text. Each of these becomes 0, which
    // the range check below turns into a 400.
    try {
      number = std::stoi(number_text);
    } catch (...) {
      number = 0;
    }
    if (number < 1 || number > kMaxPartNumber) return error_answer(400, "InvalidPartNumber", "part number out of range");
    FakeDriveFile part = make_file(request.body);
    // Sending a number again replaces the earlier part. The new part has a new tag, so a
    // completion that lists the old one fails.
    upload->second.parts[number] = part;
    return json_answer(200, json{{"FilePath", path},
                                 {"PartNumber", number},
                                 {"ETag", part.etag},
                                 {"HashCrc64Ecma", part.crc64}});
  }
  if (verb == ":completeMultipart" && method == "POST") {
    if (!body.is_object() || !body.contains("Parts") || !body["Parts"].is_array()) {
      return error_answer(400, "InvalidParameter", "UploadId and Parts are required");
    }
    auto upload = uploads_.find(body.value("UploadId", ""));
    if (upload == uploads_.end() || upload->second.file_path != path) {
      return error_answer(404, "NoSuchUpload", "no such multipart upload");
    }
    if (body["Parts"].empty()) return error_answer(400, "InvalidPart", "at least one part is required");
    std::string content;
    // The content is joined in the order of the list, not by part number: with part 1 "ab" and
    // part 2 "cd", the list 2, 1 gives "cdab". Uploaded parts that are not listed are left out.
    for (const json& listed : body["Parts"]) {
      // A missing PartNumber reads as 0, which no stored part can have.
      auto part = upload->second.parts.find(listed.value("PartNumber", 0));
      if (part == upload->second.parts.end() || part->second.etag != listed.value("ETag", "")) {
        // Nothing has been changed up to here, so after a refused completion the upload is still
        // open and can be completed with a corrected list.
        return error_answer(400, "InvalidPart", "a listed part was not uploaded or its ETag does not match");
      }
      content += part->second.content;
    }
    FakeDriveFile file = make_file(std::move(content));
    // An upload started without a content type keeps the default of FakeDriveFile.
    if (!upload->second.content_type.empty()) file.content_type = upload->second.content_type;
    file.meta = upload->second.meta;
    space.files[path] = file;
    // This ends the life of the upload and its parts, so it has to follow the last read through
    // the iterator.
    uploads_.erase(upload);
    return json_answer(200, json{{"InstanceID", instance.instance_id},
                                 {"SpaceID", space.space_id},
                                 {"FilePath", path},
                                 {"Size", static_cast<std::int64_t>(file.content.size())},
                                 {"Etag", file.etag},
                                 {"Meta", file.meta},
                                 {"HashCrc64Ecma", file.crc64}});
  }
  if (verb == ":abortMultipart" && method == "DELETE") {
    auto upload = uploads_.find(param(request, "uploadId").value_or(""));
    if (upload == uploads_.end() || upload->second.file_path != path) {
      return error_answer(404, "NoSuchUpload", "no such multipart upload");
    }
    uploads_.erase(upload);
    return FakeResponse{204, {}, "", {}, false};
  }
  return error_answer(405, "MethodNotAllowed", "method not allowed");
}

// Creates a folder when rest is empty, otherwise deletes or renames the one it names. Folders are
// mere entries in a set and files carry their full path, so both operations work by rewriting or
// erasing every path under the folder.
FakeResponse FakeDriveModel::folders_route(const RecordedRequest& request, FakeDriveInstance& instance,
                                           FakeDriveSpace& space, const std::string& rest) {
  const std::string& method = request.method;
  json body = request.body.empty() ? json::object() : json::parse(request.body, nullptr, false);
  if (rest.empty()) {
    if (method != "POST") return error_answer(405, "MethodNotAllowed", "method not allowed");
    if (!body.is_object() || !body.contains("FolderPath") || !body["FolderPath"].is_string()) {
      return error_answer(400, "InvalidParameter", "FolderPath is required");
    }
    const std::string folder = strip_trailing_slash(body["FolderPath"]);
    // A path of slashes only is empty once stripped and would otherwise be stored as a folder
    // without a name.
    if (folder.empty()) return error_answer(400, "InvalidParameter", "FolderPath is empty");
    // Only stored folders conflict. One that is so far implied by the paths of files can still be
    // created.
    if (space.folders.count(folder)) return error_answer(409, "FolderAlreadyExists", "the folder exists");
    space.folders.insert(folder);
    return json_answer(200, json{{"InstanceID", instance.instance_id},
                                 {"SpaceID", space.space_id},
                                 {"FolderPath", body["FolderPath"]},
                                 {"CreatedAt", now_ms()}});
  }
  const std::string folder = strip_trailing_slash(rest);
  // The slash keeps neighbours out: for the folder "a", the file "ab/x" does not start with "a/"
  // and is not touched.
  const std::string under = folder + "/";
  auto holds = [&](const std::string& path) { return path.rfind(under, 0) == 0; };
  // A folder exists when it is stored or when at least one file lies under it, so folders that
  // were never created can still be deleted and renamed.
  const bool exists = space.folders.count(folder) > 0 ||
                      std::any_of(space.files.begin(), space.files.end(), [&](const auto& f) { return holds(f.first); });
  if (!exists) return error_answer(404, "FolderNotFound", "no such folder");
  if (method == "DELETE") {
    // erase returns the next iterator, which keeps the loop valid after an element is removed.
    for (auto it = space.files.begin(); it != space.files.end();) it = holds(it->first) ? space.files.erase(it) : ++it;
    for (auto it = space.folders.begin(); it != space.folders.end();) {
      // The folder itself is stored without a slash, so it needs its own comparison beside the
      // prefix test for its subfolders.
      it = (*it == folder || holds(*it)) ? space.folders.erase(it) : ++it;
    }
    return json_answer(200, json{{"FolderPath", rest}});
  }
  if (method == "POST") {
    if (!body.is_object() || !body.contains("NewFolderPath")) {
      return error_answer(400, "InvalidParameter", "NewFolderPath is required");
    }
    const std::string target = strip_trailing_slash(body["NewFolderPath"]);
    if (body.value("ForbidOverwrite", false) && space.folders.count(target)) {
      return error_answer(409, "FolderAlreadyExists", "the new folder path exists");
    }
    // The moved files are collected apart from the map being walked. When "a" is renamed to "a/b",
    // the new path "a/b/x" also lies under "a/"; inserted straight away, it could be met and moved
    // again.
    std::map<std::string, FakeDriveFile> moved;
    for (auto it = space.files.begin(); it != space.files.end();) {
      if (holds(it->first)) {
        // With "docs" renamed to "old", the path "docs/a/x.txt" loses "docs/" and becomes
        // "old/a/x.txt".
        moved[target + "/" + it->first.substr(under.size())] = it->second;
        it = space.files.erase(it);
      } else {
        ++it;
      }
    }
    // A moved file replaces one that already has the new path, and other files under the target
    // stay, so the two folders merge.
    for (auto& [path, file] : moved) space.files[path] = file;
    // The elements of a set cannot be changed in place, so a new set is built; names that become
    // equal fall together. The target is stored only if the old folder was, and otherwise it
    // exists through its files alone.
    std::set<std::string> folders;
    for (const std::string& f : space.folders) {
      if (f == folder) {
        folders.insert(target);
      } else if (holds(f)) {
        folders.insert(target + "/" + f.substr(under.size()));
      } else {
        folders.insert(f);
      }
    }
    space.folders = folders;
    return json_answer(200, json{{"FolderPath", target}});
  }
  return error_answer(405, "MethodNotAllowed", "method not allowed");
}

}  // namespace zib::testkit
