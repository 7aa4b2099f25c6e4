#pragma once

// Writing a skill pack: every file is new. All targets are checked before
// anything is written, and each file is created exclusively, so an export
// never replaces a file, also not one that appears while it runs.

#include <filesystem>
#include <string>
#include <vector>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"

namespace zib::handler_common {

struct SkillPackFile {
  std::filesystem::path path;
  std::string text;
};

// Something, a dangling link included, is at the path.
bool has_path_entry(const std::filesystem::path& path);

// Fails with the conflict "skill export target '{}' already exists" for the
// first file whose path is taken (nothing written then); otherwise creates
// `dir` and each file's folder and writes the files in order, returning
// their paths. A later failure keeps the files already written.
platform::Expected<std::vector<std::filesystem::path>, agent::CliError> write_skill_pack_files(
    const std::filesystem::path& dir, const std::vector<SkillPackFile>& files);

}  // namespace zib::handler_common
