#pragma once

// A fresh folder under the system's temporary folder, removed with all its
// content when the object goes away.

#include <filesystem>
#include <set>
#include <string>

namespace zib::testkit {

class TempDir {
 public:
  // Throws std::runtime_error when no folder can be made.
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

  // The names of everything directly inside the folder.
  std::set<std::string> entries() const;

 private:
  std::filesystem::path path_;
};

}  // namespace zib::testkit
