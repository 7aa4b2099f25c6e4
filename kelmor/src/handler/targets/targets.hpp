#pragma once

// Drive targets: `kelmor://instance/space/path` texts and the --instance,
// --space, --folder and --file flags turned into a KelmorUri or a target
// classified by level, printed back as URI text; the endpoint check of the
// transfer commands; and the small slash-path operations of the listing,
// transfer, move and delete code. Nothing here talks to the service.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "agent/error.hpp"
#include "kelmor/src/cli/target_options.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::handler {

struct KelmorUri {
  std::string instance;  // never empty
  std::string space;     // empty only for an instance-only target
  std::string path;      // as written; empty for the space root; "/" at the end marks a folder

  bool operator==(const KelmorUri&) const = default;
};

// A target by level.
struct RootTarget {
  bool operator==(const RootTarget&) const = default;
};
struct InstanceTarget {
  std::string instance;
  bool operator==(const InstanceTarget&) const = default;
};
struct SpaceTarget {
  std::string instance;
  std::string space;
  bool operator==(const SpaceTarget&) const = default;
};
struct PathTarget {
  KelmorUri uri;  // with a non-empty path
  bool operator==(const PathTarget&) const = default;
};
using NamespaceTarget = std::variant<RootTarget, InstanceTarget, SpaceTarget, PathTarget>;

template <typename T>
using TargetResult = platform::Expected<T, agent::CliError>;

inline constexpr std::string_view kKelmorScheme = "kelmor://";

// The five target values of a command, each optional.
struct TargetInputs {
  std::optional<std::string> uri;
  std::optional<std::string> instance;
  std::optional<std::string> space;
  std::optional<std::string> folder;
  std::optional<std::string> file;
};
TargetInputs target_inputs(const cli::DriveTargetArgs& args);

TargetResult<KelmorUri> parse_kelmor_uri(std::string_view text, bool allow_instance_only);
// A URI decides alone; otherwise --instance and --space with a path built
// from --folder and --file.
TargetResult<KelmorUri> resolve_target(const TargetInputs& inputs);
TargetResult<NamespaceTarget> resolve_namespace_target(const TargetInputs& inputs,
                                                       bool allow_root);
// "target must be an Kelmor file path: {uri}" unless the path names a file.
TargetResult<KelmorUri> require_file_target(KelmorUri uri);
TargetResult<KelmorUri> parse_kelmor_file_uri(std::string_view text);
TargetResult<KelmorUri> resolve_file_target(const cli::DriveTargetArgs& args);

bool is_file_path(const KelmorUri& uri);
std::string format_kelmor_uri(const KelmorUri& uri);
std::string format_namespace_target(const NamespaceTarget& target);
// "kelmor://{instance}/{space}/{path}".
std::string format_kelmor_path_uri(const KelmorUri& uri, std::string_view path);

// At least one endpoint must be remote ("kelmor://..."); remote endpoints
// must parse (source first).
platform::Expected<void, agent::CliError> validate_transfer_endpoints(
    std::string_view label, std::string_view source, std::string_view destination);

bool is_remote_text(std::string_view text);
std::size_t count_path_segments(std::string_view path);
// The running prefixes of the non-empty segments: "a//b/" gives a, a/b.
std::vector<std::string> running_path_prefixes(std::string_view path);
std::string trim_trailing_slashes(std::string_view path);
std::string join_remote_path(std::string_view base, std::string_view child);
std::string child_path_or_self(std::string_view relative, const std::optional<std::string>& base);
std::string ensure_trailing_slash(std::string_view path);
std::string strip_path_prefix(std::string_view path, std::string_view prefix);
std::string or_default_name(std::string text, std::string_view fallback);

}  // namespace zib::kelmor::handler
