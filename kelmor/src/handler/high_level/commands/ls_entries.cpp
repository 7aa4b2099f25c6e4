#include "kelmor/src/handler/high_level/commands/ls_entries.hpp"

#include <ostream>
#include <variant>

#include "kelmor/src/domain/operations/file_operations.hpp"
#include "kelmor/src/handler/run_setup/client_errors.hpp"
#include "kelmor/src/handler/listing/listing_rows.hpp"
#include "kelmor/src/handler/listing/ls_page_folding.hpp"
#include "kelmor/src/handler/output/output_step.hpp"
#include "kelmor/src/handler/run_setup/transfer_settings.hpp"
#include "kelmor/src/handler/high_level/commands/ls_pages.hpp"
#include "kelmor/src/handler/high_level/commands/ls_records.hpp"
#include "kelmor/src/handler/high_level/listed_page_scope.hpp"
#include "kelmor/src/handler/high_level/transfer_reports.hpp"

namespace zib::kelmor::handler {
namespace {

using Entry = std::variant<domain::FolderInfo, domain::FileInfo>;

// Folders first, then files, each keyed by its path.
ListingPage<Entry> entry_page(domain::ListFilesOutput answer) {
  ListingPage<Entry> page;
  for (auto& folder : answer.folders) {
    page.keys.push_back(folder.folder);
    page.records.emplace_back(std::move(folder));
  }
  for (auto& file : answer.files) {
    page.keys.push_back(file.file_path);
    page.records.emplace_back(std::move(file));
  }
  page.next_marker = std::move(answer.next_marker);
  page.truncated = answer.is_truncated;
  page.request_id = std::move(answer.response.request_id);
  return page;
}

struct FoldedEntries {
  std::vector<domain::FolderInfo> folders;
  std::vector<domain::FileInfo> files;
};

// Folder markers among the files join the folders (the listed folder's
// own marker and repeats dropped); the other files stay as listed.
FoldedEntries fold_entries(std::vector<Entry> entries, const std::string& path) {
  std::vector<FolderEntry> folders;
  std::vector<ListedFile> listed;
  FoldedEntries folded;
  for (auto& entry : entries) {
    if (auto* folder = std::get_if<domain::FolderInfo>(&entry)) {
      folders.push_back(FolderEntry{folder->folder, folder->updated_at});
      continue;
    }
    auto& file = std::get<domain::FileInfo>(entry);
    ListedFile view = listed_file_of(file);
    if (!is_folder_entry(view)) folded.files.push_back(std::move(file));
    listed.push_back(std::move(view));
  }
  const std::optional<std::string> base = path.empty() ? std::nullopt : std::optional<std::string>(path);
  for (auto& folder : group_common_prefixes(std::move(listed), std::move(folders), base).folders) {
    folded.folders.push_back(domain::FolderInfo{std::move(folder.path), folder.updated_at});
  }
  return folded;
}

nlohmann::json entry_rows(const FoldedEntries& folded, bool human_readable) {
  nlohmann::json rows = nlohmann::json::array();
  for (const auto& folder : folded.folders) {
    rows.push_back(file_row_value(FolderEntry{folder.folder, folder.updated_at}, human_readable));
  }
  for (const auto& file : folded.files) rows.push_back(listing_entry_row(listed_file_of(file), human_readable));
  return rows;
}

}  // namespace

std::vector<std::string> listing_columns(const std::optional<std::string>& columns,
                                         std::vector<std::string> defaults) {
  auto named = split_comma_list(columns);
  return named && !named->empty() ? std::move(*named) : defaults;
}

HighLevelResult<int> kelmor_list_folder_entries(const agent::GlobalArgs& args, const domain::KelmorClient& client,
                                                const FolderListingRequest& request, std::ostream& out) {
  const std::string prefix = request.path.empty() ? std::string() : ensure_trailing_slash(request.path);
  PageFetcher<Entry> fetch = [&](const std::optional<std::string>& marker,
                                 std::int32_t limit) -> HighLevelResult<ListingPage<Entry>> {
    domain::ListFilesInput input{request.instance, request.space, std::nullopt, std::string("/"), marker, limit};
    if (!prefix.empty()) input.prefix = prefix;
    auto answer = domain::list_files(client, input);
    if (!answer) return platform::Unexpected(map_client_error(answer.error()));
    if (auto inside = check_listed_page(input, *answer); !inside) return platform::Unexpected(std::move(inside).error());
    return entry_page(std::move(*answer));
  };
  auto listing = collect_listing(request.marker, request.max_keys, fetch);
  if (!listing) return platform::Unexpected(listing.error());
  FoldedEntries folded = fold_entries(std::move(listing->records), request.path);

  std::vector<ManifestItem> items = file_listing_manifest_items(folded.files, request.instance, request.space);
  folder_listing_manifest_items(items, folded.folders, request.instance, request.space);
  if (auto written = write_listing_manifest(kLsLabel, request.manifest_path, std::move(items)); !written) {
    return platform::Unexpected(written.error());
  }

  const KelmorUri target{request.instance, request.space, request.path};
  nlohmann::json data{{"files", domain::file_infos_to_json(folded.files)},
                      {"folders", domain::folder_infos_to_json(folded.folders)},
                      {"is_truncated", listing->next_marker.has_value()},
                      {"manifest_path", request.manifest_path ? nlohmann::json(*request.manifest_path) : nullptr},
                      {"next_marker", listing->next_marker.value_or("")},
                      {"request_id", listing->request_id},
                      {"scope", "files"},
                      {"target", format_kelmor_uri(target)}};
  if (is_tabular_output(args)) data["entries"] = entry_rows(folded, request.human_readable);
  const std::uint64_t total = folded.folders.size() + folded.files.size();
  auto envelope = agent::Envelope::success(kLsLabel, std::move(data));
  envelope.with_pagination(list_page_cursor(listing->next_marker, total));
  auto columns = listing_columns(request.columns, {"file_path", "size", "file_type", "updated_at", "is_folder"});
  if (auto printed = output_envelope(args, envelope, out, columns); !printed) {
    return platform::Unexpected(printed.error());
  }
  return 0;
}

}  // namespace zib::kelmor::handler
