#pragma once

// The documents a low-level group prints for `--describe` without an
// action: the bucket group's and each bucket-configuration group's. (The
// advanced groups build theirs beside their request tables.)

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace zib::jovzib::handler {

struct GroupSubcommandText {
  std::string_view name;
  std::string_view description;
};

// One bucket-configuration group: its name ("custom-domain"), one line about
// it and its subcommands in document order.
struct BucketConfigGroupText {
  std::string_view name;
  std::string_view description;
  std::vector<GroupSubcommandText> subcommands;
};

// The 29 groups in the set's command order.
std::span<const BucketConfigGroupText> bucket_config_group_texts();
const BucketConfigGroupText* find_bucket_config_group_text(std::string_view name);

// "jov-zib {name}".
std::string group_label(std::string_view name);

// command, description, layer "low_level", supports_help, supports_describe
// and the subcommands (name and description each).
nlohmann::json describe_group(std::string_view label, std::string_view description,
                              std::span<const GroupSubcommandText> subcommands);

// The document of a bucket-configuration group; nothing for another name.
std::optional<nlohmann::json> describe_bucket_config_group(std::string_view name);

// The bucket group's document, with each action's API and risk level.
nlohmann::json describe_bucket_group();

// "`{label}` requires a subcommand; use `{label} --help` or `{label} --describe`".
std::string requires_subcommand_message(std::string_view label);

}  // namespace zib::jovzib::handler
