#pragma once

// The texts of a bucket-configuration group's --describe document (the
// document of the group named without an action) that read otherwise than
// the group's and its actions' help lines. They are stated beside the
// group's row, in bucket_config_groups.

#include <string_view>

#include "zib/src/cli/low_level/low_level_table.hpp"

namespace zib::jovzib::cli {

// The group's description in its document: its own text where it has one,
// else its top-level line (`listing`), else its help (`about`).
std::string_view config_group_document_text(const GroupRow& group);

// The action's line in its group's document: its own text where it has
// one, else its help (`about`).
std::string_view config_action_document_line(const GroupRow& group, const ActionRow& action);

}  // namespace zib::jovzib::cli
