// bench_drive_server DATA_DIR: serves the drive file API on 127.0.0.1 at a
// free port, printed as the first line of standard output, until it gets
// SIGTERM or SIGINT. Uploaded bodies (whole files and multipart parts) are
// written to DATA_DIR as they arrive, with their CRC-64; a completed
// multipart upload is served from its part files without copying them.
// Signatures are not checked: this is a load target, not a fake.
#include <fcntl.h>
#include <unistd.h>

#include <pthread.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "platform/checksum/crc64.hpp"

namespace {

using nlohmann::json;

struct Segment {
  std::string path;
  std::uint64_t size = 0;
  std::uint64_t crc = 0;
  std::string etag;
};

struct StoredFile {
  std::vector<Segment> segments;
  std::uint64_t size = 0;
  std::uint64_t crc = 0;
  std::string etag;
};

struct Upload {
  std::string key;
  std::map<int, Segment> parts;
};

class Store {
 public:
  explicit Store(std::filesystem::path dir) : dir_(std::move(dir)) {}

  std::string new_name() {
    std::lock_guard lock(mutex_);
    return (dir_ / ("blob-" + std::to_string(++counter_))).string();
  }
  std::string new_id(const char* prefix) {
    std::lock_guard lock(mutex_);
    return prefix + std::to_string(++counter_);
  }
  void put(const std::string& key, StoredFile file) {
    std::lock_guard lock(mutex_);
    files_[key] = std::move(file);
  }
  std::optional<StoredFile> get(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto found = files_.find(key);
    if (found == files_.end()) return std::nullopt;
    return found->second;
  }
  std::vector<std::pair<std::string, StoredFile>> under(const std::string& prefix) {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<std::string, StoredFile>> out;
    for (auto it = files_.lower_bound(prefix); it != files_.end() && it->first.rfind(prefix, 0) == 0; ++it) {
      out.push_back(*it);
    }
    return out;
  }
  void start_upload(const std::string& id, const std::string& key) {
    std::lock_guard lock(mutex_);
    uploads_[id] = Upload{key, {}};
  }
  bool add_part(const std::string& id, int number, Segment part) {
    std::lock_guard lock(mutex_);
    auto found = uploads_.find(id);
    if (found == uploads_.end()) return false;
    found->second.parts[number] = std::move(part);
    return true;
  }
  std::optional<Upload> take_upload(const std::string& id) {
    std::lock_guard lock(mutex_);
    auto found = uploads_.find(id);
    if (found == uploads_.end()) return std::nullopt;
    Upload upload = std::move(found->second);
    uploads_.erase(found);
    return upload;
  }

 private:
  std::mutex mutex_;
  std::filesystem::path dir_;
  std::uint64_t counter_ = 0;
  std::map<std::string, StoredFile> files_;
  std::map<std::string, Upload> uploads_;
};

std::string etag_of(std::uint64_t crc, std::uint64_t size) {
  return "\"" + std::to_string(crc) + "-" + std::to_string(size) + "\"";
}

// Streams the request body to a new file; false when writing fails.
bool receive_body(Store& store, const httplib::ContentReader& reader, Segment& out) {
  out.path = store.new_name();
  int fd = ::open(out.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = true;
  reader([&](const char* data, std::size_t length) {
    out.crc = zib::platform::crc64(std::string_view(data, length), out.crc);
    out.size += length;
    while (length > 0) {
      ssize_t n = ::write(fd, data, length);
      if (n <= 0) {
        ok = false;
        return false;
      }
      data += n;
      length -= static_cast<std::size_t>(n);
    }
    return true;
  });
  ::close(fd);
  out.etag = etag_of(out.crc, out.size);
  return ok;
}

void json_answer(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

void error_answer(httplib::Response& res, int status, const std::string& code) {
  json_answer(res, status, json{{"Error", {{"Code", code}, {"Message", code}, {"RequestId", "bench"}}}});
}

json file_json(const std::string& instance, const std::string& space, const std::string& path,
               const StoredFile& file) {
  return json{{"InstanceID", instance}, {"SpaceID", space},   {"FilePath", path},
              {"FileType", "file"},     {"Size", file.size},  {"Etag", file.etag},
              {"HashCrc64Ecma", file.crc}, {"CreatedAt", 1}, {"UpdatedAt", 1},
              {"StorageClass", "STANDARD"}, {"Meta", json::object()}};
}

bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: bench_drive_server DATA_DIR\n";
    return 2;
  }
  std::filesystem::create_directories(argv[1]);
  Store store(argv[1]);
  httplib::Server server;
  server.new_task_queue = [] { return new httplib::ThreadPool(96); };
  server.set_tcp_nodelay(true);
  server.set_keep_alive_max_count(1000000);
  server.set_keep_alive_timeout(30);
  server.set_payload_max_length(std::numeric_limits<std::size_t>::max());
  const std::string files_route = R"(/v1/instances/([^/]+)/spaces/([^/]+)/files/(.+))";
  const std::string list_route = R"(/v1/instances/([^/]+)/spaces/([^/]+)/files)";

  server.Post(files_route, [&](const httplib::Request& req, httplib::Response& res,
                               const httplib::ContentReader& reader) {
    const std::string instance = req.matches[1], space = req.matches[2];
    std::string path = req.matches[3];
    const std::string key = instance + "/" + space + "/";
    if (ends_with(path, ":initiateMultipart")) {
      path.resize(path.size() - std::string(":initiateMultipart").size());
      reader([](const char*, std::size_t) { return true; });
      const std::string id = store.new_id("upload-");
      store.start_upload(id, key + path);
      return json_answer(res, 200, json{{"UploadId", id}, {"InstanceID", instance}, {"SpaceID", space}, {"FilePath", path}});
    }
    if (ends_with(path, ":completeMultipart")) {
      path.resize(path.size() - std::string(":completeMultipart").size());
      std::string text;
      reader([&](const char* data, std::size_t length) {
        text.append(data, length);
        return true;
      });
      json body = json::parse(text, nullptr, false);
      if (!body.is_object()) return error_answer(res, 400, "InvalidParameter");
      auto upload = store.take_upload(body.value("UploadId", ""));
      if (!upload) return error_answer(res, 404, "NoSuchUpload");
      StoredFile file;
      for (const json& listed : body["Parts"]) {
        auto part = upload->parts.find(listed.value("PartNumber", 0));
        if (part == upload->parts.end() || part->second.etag != listed.value("ETag", "")) {
          return error_answer(res, 400, "InvalidPart");
        }
        file.crc = file.segments.empty() ? part->second.crc
                                         : zib::platform::crc64_combine(file.crc, part->second.crc, part->second.size);
        file.size += part->second.size;
        file.segments.push_back(part->second);
      }
      file.etag = etag_of(file.crc, file.size);
      store.put(key + path, file);
      json answer = file_json(instance, space, path, file);
      return json_answer(res, 200, answer);
    }
    Segment body;
    if (!receive_body(store, reader, body)) return error_answer(res, 500, "InternalError");
    StoredFile file{{body}, body.size, body.crc, body.etag};
    store.put(key + path, file);
    json answer = file_json(instance, space, path, file);
    answer["VersionId"] = "v1";
    json_answer(res, 200, answer);
  });

  server.Put(files_route, [&](const httplib::Request& req, httplib::Response& res,
                              const httplib::ContentReader& reader) {
    std::string path = req.matches[3];
    if (!ends_with(path, ":uploadPart")) return error_answer(res, 405, "MethodNotAllowed");
    path.resize(path.size() - std::string(":uploadPart").size());
    const int number = std::atoi(req.get_param_value("partNumber").c_str());
    Segment part;
    if (!receive_body(store, reader, part)) return error_answer(res, 500, "InternalError");
    if (!store.add_part(req.get_param_value("uploadId"), number, part)) return error_answer(res, 404, "NoSuchUpload");
    json_answer(res, 200, json{{"FilePath", path}, {"PartNumber", number}, {"ETag", part.etag}, {"HashCrc64Ecma", part.crc}});
  });

  server.Delete(files_route, [&](const httplib::Request& req, httplib::Response& res) {
    if (req.has_param("uploadId")) store.take_upload(req.get_param_value("uploadId"));
    res.status = 204;
  });

  server.Get(list_route, [&](const httplib::Request& req, httplib::Response& res) {
    const std::string instance = req.matches[1], space = req.matches[2];
    const std::string prefix = req.get_param_value("prefix");
    const std::string delimiter = req.get_param_value("delimiter");
    const std::string key = instance + "/" + space + "/";
    json files = json::array();
    std::map<std::string, bool> folders;
    for (const auto& [full, file] : store.under(key + prefix)) {
      const std::string path = full.substr(key.size());
      const std::string after = path.substr(prefix.size());
      std::size_t cut = delimiter.empty() ? std::string::npos : after.find(delimiter);
      if (cut != std::string::npos) {
        folders[prefix + after.substr(0, cut + 1)] = true;
        continue;
      }
      files.push_back(file_json(instance, space, path, file));
    }
    json folder_list = json::array();
    for (const auto& [folder, unused] : folders) folder_list.push_back(json{{"Folder", folder}, {"UpdatedAt", 0}});
    json_answer(res, 200, json{{"Files", files}, {"Folders", folder_list}, {"NextMarker", ""}, {"IsTruncated", false}});
  });

  server.Get(files_route, [&](const httplib::Request& req, httplib::Response& res) {
    const std::string key = std::string(req.matches[1]) + "/" + std::string(req.matches[2]) + "/" +
                            std::string(req.matches[3]);
    auto file = store.get(key);
    if (!file) return error_answer(res, 404, "FileNotFound");
    if (req.has_header("If-Match") && req.get_header_value("If-Match") != file->etag) {
      return error_answer(res, 412, "PreconditionFailed");
    }
    res.set_header("x-fep-file-size", std::to_string(file->size));
    res.set_header("x-fep-file-etag", file->etag);
    res.set_header("x-fep-file-hash-crc64-ecma", std::to_string(file->crc));
    res.set_header("x-fep-file-type", "file");
    res.set_header("x-fep-file-is-folder", "false");
    res.set_header("x-fep-file-updated-at", "1");
    auto segments = std::make_shared<std::vector<Segment>>(file->segments);
    res.set_content_provider(
        file->size, "application/octet-stream",
        [segments](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
          std::vector<char> buffer(std::min<std::size_t>(length, 1 << 20));
          std::size_t base = 0;
          for (const auto& segment : *segments) {
            if (offset >= base + segment.size) {
              base += segment.size;
              continue;
            }
            int fd = ::open(segment.path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) return false;
            std::size_t at = offset - base;
            while (length > 0 && at < segment.size) {
              std::size_t want = std::min({buffer.size(), length, static_cast<std::size_t>(segment.size - at)});
              ssize_t n = ::pread(fd, buffer.data(), want, static_cast<off_t>(at));
              if (n <= 0 || !sink.write(buffer.data(), static_cast<std::size_t>(n))) {
                ::close(fd);
                return false;
              }
              at += static_cast<std::size_t>(n);
              offset += static_cast<std::size_t>(n);
              length -= static_cast<std::size_t>(n);
            }
            ::close(fd);
            base += segment.size;
            if (length == 0) break;
          }
          return length == 0;
        });
  });

  const int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0) {
    std::cerr << "bench_drive_server: cannot bind\n";
    return 1;
  }
  std::cout << port << std::endl;
  // SIGTERM and SIGINT are taken by one thread that stops the server; every
  // other thread has them blocked.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  std::thread stopper([&] {
    int signal_number = 0;
    sigwait(&stop_signals, &signal_number);
    server.stop();
  });
  server.listen_after_bind();
  if (stopper.joinable()) {
    pthread_kill(stopper.native_handle(), SIGTERM);  // a listen that ended by itself
    stopper.join();
  }
  return 0;
}
