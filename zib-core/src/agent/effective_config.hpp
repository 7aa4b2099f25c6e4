#pragma once

// The record of "config show": every setting of every profile together with
// the place it came from. The configuration layer resolves one profile into
// this same record.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace zib::agent {

enum class ValueSource {
  Shared,           // the profile's own settings
  BinaryOverride,   // the profile's section for the service kind
  Derived,          // the control endpoint derived from the endpoint
  CredentialsFile,  // the credentials file
  Unset,            // no value
  Default,          // a built-in default
  Environment,      // an environment variable of the running set
  Option,           // a command-line option
};

// "Shared", "BinaryOverride", "Derived", "credentials_file", "Unset",
// "Default", "Environment" or "Option".
std::string_view value_source_name(ValueSource source);

// One setting: its value (null when it has none) and its source.
template <typename T>
struct SourcedValue {
  std::optional<T> value;
  ValueSource source = ValueSource::Unset;

  static SourcedValue unset() { return {}; }
  bool operator==(const SourcedValue&) const = default;
};

using SourcedText = SourcedValue<std::string>;

// Fields held in std::optional are left out when absent. The discovery
// settings (psm to control_endpoint) are left out when they have no value
// and the source Unset.
struct EffectiveProfile {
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
  SourcedValue<std::uint32_t> max_retry_count;  // always holds a value after resolution
  SourcedValue<std::uint64_t> requesttimeout;   // seconds; always holds a value
  SourcedValue<std::uint64_t> connecttimeout;   // seconds; always holds a value
  SourcedValue<std::uint64_t> maxconnections;   // always holds a value
  // The three credentials are plain text after resolution; "config show"
  // puts their masked form here.
  SourcedText access_key_id;
  SourcedText secret_access_key;
  SourcedText security_token;
  std::optional<SourcedText> auth_mode;         // JovZib and Kelmor; trimmed, lower case
  std::optional<SourcedText> access_token;      // filled only from stored OAuth tokens (masked when shown)
  std::optional<SourcedText> refresh_token;     // likewise
  std::optional<SourcedText> account_id;        // Zib, JovZib and Kelmor
  std::optional<SourcedText> default_instance;  // Kelmor only
  std::optional<SourcedText> default_space;     // Kelmor only

  bool operator==(const EffectiveProfile&) const = default;
};

struct EffectiveConfigReport {
  std::string config_path;
  std::string credentials_path;
  std::vector<EffectiveProfile> profiles;
};

nlohmann::json to_json(const SourcedValue<std::string>& value);
nlohmann::json to_json(const SourcedValue<bool>& value);
nlohmann::json to_json(const SourcedValue<std::uint32_t>& value);
nlohmann::json to_json(const SourcedValue<std::uint64_t>& value);
// One key per field, in byte order; each SourcedValue as
// {"source": ..., "value": ... or null}.
nlohmann::json to_json(const EffectiveProfile& profile);
nlohmann::json to_json(const EffectiveConfigReport& report);

}  // namespace zib::agent
