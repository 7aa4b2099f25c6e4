#include "kelmor/src/handler/targets/targets.hpp"

#include <utility>

namespace zib::kelmor::handler {

namespace {

using agent::CliError;
using platform::Unexpected;

CliError expected_form(std::string_view text) {
  return CliError::validation("invalid Kelmor URI '" + std::string(text) +
                              "': expected kelmor://instance/space[/path]");
}

std::string path_from_flags(const std::optional<std::string>& folder,
                            const std::optional<std::string>& file) {
  // A folder alone keeps one trailing slash, so is_file_path does not take it for a file: "docs"
  // gives "docs/", and with the file "a.txt" it gives "docs/a.txt". A file alone is used
  // unchanged.
  if (folder) {
    const std::string trimmed = trim_trailing_slashes(*folder);
    return file ? trimmed + "/" + *file : trimmed + "/";
  }
  return file.value_or("");
}

std::string_view trim_leading_slashes(std::string_view text) {
  while (!text.empty() && text.front() == '/') text.remove_prefix(1);
  return text;
}

}  // namespace

TargetInputs target_inputs(const cli::DriveTargetArgs& args) {
  return TargetInputs{args.path, args.instance, args.space, args.folder, args.file};
}

TargetResult<KelmorUri> parse_kelmor_uri(std::string_view text, bool allow_instance_only) {
  if (!text.starts_with(kKelmorScheme)) return Unexpected(expected_form(text));
  std::string_view rest = text;
  while (rest.starts_with(kKelmorScheme)) rest.remove_prefix(kKelmorScheme.size());
  const std::size_t first = rest.find('/');
  const std::string_view instance = rest.substr(0, first);
  if (instance.empty()) {
    return Unexpected(CliError::validation("invalid Kelmor URI '" + std::string(text) +
                                           "': missing instance"));
  }
  std::string_view space;
  std::string_view path;
  if (first != std::string_view::npos) {
    const std::string_view after = rest.substr(first + 1);
    const std::size_t second = after.find('/');
    space = after.substr(0, second);
    if (second != std::string_view::npos) path = after.substr(second + 1);
  }
  if (!space.empty()) return KelmorUri{std::string(instance), std::string(space), std::string(path)};
  if (allow_instance_only) return KelmorUri{std::string(instance), "", ""};
  return Unexpected(expected_form(text));
}

TargetResult<KelmorUri> resolve_target(const TargetInputs& inputs) {
  // A target of this kind must name a space, so a URI with only an instance is refused, just as
  // --instance without --space is below.
  if (inputs.uri) return parse_kelmor_uri(*inputs.uri, false);
  if (!inputs.instance) {
    return Unexpected(CliError::validation(
        "missing target: provide kelmor://instance/space/path or --instance"));
  }
  if (!inputs.space) {
    return Unexpected(CliError::validation("missing --space: required with --instance"));
  }
  return KelmorUri{*inputs.instance, *inputs.space, path_from_flags(inputs.folder, inputs.file)};
}

TargetResult<NamespaceTarget> resolve_namespace_target(const TargetInputs& inputs,
                                                       bool allow_root) {
  if (inputs.uri) {
    // Instance-only URIs are accepted here because the parts left empty decide which kind of
    // target results.
    auto uri = parse_kelmor_uri(*inputs.uri, true);
    if (!uri) return Unexpected(std::move(uri).error());
    if (uri->space.empty()) return NamespaceTarget{InstanceTarget{uri->instance}};
    if (uri->path.empty()) return NamespaceTarget{SpaceTarget{uri->instance, uri->space}};
    return NamespaceTarget{PathTarget{std::move(uri).value()}};
  }
  if (inputs.instance) {
    if (!inputs.space) return NamespaceTarget{InstanceTarget{*inputs.instance}};
    std::string path = path_from_flags(inputs.folder, inputs.file);
    if (path.empty()) return NamespaceTarget{SpaceTarget{*inputs.instance, *inputs.space}};
    return NamespaceTarget{PathTarget{KelmorUri{*inputs.instance, *inputs.space, std::move(path)}}};
  }
  // Reached without a URI or an instance. The root stands for no target at all, so --space alone
  // is still an error even where the root is allowed.
  if (allow_root && !inputs.space) return NamespaceTarget{RootTarget{}};
  return Unexpected(
      CliError::validation("missing --instance: required when --space is provided"));
}

// "a/b" is a file path, while "a/b/" and the empty path of a space root are not.
bool is_file_path(const KelmorUri& uri) { return !uri.path.empty() && !uri.path.ends_with('/'); }

TargetResult<KelmorUri> require_file_target(KelmorUri uri) {
  if (is_file_path(uri)) return uri;
  return Unexpected(
      CliError::validation("target must be an Kelmor file path: " + format_kelmor_uri(uri)));
}

TargetResult<KelmorUri> parse_kelmor_file_uri(std::string_view text) {
  auto uri = parse_kelmor_uri(text, false);
  if (!uri) return uri;
  return require_file_target(std::move(uri).value());
}

TargetResult<KelmorUri> resolve_file_target(const cli::DriveTargetArgs& args) {
  auto uri = resolve_target(target_inputs(args));
  if (!uri) return uri;
  return require_file_target(std::move(uri).value());
}

std::string format_kelmor_uri(const KelmorUri& uri) {
  std::string text = std::string(kKelmorScheme) + uri.instance;
  // Formatting stops at the first empty part, so an instance or a space root is written without a
  // trailing slash.
  if (uri.space.empty()) return text;
  text += "/" + uri.space;
  if (uri.path.empty()) return text;
  return text + "/" + uri.path;
}

std::string format_namespace_target(const NamespaceTarget& target) {
  struct Visitor {
    std::string operator()(const RootTarget&) const { return std::string(kKelmorScheme); }
    std::string operator()(const InstanceTarget& t) const {
      return std::string(kKelmorScheme) + t.instance;
    }
    std::string operator()(const SpaceTarget& t) const {
      return std::string(kKelmorScheme) + t.instance + "/" + t.space;
    }
    std::string operator()(const PathTarget& t) const { return format_kelmor_uri(t.uri); }
  };
  return std::visit(Visitor{}, target);
}

std::string format_kelmor_path_uri(const KelmorUri& uri, std::string_view path) {
  // Takes only the instance and space from the URI and replaces its path. Unlike
  // format_kelmor_uri, it keeps the slash after the space when the path is empty.
  return std::string(kKelmorScheme) + uri.instance + "/" + uri.space + "/" + std::string(path);
}

bool is_remote_text(std::string_view text) { return text.starts_with(kKelmorScheme); }

platform::Expected<void, CliError> validate_transfer_endpoints(std::string_view label,
                                                               std::string_view source,
                                                               std::string_view destination) {
  const bool source_remote = is_remote_text(source);
  const bool destination_remote = is_remote_text(destination);
  if (!source_remote && !destination_remote) {
    return Unexpected(CliError::validation(
        std::string(label) + " requires at least one endpoint to be kelmor://instance/space[/path]"));
  }
  // The source comes first, so its error is the one reported when both are malformed. A local
  // endpoint is skipped, and a remote one must name a space.
  for (const auto& [remote, text] : {std::pair{source_remote, source},
                                     std::pair{destination_remote, destination}}) {
    if (!remote) continue;
    if (auto parsed = parse_kelmor_uri(text, false); !parsed) {
      return Unexpected(std::move(parsed).error());
    }
  }
  return {};
}

std::size_t count_path_segments(std::string_view path) {
  std::size_t count = 0;
  std::size_t start = 0;
  // After a trailing slash start equals the size; the search then finds nothing and the loop ends.
  // Empty segments are not counted, so "/a//b/" gives 2.
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
    if (end > start) ++count;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return count;
}

std::vector<std::string> running_path_prefixes(std::string_view path) {
  std::vector<std::string> prefixes;
  std::string running;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
    if (end > start) {
      // The separator is written only between segments, which also drops leading and doubled
      // slashes: "/a//b/" gives "a" and "a/b".
      if (!running.empty()) running += '/';
      running.append(path.substr(start, end - start));
      prefixes.push_back(running);
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return prefixes;
}

std::string trim_trailing_slashes(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  return std::string(path);
}

std::string join_remote_path(std::string_view base, std::string_view child) {
  // The base loses the slashes at both ends, but the child only its leading ones, so a folder
  // stays a folder: "/a/" and "/b/" give "a/b/".
  const std::string trimmed_base = trim_trailing_slashes(trim_leading_slashes(base));
  const std::string_view trimmed_child = trim_leading_slashes(child);
  if (trimmed_base.empty()) return std::string(trimmed_child);
  if (trimmed_child.empty()) return trimmed_base;
  return trimmed_base + "/" + std::string(trimmed_child);
}

std::string child_path_or_self(std::string_view relative, const std::optional<std::string>& base) {
  // Without a base the relative path is returned untouched, leading slashes included; with one,
  // join_remote_path removes them.
  return base ? join_remote_path(*base, relative) : std::string(relative);
}

std::string ensure_trailing_slash(std::string_view path) {
  // An empty path stays empty because it stands for the space root, which "/" would not.
  if (path.empty() || path.ends_with('/')) return std::string(path);
  return std::string(path) + "/";
}

std::string strip_path_prefix(std::string_view path, std::string_view prefix) {
  // Leading slashes are removed whether or not the prefix matched, so the result is relative
  // either way: "a/b/c" without "a/b" gives "c".
  if (path.starts_with(prefix)) path.remove_prefix(prefix.size());
  return std::string(trim_leading_slashes(path));
}

std::string or_default_name(std::string text, std::string_view fallback) {
  return text.empty() ? std::string(fallback) : std::move(text);
}

}  // namespace zib::kelmor::handler
