#include "infra/secrets/store_trust.hpp"

#include <cstdio>
#include <mutex>
#include <optional>
#include <set>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "infra/secrets/private_files.hpp"

namespace zib::infra {
namespace {

// Says on standard error, once per process and folder, "warning: folder
// {folder} holds the settings stores and is writable by users other than its
// owner (mode 0777); run chmod go-w {folder}" (or, for a folder owned by
// another user, "is owned by another user (uid N); run chown {user}
// {folder}").
void warn_if_folder_untrusted(const std::filesystem::path& folder);

constexpr mode_t kWritableByOthers = S_IWGRP | S_IWOTH;

// Root may change every file anyway; trusting its files costs nothing.
bool owned_by_someone_else(const struct stat& info) {
  return info.st_uid != ::geteuid() && info.st_uid != 0;
}

// The name `chown` is given to make a file the running user's.
std::string running_user_name() {
  const uid_t uid = ::geteuid();
  if (const struct passwd* entry = ::getpwuid(uid); entry != nullptr && entry->pw_name != nullptr) {
    return entry->pw_name;
  }
  return std::to_string(uid);
}

std::string owner_text(const struct stat& info) {
  return "is owned by another user (uid " + std::to_string(info.st_uid) + ")";
}

std::string writers_text(const struct stat& info) {
  return "is writable by users other than its owner (mode " + octal_mode(info.st_mode) + ")";
}

}  // namespace

std::string octal_mode(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

namespace {

// What is wrong with the file at `path` (`what` names it: "credentials
// file", "master key"): "{what} {path}: it is owned by another user (uid N);
// run chown {user} {path}" when neither the running user nor root owns it,
// "{what} {path}: it is writable by users other than its owner (mode 0664);
// run chmod 600 {path}" when its group or others may write it, the two
// problems and the two commands each joined by " and " when both hold.
// Nothing when the file is trusted or cannot be looked at (the read reports
// that).
std::optional<std::string> untrusted_file_reason(const std::filesystem::path& path, std::string_view what) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  std::string problems;
  std::string mends;
  const auto add = [&](const std::string& problem, const std::string& mend) {
    problems += (problems.empty() ? "it " : " and ") + problem;
    mends += (mends.empty() ? "run " : " and ") + mend + " " + path.string();
  };
  if (owned_by_someone_else(info)) add(owner_text(info), "chown " + running_user_name());
  if ((info.st_mode & kWritableByOthers) != 0) add(writers_text(info), "chmod 600");
  if (problems.empty()) return std::nullopt;
  return std::string(what) + " " + path.string() + ": " + problems + "; " + mends;
}

}  // namespace

VoidResult refuse_untrusted_file(const std::filesystem::path& path, std::string_view what) {
  warn_if_folder_untrusted(parent_directory_or_current(path));
  const auto reason = untrusted_file_reason(path, what);
  if (!reason) return ok();
  return platform::Unexpected(CliError::permission_denied("Refusing to read " + *reason));
}

namespace {

void warn_if_folder_untrusted(const std::filesystem::path& folder) {
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return;
  std::string problem;
  if (owned_by_someone_else(info)) {
    problem = owner_text(info) + "; run chown " + running_user_name() + " " + folder.string();
  } else if ((info.st_mode & kWritableByOthers) != 0) {
    problem = writers_text(info) + "; run chmod go-w " + folder.string();
  } else {
    return;
  }
  warn_once("folder " + folder.string(), "folder " + folder.string() + " holds the settings stores and " + problem);
}

}  // namespace

void warn_once(const std::string& key, const std::string& text) {
  static std::mutex mutex;
  static std::set<std::string> warned;
  const std::lock_guard lock(mutex);
  if (!warned.insert(key).second) return;
  std::fprintf(stderr, "warning: %s\n", text.c_str());
  std::fflush(stderr);
}

}  // namespace zib::infra
