#include "kelmor/src/handler/high_level/undone_batch_items.hpp"

#include <charconv>
#include <filesystem>

#include "kelmor/src/handler/targets/local_paths.hpp"
#include "kelmor/src/handler/targets/targets.hpp"
#include "kelmor/src/handler/high_level/recursive_transfer.hpp"
#include "kelmor/src/handler/high_level/remote_listing.hpp"
#include "kelmor/src/handler/high_level/transfer_paths.hpp"

namespace zib::kelmor::handler {
namespace {

// The source size a key records: the digits that open its version (the
// text after the last "#"), before the ":".
std::optional<std::uint64_t> recorded_size(std::string_view version) {
  const std::size_t colon = version.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view digits = version.substr(0, colon);
  std::uint64_t size = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), size);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return size;
}

// Whether some "|" of the identity opens a destination address below the
// root that holds a file of `size`. A source may itself hold a "|", so each
// place where the root follows one is tried.
bool destination_holds(std::string_view identity, std::string_view root, std::uint64_t size,
                       const DestinationFileSize& size_at) {
  const std::string marker = "|" + std::string(root);
  for (std::size_t at = identity.find(marker); at != std::string_view::npos; at = identity.find(marker, at + 1)) {
    if (size_at(identity.substr(at + 1)) == size) return true;
  }
  return false;
}

// The listed size of the file at `path`, none when the listing lacks it.
std::optional<std::uint64_t> listed_size(const ListedRemoteTree& tree, std::string_view path) {
  std::size_t low = 0;
  std::size_t high = tree.file_count();
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (tree.files.at(middle).key < path) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low == tree.file_count() || tree.files.at(low).key != path) return std::nullopt;
  return non_negative_count(tree.file(low).size);
}

HighLevelResult<std::vector<std::string>> keys_done_on_drive(const domain::KelmorClient& client,
                                                             const DirectoryTransfer& transfer,
                                                             std::vector<std::string> completed) {
  auto destination = parse_kelmor_uri(transfer.destination, false);
  if (!destination) return platform::Unexpected(destination.error());
  const std::string prefix = destination->path.empty() ? std::string() : ensure_trailing_slash(destination->path);
  auto tree = list_remote_files(client, destination->instance, destination->space, prefix,
                                transfer.settings.list_concurrency);
  if (!tree) return platform::Unexpected(tree.error());
  const std::string space_root = format_kelmor_path_uri(*destination, "");
  return keys_still_done(std::move(completed), format_kelmor_path_uri(*destination, prefix),
                         [&](std::string_view address) -> std::optional<std::uint64_t> {
                           if (!address.starts_with(space_root)) return std::nullopt;
                           return listed_size(*tree, address.substr(space_root.size()));
                         });
}

// How the local paths of a download below `root` begin: the download joins
// each relative path to the root and normalises the whole, so "dl/./" and
// "dl//" lead its paths as "dl/".
std::string joined_root_text(const std::filesystem::path& root) {
  auto probe = join_remote_relative_path(root, "probe");
  return probe ? probe->parent_path().string() : root.string();
}

std::vector<std::string> keys_done_on_disk(const DirectoryTransfer& transfer, std::vector<std::string> completed) {
  const std::string root = joined_root_text(handler_common::expand_home_path(transfer.destination));
  return keys_still_done(std::move(completed), root, [](std::string_view address) -> std::optional<std::uint64_t> {
    // What a download left is a regular file; a link put in its place is not.
    const std::filesystem::path path{std::string(address)};
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec))) return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return std::nullopt;
    return static_cast<std::uint64_t>(size);
  });
}

}  // namespace

std::vector<std::string> keys_still_done(std::vector<std::string> completed, std::string_view destination_root,
                                         const DestinationFileSize& size_at) {
  std::vector<std::string> kept;
  for (auto& key : completed) {
    const std::size_t version = key.rfind('#');
    if (version == std::string::npos) continue;
    const auto size = recorded_size(std::string_view(key).substr(version + 1));
    if (!size) continue;
    if (destination_holds(std::string_view(key).substr(0, version), destination_root, *size, size_at)) {
      kept.push_back(std::move(key));
    }
  }
  return kept;
}

HighLevelResult<void> forget_items_undone_at_destination(const domain::KelmorClient& client,
                                                         const DirectoryTransfer& transfer) {
  const auto path = directory_batch_checkpoint(transfer);
  if (!path) return {};
  auto completed = load_directory_batch_checkpoint(transfer);
  if (!completed) return platform::Unexpected(completed.error());
  if (completed->empty()) return {};
  const std::size_t recorded = completed->size();
  HighLevelResult<std::vector<std::string>> kept =
      is_remote_text(transfer.destination) ? keys_done_on_drive(client, transfer, std::move(*completed))
                                           : keys_done_on_disk(transfer, std::move(*completed));
  if (!kept) return platform::Unexpected(kept.error());
  if (kept->size() == recorded) return {};
  return save_batch_checkpoint(*path, std::move(*kept));
}

}  // namespace zib::kelmor::handler
