#pragma once

// Whole-file reads and writes, permission bits and folder listings, for
// tests that look at the files the code under test left behind.

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace zib::testkit {

// The bytes of a file; empty when it cannot be read.
std::string read_file_text(const std::filesystem::path& path);
// The bytes of a file; nullopt when it cannot be opened (a missing file
// differs from an empty one).
std::optional<std::string> read_file_if_present(const std::filesystem::path& path);

// Replaces the file's content with `text`, byte for byte.
void write_file_text(const std::filesystem::path& path, std::string_view text);

// The permission bits (e.g. 0600) of a path; a path that cannot be examined
// fails the running test and gives 0.
unsigned mode_of(const std::filesystem::path& path);

// Leaves a socket file at `path` (a socket bound there, then closed), for
// trees that hold one; false when it could not be made.
bool make_socket_file(const std::filesystem::path& path);

// The names of everything directly inside a folder.
std::set<std::string> names_in(const std::filesystem::path& folder);

// The id of a process that has ended (forked and reaped here), for files
// named after the process that owns them.
long ended_process_id();

}  // namespace zib::testkit
