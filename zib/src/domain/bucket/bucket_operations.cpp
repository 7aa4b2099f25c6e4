/*
 * Sends the requests on whole buckets and wraps each answer in a success envelope labelled with
 * the command. Create, head and delete work from the answer's headers: they send through
 * send_checked, copy what they need and only then give the response to check_response. List and
 * location pass a decoder to the shared request functions, which return the decoded value together
 * with the request id. Stat and info share one helper that accepts a body of any form. A failure
 * at any step ends the operation and is returned in place of an envelope.
 */
#include "zib/src/domain/bucket/bucket_operations.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/json/json_io.hpp"
#include "zib/src/domain/bucket/bucket_outputs.hpp"
#include "zib/src/domain/bucket/bucket_records.hpp"
#include "zib/src/domain/core/listing_document.hpp"
#include "zib/src/domain/core/raw_response.hpp"

namespace zib::jovzib::domain {

namespace {

using agent::CliError;
using agent::Envelope;
using platform::Unexpected;

// An absent value leaves the header out altogether, while a present but empty string is still set.
void add_header(platform::HttpHeaders& headers, const char* name, const std::optional<std::string>& value) {
  if (value) headers.set(name, *value);
}

// Sends through the client's own loop and checks the answer; the request id
// and whatever `read` takes from the headers come from the answer as received.
ClientResult<ZibResponse> send_checked(const ZibClient& client, std::string_view method, std::string_view bucket,
                                       const platform::HttpHeaders& headers, std::string& request_id) {
  // The request has no query and no body; what the operation asks for is carried by the method,
  // the bucket and the headers alone.
  auto target = bucket_target(client, method, bucket, {}, headers, std::nullopt);
  if (!target) return Unexpected(std::move(target).error());
  auto response = client.client_retry_loop(*target);
  if (!response) return Unexpected(std::move(response).error());
  // The id is written only once a response has arrived, so on the error returns above the caller's
  // string is left as it was. The callers run check_response themselves, after they have taken
  // what they need from the headers.
  request_id = extract_request_id(response->headers);
  return response;
}

}  // namespace

platform::HttpHeaders create_bucket_headers(const CreateBucketRequest& request) {
  platform::HttpHeaders headers;
  add_header(headers, "x-zib-storage-class", request.storage_class);
  add_header(headers, "x-zib-acl", request.acl);
  add_header(headers, "x-zib-grant-full-control", request.grant_full_control);
  add_header(headers, "x-zib-grant-read", request.grant_read);
  add_header(headers, "x-zib-grant-read-non-list", request.grant_read_non_list);
  add_header(headers, "x-zib-grant-read-acp", request.grant_read_acp);
  add_header(headers, "x-zib-grant-write", request.grant_write);
  add_header(headers, "x-zib-grant-write-acp", request.grant_write_acp);
  add_header(headers, "x-zib-az-redundancy", request.az_redundancy);
  add_header(headers, "x-zib-bucket-type", request.bucket_type);
  // Absent and false are treated alike and send nothing; the header appears only for true, and its
  // value is then the fixed word "true".
  if (request.bucket_object_lock_enabled.value_or(false)) headers.set("x-zib-bucket-object-lock-enabled", "true");
  add_header(headers, "x-zib-tagging", request.tagging);
  add_header(headers, "x-zib-project-name", request.project_name);
  return headers;
}

ClientResult<Envelope> create_bucket(const ZibClient& client, const CreateBucketRequest& request) {
  std::string request_id;
  auto response = send_checked(client, "PUT", request.bucket, create_bucket_headers(request), request_id);
  if (!response) return Unexpected(std::move(response).error());
  const auto location = response->headers.get("location");
  // A missing location header and one whose value fails is_visible_header_value both become an
  // empty string, so the output has a location in either case. The value is copied here because
  // the next step moves the response away.
  CreateBucketOutput output{request.bucket, location && is_visible_header_value(*location) ? *location : std::string()};
  if (auto checked = client.check_response(std::move(*response)); !checked) {
    return Unexpected(std::move(checked).error());
  }
  return Envelope::success("jov-zib bucket create", to_json(output)).with_request_id(request_id);
}

// The body is not used: the output is built from the bucket name given by the caller and the
// answer's headers.
ClientResult<Envelope> head_bucket(const ZibClient& client, std::string_view bucket) {
  std::string request_id;
  auto response = send_checked(client, "HEAD", bucket, {}, request_id);
  if (!response) return Unexpected(std::move(response).error());
  // This refers into the response, so it must not be read after check_response has taken the
  // response by move below. The values are therefore collected first, and simply dropped if the
  // check then fails.
  const auto& headers = response->headers;
  HeadBucketOutput output;
  output.bucket = std::string(bucket);
  // Each value is looked for under two header names. When neither is there, the region becomes an
  // empty string and the storage class "STANDARD", while the three optional values stay absent.
  output.region = first_header_value(headers, {"x-bucket-region", "x-zib-bucket-region"}).value_or("");
  output.storage_class = first_header_value(headers, {"x-storage-class", "x-zib-storage-class"}).value_or("STANDARD");
  output.az_redundancy = first_header_value(headers, {"x-az-redundancy", "x-zib-az-redundancy"});
  output.bucket_type = first_header_value(headers, {"x-bucket-type", "x-zib-bucket-type"});
  output.project_name = first_header_value(headers, {"x-project-name", "x-zib-project-name"});
  if (auto checked = client.check_response(std::move(*response)); !checked) {
    return Unexpected(std::move(checked).error());
  }
  return Envelope::success("jov-zib bucket head", to_json(output)).with_request_id(request_id);
}

ClientResult<Envelope> delete_bucket(const ZibClient& client, std::string_view bucket) {
  std::string request_id;
  auto response = send_checked(client, "DELETE", bucket, {}, request_id);
  if (!response) return Unexpected(std::move(response).error());
  if (auto checked = client.check_response(std::move(*response)); !checked) {
    return Unexpected(std::move(checked).error());
  }
  // Nothing but the request id is taken from the answer; the name is the caller's and the message
  // is fixed, so this may be built only after the check has passed.
  const DeleteBucketOutput output{std::string(bucket), kBucketDeletedMessage};
  return Envelope::success("jov-zib bucket delete", to_json(output)).with_request_id(request_id);
}

ClientResult<Envelope> list_buckets(const ZibClient& client, const std::optional<std::string>& project_name,
                                    const std::optional<std::string>& bucket_type) {
  // Both filters travel as headers, not as query parameters, and an absent filter sends none.
  platform::HttpHeaders headers;
  add_header(headers, "x-zib-project-name", project_name);
  add_header(headers, "x-zib-bucket-type", bucket_type);
  const Decoder<ListBucketsResponse> decoder = [](std::string_view text) -> ClientResult<ListBucketsResponse> {
    auto read = read_list_buckets_response(text);
    if (!read) {
      // The reader's error is turned into a CliError that also quotes the first 200 characters of
      // the body, so an unexpected answer can be recognised without printing a long one whole.
      return Unexpected(CliError::unknown("Failed to parse ListBuckets response: " + read.error().message +
                                          " -- body: " + std::string(first_characters(text, 200))));
    }
    return std::move(*read);
  };
  // This goes to the service as a whole, so no bucket is passed, unlike in get_bucket_location.
  auto decoded = execute_service_decoded_request<ListBucketsResponse>(client, "GET", {}, headers, std::nullopt,
                                                                      decoder);
  if (!decoded) return Unexpected(std::move(decoded).error());
  agent::Pagination pagination;
  // Counts the buckets decoded from this one answer; the other pagination fields keep their
  // defaults.
  pagination.total_returned = decoded->value.buckets.size();
  return Envelope::success("jov-zib bucket list", to_json(decoded->value))
      .with_request_id(decoded->request_id)
      .with_pagination(pagination);
}

ClientResult<Envelope> get_bucket_location(const ZibClient& client, std::string_view bucket) {
  const Decoder<GetBucketLocationResponse> decoder =
      [](std::string_view text) -> ClientResult<GetBucketLocationResponse> {
    auto read = read_get_bucket_location_response(text);
    // The message gives the reader's error without quoting the body, unlike the one for the bucket
    // list.
    if (!read) return Unexpected(CliError::unknown("Failed to parse GetBucketLocation response: " + read.error().message));
    return std::move(*read);
  };
  // The query key "location" is what sets this request apart from other GET requests on the same
  // bucket.
  auto decoded = execute_bucket_decoded_request<GetBucketLocationResponse>(client, "GET", bucket, {{"location", ""}},
                                                                           {}, std::nullopt, decoder);
  if (!decoded) return Unexpected(std::move(decoded).error());
  return Envelope::success("jov-zib bucket location", to_json(decoded->value)).with_request_id(decoded->request_id);
}

namespace {

// GET ?{query_key}: the body as JSON, or as a JSON string when it is no JSON.
ClientResult<Envelope> get_bucket_json(const ZibClient& client, std::string_view bucket, std::string_view query_key,
                                       std::string_view command) {
  auto target = bucket_target(client, "GET", bucket, {{std::string(query_key), ""}}, {}, std::nullopt);
  if (!target) return Unexpected(std::move(target).error());
  const std::string label(command);
  // The lambda captures by reference, so it relies on running before this function returns; it
  // does, since its envelope is the value returned here.
  return send_request_with_finish<Envelope>(client, *target, [&](ZibResponse response) -> ClientResult<Envelope> {
    // The id has to be read before the response is moved into check_response on the next step.
    const std::string request_id = extract_request_id(response.headers);
    auto checked = client.check_response(std::move(response));
    if (!checked) return Unexpected(std::move(checked).error());
    const std::string text = response_text(*checked);
    auto parsed = platform::parse_json_strict(text);
    // The json constructor stores the text as a string value and does not parse it, so a body of
    // abc gives the string "abc", while {"a":1} gives an object. A body that is not JSON is
    // therefore a success here, not an error as in the list and location operations.
    nlohmann::json data = parsed ? std::move(*parsed) : nlohmann::json(text);
    return Envelope::success(label, std::move(data)).with_request_id(request_id);
  });
}

}  // namespace

ClientResult<Envelope> get_bucket_stat(const ZibClient& client, std::string_view bucket) {
  return get_bucket_json(client, bucket, "stat", "jov-zib bucket stat");
}

// The query key is "bucketInfo" although the command label says "info"; the two are passed
// separately and need not match.
ClientResult<Envelope> get_bucket_info(const ZibClient& client, std::string_view bucket) {
  return get_bucket_json(client, bucket, "bucketInfo", "jov-zib bucket info");
}

}  // namespace zib::jovzib::domain
