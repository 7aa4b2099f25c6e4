#include "zib/src/handler/transfer_batch/transfer_plans.hpp"

#include <filesystem>
#include <system_error>
#include <utility>

#include "handler_common/home_path.hpp"
#include "platform/unicode/utf8.hpp"

namespace zib::jovzib::handler {

namespace {

namespace fs = std::filesystem;
using agent::CliError;
using platform::Unexpected;

std::string_view last_key_piece(std::string_view key) {
  key = trim_slashes_back(key);
  const auto cut = key.rfind('/');
  return cut == std::string_view::npos ? key : key.substr(cut + 1);
}

std::optional<std::string> local_file_name(std::string_view source) {
  const fs::path path{std::string(source)};
  const std::string name = path.filename().string();
  if (name.empty() || !platform::is_valid_utf8(name)) return std::nullopt;
  return name;
}

bool ends_with_separator(std::string_view text) {
  return text.ends_with('/') || text.ends_with('\\');
}

// The absolute, lexically normal form of a local path, resolving what
// exists of it so that links and "." or ".." cannot hide an overlap.
fs::path resolved_local(std::string_view text) {
  std::error_code ec;
  fs::path path = fs::weakly_canonical(fs::absolute(fs::path(std::string(text)), ec), ec);
  if (ec) path = fs::absolute(fs::path(std::string(text))).lexically_normal();
  return path;
}

bool path_within(const fs::path& root, const fs::path& path) {
  auto root_it = root.begin();
  auto path_it = path.begin();
  for (; root_it != root.end(); ++root_it, ++path_it) {
    if (root_it->empty()) continue;
    if (path_it == path.end() || *path_it != *root_it) return false;
  }
  return true;
}

}  // namespace

TransferManifestItem delete_source_step(const PlannedTransfer& item) {
  TransferManifestItem step = to_transfer_manifest_item(item, "delete-source");
  step.destination.reset();
  return step;
}

bool is_directory_key(std::string_view key) { return !key.empty() && key.ends_with('/'); }

namespace {

// The last name of a local path or of a "zib://" key.
HandlerResult<std::string> source_file_name(std::string_view source) {
  if (!is_remote_text(source)) {
    if (auto name = local_file_name(source)) return std::move(*name);
    return Unexpected(CliError::validation("source path '" + std::string(source) +
                                           "' does not include a valid file name"));
  }
  auto uri = parse_zib_uri(source, false);
  if (!uri) return Unexpected(std::move(uri).error());
  const std::string_view name = last_key_piece(*uri->key);
  if (name.empty()) {
    return Unexpected(CliError::validation("source URI '" + std::string(source) +
                                           "' does not include a file name"));
  }
  return std::string(name);
}

}  // namespace

HandlerResult<std::string> single_transfer_destination(std::string_view source,
                                                       std::string_view destination) {
  if (destination.empty()) return std::string();
  if (is_remote_text(destination)) {
    auto uri = parse_zib_uri(destination, true);
    if (!uri) return Unexpected(std::move(uri).error());
    if (uri->key && !uri->key->ends_with('/')) return std::string(destination);
    auto name = source_file_name(source);
    if (!name) return Unexpected(std::move(name).error());
    const std::string key = join_key_path(uri->key.value_or(""), *name);
    if (is_remote_text(source)) {
      auto from = parse_zib_uri(source, false);
      if (!from) return Unexpected(std::move(from).error());
      if (from->bucket == uri->bucket && from->key == key) {
        return Unexpected(
            CliError::validation("source and destination resolve to the same ZIB object"));
      }
    }
    return "zib://" + uri->bucket + "/" + key;
  }
  std::error_code ec;
  const fs::path path{std::string(destination)};
  if (ends_with_separator(destination) || fs::is_directory(path, ec)) {
    auto name = source_file_name(source);
    if (!name) return Unexpected(std::move(name).error());
    return handler_common::path_to_text(path / *name);
  }
  return std::string(destination);
}

HandlerResult<std::optional<SameBucketPrefixMove>> check_prefix_overlap(
    std::string_view source, std::string_view destination, bool include_parent,
    std::string_view verb) {
  using Plan = std::optional<SameBucketPrefixMove>;
  auto from = parse_zib_uri(source, true);
  if (!from) return Unexpected(std::move(from).error());
  auto to = parse_zib_uri(destination, true);
  if (!to) return Unexpected(std::move(to).error());
  const std::string source_prefix = normalize_prefix(from->key);
  if (from->bucket != to->bucket || source_prefix.empty()) return Plan{};
  auto segment = include_parent_prefix(source, include_parent);
  if (!segment) return Unexpected(std::move(segment).error());
  const std::string base = normalize_prefix(to->key);
  const std::string target =
      normalize_prefix(segment->has_value() ? join_key_path(base, **segment) : base);
  if (target.empty()) return Plan{};
  if (target == source_prefix) {
    return Unexpected(CliError::validation("source and destination resolve to the same ZIB prefix"));
  }
  if (target.starts_with(source_prefix)) {
    return Unexpected(CliError::validation("recursive " + std::string(verb) +
                                           " destination must not be inside the source prefix"));
  }
  SameBucketPrefixMove plan;
  plan.bucket = from->bucket;
  plan.source_prefix = source_prefix;
  plan.destination_prefix = target;
  plan.source_uri = "zib://" + plan.bucket + "/" + source_prefix;
  plan.destination_uri = "zib://" + plan.bucket + "/" + target;
  plan.source_prefix_trimmed = std::string(trim_slashes_back(source_prefix));
  return Plan(std::move(plan));
}

HandlerResult<std::optional<SameBucketPrefixMove>> plan_same_bucket_prefix_move(
    std::string_view source, std::string_view destination, bool include_parent) {
  return check_prefix_overlap(source, destination, include_parent, "mv");
}

HandlerResult<void> check_local_tree_overlap(std::string_view source, std::string_view destination,
                                             bool include_parent, std::string_view verb) {
  auto segment = include_parent_prefix(source, include_parent);
  if (!segment) return Unexpected(std::move(segment).error());
  const fs::path from = resolved_local(source);
  fs::path to = resolved_local(destination);
  if (segment->has_value()) to = (to / **segment).lexically_normal();
  if (to == from || (from.has_relative_path() && path_within(from, to))) {
    return Unexpected(CliError::validation("recursive " + std::string(verb) +
                                           " destination must not be the source folder or lie "
                                           "inside it"));
  }
  return {};
}

std::optional<DirectoryMarker> destination_with_parent(std::string_view uri) {
  auto parsed = parse_zib_uri(uri, true);
  if (!parsed || !parsed->key) return std::nullopt;
  const std::string prefix = normalize_prefix(parsed->key);
  if (prefix.empty()) return std::nullopt;
  return DirectoryMarker{parsed->bucket, prefix, "zib://" + parsed->bucket + "/" + prefix};
}

std::string item_uri_key(const PlannedTransfer& item) {
  if (is_remote_text(item.source)) {
    if (auto uri = parse_zib_uri(item.source, true); uri && uri->key) return *uri->key;
  }
  return item.source;
}

std::string entry_uri_key(const TransferManifestItem& entry) {
  if (is_remote_text(entry.source)) {
    if (auto uri = parse_zib_uri(entry.source, true); uri && uri->key) return *uri->key;
  }
  return entry.relative_key;
}

HandlerResult<std::vector<PlannedTransfer>> plan_listed_transfers(
    std::string_view source_bucket, std::string_view source_prefix, std::string_view destination,
    const std::optional<std::string>& include_parent, const std::vector<ListedObject>& entries) {
  if (is_remote_text(destination)) {
    if (auto uri = parse_zib_uri(destination, true); !uri) return Unexpected(std::move(uri).error());
  }
  while (source_prefix.starts_with('/')) source_prefix.remove_prefix(1);
  std::vector<PlannedTransfer> items;
  items.reserve(entries.size());
  for (const auto& entry : entries) {
    auto item = derive_transfer_destination(source_bucket, source_prefix, destination,
                                            include_parent, entry);
    if (!item) return Unexpected(std::move(item).error());
    items.push_back(std::move(*item));
  }
  return items;
}

std::vector<TransferManifestItem> delete_extra_steps(const std::vector<LocalDeleteAction>& extras) {
  std::vector<TransferManifestItem> steps;
  steps.reserve(extras.size());
  for (const auto& extra : extras) {
    TransferManifestItem step;
    step.operation = "delete-extra";
    step.relative_key = extra.relative_key;
    step.source = handler_common::path_to_text(extra.path);
    std::error_code ec;
    const auto size = fs::file_size(extra.path, ec);
    step.size = ec ? 0 : size;
    steps.push_back(std::move(step));
  }
  return steps;
}

HandlerResult<std::vector<TransferManifestItem>> collect_local_delete_extras(
    const fs::path& destination_root, const SortedKeyStore& source_keys,
    const std::optional<std::string>& include, const std::optional<std::string>& exclude) {
  auto extras = find_local_extra_files(destination_root, source_keys, include, exclude);
  if (!extras) return Unexpected(std::move(extras).error());
  return delete_extra_steps(*extras);
}

std::vector<TransferManifestItem> plan_transfer_steps(const std::vector<PlannedTransfer>& items) {
  return transfer_manifest_items(items);
}

TransferPlan plan_move_steps(const std::vector<PlannedTransfer>& items) {
  std::vector<TransferManifestItem> steps;
  steps.reserve(items.size() * 2);
  for (const auto& item : items) {
    steps.push_back(to_transfer_manifest_item(item, "copy"));
    TransferManifestItem removal = delete_source_step(item);
    removal.depends_on_action_id = steps.size();  // the copy's id once numbered
    steps.push_back(std::move(removal));
  }
  return number_transfer_plan(std::move(steps));
}

TransferPlan plan_sync_copy_steps(const std::vector<PlannedTransfer>& items) {
  std::vector<TransferManifestItem> steps;
  steps.reserve(items.size());
  for (const auto& item : items) steps.push_back(to_transfer_manifest_item(item, "sync-copy"));
  return number_transfer_plan(std::move(steps));
}

void sort_steps_bottom_up(std::vector<TransferManifestItem>& steps) {
  sort_children_first(steps, [](const TransferManifestItem& step) { return entry_uri_key(step); });
}

}  // namespace zib::jovzib::handler
