#pragma once
// What the high-level tests share: small file helpers and a fixture with
// the shared fake drive service, one access key, a temporary folder and a
// client whose retries the test chooses.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "kelmor/src/domain/client/kelmor_client.hpp"
#include "testkit/fake_drive_service/fake_drive_service.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::kelmor::handler::testing {

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void write_file(const std::filesystem::path& path, const std::string& content) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

class DriveFixture : public ::testing::Test {
 protected:
  void SetUp() override { service.add_access_key("AKTEST", "secret-key"); }

  domain::KelmorClient client(std::uint32_t retries = 0) {
    domain::KelmorHttpSettings settings;
    settings.max_retry_count = retries;
    auto built = domain::new_kelmor_client(domain::SigningCredentials{"AKTEST", "secret-key", std::nullopt},
                                           service.base_url(), service.region(), settings);
    EXPECT_TRUE(built.has_value());
    return std::move(built).value();
  }

  testkit::FakeDriveService service;
  testkit::TempDir dir;
};

}  // namespace zib::kelmor::handler::testing
