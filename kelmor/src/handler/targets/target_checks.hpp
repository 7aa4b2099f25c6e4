#pragma once

// The checks each drive high-level command runs on its target and on the
// options that only fit some targets, before anything is sent. Each gives
// a usable value or a validation error with fixed text.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "agent/error.hpp"
#include "kelmor/src/cli/du_options.hpp"
#include "kelmor/src/cli/ls_options.hpp"
#include "kelmor/src/cli/mkdir_crt_options.hpp"
#include "kelmor/src/cli/rm_del_options.hpp"
#include "kelmor/src/handler/targets/targets.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::handler {

template <typename T>
using CheckResult = platform::Expected<T, agent::CliError>;

TargetResult<NamespaceTarget> validate_rm_target(const cli::RmArgs& args);
TargetResult<NamespaceTarget> validate_del_target(const cli::DeleteArgs& args);
platform::Expected<void, agent::CliError> validate_direct_delete_filters(const cli::RmArgs& args);

// What `crt` creates.
struct NewInstance {
  std::string name;
  bool operator==(const NewInstance&) const = default;
};
struct NewSpace {
  std::string instance;
  std::string space;
  bool operator==(const NewSpace&) const = default;
};
using CrtTarget = std::variant<NewInstance, NewSpace>;

CheckResult<CrtTarget> validate_crt_target(const cli::CreateArgs& args);

// The content of an instance creation request.
struct InstanceCreateParams {
  std::string name;
  std::optional<std::string> display_name;
  std::string description;  // empty when --description is absent
  std::map<std::string, std::string> meta;
  std::string service_type;  // "saas", "paas" or "quillet"
  bool operator==(const InstanceCreateParams&) const = default;
};

// The content of a space creation request, with its instance.
struct SpaceCreateParams {
  std::string instance;
  std::string space_name;
  std::optional<std::string> display_name;
  bool index_enabled = false;
  std::optional<std::string> description;
  std::optional<std::string> owner_type;  // "user" or "group"
  std::optional<std::string> owner_id;
  bool operator==(const SpaceCreateParams&) const = default;
};

CheckResult<InstanceCreateParams> resolve_instance_create_options(std::string_view name,
                                                                  const cli::CreateArgs& args,
                                                                  bool oauth);
CheckResult<SpaceCreateParams> validate_space_create_options(
    std::string_view instance, std::string_view space, const cli::CreateArgs& args, bool oauth,
    const std::optional<std::string>& signed_in_user_id);
// True when a space is created under OAuth without --owner-id, so the
// signed-in user's id is needed.
CheckResult<bool> precheck_create_request(const cli::CreateArgs& args, bool oauth);
platform::Expected<void, agent::CliError> resolve_create_request(
    const cli::CreateArgs& args, bool oauth, const std::optional<std::string>& owner_id);
agent::CliError oauth_user_id_required_error();

enum class LsListingMode { Spaces, MySpaces, MyGroupSpaces, Entries };
CheckResult<LsListingMode> resolve_ls_target(bool oauth, const cli::LsArgs& args);
platform::Expected<void, agent::CliError> validate_ls_max_keys(std::int32_t max_keys);

struct NotOAuth {};
struct BoundInstance {
  std::string instance_id;
};
struct UnboundOAuth {};
using OAuthRootBinding = std::variant<NotOAuth, BoundInstance, UnboundOAuth>;
CheckResult<std::optional<std::string>> check_oauth_root_ls(const OAuthRootBinding& binding,
                                                            const std::optional<std::string>& marker);

platform::Expected<void, agent::CliError> validate_du_top_k(std::uint64_t top_k);

CheckResult<std::string> validate_mv_recursive_source(const KelmorUri& source);
platform::Expected<void, agent::CliError> require_recursive_for_directory(std::string_view source,
                                                                         bool is_directory,
                                                                         bool recursive);
CheckResult<std::optional<std::string>> include_parent_name(std::string_view source,
                                                            bool include_parent);
CheckResult<std::string> resolve_mv_destination_prefix(std::string_view source,
                                                       const KelmorUri& destination,
                                                       bool include_parent);

std::vector<std::string> mkdir_path_chain(std::string_view folder, bool parents);
// The Range header of `cat --range`: "F-L", "F-" or "-N" in decimal bytes,
// optionally led by "bytes=" and surrounded by blanks; anything else is
// refused rather than sent.
CheckResult<std::string> normalize_byte_range(std::string_view range);

}  // namespace zib::kelmor::handler
