#include "testkit/temp_dir/temp_dir.hpp"

#include <stdexcept>

#include <stdlib.h>

#include "testkit/temp_dir/file_helpers.hpp"

namespace zib::testkit {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zib-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
  path_ = pattern;
}

TempDir::~TempDir() {
  // A test may have taken the owner's rights away to provoke an error.
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::set<std::string> TempDir::entries() const { return names_in(path_); }

}  // namespace zib::testkit
