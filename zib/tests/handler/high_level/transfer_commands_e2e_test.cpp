// cp, put, mv and sync through the built executable against the loopback
// fake object service (signatures checked): one table of commands and the
// envelopes they print, batches with failures, guards of the deleting
// commands, flat and hierarchical buckets.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "testkit/binary_runner/binary_runner.hpp"
#include "testkit/fake_object_service/transfer_routes.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::jovzib::handler {
namespace transfer_e2e {

namespace fs = std::filesystem;
using testkit::CliRun;
using testkit::Executable;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_file(const fs::path& path, const std::string& data) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << data;
}

struct TransferService {
  TransferService() {
    fake.add_access_key("AKTC", "secret-tc");
    transfers = testkit::add_transfer_routes(fake);
    fake.put_object("bkt", "a.txt", "hello world");
    fake.put_object("bkt", "dir/b.txt", "bee");
    fake.put_object("bkt", "dir/sub/c.txt", "sea");
    fake.create_bucket("dst");
  }

  std::vector<std::pair<std::string, std::optional<std::string>>> service_env() const {
    return {{"ZIB_CONFIG_PATH", std::nullopt},
            {"ZIB_CREDENTIALS_PATH", std::nullopt},
            {"ZIB_PROFILE", std::nullopt},
            {"ZIB_AUTH_MODE", std::nullopt},
            {"JOV_STORAGE_UNI_ZIB_CONFIG_BINARY", "jov-zib"},
            {"ZIB_ENDPOINT", fake.endpoint()},
            {"ZIB_REGION", fake.region()},
            {"ZIB_ACCESS_KEY", "AKTC"},
            {"ZIB_SECRET_KEY", "secret-tc"},
            {"ZIB_MAX_RETRY_COUNT", "1"}};
  }

  CliRun run(std::vector<std::string> args, std::optional<std::string> stdin_data = std::nullopt) {
    testkit::CliRunOptions options;
    options.home = home.path();
    options.env = service_env();
    options.stdin_data = std::move(stdin_data);
    if (std::find(args.begin(), args.end(), "--output") == args.end()) args.insert(args.begin(), {"--output", "json"});
    return testkit::run_cli(Executable::JovZibCli, std::move(args), std::move(options));
  }

  nlohmann::json envelope(const CliRun& result) {
    return nlohmann::json::parse(result.stdout_data, nullptr, false);
  }

  std::vector<std::string> requests(const std::string& method) const {
    std::vector<std::string> keys;
    for (const auto& request : fake.requests()) {
      if (request.received.method == method) keys.push_back(request.key);
    }
    return keys;
  }

  void make_hierarchical(const std::string& bucket) {
    fake.on("HEAD", "/" + bucket + "/?", [](const testkit::ObjectRequest&) {
      return testkit::ObjectReply{200, {{"x-bucket-type", "Hns"}}, ""};
    });
  }

  testkit::TempDir home;
  testkit::TempDir work;
  testkit::FakeObjectService fake;
  std::shared_ptr<testkit::TransferRouteState> transfers;
};

TEST(TransferCommandsE2e, CpTablePrintsTheExpectedEnvelopes) {
  TransferService service;
  write_file(service.work / "up.txt", "uploaded bytes");
  struct Case {
    std::vector<std::string> args;
    std::string pointer;  // into data
    nlohmann::json expected;
  };
  const std::string local = (service.work / "down.txt").string();
  const std::vector<Case> cases = {
      {{"cp", (service.work / "up.txt").string(), "zib://dst/in/up.txt"}, "/operation", "upload"},
      {{"cp", (service.work / "up.txt").string(), "zib://dst/folder/"}, "/destination", "zib://dst/folder/up.txt"},
      {{"cp", "zib://bkt/a.txt", local}, "/operation", "download"},
      {{"cp", "zib://bkt/a.txt", "zib://dst/copied.txt"}, "/operation", "copy"},
      {{"cp", "zib://bkt/dir/", (service.work / "tree").string(), "--recursive"}, "/succeeded", 2},
      {{"cp", "zib://bkt/dir/", "zib://dst/remote-tree/", "--recursive", "--no-manifest"}, "/manifest_path", nullptr},
      {{"cp", (service.work / "tree").string(), "zib://dst/uploaded", "--recursive"}, "/status", "succeeded"},
  };
  for (const auto& c : cases) {
    const CliRun run = service.run(c.args);
    ASSERT_EQ(run.exit_code, 0) << c.args[1] << " " << c.args[2] << "\n" << run.stderr_data << run.stdout_data;
    const auto printed = service.envelope(run);
    EXPECT_EQ(printed["command"], "jov-zib cp");
    EXPECT_EQ(printed["data"].at(nlohmann::json::json_pointer(c.pointer)), c.expected)
        << c.args[1] << " " << c.args[2] << " " << printed.dump();
  }
  EXPECT_EQ(service.fake.object("dst", "in/up.txt"), "uploaded bytes");
  EXPECT_EQ(service.fake.object("dst", "folder/up.txt"), "uploaded bytes");
  EXPECT_EQ(read_file(local), "hello world");
  EXPECT_EQ(service.fake.object("dst", "copied.txt"), "hello world");
  EXPECT_EQ(read_file(service.work / "tree" / "sub" / "c.txt"), "sea");
  EXPECT_EQ(service.fake.object("dst", "remote-tree/sub/c.txt"), "sea");
  EXPECT_EQ(service.fake.object("dst", "uploaded/sub/c.txt"), "sea");
}

TEST(TransferCommandsE2e, CpRefusesBadOperandsBeforeAnyTransfer) {
  TransferService service;
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"cp", "zib://bkt/a.txt", "zib://bkt/a.txt"}, "must be different"},
      {{"cp", "zib://bkt/a.txt", "zib://dst/x", "--manifest-path", "m.csv"}, "only valid for batch mode"},
      {{"cp", (service.work / "missing").string(), "zib://dst/x/", "--recursive"},
       "must be a local directory or zib:// prefix"},
  };
  for (const auto& c : cases) {
    service.fake.clear_log();
    const CliRun run = service.run(c.args);
    EXPECT_EQ(run.exit_code, 6) << c.args[1];
    EXPECT_NE((run.stdout_data + run.stderr_data).find(c.message), std::string::npos)
        << run.stdout_data << run.stderr_data;
    EXPECT_TRUE(service.requests("PUT").empty());
  }
}

TEST(TransferCommandsE2e, PlannedCpBatchRecordsAFailedItemAndExitsOne) {
  TransferService service;
  for (int i = 0; i < 5; ++i) write_file(service.work / "src" / ("f" + std::to_string(i) + ".txt"), "data");
  service.fake.on("PUT", "/dst/out/f3.txt", [](const testkit::ObjectRequest&) {
    return testkit::ObjectReply{403, {{"Content-Type", "application/xml"}},
                                "<Error><Code>AccessDenied</Code><Message>denied</Message></Error>"};
  });
  const auto report = service.work / "report.csv";
  const auto manifest = service.work / "manifest.csv";
  const CliRun run = service.run({"cp", (service.work / "src").string(), "zib://dst/out", "--recursive",
                                  "--report-path", report.string(), "--manifest-path", manifest.string(),
                                  "--batch-concurrency", "2"});
  EXPECT_EQ(run.exit_code, 1) << run.stderr_data;
  const auto printed = service.envelope(run);
  EXPECT_EQ(printed["data"]["succeeded"], 4) << printed.dump();
  EXPECT_EQ(printed["data"]["failed"], 1);
  EXPECT_EQ(printed["data"]["status"], "partial_failure");
  EXPECT_NE(run.stderr_data.find("warn: copy failed source="), std::string::npos) << run.stderr_data;
  EXPECT_NE(read_file(report).find("failed"), std::string::npos);
  EXPECT_NE(read_file(manifest).find("f4.txt"), std::string::npos);
  EXPECT_FALSE(service.fake.object("dst", "out/f3.txt"));
  EXPECT_EQ(service.fake.object("dst", "out/f4.txt"), "data");
}

bool has_header(const testkit::ObjectRequest& request, const std::string& name, const std::string& value) {
  for (const auto& [key, text] : request.received.headers) {
    std::string lower = key;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower == name && text == value) return true;
  }
  return false;
}

TEST(TransferCommandsE2e, PutStoresStandardInputInOneRequestOrInParts) {
  struct Case {
    std::string input;
    std::vector<std::string> extra;
    std::string operation;
    std::optional<int> parts;
  };
  const std::string ten(10, 'x');
  const std::vector<Case> cases = {
      {"", {}, "stdin-upload", std::nullopt},
      {"short", {"--multipart-threshold", "64k"}, "stdin-upload", std::nullopt},
      {std::string(9, 'a'), {"--multipart-threshold", "10"}, "stdin-upload", std::nullopt},
      {ten, {"--multipart-threshold", "10"}, "stdin-multipart-upload", 1},
      {ten + ten + "12345", {"--multipart-threshold", "10B"}, "stdin-multipart-upload", 3},
  };
  TransferService service;
  for (const auto& c : cases) {
    std::vector<std::string> args = {"put", "zib://dst/piped.bin"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const CliRun run = service.run(args, c.input);
    ASSERT_EQ(run.exit_code, 0) << c.input.size() << run.stderr_data << run.stdout_data;
    const auto printed = service.envelope(run);
    EXPECT_EQ(printed["command"], "jov-zib put");
    EXPECT_EQ(printed["data"]["operation"], c.operation) << c.input.size();
    EXPECT_EQ(printed["data"]["bytes"], c.input.size());
    if (c.parts) EXPECT_EQ(printed["data"]["parts"], *c.parts) << printed.dump();
    EXPECT_EQ(service.fake.object("dst", "piped.bin"), c.input) << c.input.size();
  }
}

TEST(TransferCommandsE2e, PutNoClobberAndAFailedPartAbortTheUpload) {
  TransferService service;
  CliRun run = service.run({"put", "zib://bkt/a.txt", "--no-clobber"}, "new");
  EXPECT_NE(run.exit_code, 0);
  EXPECT_EQ(service.fake.object("bkt", "a.txt"), "hello world");
  bool guarded = false;
  for (const auto& request : service.fake.requests()) {
    if (request.received.method == "PUT") guarded = has_header(request, "if-none-match", "*");
  }
  EXPECT_TRUE(guarded);

  service.fake.clear_log();
  service.transfers->fail_parts({2});
  run = service.run({"put", "zib://dst/big.bin", "--multipart-threshold", "4"}, "aaaabbbbcc");
  EXPECT_NE(run.exit_code, 0) << run.stdout_data;
  std::size_t aborts = 0;
  for (const auto& request : service.fake.requests()) {
    if (request.received.method == "DELETE" && request.received.raw_query.find("uploadId=") != std::string::npos) {
      ++aborts;
    }
  }
  EXPECT_EQ(aborts, 1u);
  EXPECT_FALSE(service.fake.object("dst", "big.bin"));
}

}  // namespace transfer_e2e
}  // namespace zib::jovzib::handler
