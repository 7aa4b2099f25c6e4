/*
 * Plans and runs the commands that work on one bucket or object, or on the list of buckets.
 * Overloads are picked by the argument type: plan_high_level_command describes a command from its
 * arguments without a client, and run_high_level_command sends the requests and gives the result.
 * Most runs resolve a target, call the domain layer and print an envelope, while cat streams raw
 * bytes to standard output. Errors travel back as values, and a run that succeeds returns 0.
 * Manifest files are written before the result is printed, so a failed write ends the command with
 * no listing shown.
 */
#include "zib/src/handler/high_level/object_commands.hpp"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "agent/envelope.hpp"
#include "handler_common/page_markers.hpp"
#include "infra/auth/presign.hpp"
#include "platform/text/url_password.hpp"
#include "platform/checksum/crc64.hpp"
#include "zib/src/domain/bucket/bucket_operations.hpp"
#include "zib/src/domain/core/raw_response.hpp"
#include "zib/src/domain/core/request_execution.hpp"
#include "zib/src/domain/object/listing_pagers.hpp"
#include "zib/src/handler/command/command_checks.hpp"
#include "zib/src/handler/command/command_description.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"
#include "zib/src/handler/targets/write_options.hpp"
#include "zib/src/handler/listing_reports/listing_requests.hpp"
#include "zib/src/handler/listing_reports/ls_rows.hpp"
#include "zib/src/handler/run_setup/runtime.hpp"
#include "zib/src/handler/batch/batch_report.hpp"
#include "zib/src/handler/checkpoint/manifest_paths.hpp"
#include "zib/src/handler/output/output.hpp"
#include "zib/src/handler/targets/targets.hpp"
#include "zib/src/handler/high_level/listing_commands.hpp"
#include "zib/src/handler/high_level/recursive_listing.hpp"
#include "zib/src/handler/listing/listing_modes.hpp"
#include "agent/command_set_kind.hpp"
#include "zib/src/handler/targets/request_builders.hpp"
#include "zib/src/handler/targets/transfer_request.hpp"
#include "zib/src/handler/command/command_traits_builder.hpp"
#include "zib/src/domain/multipart/upload_records.hpp"
#include "zib/src/domain/object/version_pager.hpp"

namespace zib::jovzib::handler {
namespace {

using agent::CliError;

// A whole-object read against the CRC-64 the service sent with it; an
// answer without one, or one that covers a range only, has nothing to check.
platform::Expected<void, CliError> check_whole_object_crc(const infra::ZibResponse& response, std::uint64_t local,
                                                          const std::string& target) {
  const platform::HttpHeaders headers = domain::extract_headers(response.headers);
  // The missing value is tested first in the condition below, so the optional is read only when it
  // holds something.
  const std::optional<std::uint64_t> remote = response_crc64(headers);
  if (!remote || response.status == 206 || headers.contains("content-range") || *remote == local) return {};
  // The mismatch can only be known after the last byte has gone out, so this error is the caller's
  // one sign that the output is bad.
  return platform::Unexpected(CliError::transfer_failed(
      "CRC64 mismatch for '" + target + "': local=" + std::to_string(local) + ", remote=" + std::to_string(*remote) +
      "; the bytes already written to standard output are not the object"));
}

// Accepts a target given as a path or as bucket and key, and turns both into one parsed address.
// ls and stat allow a bare bucket and must test the key before using it; cat and presign pass
// false and then read the key without a test, so they depend on the refusal made here.
platform::Expected<ZibUri, CliError> target_uri(const cli::TargetFields& fields, std::string_view label,
                                                bool allow_bucket_only) {
  auto target = resolve_high_level_target(fields.path, fields.bucket, fields.key, label);
  if (!target) return platform::Unexpected(target.error());
  return parse_zib_uri(*target, allow_bucket_only);
}

// The envelope of a bucket operation under the label of the command that ran
// it (set_command).
agent::Envelope relabeled(const agent::Envelope& envelope, std::string label) {
  // A new envelope starts with just a label and data, so the request id and pagination have to be
  // copied over by hand. Missing data becomes a JSON null.
  const nlohmann::json* data = envelope.data();
  auto shown = agent::Envelope::success(std::move(label), data ? *data : nlohmann::json(nullptr));
  shown.with_request_id(envelope.request_id());
  shown.with_pagination(envelope.pagination());
  return shown;
}

// For results with no column choice; the commands that offer columns or build their own data call
// output_result_with_columns instead.
CommandResult print(const agent::GlobalArgs& args, const agent::Envelope& envelope) {
  if (auto printed = output_result(args, envelope, run_output_target(args.run)); !printed) return platform::Unexpected(printed.error());
  return 0;
}

// Table and csv show the merged entries; the other formats carry the raw
// objects and prefixes.
bool tabular_output(const agent::GlobalArgs& args) {
  // An explicit format wins. Without one, a terminal gets a table and a pipe or file gets JSON, so
  // the same command can carry different fields depending on where its output goes.
  const agent::OutputFormat format =
      args.output.value_or(::isatty(STDOUT_FILENO) ? agent::OutputFormat::Table : agent::OutputFormat::Json);
  return format == agent::OutputFormat::Table || format == agent::OutputFormat::Csv;
}

// Keeps a field in the output as null when there is no value, so readers of the JSON find the same
// keys in both cases.
nlohmann::json nullable(const std::optional<std::string>& text) {
  return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

nlohmann::json listed_object_json(const ListedObject& object) {
  // Optional fields are written as null, not dropped, so the rows share one set of keys.
  return nlohmann::json{{"key", object.key},
                        {"size", object.size},
                        {"last_modified", object.last_modified ? nlohmann::json(*object.last_modified) : nullptr},
                        {"etag", object.etag ? nlohmann::json(*object.etag) : nullptr},
                        {"storage_class", object.storage_class ? nlohmann::json(*object.storage_class) : nullptr}};
}

// The limit is applied here, after the service has answered, and not in the request. That is why a
// cut list offers no token to go on from and reports client_side_truncated instead.
CommandResult list_all_buckets(const agent::GlobalArgs& args, const infra::ZibClient& client,
                               const cli::LsArgs& ls) {
  auto listed = domain::list_buckets(client, std::nullopt, std::nullopt);
  if (!listed) return platform::Unexpected(listed.error());
  const nlohmann::json* record = listed->data();
  // Data that is missing or not an object becomes an empty object, so the lookups and assignments
  // below work on a known type.
  nlohmann::json data = record && record->is_object() ? *record : nlohmann::json::object();
  nlohmann::json buckets = data.contains("buckets") && data["buckets"].is_array() ? data["buckets"]
                                                                                   : nlohmann::json::array();
  // With 120 buckets and max_keys 100, the entries from index 100 on are erased and the flag is
  // true; with exactly 100 nothing is cut. The erase is valid only under this test, because
  // begin() + max_keys must not pass the end.
  const bool truncated = buckets.size() > ls.max_keys;
  if (truncated) buckets.erase(buckets.begin() + ls.max_keys, buckets.end());
  std::vector<ListingManifestItem> rows;
  for (const auto& bucket : buckets) {
    // An entry without a text name gets no manifest row but stays in the printed data and in the
    // count, so the manifest can hold fewer rows than the count says.
    if (!bucket.is_object() || !bucket.contains("name") || !bucket["name"].is_string()) continue;
    const auto created = bucket.contains("creation_date") && bucket["creation_date"].is_string()
                             ? std::optional<std::string>(bucket["creation_date"].get<std::string>())
                             : std::nullopt;
    rows.push_back(listing_bucket_entry(bucket["name"].get<std::string>(), created));
  }
  if (auto written = write_manifest_rows(args.run, ls.manifest_path, set_command(args.run, "ls"), std::move(rows));
      !written) {
    return platform::Unexpected(written.error());
  }
  // Taken after the cut, so pagination reports what is shown and not what the service returned.
  const std::uint64_t kept = buckets.size();
  data["buckets"] = buckets;
  data["client_side_truncated"] = truncated;
  data["manifest_path"] = nullable(expanded_path_string(ls.manifest_path));
  auto envelope = agent::Envelope::success(set_command(args.run, "ls"), std::move(data));
  envelope.with_pagination(agent::Pagination{std::nullopt, std::nullopt, kept});
  if (listed->request_id()) envelope.with_request_id(listed->request_id());
  auto columns = parse_ls_columns(ls.columns, default_ls_bucket_columns());
  if (auto printed = output_result_with_columns(args, envelope, columns, run_output_target(args.run)); !printed) {
    return platform::Unexpected(printed.error());
  }
  return 0;
}

}  // namespace

platform::Expected<void, CliError> write_manifest_rows(const agent::RunContext& run,
                                                       const std::optional<std::string>& path,
                                                       std::string_view label,
                                                       std::vector<ListingManifestItem> rows) {
  // Callers come here whether or not a manifest path was given; an absent path is handed on as
  // absent. The type counts are worked out from the rows here, so callers pass plain rows.
  return write_listing_manifest(expanded_path_string(path), label, count_listing_item_types(std::move(rows)),
                                run.set);
}

CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime&, const infra::ZibClient& client,
                             const cli::LsArgs& ls) {
  // Planning makes the same check; here it stands before the first request, and before max_keys is
  // used to cut the bucket list or to size pages.
  if (auto checked = check_ls_max_keys(args.run, ls.max_keys); !checked) return platform::Unexpected(checked.error());
  // Neither path nor bucket means the bucket list, which has its own columns and its own way of
  // limiting.
  if (!ls.path && !ls.bucket) return list_all_buckets(args, client, ls);
  auto uri = target_uri(ls, set_command(args.run, "ls"), true);
  if (!uri) return platform::Unexpected(uri.error());

  std::vector<ListedObject> objects;
  std::vector<std::string> prefixes;
  std::optional<std::string> token = ls.continuation_token;
  std::optional<std::string> next_token;
  // Objects and prefixes share this one count, so max_keys limits their sum.
  std::uint64_t count = 0;
  handler_common::PageMarkers followed("truncated ListObjects JSON response");
  // The starting token is recorded as well, so a service that hands it straight back is caught by
  // the check at the end of the page. The result is dropped because no earlier token exists to
  // clash with.
  if (token) (void)followed.follow(*token);
  // Never more per page than is still wanted: a page cut in the client would
  // hand out a token past the entries it dropped.
  while (count < ls.max_keys) {
    // The "/" delimiter makes the service group deeper keys into common prefixes, which gives a
    // one-level listing.
    auto page = domain::list_objects_page(client, uri->bucket, uri->key, std::string("/"), token,
                                          ls_page_size(static_cast<std::uint32_t>(count), ls.max_keys));
    if (!page) return platform::Unexpected(page.error());
    for (auto& object : page->objects) {
      // Guards against a page larger than asked for. With max_keys 10 and 8 already taken, a page
      // of one object and three prefixes adds the object and one prefix, then stops at 10.
      if (count >= ls.max_keys) break;
      objects.push_back(std::move(object));
      ++count;
    }
    for (auto& prefix : page->common_prefixes) {
      if (count >= ls.max_keys) break;
      prefixes.push_back(std::move(prefix));
      ++count;
    }
    // Declared outside the loop because it is also part of the result: when the limit ends the
    // loop it still holds the place to resume from, and when the listing is finished it is empty.
    // A truncated page without a token ends the loop too.
    next_token = page->is_truncated ? page->next_continuation_token : std::nullopt;
    if (!next_token) break;
    // A repeated token would fetch the same page again and again, so it ends the command with an
    // error.
    if (auto fresh = followed.follow(*next_token); !fresh) return platform::Unexpected(std::move(fresh).error());
    token = next_token;
  }
  // Must come before the entries, manifest rows and JSON are built, so that they are made from the
  // same folded lists.
  fold_directory_objects(objects, prefixes, uri->key);
  auto entries = merge_ls_entries(objects, prefixes);
  // A sort error ends the command here, before the manifest is written.
  if (auto sorted = sort_ls_entries(entries, ls.sort); !sorted) return platform::Unexpected(sorted.error());
  std::vector<ListingManifestItem> rows;
  // Built before the objects are sorted, so manifest rows keep the listing order while the printed
  // objects follow the chosen sort. Directory rows are added after the object rows.
  for (const auto& object : objects) rows.push_back(object_listing_item(uri->bucket, uri->key, object));
  sort_listed_objects(objects, ls.sort);
  nlohmann::json object_rows = nlohmann::json::array();
  for (const auto& object : objects) object_rows.push_back(listed_object_json(object));
  for (const auto& prefix : prefixes) rows.push_back(listing_directory_entry(uri->bucket, prefix, uri->key));
  if (auto written = write_manifest_rows(args.run, ls.manifest_path, set_command(args.run, "ls"), std::move(rows));
      !written) {
    return platform::Unexpected(written.error());
  }
  // Counts the merged entries, not what the paging loop took, so it is the number of rows a table
  // shows.
  const std::uint64_t entry_count = entries.size();

  nlohmann::json data{{"bucket", uri->bucket},
                      {"prefix", uri->key ? nlohmann::json(*uri->key) : nullptr},
                      {"objects", object_rows},
                      {"common_prefixes", prefixes},
                      {"next_continuation_token", next_token ? nlohmann::json(*next_token) : nullptr},
                      {"human_readable", ls.human_readable},
                      {"manifest_path", nullable(expanded_path_string(ls.manifest_path))}};
  // The human-readable option changes only these rows; the objects list keeps plain sizes in
  // bytes.
  if (tabular_output(args)) data["entries"] = ls_entry_rows(entries, ls.human_readable);
  auto envelope = agent::Envelope::success(set_command(args.run, "ls"), std::move(data));
  envelope.with_pagination(agent::Pagination{next_token, std::nullopt, entry_count});
  auto columns = parse_ls_columns(ls.columns, default_ls_object_columns());
  if (auto printed = output_result_with_columns(args, envelope, columns, run_output_target(args.run)); !printed) {
    return platform::Unexpected(printed.error());
  }
  return 0;
}

CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime&, const infra::ZibClient& client,
                             const cli::StatArgs& stat) {
  auto uri = target_uri(stat, set_command(args.run, "stat"), true);
  if (!uri) return platform::Unexpected(uri.error());
  // A bare bucket has no object to ask about, so the bucket itself is looked up. Past this block
  // the key is known to be present.
  if (!uri->key) {
    auto head = domain::head_bucket(client, uri->bucket);
    if (!head) return platform::Unexpected(head.error());
    return print(args, *head);
  }
  infra::QueryMap query;
  // Without a version the parameter is left out altogether, not sent empty.
  if (stat.version_id) query["versionId"] = *stat.version_id;
  auto head = domain::execute_object_request(client, "jov-zib stat", "HEAD", uri->bucket, *uri->key, query, {},
                                             std::nullopt);
  if (!head) return platform::Unexpected(head.error());
  return print(args, *head);
}

std::optional<InterruptibleTransfer> interruptible_transfer(const cli::CatArgs& cat, std::string_view label) {
  // cat leaves no partial file behind, so an interrupted run has nothing to continue from.
  return object_transfer(label, cat, handler_common::ResumeAdvice::NothingLeft);
}

CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime&, const infra::ZibClient& client,
                             const cli::CatArgs& cat) {
  auto uri = target_uri(cat, set_command(args.run, "cat"), false);
  if (!uri) return platform::Unexpected(uri.error());
  infra::QueryMap query;
  if (cat.version_id) query["versionId"] = *cat.version_id;
  platform::HttpHeaders headers;
  if (cat.range) {
    // The range is parsed before anything is sent, so a malformed one fails with nothing written
    // to standard output.
    auto range = parse_range_option(*cat.range);
    if (!range) return platform::Unexpected(range.error());
    headers.set("range", *range);
  }
  // Object bytes go to standard output as they arrive, never held whole;
  // their CRC-64 is taken on the way.
  bool write_failed = false;
  std::uint64_t written_crc = 0;
  // Runs once per chunk while the request is in progress. A short write both returns an error and
  // sets the flag, so the failure is still seen below if the call itself comes back with a
  // response.
  const infra::ResponseSink sink = [&](std::string_view chunk) -> platform::Expected<void, std::string> {
    if (std::fwrite(chunk.data(), 1, chunk.size(), stdout) != chunk.size()) {
      write_failed = true;
      return platform::Unexpected(std::string("failed to write to standard output"));
    }
    // The previous value seeds the next step, so chunks "ab" and "c" give the same result as "abc"
    // in one piece. A chunk is added only after it was written in full.
    written_crc = platform::crc64(chunk, written_crc);
    return {};
  };
  std::fflush(stdout);
  auto response = domain::send_object_request(client, "GET", uri->bucket, *uri->key, query, headers, std::nullopt, &sink);
  if (!response) return platform::Unexpected(response.error());
  // Checked ahead of the final flush, so an error from the service is reported in preference to a
  // local write error.
  auto checked = client.check_response(std::move(*response));
  if (!checked) return platform::Unexpected(checked.error());
  // fwrite may only have filled the buffer, so a closed pipe or full disk can first show up in
  // this flush. Success must not be reported before it.
  if (write_failed || std::fflush(stdout) != 0) {
    return platform::Unexpected(
        CliError::io(platform::IoError{platform::IoErrorKind::BrokenPipe, "failed to write to standard output"}));
  }
  // With a range, the local value covers only part of the object and could not match the checksum
  // of the whole.
  if (!cat.range) {
    const std::string target = "zib://" + uri->bucket + "/" + *uri->key;
    if (auto verified = check_whole_object_crc(*checked, written_crc, target); !verified) {
      return platform::Unexpected(verified.error());
    }
  }
  return 0;
}

CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime&, const infra::ZibClient& client,
                             const cli::PresignArgs& presign) {
  // A bare bucket is refused because the link is built and signed for one key.
  auto uri = target_uri(presign, set_command(args.run, "presign"), false);
  if (!uri) return platform::Unexpected(uri.error());
  auto method = parse_presign_method(presign.method);
  if (!method) return platform::Unexpected(method.error());
  // The signature covers the host, which is taken from the endpoint, so a client that finds its
  // address through a resolver has no fixed host to sign.
  if (client.resolver()) {
    return platform::Unexpected(
        CliError::validation("presign requires endpoint when using PSM; pass --endpoint or remove --psm"));
  }
  // A lifetime of zero would give a link that has expired by the time it is printed.
  if (presign.expires == 0) return platform::Unexpected(CliError::validation("presign expires must be greater than 0"));
  auto url = client.object_url(uri->bucket, *uri->key);
  if (!url) return platform::Unexpected(url.error());
  auto path = client.object_request_path(uri->bucket, *uri->key);
  if (!path) return platform::Unexpected(path.error());
  const auto scheme_end = url->find("://");
  if (scheme_end == std::string::npos) return platform::Unexpected(CliError::validation("Invalid URL: " + *url));
  // Steps over the three characters of "://" and keeps what stands before the next slash. With no
  // slash, find returns npos and substr keeps the rest whole.
  std::string host = url->substr(scheme_end + 3);
  host = host.substr(0, host.find('/'));
  if (const auto colon = host.rfind(':'); colon != std::string::npos && host.find(']') == std::string::npos) {
    host = host.substr(0, colon);
  }
  // Credentials are resolved after the argument checks, so a bad method, lifetime or target fails
  // without asking for them.
  auto signer = client.resolve_request_credentials();
  if (!signer) return platform::Unexpected(signer.error());
  platform::HttpHeaders headers;
  // The host is the one header handed to signing, so whoever uses the link has no extra signed
  // header to send.
  headers.set("host", host);
  auto query = infra::presign_query(*signer, *method, *path, {}, headers, presign.expires);
  nlohmann::json data = nlohmann::json::object();
  data["method"] = *method;
  // The link is for handing out: the endpoint's password never goes with it.
  data["url"] = platform::mask_url_password(*url + "?" + client.build_query_string(query));
  data["expires"] = presign.expires;
  auto envelope = agent::Envelope::success(set_command(args.run, "presign"), std::move(data));
  if (auto printed = output_result_with_columns(args, envelope, std::nullopt, run_output_target(args.run)); !printed) {
    return platform::Unexpected(printed.error());
  }
  return 0;
}

CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime& runtime, const infra::ZibClient& client,
                             const cli::MbArgs& mb) {
  // Checked first, so a wrong type fails before a client is made or a request is sent.
  if (auto valid = validate_choice("bucket-type", mb.bucket_type, {"fns", "hns"}); !valid) {
    return platform::Unexpected(valid.error());
  }
  // Another region is another signing region and endpoint: a client of its own.
  ClientHandle regional;
  if (mb.region) {
    // Works on a copy, so the region override does not reach the profile held by the runtime. The
    // handle is declared outside this block because the client must live until the bucket is
    // created.
    infra::Profile profile = runtime.profile;
    profile.region = *mb.region;
    auto made = runtime.client_with_profile(args, "zib", profile);
    if (!made) return platform::Unexpected(made.error());
    regional = std::move(*made);
  }
  auto bucket = parse_bucket_target(mb.bucket);
  if (!bucket) return platform::Unexpected(bucket.error());
  domain::CreateBucketRequest request;
  request.bucket = *bucket;
  // STANDARD is left unset, so the request names a storage class only when another one was chosen.
  // The lock flag is handled the same way: false leaves its field unset.
  if (mb.storage_class != "STANDARD") request.storage_class = mb.storage_class;
  request.acl = mb.acl;
  request.az_redundancy = mb.az_redundancy;
  request.bucket_type = mb.bucket_type;
  if (mb.bucket_object_lock_enabled) request.bucket_object_lock_enabled = true;
  // An empty handle means no region was given, and the client passed in is used.
  auto created = domain::create_bucket(regional ? *regional : client, request);
  if (!created) return platform::Unexpected(created.error());
  return print(args, relabeled(*created, set_command(args.run, "mb")));
}

CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime&, const infra::ZibClient& client,
                             const cli::RbArgs& rb) {
  auto bucket = parse_bucket_target(rb.bucket);
  if (!bucket) return platform::Unexpected(bucket.error());
  // The force flag is not read here; planning puts it in the traits together with the risk level.
  auto deleted = domain::delete_bucket(client, *bucket);
  if (!deleted) return platform::Unexpected(deleted.error());
  return print(args, relabeled(*deleted, set_command(args.run, "rb")));
}

CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime&, const infra::ZibClient& client,
                             const cli::MkdirArgs& mkdir) {
  // Planning resolves the folder through the same call, so the plan and the run name the same key.
  auto target = mkdir_target(mkdir.path, mkdir.bucket, mkdir.key, set_command(args.run, "mkdir"));
  if (!target) return platform::Unexpected(target.error());
  const platform::HttpHeaders headers{{"content-type", "application/x-directory"}};
  nlohmann::json created = nlohmann::json::array();
  nlohmann::json last_response = nullptr;
  std::optional<std::string> service_request_id;
  // Keys are put one after another, and the first failure ends the command. Folders made before it
  // stay in place, and the error does not list them.
  for (const auto& key : mkdir_parent_keys(target->folder_key, mkdir.parents)) {
    // The empty string is a body of zero bytes: the folder is an empty object marked by its
    // content type.
    auto made = domain::execute_object_request(client, "jov-zib mkdir", "PUT", target->bucket, key, {}, headers,
                                               std::string());
    if (!made) return platform::Unexpected(made.error());
    // An answer without an id leaves the earlier one standing, so the result carries the latest id
    // that was received.
    if (made->request_id()) service_request_id = made->request_id();
    if (const nlohmann::json* response = made->data()) last_response = *response;
    created.push_back("zib://" + target->bucket + "/" + key);
  }
  // Read before the array is moved into data. The initialiser is evaluated from left to right, so
  // asking for the size at created_count would look at an array already moved from.
  const std::size_t created_count = created.size();
  nlohmann::json data{{"bucket", target->bucket},
                      {"key", target->folder_key},
                      {"path", "zib://" + target->bucket + "/" + target->folder_key},
                      {"parents", mkdir.parents},
                      {"created", std::move(created)},
                      {"created_count", created_count},
                      {"status", "succeeded"},
                      {"response", std::move(last_response)}};
  auto envelope = agent::Envelope::success(set_command(args.run, "mkdir"), std::move(data));
  if (service_request_id) envelope.with_request_id(service_request_id);
  if (auto printed = output_result_with_columns(args, envelope, std::nullopt, run_output_target(args.run)); !printed) {
    return platform::Unexpected(printed.error());
  }
  return 0;
}

HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run, const cli::LsArgs& ls) {
  if (auto checked = check_ls_max_keys(run, ls.max_keys); !checked) {
    return platform::Unexpected(std::move(checked).error());
  }
  // Parsed only to report a malformed path while planning; the value is not kept, and the target
  // text comes from the resolve step below.
  if (ls.path) {
    if (auto valid = parse_zib_uri(*ls.path, true); !valid) {
      return platform::Unexpected(std::move(valid).error());
    }
  }
  auto spec = base_traits(run, "ls");
  auto target = resolve_high_level_target(ls.path, ls.bucket, ls.key, set_command(run, "ls"));
  // A target that does not resolve is no error here. The text matches what the run does when
  // neither path nor bucket is given.
  spec.target = target ? *target : std::string("all buckets");
  spec.source = ls.path;
  spec.execution_mode = "listing";
  return spec;
}

HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run, const cli::StatArgs& stat) {
  // The last argument has the same value as the run passes to target_uri: true here, so a bare
  // bucket is accepted, and false for cat and presign.
  return read_traits(run, "stat", stat, true);
}

HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run, const cli::CatArgs& cat) {
  auto spec = read_traits(run, "cat", cat, false);
  // Set only when the traits were built; otherwise the error passes through unchanged.
  if (spec) spec->destination = "stdout";
  return spec;
}

HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run, const cli::PresignArgs& presign) {
  auto spec = read_traits(run, "presign", presign, false);
  // A presigned link works for whoever holds it until it expires, which is more than a plain read
  // gives away.
  if (spec) spec->risk_level = agent::RiskLevel::Medium;
  return spec;
}

HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run, const cli::MbArgs& mb) {
  // Only the check matters here: the parsed bucket is dropped and the target is shown as it was
  // typed.
  if (auto bucket = require_bucket_only_target(mb.bucket); !bucket) {
    return platform::Unexpected(std::move(bucket).error());
  }
  auto spec = base_traits(run, "mb");
  spec.target = mb.bucket;
  return spec;
}

HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run, const cli::RbArgs& rb) {
  if (auto bucket = require_bucket_only_target(rb.bucket); !bucket) {
    return platform::Unexpected(std::move(bucket).error());
  }
  auto spec = base_traits(run, "rb");
  spec.target = rb.bucket;
  // Removing a bucket is rated highest among the commands planned here, and the confirmation
  // advice names the bucket as typed.
  spec.risk_level = agent::RiskLevel::Critical;
  spec.force = rb.force;
  spec.confirm_command = review_advice(rb.bucket);
  return spec;
}

HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run, const cli::MkdirArgs& mkdir) {
  auto target = mkdir_target(mkdir.path, mkdir.bucket, mkdir.key, set_command(run, "mkdir"));
  if (!target) return platform::Unexpected(std::move(target).error());
  auto spec = base_traits(run, "mkdir");
  // Built from the resolved folder key and not from the typed path, so the plan shows the same
  // address as the path field in the run's result.
  spec.target = "zib://" + target->bucket + "/" + target->folder_key;
  spec.destination = spec.target;
  spec.risk_level = agent::RiskLevel::Medium;
  spec.execution_mode = mkdir.parents ? "parents" : "single";
  spec.unknown_until_discovery = mkdir.parents;
  return spec;
}


std::optional<DryRunScan> dry_run_preview(const cli::RbArgs&, const HighLevelCommandTraits& spec) {
  // The target holds the bucket as it was typed, so it is parsed again. One that does not parse
  // gives no preview instead of an error.
  auto bucket = parse_bucket_target(spec.target);
  if (!bucket) return std::nullopt;
  // With no key the scan has no prefix to narrow it and covers the whole bucket.
  return whole_listing_scan(ZibUri{*bucket, std::nullopt});
}

}  // namespace zib::jovzib::handler
