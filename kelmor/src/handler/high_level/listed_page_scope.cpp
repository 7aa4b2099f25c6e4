/*
 * Builds the first request of a folder level and holds a returned page to the prefix that request
 * carried. check_listed_page reads the prefix back from the request, so it needs the one that
 * produced the page.
 */
#include "kelmor/src/handler/high_level/listed_page_scope.hpp"

#include "handler_common/listing_scope.hpp"
#include "kelmor/src/handler/listing/listed_entries.hpp"

namespace zib::kelmor::handler {

domain::ListFilesInput folder_level_request(const std::string& instance, const std::string& space,
                                            const std::string& prefix) {
  domain::ListFilesInput input{instance, space, std::nullopt, std::string("/"), std::nullopt, kWalkPageSize};
  // An empty prefix stays unset instead of being sent as ""; check_listed_page turns unset back
  // into "".
  if (!prefix.empty()) input.prefix = prefix;
  return input;
}

HighLevelResult<void> check_listed_page(const domain::ListFilesInput& asked, const domain::ListFilesOutput& page) {
  const handler_common::ListingScope scope("Kelmor ListFiles response", asked.prefix.value_or(""));
  for (const auto& file : page.files) {
    ListedFile listed;
    listed.file_path = file.file_path;
    listed.file_type = file.file_type;
    const bool folder = is_folder_entry(listed);
    auto inside = folder ? scope.check_folder(file.file_path) : scope.check_key(file.file_path);
    // The first stray entry ends the check, so later entries go unexamined.
    if (!inside) return inside;
  }
  for (const auto& folder : page.folders) {
    if (auto inside = scope.check_folder(folder.folder); !inside) return inside;
  }
  return {};
}

}  // namespace zib::kelmor::handler
