#pragma once
// Instances and spaces: creation of one instance or one space (`crt`), one
// page of an instance's spaces (`ls`) by the listing that fits the sign-in,
// and the record of one instance (`stat`).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kelmor/src/cli/mkdir_crt_options.hpp"
#include "kelmor/src/domain/client/kelmor_client.hpp"
#include "kelmor/src/domain/types/namespace_records.hpp"
#include "kelmor/src/handler/targets/space_owner.hpp"
#include "kelmor/src/handler/high_level/transfer_checkpoints.hpp"

namespace zib::kelmor::handler {

// The result object printed by `crt`.
HighLevelResult<nlohmann::json> create_instance_or_space(const domain::KelmorClient& client,
                                                         const cli::CreateArgs& args, const SpaceOwner& owner);

enum class SpaceListingSelection { InstanceSpaces, MySpaces, MyGroupSpaces };

struct SpacePage {
  std::vector<domain::SpaceInfo> spaces;
  std::string next_marker;
  std::string request_id;
  std::optional<domain::SpaceInfo> root_space;
  bool has_more = false;
};

HighLevelResult<SpacePage> kelmor_list_spaces(const domain::KelmorClient& client, const std::string& instance_id,
                                              const std::optional<std::string>& marker, std::int32_t limit,
                                              SpaceListingSelection selection);
// "internal Space listing selection did not match the target" when absent.
HighLevelResult<SpaceListingSelection> require_space_listing_selection(std::optional<SpaceListingSelection> selection);
HighLevelResult<domain::GetInstanceOutput> fetch_instance_info(const domain::KelmorClient& client,
                                                               const std::string& instance_id);

}  // namespace zib::kelmor::handler
