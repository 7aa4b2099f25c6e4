#pragma once

// The form upload (POST policy): the policy document, the multipart body
// with a random boundary that no part contains, and the one unsigned POST.

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "agent/envelope.hpp"
#include "infra/auth/presign.hpp"
#include "infra/client/zib_client.hpp"
#include "platform/time/unix_time.hpp"
#include "zib/src/cli/low_level/action_args.hpp"
#include "zib/src/handler/object/object_request.hpp"

namespace zib::jovzib::object {

struct FormField {
  std::string name;
  std::string value;
};

struct FormUploadInput {
  std::string bucket;
  std::string key;
  std::optional<std::string> content_type;
  std::optional<std::string> storage_class;
  std::optional<std::string> meta;
  std::string file_name;
  std::string file_bytes;
};

// A name or file name as a quoted multipart/form-data parameter needs it:
// '"' as %22, CR as %0D, LF as %0A.
std::string escape_form_name(std::string_view name);

// "ZibCliFormBoundary" + 32 random hex digits, drawn again while any part
// holds it.
std::string choose_boundary(const std::vector<FormField>& fields, std::string_view file_bytes);

std::string build_form_body(const std::vector<FormField>& fields, std::string_view file_name,
                            std::string_view file_bytes, std::string_view boundary);

// "-" stays "-"; else the last path component of the text ("file://"
// removed); "upload" when that is empty or "..".
std::string form_file_name(std::string_view body_text);

Result<agent::Envelope> run_form_upload(const infra::ZibClient& client, const cli::ActionArgs& args,
                                        std::istream& stdin_stream);

}  // namespace zib::jovzib::object
