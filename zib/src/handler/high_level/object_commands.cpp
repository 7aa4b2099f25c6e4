#include "zib/src/handler/high_level/object_commands.hpp"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "agent/envelope.hpp"
#include "handler_common/ascii_case.hpp"
#include "infra/auth/presign.hpp"
#include "zib/src/domain/bucket/bucket_operations.hpp"
#include "zib/src/domain/core/request_execution.hpp"
#include "zib/src/domain/object/listing_pagers.hpp"
#include "zib/src/handler/common/command_checks.hpp"
#include "zib/src/handler/common/command_description.hpp"
#include "zib/src/handler/common/ls_rows.hpp"
#include "zib/src/handler/common/runtime.hpp"
#include "zib/src/handler/common/batch_report.hpp"
#include "zib/src/handler/common/manifest_paths.hpp"
#include "zib/src/handler/common/output.hpp"
#include "zib/src/handler/common/targets.hpp"
#include "zib/src/handler/high_level/listing_commands.hpp"
#include "zib/src/handler/high_level/recursive_listing.hpp"
#include "zib/src/handler/common/listing_modes.hpp"
#include "zib/src/handler/common/config_binary_kind.hpp"
#include "zib/src/handler/common/request_builders.hpp"
#include "zib/src/handler/common/transfer_request.hpp"
#include "zib/src/domain/multipart/upload_records.hpp"
#include "zib/src/domain/object/version_pager.hpp"

namespace zib::jovzib::handler {
namespace {

using agent::CliError;

platform::Expected<ZibUri, CliError> target_uri(const cli::TargetFields& fields, std::string_view label,
                                                bool allow_bucket_only) {
  auto target = resolve_high_level_target(fields.path, fields.bucket, fields.key, label);
  if (!target) return platform::Unexpected(target.error());
  return parse_zib_uri(*target, allow_bucket_only);
}

CommandResult print(const agent::GlobalArgs& args, const agent::Envelope& envelope) {
  if (auto printed = output_result(args, envelope); !printed) return platform::Unexpected(printed.error());
  return 0;
}

// Table and csv show the merged entries; the other formats carry the raw
// objects and prefixes.
bool tabular_output(const agent::GlobalArgs& args) {
  const agent::OutputFormat format =
      args.output.value_or(::isatty(STDOUT_FILENO) ? agent::OutputFormat::Table : agent::OutputFormat::Json);
  return format == agent::OutputFormat::Table || format == agent::OutputFormat::Csv;
}

nlohmann::json nullable(const std::optional<std::string>& text) {
  return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

nlohmann::json listed_object_json(const ListedObject& object) {
  return nlohmann::json{{"key", object.key},
                        {"size", object.size},
                        {"last_modified", object.last_modified ? nlohmann::json(*object.last_modified) : nullptr},
                        {"etag", object.etag ? nlohmann::json(*object.etag) : nullptr},
                        {"storage_class", object.storage_class ? nlohmann::json(*object.storage_class) : nullptr}};
}

CommandResult list_all_buckets(const agent::GlobalArgs& args, const infra::ZibClient& client,
                               const cli::LsArgs& ls) {
  auto listed = domain::list_buckets(client, std::nullopt, std::nullopt);
  if (!listed) return platform::Unexpected(listed.error());
  const nlohmann::json* record = listed->data();
  nlohmann::json data = record && record->is_object() ? *record : nlohmann::json::object();
  nlohmann::json buckets = data.contains("buckets") && data["buckets"].is_array() ? data["buckets"]
                                                                                   : nlohmann::json::array();
  const bool truncated = buckets.size() > ls.max_keys;
  if (truncated) buckets.erase(buckets.begin() + ls.max_keys, buckets.end());
  std::vector<ListingManifestItem> rows;
  for (const auto& bucket : buckets) {
    if (!bucket.is_object() || !bucket.contains("name") || !bucket["name"].is_string()) continue;
    const auto created = bucket.contains("creation_date") && bucket["creation_date"].is_string()
                             ? std::optional<std::string>(bucket["creation_date"].get<std::string>())
                             : std::nullopt;
    rows.push_back(listing_bucket_entry(bucket["name"].get<std::string>(), created));
  }
  if (auto written = write_manifest_rows(ls.manifest_path, "jov-zib ls", std::move(rows)); !written) {
    return platform::Unexpected(written.error());
  }
  const std::uint64_t kept = buckets.size();
  data["buckets"] = buckets;
  data["client_side_truncated"] = truncated;
  data["manifest_path"] = nullable(expanded_path_string(ls.manifest_path));
  auto envelope = agent::success_envelope_for_binary("jov-zib ls", std::move(data));
  envelope.with_pagination(agent::Pagination{std::nullopt, std::nullopt, kept});
  if (listed->request_id()) envelope.with_request_id(listed->request_id());
  auto columns = parse_ls_columns(ls.columns, default_ls_bucket_columns());
  if (auto printed = output_result_with_columns(args, envelope, columns); !printed) {
    return platform::Unexpected(printed.error());
  }
  return 0;
}

// The rows of a batch: a failed item is a row, a warning and a report row,
// never the end of the batch.
struct BatchOutcome {
  std::optional<std::string> report_path;
  bool failures_only = false;
  std::vector<nlohmann::json> rows;
  std::vector<std::string> warnings;
  std::uint64_t succeeded = 0;
  std::uint64_t failed = 0;
  std::uint64_t skipped = 0;
  std::optional<CliError> report_error;

  void keep_report_error(platform::Expected<void, CliError> written) {
    if (!written && !report_error) report_error = written.error();
  }

  void record(std::string_view operation, const std::string& source,
              const infra::ClientResult<agent::Envelope>& done) {
    if (done) {
      ++succeeded;
      rows.push_back(nlohmann::json{{"source", source}, {"status", "succeeded"}, {"error", nullptr}});
      if (!failures_only) {
        keep_report_error(write_success_report_row(report_path, operation, source, std::nullopt, "succeeded"));
      }
      return;
    }
    ++failed;
    const std::string message = agent::fmt_cli_error(done.error());
    rows.push_back(nlohmann::json{{"source", source}, {"status", "failed"}, {"error", message}});
    warnings.push_back(std::string(operation) + " failed for " + source + ": " + message);
    keep_report_error(write_failure_report_row(report_path, operation, source, std::nullopt, done.error()));
  }

  void skip(std::string_view operation, const std::string& source) {
    ++skipped;
    rows.push_back(nlohmann::json{{"source", source}, {"status", "skipped"}, {"error", nullptr}});
    if (!failures_only) {
      keep_report_error(write_success_report_row(report_path, operation, source, std::nullopt, "skipped"));
    }
  }
};

platform::Expected<BatchOutcome, CliError> start_batch(const ZibRuntime& runtime,
                                                       const cli::BatchFields& options, std::string_view label) {
  auto path = resolve_batch_report_path(runtime.profile, options.report_path, label, runtime.surface);
  if (!path) return platform::Unexpected(path.error());
  BatchOutcome outcome;
  outcome.report_path = *path;
  outcome.failures_only = options.report_failures_only;
  return outcome;
}

// Prints the batch summary after every item ran; exit 1 when any failed.
CommandResult print_batch(const agent::GlobalArgs& args, std::string_view label, const ZibUri& uri,
                          std::size_t planned, const BatchOutcome& outcome) {
  if (outcome.report_error) return platform::Unexpected(*outcome.report_error);
  nlohmann::json data{{"bucket", uri.bucket},
                      {"prefix", uri.key ? nlohmann::json(*uri.key) : nullptr},
                      {"summary",
                       {{"planned", planned},
                        {"succeeded", outcome.succeeded},
                        {"failed", outcome.failed},
                        {"skipped", outcome.skipped}}},
                      {"report_path", outcome.report_path ? nlohmann::json(*outcome.report_path) : nullptr},
                      {"items", outcome.rows},
                      {"warnings", outcome.warnings}};
  auto envelope = agent::success_envelope_for_binary(label, std::move(data));
  for (const auto& warning : outcome.warnings) std::cerr << "warning: " << warning << '\n';
  if (auto printed = output_result(args, envelope); !printed) return platform::Unexpected(printed.error());
  return outcome.failed == 0 ? 0 : 1;
}

// Every object key under the prefix (the whole bucket without one), walked
// as the listing mode says.
infra::ClientResult<std::vector<std::string>> list_keys(const infra::ZibClient& client, const ZibUri& uri,
                                                       const std::optional<std::string>& prefix,
                                                       const cli::BatchFields& options) {
  auto listed =
      list_prefix_recursively(client, uri.bucket, prefix, options.recursive_list_mode, options.list_concurrency);
  if (!listed) return platform::Unexpected(listed.error());
  std::vector<std::string> keys;
  keys.reserve(listed->size());
  for (auto& object : *listed) keys.push_back(std::move(object.key));
  return keys;
}

infra::ClientResult<agent::Envelope> restore_object(const infra::ZibClient& client, std::string_view bucket,
                                                    std::string_view key, const cli::RestoreArgs& restore,
                                                    const std::string& body) {
  infra::QueryMap query;
  query["restore"] = "";
  if (restore.version_id) query["queryVersionID"] = *restore.version_id;
  infra::HeaderMap headers;
  headers["content-type"] = "application/json";
  return domain::execute_object_request(client, "jov-zib restore", "POST", bucket, key, query, headers, body);
}

struct UploadEntry {
  std::string key;
  std::string upload_id;
};

// Every incomplete multipart upload under the prefix. A truncated page that
// names no next key marker cannot be continued: that is an error, never a
// quiet end that would leave uploads behind while reporting success.
infra::ClientResult<std::vector<UploadEntry>> list_incomplete_uploads(const infra::ZibClient& client,
                                                                     std::string_view bucket,
                                                                     const std::optional<std::string>& prefix) {
  std::vector<UploadEntry> uploads;
  std::optional<std::string> key_marker;
  std::optional<std::string> upload_id_marker;
  const domain::Decoder<domain::ListMultipartUploadsResponse> decoder = [](std::string_view text) {
    return domain::deserialize_list_multipart_uploads_response(text, "ListMultipartUploads");
  };
  for (;;) {
    infra::QueryMap query;
    query["uploads"] = "";
    query["max-uploads"] = "1000";
    if (prefix) query["prefix"] = *prefix;
    if (key_marker) query["key-marker"] = *key_marker;
    if (upload_id_marker) query["upload-id-marker"] = *upload_id_marker;
    auto page = domain::execute_bucket_decoded_request(client, "GET", bucket, query, {}, std::nullopt, decoder);
    if (!page) return platform::Unexpected(page.error());
    for (const auto& upload : page->value.uploads) {
      if (!upload.key.empty() && !upload.upload_id.empty()) uploads.push_back({upload.key, upload.upload_id});
    }
    if (!page->value.is_truncated) return uploads;
    if (!page->value.next_key_marker) {
      return platform::Unexpected(
          CliError::validation("truncated ListMultipartUploads response is missing a next key marker"));
    }
    if (page->value.next_key_marker == key_marker && page->value.next_upload_id_marker == upload_id_marker) {
      return platform::Unexpected(
          CliError::validation("ListMultipartUploads response repeats the markers it was asked with"));
    }
    key_marker = page->value.next_key_marker;
    upload_id_marker = page->value.next_upload_id_marker;
  }
}

CommandResult remove_all_versions(const agent::GlobalArgs& args, const infra::ZibClient& client,
                                  BatchOutcome outcome, const cli::RmArgs& rm, const ZibUri& uri) {
  auto listing = domain::list_all_object_versions(client, uri.bucket, uri.key, std::nullopt);
  if (!listing) return platform::Unexpected(listing.error());
  for (const auto& entry : listing->entries) {
    const std::string source = version_source_uri(uri.bucket, entry.key, entry.version_id);
    if (!passes_include_exclude(entry.key, rm.include, rm.exclude)) {
      outcome.skip("delete", source);
      continue;
    }
    infra::QueryMap query;
    query["versionId"] = entry.version_id;
    outcome.record("delete", source,
                   domain::execute_object_request(client, "jov-zib rm all-versions", "DELETE", uri.bucket, entry.key,
                                                  query, {}, std::nullopt));
  }
  return print_batch(args, "jov-zib rm all-versions", uri, listing->entries.size(), outcome);
}

}  // namespace

platform::Expected<void, CliError> write_manifest_rows(const std::optional<std::string>& path,
                                                       std::string_view label,
                                                       std::vector<ListingManifestItem> rows) {
  return write_listing_manifest(expanded_path_string(path), label, count_listing_item_types(std::move(rows)),
                                config_binary_kind());
}

platform::Expected<std::string, CliError> normalize_presign_method(std::string_view text) {
  const std::string upper = handler_common::ascii_upper(text);
  if (upper == "GET" || upper == "PUT" || upper == "HEAD" || upper == "DELETE") return upper;
  return platform::Unexpected(CliError::validation("unsupported presign method '" + std::string(text) +
                                                   "': expected GET, PUT, HEAD, or DELETE"));
}

CommandResult run_ls(const agent::GlobalArgs& args, const infra::ZibClient& client, const cli::LsArgs& ls) {
  if (ls.max_keys == 0) return platform::Unexpected(CliError::validation("jov-zib ls --max-keys must be greater than 0"));
  if (!ls.path && !ls.bucket) return list_all_buckets(args, client, ls);
  auto uri = target_uri(ls, "jov-zib ls", true);
  if (!uri) return platform::Unexpected(uri.error());

  std::vector<ListedObject> objects;
  std::vector<std::string> prefixes;
  std::optional<std::string> token = ls.continuation_token;
  std::optional<std::string> next_token;
  std::uint64_t count = 0;
  while (count < ls.max_keys) {
    auto page = domain::list_objects_page(client, uri->bucket, uri->key, std::string("/"), token);
    if (!page) return platform::Unexpected(page.error());
    for (auto& object : page->objects) {
      if (count >= ls.max_keys) break;
      objects.push_back(std::move(object));
      ++count;
    }
    for (auto& prefix : page->common_prefixes) {
      if (count >= ls.max_keys) break;
      prefixes.push_back(std::move(prefix));
      ++count;
    }
    next_token = page->is_truncated ? page->next_continuation_token : std::nullopt;
    if (!next_token) break;
    token = next_token;
  }
  // The folder's own marker is not an entry of its listing.
  if (uri->key && uri->key->ends_with('/')) {
    std::erase_if(objects, [&](const ListedObject& object) { return object.key == *uri->key; });
  }
  nlohmann::json object_rows = nlohmann::json::array();
  for (const auto& object : objects) object_rows.push_back(listed_object_json(object));
  auto entries = merge_ls_entries(objects, prefixes);
  if (auto sorted = sort_ls_entries(entries, ls.sort); !sorted) return platform::Unexpected(sorted.error());
  std::vector<ListingManifestItem> rows;
  for (const auto& object : objects) rows.push_back(object_listing_item(uri->bucket, uri->key, object));
  for (const auto& prefix : prefixes) rows.push_back(listing_directory_entry(uri->bucket, prefix, uri->key));
  if (auto written = write_manifest_rows(ls.manifest_path, "jov-zib ls", std::move(rows)); !written) {
    return platform::Unexpected(written.error());
  }
  const std::uint64_t entry_count = entries.size();

  nlohmann::json data{{"bucket", uri->bucket},
                      {"prefix", uri->key ? nlohmann::json(*uri->key) : nullptr},
                      {"objects", object_rows},
                      {"common_prefixes", prefixes},
                      {"next_continuation_token", next_token ? nlohmann::json(*next_token) : nullptr},
                      {"human_readable", ls.human_readable},
                      {"manifest_path", nullable(expanded_path_string(ls.manifest_path))}};
  if (tabular_output(args)) data["entries"] = ls_entry_rows(entries, ls.human_readable);
  auto envelope = agent::success_envelope_for_binary("jov-zib ls", std::move(data));
  envelope.with_pagination(agent::Pagination{next_token, std::nullopt, entry_count});
  auto columns = parse_ls_columns(ls.columns, default_ls_object_columns());
  if (auto printed = output_result_with_columns(args, envelope, columns); !printed) {
    return platform::Unexpected(printed.error());
  }
  return 0;
}

CommandResult run_stat(const agent::GlobalArgs& args, const infra::ZibClient& client, const cli::StatArgs& stat) {
  auto uri = target_uri(stat, "jov-zib stat", true);
  if (!uri) return platform::Unexpected(uri.error());
  if (!uri->key) {
    auto head = domain::head_bucket(client, uri->bucket);
    if (!head) return platform::Unexpected(head.error());
    return print(args, *head);
  }
  infra::QueryMap query;
  if (stat.version_id) query["versionId"] = *stat.version_id;
  auto head = domain::execute_object_request(client, "jov-zib stat", "HEAD", uri->bucket, *uri->key, query, {},
                                             std::nullopt);
  if (!head) return platform::Unexpected(head.error());
  return print(args, *head);
}

CommandResult run_cat(const agent::GlobalArgs&, const infra::ZibClient& client, const cli::CatArgs& cat) {
  auto uri = target_uri(cat, "jov-zib cat", false);
  if (!uri) return platform::Unexpected(uri.error());
  infra::QueryMap query;
  if (cat.version_id) query["versionId"] = *cat.version_id;
  infra::HeaderMap headers;
  if (cat.range) {
    auto range = parse_range_option(*cat.range);
    if (!range) return platform::Unexpected(range.error());
    headers["range"] = *range;
  }
  // Object bytes go to standard output as they arrive, never held whole.
  bool write_failed = false;
  const infra::ResponseSink sink = [&](std::string_view chunk) -> platform::Expected<void, std::string> {
    if (std::fwrite(chunk.data(), 1, chunk.size(), stdout) != chunk.size()) {
      write_failed = true;
      return platform::Unexpected(std::string("failed to write to standard output"));
    }
    return {};
  };
  std::fflush(stdout);
  auto response = domain::send_object_request(client, "GET", uri->bucket, *uri->key, query, headers, std::nullopt, &sink);
  if (!response) return platform::Unexpected(response.error());
  auto checked = client.check_response(std::move(*response));
  if (!checked) return platform::Unexpected(checked.error());
  if (write_failed || std::fflush(stdout) != 0) {
    return platform::Unexpected(
        CliError::io(platform::IoError{platform::IoErrorKind::BrokenPipe, "failed to write to standard output"}));
  }
  return 0;
}

CommandResult run_presign(const agent::GlobalArgs& args, const infra::ZibClient& client,
                          const cli::PresignArgs& presign) {
  auto uri = target_uri(presign, "jov-zib presign", false);
  if (!uri) return platform::Unexpected(uri.error());
  auto method = normalize_presign_method(presign.method);
  if (!method) return platform::Unexpected(method.error());
  if (client.resolver()) {
    return platform::Unexpected(
        CliError::validation("presign requires endpoint when using PSM; pass --endpoint or remove --psm"));
  }
  if (presign.expires == 0) return platform::Unexpected(CliError::validation("presign expires must be greater than 0"));
  auto url = client.object_url(uri->bucket, *uri->key);
  if (!url) return platform::Unexpected(url.error());
  auto path = client.object_request_path(uri->bucket, *uri->key);
  if (!path) return platform::Unexpected(path.error());
  const auto scheme_end = url->find("://");
  if (scheme_end == std::string::npos) return platform::Unexpected(CliError::validation("Invalid URL: " + *url));
  std::string host = url->substr(scheme_end + 3);
  host = host.substr(0, host.find('/'));
  if (const auto colon = host.rfind(':'); colon != std::string::npos && host.find(']') == std::string::npos) {
    host = host.substr(0, colon);
  }
  auto signer = client.resolve_request_credentials();
  if (!signer) return platform::Unexpected(signer.error());
  infra::HeaderMap headers;
  headers["host"] = host;
  auto query = infra::presign_query(*signer, *method, *path, {}, headers, presign.expires);
  nlohmann::json data = nlohmann::json::object();
  data["method"] = *method;
  data["url"] = *url + "?" + client.build_query_string(query);
  data["expires"] = presign.expires;
  auto envelope = agent::success_envelope_for_binary("jov-zib presign", std::move(data));
  if (auto printed = output_result_with_columns(args, envelope, std::nullopt); !printed) {
    return platform::Unexpected(printed.error());
  }
  return 0;
}

CommandResult run_mb(const agent::GlobalArgs& args, const infra::ZibClient& client, const cli::MbArgs& mb) {
  auto bucket = parse_bucket_target(mb.bucket);
  if (!bucket) return platform::Unexpected(bucket.error());
  domain::CreateBucketRequest request;
  request.bucket = *bucket;
  request.storage_class = mb.storage_class;
  request.acl = mb.acl;
  request.az_redundancy = mb.az_redundancy;
  request.bucket_type = mb.bucket_type;
  if (mb.bucket_object_lock_enabled) request.bucket_object_lock_enabled = true;
  auto created = domain::create_bucket(client, request);
  if (!created) return platform::Unexpected(created.error());
  return print(args, *created);
}

CommandResult run_rb(const agent::GlobalArgs& args, const infra::ZibClient& client, const cli::RbArgs& rb) {
  auto bucket = parse_bucket_target(rb.bucket);
  if (!bucket) return platform::Unexpected(bucket.error());
  auto deleted = domain::delete_bucket(client, *bucket);
  if (!deleted) return platform::Unexpected(deleted.error());
  return print(args, *deleted);
}

CommandResult run_mkdir(const agent::GlobalArgs& args, const infra::ZibClient& client,
                        const cli::MkdirArgs& mkdir) {
  auto target = mkdir_target(mkdir.path, mkdir.bucket, mkdir.key);
  if (!target) return platform::Unexpected(target.error());
  std::optional<agent::Envelope> last;
  for (const auto& key : mkdir_parent_keys(target->folder_key, mkdir.parents)) {
    auto made = domain::execute_object_request(client, "jov-zib mkdir", "PUT", target->bucket, key, {}, {},
                                               std::string());
    if (!made) return platform::Unexpected(made.error());
    last = std::move(*made);
  }
  return print(args, *last);
}

CommandResult run_rm(const agent::GlobalArgs& args, const ZibRuntime& runtime, const infra::ZibClient& client,
                     const cli::RmArgs& rm) {
  auto uri = target_uri(rm, "jov-zib rm", rm.recursive);
  if (!uri) return platform::Unexpected(uri.error());
  if (!rm.recursive) {
    auto deleted = domain::execute_object_request(client, "jov-zib rm", "DELETE", uri->bucket, *uri->key, {}, {},
                                                  std::nullopt);
    if (!deleted) return platform::Unexpected(deleted.error());
    return print(args, *deleted);
  }
  auto started = start_batch(runtime, rm, "jov-zib rm");
  if (!started) return platform::Unexpected(started.error());
  BatchOutcome outcome = std::move(*started);
  if (rm.all_versions) return remove_all_versions(args, client, std::move(outcome), rm, *uri);
  if (rm.recursive_delete_mode) {
    // A delete mode is only valid where the bucket type allows it.
    auto hns = detect_bucket_type(client, uri->bucket);
    if (!hns) return platform::Unexpected(hns.error());
    auto mode = resolve_recursive_delete_mode(*hns, rm.recursive_delete_mode);
    if (!mode) return platform::Unexpected(mode.error());
  }
  // Collect first, then delete children before their folder markers.
  auto listed = list_keys(client, *uri, uri->key, rm);
  if (!listed) return platform::Unexpected(listed.error());
  std::vector<std::string> keys;
  for (auto& key : *listed) {
    if (passes_include_exclude(key, rm.include, rm.exclude)) keys.push_back(std::move(key));
  }
  sort_children_first(keys, [](const std::string& key) -> std::string_view { return key; });
  for (const auto& key : keys) {
    outcome.record("delete", "zib://" + uri->bucket + "/" + key,
                   domain::execute_object_request(client, "jov-zib rm", "DELETE", uri->bucket, key, {}, {},
                                                  std::nullopt));
  }
  if (rm.include_uploads) {
    auto uploads = list_incomplete_uploads(client, uri->bucket, uri->key);
    if (!uploads) return platform::Unexpected(uploads.error());
    const ConfigBinaryKind surface = config_binary_kind();
    for (const auto& upload : *uploads) {
      const std::string source = "zib://" + uri->bucket + "/" + upload.key + "?" +
                                 std::string(upload_id_query_key(surface)) + "=" + upload.upload_id;
      outcome.record("abort-upload", source,
                     domain::execute_object_request(client, "jov-zib rm abort-upload", "DELETE", uri->bucket,
                                                    upload.key, upload_id_query(upload.upload_id, surface), {},
                                                    std::nullopt));
    }
  }
  return print_batch(args, "jov-zib rm", *uri, keys.size(), outcome);
}

platform::Expected<void, CliError> check_restore_version_scope(const cli::RestoreArgs& restore) {
  if (restore.version_id && (restore.recursive || restore.manifest)) {
    return platform::Unexpected(CliError::validation(
        "jov-zib restore --version-id names one object version; it cannot be used with --recursive or --manifest"));
  }
  return {};
}

CommandResult run_restore(const agent::GlobalArgs& args, const ZibRuntime& runtime, const infra::ZibClient& client,
                          const cli::RestoreArgs& restore) {
  if (auto scope = check_restore_version_scope(restore); !scope) return platform::Unexpected(scope.error());
  auto body = build_restore_body(restore.days, restore.tier);
  if (!body) return platform::Unexpected(body.error());
  auto target = resolve_high_level_target(restore.path, restore.bucket, restore.key, "jov-zib restore");
  if (!target) return platform::Unexpected(target.error());
  auto uri = parse_zib_uri(*target, restore.recursive);
  if (!uri) return platform::Unexpected(uri.error());
  if (!restore.recursive) {
    auto restored = restore_object(client, uri->bucket, *uri->key, restore, *body);
    if (!restored) return platform::Unexpected(restored.error());
    return print(args, *restored);
  }
  const std::string prefix = normalize_dir_prefix(uri->key);
  auto listed = list_keys(client, *uri, prefix.empty() ? std::nullopt : std::optional<std::string>(prefix), restore);
  if (!listed) return platform::Unexpected(listed.error());
  auto started = start_batch(runtime, restore, "jov-zib restore");
  if (!started) return platform::Unexpected(started.error());
  BatchOutcome outcome = std::move(*started);
  std::size_t planned = 0;
  for (const auto& key : *listed) {
    if (!passes_restore_filter(key, *target, restore.include, restore.exclude)) continue;
    ++planned;
    const std::string source = "zib://" + uri->bucket + "/" + key;
    if (key.ends_with('/')) {
      outcome.skip("restore", source);
      continue;
    }
    outcome.record("restore", source, restore_object(client, uri->bucket, key, restore, *body));
  }
  return print_batch(args, "jov-zib restore batch", *uri, planned, outcome);
}

}  // namespace zib::jovzib::handler
