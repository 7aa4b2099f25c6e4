#include "handler_common/companion_folders.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <system_error>

#include "handler_common/checkpoint_file.hpp"
#include "handler_common/task_hash.hpp"
#include "platform/fs/owned_file.hpp"
#include "platform/unicode/utf8.hpp"

namespace zib::handler_common {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kCompanionDigits = 16;
constexpr std::size_t kNameMax = 255;
// The most digits a process id has (a 32-bit one).
constexpr std::size_t kPidDigits = 10;

bool names_a_folder(const std::string& last) { return last.empty() || last == "." || last == ".."; }

bool is_lower_hex(std::string_view text) {
  return text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// The owner process of a companion name "{prefix}{pid}-{hex}", when the
// rest of the name has exactly that form.
std::optional<long> companion_owner(std::string_view name, std::string_view prefix) {
  if (name.substr(0, prefix.size()) != prefix) return std::nullopt;
  const std::string_view rest = name.substr(prefix.size());
  const auto dash = rest.find('-');
  if (dash == std::string_view::npos || dash == 0) return std::nullopt;
  const std::string_view digits = rest.substr(dash + 1);
  if (digits.size() != kCompanionDigits || !is_lower_hex(digits)) return std::nullopt;
  long pid = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + dash, pid);
  if (error != std::errc() || end != rest.data() + dash || pid <= 0) return std::nullopt;
  return pid;
}

// The names of `folder` that may be companion files of this naming: they
// begin with the lead and hold the marker. Sorted, so that the names of
// one destination lie together.
std::vector<std::string> read_companion_like_names(const platform::FolderHandle& folder, TempFileNaming naming) {
  std::vector<std::string> names;
  // A descriptor of its own for the listing, which closes it.
  const int own = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (own < 0) return names;
  DIR* listing = ::fdopendir(own);
  if (listing == nullptr) {
    ::close(own);
    return names;
  }
  const std::string marker(naming.marker);
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name(entry->d_name);
    if (name.substr(0, naming.lead.size()) != naming.lead) continue;
    if (name.find(marker, naming.lead.size()) == std::string_view::npos) continue;
    names.emplace_back(name);
  }
  ::closedir(listing);
  std::sort(names.begin(), names.end());
  return names;
}

// The file name of `destination` for companion names: "download" when it
// has none, it is "." or "..", or it is not valid UTF-8.
std::string companion_base_name(const fs::path& destination) {
  const std::string name = destination.filename().native();
  if (names_a_folder(name) || !platform::is_valid_utf8(name)) return "download";
  return name;
}

}  // namespace

fs::path companion_folder(const fs::path& destination) {
  if (names_a_folder(destination.filename().native())) return destination;
  return destination.parent_path();
}

std::string name_fitted_for_companions(std::string name, std::size_t added) {
  if (name.size() + added <= kNameMax) return name;
  return TaskHasher().text(name).hex();
}

std::string companion_prefix(const fs::path& destination, TempFileNaming naming) {
  const std::size_t added = naming.lead.size() + naming.marker.size() + kPidDigits + 1 + kCompanionDigits;
  return std::string(naming.lead) + name_fitted_for_companions(companion_base_name(destination), added) +
         std::string(naming.marker);
}

CompanionFolders::CompanionFolders(TempFileNaming naming)
    : naming_(naming), new_file_mode_(0666 & ~platform::current_umask()) {}

const std::vector<std::string>& CompanionFolders::names_in(const platform::FolderHandle& folder) {
  auto found = folders_.find(folder.path().native());
  if (found == folders_.end()) {
    found = folders_.emplace(folder.path().native(), read_companion_like_names(folder, naming_)).first;
  }
  return found->second;
}

void CompanionFolders::remove_ended_runs_files(const fs::path& destination, const platform::FolderHandle& folder) {
  const std::string prefix = companion_prefix(destination, naming_);
  const std::lock_guard lock(mutex_);
  const std::vector<std::string>& names = names_in(folder);
  for (auto name = std::lower_bound(names.begin(), names.end(), prefix);
       name != names.end() && name->compare(0, prefix.size(), prefix) == 0; ++name) {
    const auto owner = companion_owner(*name, prefix);
    if (!owner || *owner == ::getpid() || !process_has_ended(*owner)) continue;
    if (platform::is_own_regular_file_in(folder, *name)) ::unlinkat(folder.fd(), name->c_str(), 0);
  }
}

}  // namespace zib::handler_common
