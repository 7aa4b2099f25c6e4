#pragma once

// One profile resolved for one service kind: every setting the service uses,
// each with the place it came from.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace zib::infra {

enum class ValueSource {
  Shared,               // the profile's own settings
  BinaryOverride,       // the profile's section for the service kind
  Derived,              // a built-in default, or the control endpoint derived from the endpoint
  FromCredentialsFile,  // the credentials file
  Unset,                // no value
};

// "Shared", "BinaryOverride", "Derived", "credentials_file", "Unset".
std::string_view value_source_json_name(ValueSource source);

template <typename T>
struct SourcedValue {
  std::optional<T> value;
  ValueSource source = ValueSource::Unset;

  static SourcedValue unset() { return {}; }
  bool operator==(const SourcedValue&) const = default;
};

using SourcedText = SourcedValue<std::string>;

struct ResolvedProfile {
  std::string profile_name;
  std::string binary;  // "zib", "jov-zib", "zibvector", "zibtable" or "kelmor"
  SourcedText region;
  SourcedText endpoint;
  std::optional<SourcedText> auth_endpoint;  // Kelmor only
  SourcedText psm;
  SourcedText idc;
  SourcedText cluster;
  SourcedText addr_family;
  SourcedText control_endpoint;
  SourcedText checkpoint_dir;
  SourcedText batch_report_dir;
  SourcedText batch_report_format;
  SourcedValue<bool> progress_enabled;
  SourcedText checkpoint_threshold;
  SourcedValue<std::uint64_t> batch_concurrency;
  SourcedValue<std::uint64_t> list_concurrency;
  SourcedValue<std::uint64_t> multipart_concurrency;
  SourcedText progress_granularity;
  SourcedText overwrite_strategy;
  SourcedValue<std::uint32_t> max_retry_count;     // always holds a value after resolution
  SourcedValue<std::uint64_t> requesttimeout;      // seconds; always holds a value
  SourcedValue<std::uint64_t> connecttimeout;      // seconds; always holds a value
  SourcedValue<std::uint64_t> maxconnections;      // always holds a value
  SourcedText access_key_id;                       // plain text after resolution
  SourcedText secret_access_key;                   // plain text after resolution
  SourcedText security_token;                      // plain text after resolution
  std::optional<SourcedText> auth_mode;            // JovZib and Kelmor; trimmed, lower case
  std::optional<SourcedText> access_token;         // filled only from stored OAuth tokens
  std::optional<SourcedText> refresh_token;        // filled only from stored OAuth tokens
  std::optional<SourcedText> account_id;           // Zib, JovZib and Kelmor
  std::optional<SourcedText> default_instance;     // Kelmor only
  std::optional<SourcedText> default_space;        // Kelmor only

  bool operator==(const ResolvedProfile&) const = default;
};

// The JSON object of a resolved profile: one key per field (in byte order),
// each SourcedValue as {"source": ..., "value": ... or null}; absent optional
// pairs are left out, and so are psm, idc, cluster, addr_family and
// control_endpoint when they have no value.
nlohmann::json resolved_profile_to_json(const ResolvedProfile& profile);

}  // namespace zib::infra
