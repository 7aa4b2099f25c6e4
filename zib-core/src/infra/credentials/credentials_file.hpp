#pragma once

// Reading, checking and saving the credentials file. The file is replaced
// whole (temporary file, flush, rename over the old one), with mode 0600, and
// every secret in it is stored as an "ENC:" value under the master key of
// its folder.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "infra/credentials/credential_records.hpp"
#include "infra/result.hpp"

namespace zib::infra {

// The file as stored ("ENC:" values are not decrypted). A path without
// metadata gives the empty document (schema_version 1, no profiles).
// Errors: the permission-denied refusal of a file that another user owns or
// others may write (refuse_untrusted_file of store_trust.hpp);
// configuration-missing "Failed to read credentials file {}: {}";
// validation "Failed to parse credentials file {}; validate its TOML syntax
// and schema"; and those of validate_credentials_file.
Result<CredentialsFile> read_credentials_file(const std::filesystem::path& path);

// Writes the document to `path`, creating its folder (mode 0700) and the
// master key when missing. Every present access_key_id, secret_access_key and
// security_token (profile level, zib, jov-zib, kelmor) and OAuth access and
// refresh token that is not yet an "ENC:" value is encrypted in the written
// copy; `file` itself is left as it was. A failure leaves the old file whole.
// The write holds the file's update lock (update_lock.hpp), which leaves
// "credentials.toml.lock" beside the file; it replaces the file whole, so
// changes to a shared file go through update_credentials_file.
VoidResult save_credentials_file(const CredentialsFile& file, const std::filesystem::path& path);

// A change to the credentials in `path` that no concurrent writer can undo
// (a token refresh and a key change never drop each other's values): under
// the file's update lock, reads the file (read_credentials_file), applies
// `change` and saves the result as save_credentials_file does; `change` must
// not save the file itself (the lock is already held). When `change` fails,
// nothing is written and its error is returned; otherwise the errors of the
// lock (update_lock.hpp), of reading and of saving.
VoidResult update_credentials_file(const std::filesystem::path& path,
                                   const std::function<VoidResult(CredentialsFile&)>& change);

// The profile names in byte order.
std::vector<std::string> credential_profile_names(const CredentialsFile& file);

}  // namespace zib::infra
