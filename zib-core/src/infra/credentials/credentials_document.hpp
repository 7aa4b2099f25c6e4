#pragma once

// The TOML form of the credentials file.

#include <string>
#include <string_view>

#include "infra/credentials/credential_records.hpp"
#include "platform/base/expected.hpp"

namespace zib::infra {

// Reads a whole document: schema_version (required, an unsigned 32-bit
// integer) and one table per profile. Unknown keys, fields given twice and
// values of the wrong kind fail the whole read; the error text is for
// diagnostics only. The schema version's value is not checked here.
platform::Expected<CredentialsFile, std::string> parse_credentials_document(std::string_view text);

// "schema_version = N", then every profile in name order: its own keys, then
// [name.zib], [name.jov-zib], [name.kelmor] and [name.kelmor.oauth]. Values
// are written as held; encryption happens before (save_credentials_file).
std::string render_credentials_document(const CredentialsFile& file);

}  // namespace zib::infra
