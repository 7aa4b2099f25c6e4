/*
 * Uploads one object as a multipart form POST. run_form_upload reads the whole body into memory,
 * writes a policy with a short life, signs its base64 text and puts policy, signature and
 * credential into form fields. The boundary can be chosen only after that, because it must not
 * occur in the fields or the file, and it then frames the request body. The reply goes through the
 * client's check and ends up as JSON in an envelope. An error at any step returns at once, so
 * nothing is sent unless all the preparation worked.
 */
#include "zib/src/handler/object/form_upload.hpp"

#include <chrono>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/crypto/random.hpp"
#include "platform/encoding/base64.hpp"
#include "platform/encoding/hex.hpp"
#include "platform/fs/read_file.hpp"
#include "platform/http/http_client.hpp"
#include "platform/time/format.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"
#include "zib/src/handler/targets/request_input.hpp"

namespace zib::jovzib::object {
namespace {

using agent::CliError;
using platform::Unexpected;

// The multipart format ends its lines with CR LF on every platform, so a plain newline will not
// do.
constexpr std::string_view kCrlf = "\r\n";

nlohmann::ordered_json starts_with(std::string_view field) {
  return nlohmann::ordered_json::array({"starts-with", field, ""});
}

// classify_body yields either the bytes themselves or a FileBody, whose file is then read whole. A
// failed read is reported as an io error.
Result<std::string> read_body_bytes(std::string_view text, std::istream& in) {
  auto body = classify_body(text, in);
  if (!body) return Unexpected(std::move(body).error());
  if (auto* bytes = std::get_if<std::string>(&*body)) return std::move(*bytes);
  const auto& file = std::get<FileBody>(*body);
  auto content = platform::read_file(file.path);
  if (!content) return Unexpected(CliError::io(std::move(content).error()));
  return std::move(*content);
}

// The policy: {"conditions":[...],"expiration":now+300s}.
nlohmann::ordered_json form_policy(const FormUploadInput& input, const infra::FormAuthPrep& prep,
                                   platform::SystemTimePoint now) {
  auto conditions = nlohmann::ordered_json::array();
  conditions.push_back({{"bucket", input.bucket}});
  conditions.push_back(starts_with("$key"));
  conditions.push_back({{"x-zib-algorithm", prep.algorithm}});
  conditions.push_back({{"x-zib-credential", prep.credential}});
  conditions.push_back({{"x-zib-date", prep.date}});
  // These optional conditions follow the same tests as the optional fields in form_fields, so the
  // two functions must change together. One metadata condition is added however many pairs
  // input.meta holds.
  if (input.content_type) conditions.push_back(starts_with("$Content-Type"));
  if (input.storage_class) conditions.push_back(starts_with("$x-zib-storage-class"));
  if (input.meta) conditions.push_back(starts_with("$x-zib-meta-"));
  if (prep.security_token) conditions.push_back({{"x-zib-security-token", *prep.security_token}});
  nlohmann::ordered_json policy;
  policy["conditions"] = std::move(conditions);
  // A clock at 12:00:00 gives an expiry of 12:05:00. ordered_json keeps insertion order, so
  // conditions comes before expiration in the text that gets signed.
  policy["expiration"] = platform::format_rfc3339_millis(now + std::chrono::seconds(300));
  return policy;
}

// The fields before the file part, in form order.
std::vector<FormField> form_fields(const FormUploadInput& input, const infra::FormAuthPrep& prep,
                                   const std::string& policy_base64, const std::string& signature) {
  std::vector<FormField> fields = {{"key", input.key},
                                   {"x-zib-algorithm", prep.algorithm},
                                   {"x-zib-credential", prep.credential},
                                   {"x-zib-date", prep.date},
                                   {"policy", policy_base64},
                                   {"x-zib-signature", signature}};
  if (prep.security_token) fields.push_back({"x-zib-security-token", *prep.security_token});
  if (input.content_type) fields.push_back({"Content-Type", *input.content_type});
  if (input.storage_class) fields.push_back({"x-zib-storage-class", *input.storage_class});
  if (input.meta) {
    // Pairs split at "&" and the first "="; a piece without "=" is skipped.
    std::string_view rest = *input.meta;
    // With a=1&b=2=3&c this adds x-zib-meta-a with value 1 and x-zib-meta-b with value 2=3, and
    // drops c. An empty text is a single piece without "=" and adds nothing; a trailing "&" leaves
    // an empty last piece that is skipped in the same way. The text is used as it is, without
    // percent-decoding.
    while (true) {
      const auto amp = rest.find('&');
      const std::string_view piece = rest.substr(0, amp);
      const auto eq = piece.find('=');
      if (eq != std::string_view::npos) {
        fields.push_back({"x-zib-meta-" + std::string(piece.substr(0, eq)), std::string(piece.substr(eq + 1))});
      }
      if (amp == std::string_view::npos) break;
      rest.remove_prefix(amp + 1);
    }
  }
  return fields;
}

}  // namespace

// Works byte by byte and leaves all other bytes alone, "%" included, so a"b becomes a%22b.
std::string escape_form_name(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == '"') {
      out += "%22";
    } else if (c == '\r') {
      out += "%0D";
    } else if (c == '\n') {
      out += "%0A";
    } else {
      out += c;
    }
  }
  return out;
}

// The prefix has 18 characters and 16 random bytes give 32 hex digits, so the boundary has 50
// characters, within the 70 that the multipart syntax allows. The names and values of the fields
// are searched as well as the file, since a delimiter inside content would end a part early.
std::string choose_boundary(const std::vector<FormField>& fields, std::string_view file_bytes) {
  while (true) {
    const std::string boundary = "ZibCliFormBoundary" + platform::hex_encode(platform::random_bytes(16));
    bool clash = file_bytes.find(boundary) != std::string_view::npos;
    for (const FormField& field : fields) {
      clash = clash || field.name.find(boundary) != std::string::npos ||
              field.value.find(boundary) != std::string::npos;
    }
    if (!clash) return boundary;
  }
}

// Field values and file bytes are written raw, so the boundary must come from choose_boundary run
// on the same data. A part is a delimiter line, its headers, a blank line and the content; the
// file part comes after all the fields.
std::string build_form_body(const std::vector<FormField>& fields, std::string_view file_name,
                            std::string_view file_bytes, std::string_view boundary) {
  std::string body;
  for (const FormField& field : fields) {
    body.append("--").append(boundary).append(kCrlf);
    body.append("Content-Disposition: form-data; name=\"").append(escape_form_name(field.name)).append("\"");
    body.append(kCrlf).append(kCrlf).append(field.value).append(kCrlf);
  }
  body.append("--").append(boundary).append(kCrlf);
  body.append("Content-Disposition: form-data; name=\"file\"; filename=\"")
      .append(escape_form_name(file_name))
      .append("\"")
      .append(kCrlf);
  body.append("Content-Type: application/octet-stream").append(kCrlf).append(kCrlf);
  // The CRLF after the bytes belongs to the next delimiter, so it does not become part of the
  // uploaded file.
  body.append(file_bytes).append(kCrlf);
  // The second "--" marks this delimiter as the end of the whole body.
  body.append("--").append(boundary).append("--").append(kCrlf);
  return body;
}

std::string form_file_name(std::string_view body_text) {
  if (body_text == "-") return "-";
  if (body_text.starts_with(handler::kFilePrefix)) body_text.remove_prefix(handler::kFilePrefix.size());
  const auto slash = body_text.find_last_of('/');
  const std::string_view last = slash == std::string_view::npos ? body_text : body_text.substr(slash + 1);
  if (last.empty() || last == ".." || last == ".") return "upload";
  return std::string(last);
}

Result<agent::Envelope> run_form_upload(const infra::ZibClient& client, const cli::ActionArgs& args,
                                        std::istream& stdin_stream) {
  const std::string label = handler::registry_command("object form-upload");
  auto target = handler::parse_object_target(args.text("uri"), args.text("bucket"), args.text("key"));
  if (!target) return Unexpected(std::move(target).error());
  const auto body_text = args.text("body");
  // Tested before any input is read, so a forgotten option does not leave the command waiting on
  // stdin.
  if (!body_text) return Unexpected(CliError::validation("`--body` is required for form upload"));
  auto bytes = read_body_bytes(*body_text, stdin_stream);
  if (!bytes) return Unexpected(std::move(bytes).error());
  FormUploadInput input{target->bucket,        target->key,          args.text("content_type"),
                        args.text("storage_class"), args.text("meta"), form_file_name(*body_text),
                        std::move(*bytes)};
  auto auth = client.prepare_form_auth();
  if (!auth) return Unexpected(std::move(auth).error());
  const infra::FormAuthPrep prep = auth->prepare();
  // The clock is read after the body, so slow input does not use up the policy's lifetime. This
  // one base64 text is both signed and sent; building it a second time would give another expiry
  // and a signature that no longer fits.
  const std::string policy =
      platform::base64_encode(form_policy(input, prep, std::chrono::system_clock::now()).dump());
  const std::string signature = auth->sign(prep.date_short, policy);
  const auto fields = form_fields(input, prep, policy, signature);
  const std::string boundary = choose_boundary(fields, input.file_bytes);
  auto endpoint = client.bucket_endpoint(input.bucket);
  if (!endpoint) return Unexpected(std::move(endpoint).error());
  platform::HttpRequest request;
  request.method = "POST";
  request.url = *endpoint + "/";  // the bucket's root path
  // No Authorization header is set here, as the credential and signature travel in the form
  // fields. The boundary named here must be the one that frames the body.
  request.headers = {{"Content-Type", "multipart/form-data; boundary=" + boundary}};
  request.body = build_form_body(fields, input.file_name, input.file_bytes, boundary);
  const platform::HttpClient http;
  auto answer = http.send(request);
  if (!answer) return Unexpected(CliError::http(std::move(answer).error()));
  infra::ZibResponse response{answer->status, answer->headers, std::move(answer->body), infra::BodyCut::None,
                              "zib://" + input.bucket + "/" + input.key};
  auto checked = client.check_response(std::move(response));
  if (!checked) return Unexpected(std::move(checked).error());
  nlohmann::json result;
  // An empty reply is reported as the bucket and key that were sent. Parsing with exceptions
  // turned off gives a discarded value for text that is not JSON; such text is kept under raw, so
  // an upload that passed the check still ends in success.
  if (checked->body.empty()) {
    result = {{"bucket", input.bucket}, {"key", input.key}};
  } else if (auto parsed = nlohmann::json::parse(checked->body, nullptr, false); !parsed.is_discarded()) {
    result = std::move(parsed);
  } else {
    result = {{"raw", checked->body}};
  }
  return agent::Envelope::success(label, std::move(result));
}

}  // namespace zib::jovzib::object
