#pragma once

// The records of the configuration file: one ConfigFile of named Profiles,
// each with its shared settings and up to five service sections. Every field
// is optional and none carries a default; defaults are filled in when a
// profile is resolved (profile_resolution.hpp).

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace zib::infra {

using OptionalText = std::optional<std::string>;
using OptionalFlag = std::optional<bool>;
using OptionalCount32 = std::optional<std::uint32_t>;
using OptionalCount64 = std::optional<std::uint64_t>;

// The [<profile>.zib] and [<profile>.jov-zib] sections. Fields in writing order.
struct ZibOverride {
  OptionalText auth_mode;
  OptionalText region;
  OptionalText endpoint;
  OptionalText psm;
  OptionalText idc;
  OptionalText cluster;
  OptionalText addr_family;
  OptionalText control_endpoint;
  OptionalText account_id;
  OptionalText access_key_id;
  OptionalText secret_access_key;
  OptionalText security_token;
  OptionalText checkpoint_dir;
  OptionalText batch_report_dir;
  OptionalText batch_report_format;
  OptionalFlag progress_enabled;
  OptionalText checkpoint_threshold;
  OptionalCount64 batch_concurrency;
  OptionalCount64 list_concurrency;
  OptionalCount64 multipart_concurrency;
  OptionalText progress_granularity;
  OptionalText overwrite_strategy;
  OptionalCount32 max_retry_count;
  OptionalCount64 request_timeout;   // key "requesttimeout"
  OptionalCount64 connect_timeout;   // key "connecttimeout"
  OptionalCount64 max_connections;   // key "maxconnections"

  bool operator==(const ZibOverride&) const = default;
};

// The [<profile>.kelmor] section of the drive set. Fields in writing order.
struct KelmorOverride {
  OptionalText auth_mode;
  OptionalText region;
  OptionalText endpoint;
  OptionalText auth_endpoint;
  OptionalText access_key_id;
  OptionalText secret_access_key;
  OptionalText security_token;
  OptionalText account_id;
  OptionalText default_instance;
  OptionalText default_space;
  OptionalText checkpoint_dir;
  OptionalText batch_report_dir;
  OptionalText batch_report_format;
  OptionalFlag progress_enabled;
  OptionalText checkpoint_threshold;
  OptionalCount64 batch_concurrency;
  OptionalCount64 list_concurrency;
  OptionalCount64 multipart_concurrency;
  OptionalText progress_granularity;
  OptionalText overwrite_strategy;
  OptionalCount32 max_retry_count;
  OptionalCount64 request_timeout;
  OptionalCount64 connect_timeout;
  OptionalCount64 max_connections;

  bool operator==(const KelmorOverride&) const = default;
};

// The nine fields shared by the table-storage and vector-storage sections.
struct StorageServiceOverride {
  OptionalText region;
  OptionalText endpoint;
  OptionalText access_key_id;
  OptionalText secret_access_key;
  OptionalText security_token;
  OptionalCount32 max_retry_count;
  OptionalCount64 request_timeout;
  OptionalCount64 connect_timeout;
  OptionalCount64 max_connections;

  bool operator==(const StorageServiceOverride&) const = default;
};

// [<profile>.zibtable]
struct ZibTableOverride : StorageServiceOverride {
  bool operator==(const ZibTableOverride&) const = default;
};

// [<profile>.zibvector]
struct ZibVectorOverride : StorageServiceOverride {
  bool operator==(const ZibVectorOverride&) const = default;
};

// One profile: the 19 shared settings (in writing order), the five sections,
// and six fields that only the layering of runtime profiles fills; the file
// never holds those six.
struct Profile {
  OptionalText region;
  OptionalText access_key_id;
  OptionalText secret_access_key;
  OptionalText security_token;
  OptionalText endpoint;
  OptionalText checkpoint_dir;
  OptionalText batch_report_dir;
  OptionalText batch_report_format;
  OptionalFlag progress_enabled;
  OptionalText checkpoint_threshold;
  OptionalCount64 batch_concurrency;
  OptionalCount64 list_concurrency;
  OptionalCount64 multipart_concurrency;
  OptionalText progress_granularity;
  OptionalText overwrite_strategy;
  OptionalCount32 max_retry_count;
  OptionalCount64 request_timeout;
  OptionalCount64 connect_timeout;
  OptionalCount64 max_connections;

  std::optional<ZibOverride> zib;
  std::optional<ZibOverride> jov_zib;
  std::optional<ZibVectorOverride> zibvector;
  std::optional<ZibTableOverride> zibtable;
  std::optional<KelmorOverride> kelmor;

  OptionalText psm;
  OptionalText idc;
  OptionalText cluster;
  OptionalText addr_family;
  OptionalText control_endpoint;
  OptionalText account_id;

  bool operator==(const Profile&) const = default;
};

// The whole configuration file: profiles by name in byte order.
struct ConfigFile {
  std::map<std::string, Profile> profiles;

  bool operator==(const ConfigFile&) const = default;
};

// The profile stored under `name`, inserted empty first when missing.
Profile& get_or_insert_profile(ConfigFile& config, const std::string& name);

}  // namespace zib::infra
