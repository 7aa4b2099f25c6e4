#pragma once
// The file and folder form of `ls`: one level of a space or of a folder in
// it, folder markers folded into the folders, printed as one envelope.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "agent/global_args.hpp"
#include "kelmor/src/domain/client/kelmor_client.hpp"
#include "kelmor/src/handler/high_level/transfer_checkpoints.hpp"

namespace zib::kelmor::handler {

// The command label of every `ls` envelope, report and manifest.
inline constexpr const char* kLsLabel = "jov-kelmor ls";

struct FolderListingRequest {
  std::string instance;
  std::string space;
  std::string path;  // as the target gives it; "" for the space itself
  std::optional<std::string> marker;
  std::int32_t max_keys = 1000;
  bool human_readable = false;
  std::optional<std::string> columns;
  std::optional<std::string> manifest_path;  // already expanded
};

HighLevelResult<int> kelmor_list_folder_entries(const agent::GlobalArgs& args, const domain::KelmorClient& client,
                                                const FolderListingRequest& request, std::ostream& out);

// The columns of --columns, or `defaults` when it names none.
std::vector<std::string> listing_columns(const std::optional<std::string>& columns,
                                         std::vector<std::string> defaults);

}  // namespace zib::kelmor::handler
