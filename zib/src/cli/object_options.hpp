/*
 * Declares one plain record per command and, for each record, two free functions that belong
 * together. The augment function changes the given CommandDef in place so that it accepts the
 * command's arguments; once a command line has been parsed, the matching reader turns its Matches
 * into the record or hands back a ParseError. Most records take their target from TargetFields,
 * while MbArgs and RbArgs name a bucket directly. A new argument therefore needs a change in the
 * record, in its augment function and in its reader.
 */
#pragma once

// The object-storage commands that list, inspect, read and write single
// targets: `ls`, `du`, `find`, `stat`, `cat`, `presign`, `put`, `mb`, `rb`
// and `mkdir`. Their records, the definitions that fill a command with
// their arguments and examples, and the readers of the records. The
// compatibility set uses the same definitions for the commands it has.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/expected.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/parse_error.hpp"
#include "zib/src/cli/shared_rows.hpp"

namespace zib::jovzib::cli {

// An empty optional means that the argument was not given, which stays distinct from an empty
// text. max_keys is not optional, so code that uses the record cannot tell a given 1000 from the
// default.
struct LsArgs : TargetFields {
  std::uint32_t max_keys = 1000;
  std::optional<std::string> continuation_token;
  bool human_readable = false;
  std::optional<std::string> sort;
  std::optional<std::string> columns;
  std::optional<std::string> manifest_path;

  // The defaulted comparison also covers the base class, so two records with the same options but
  // different paths are unequal. Fields added later are compared too, with no change here.
  friend bool operator==(const LsArgs&, const LsArgs&) = default;
};

// A field name may occur in only one of the two bases; otherwise its use through this record would
// be ambiguous.
struct DuArgs : TargetFields, OutputSwitchFields {
  bool human_readable = false;
  std::optional<std::uint32_t> max_depth;
  std::uint64_t top_k = 10;
  bool cost = false;
  std::vector<std::string> storage_price;
  std::optional<std::string> manifest_path;
  std::optional<std::uint64_t> list_concurrency;

  friend bool operator==(const DuArgs&, const DuArgs&) = default;
};

// The criteria are held as text, so code that uses size or mtime has to interpret them itself.
struct FindArgs : TargetFields, OutputSwitchFields {
  std::optional<std::string> name;
  std::optional<std::string> size;
  std::optional<std::string> mtime;
  std::optional<std::string> storage_class;
  std::optional<std::string> manifest_path;

  friend bool operator==(const FindArgs&, const FindArgs&) = default;
};

struct StatArgs : TargetFields {
  std::optional<std::string> version_id;

  friend bool operator==(const StatArgs&, const StatArgs&) = default;
};

struct CatArgs : TargetFields {
  std::optional<std::string> range;
  std::optional<std::string> version_id;

  friend bool operator==(const CatArgs&, const CatArgs&) = default;
};

struct PresignArgs : TargetFields {
  std::uint64_t expires = 3600;
  std::string method = "GET";

  friend bool operator==(const PresignArgs&, const PresignArgs&) = default;
};

// progress and no_progress are separate switches: both false means that neither was given, and the
// type itself does not rule out both being true.
struct PutArgs : TargetFields {
  std::optional<std::string> content_type;
  std::optional<std::string> storage_class;
  std::optional<std::string> acl;
  std::optional<std::string> meta;
  std::optional<std::string> multipart_threshold;
  bool no_clobber = false;
  bool progress = false;
  bool no_progress = false;

  friend bool operator==(const PutArgs&, const PutArgs&) = default;
};

// bucket is not optional, so a missing name could only show as an empty string.
struct MbArgs {
  std::string bucket;  // "zib://bucket" or "zib://bucket/", trimmed
  std::optional<std::string> region;
  // Unlike the optional class in PutArgs, this always holds a value, so an explicit STANDARD looks
  // the same as the default.
  std::string storage_class = "STANDARD";
  std::optional<std::string> acl;
  std::optional<std::string> az_redundancy;
  std::optional<std::string> bucket_type;
  bool bucket_object_lock_enabled = false;

  friend bool operator==(const MbArgs&, const MbArgs&) = default;
};

struct RbArgs {
  std::string bucket;
  bool force = false;

  friend bool operator==(const RbArgs&, const RbArgs&) = default;
};

struct MkdirArgs : TargetFields {
  bool parents = false;

  friend bool operator==(const MkdirArgs&, const MkdirArgs&) = default;
};

void zib_ls_args_augment(platform::cli::CommandDef& command);
platform::Expected<LsArgs, platform::cli::ParseError> zib_ls_args_from_matches(
    const platform::cli::Matches& matches);

void zib_du_args_augment(platform::cli::CommandDef& command);
platform::Expected<DuArgs, platform::cli::ParseError> zib_du_args_from_matches(
    const platform::cli::Matches& matches);

void zib_find_args_augment(platform::cli::CommandDef& command);
platform::Expected<FindArgs, platform::cli::ParseError> zib_find_args_from_matches(
    const platform::cli::Matches& matches);

void zib_stat_args_augment(platform::cli::CommandDef& command);
platform::Expected<StatArgs, platform::cli::ParseError> zib_stat_args_from_matches(
    const platform::cli::Matches& matches);

void zib_cat_args_augment(platform::cli::CommandDef& command);
platform::Expected<CatArgs, platform::cli::ParseError> zib_cat_args_from_matches(
    const platform::cli::Matches& matches);

void zib_presign_args_augment(platform::cli::CommandDef& command);
platform::Expected<PresignArgs, platform::cli::ParseError> zib_presign_args_from_matches(
    const platform::cli::Matches& matches);

void zib_put_args_augment(platform::cli::CommandDef& command);
platform::Expected<PutArgs, platform::cli::ParseError> zib_put_args_from_matches(
    const platform::cli::Matches& matches);

void zib_mb_args_augment(platform::cli::CommandDef& command);
platform::Expected<MbArgs, platform::cli::ParseError> zib_mb_args_from_matches(
    const platform::cli::Matches& matches);

void zib_rb_args_augment(platform::cli::CommandDef& command);
platform::Expected<RbArgs, platform::cli::ParseError> zib_rb_args_from_matches(
    const platform::cli::Matches& matches);

void zib_mkdir_args_augment(platform::cli::CommandDef& command);
platform::Expected<MkdirArgs, platform::cli::ParseError> zib_mkdir_args_from_matches(
    const platform::cli::Matches& matches);

}  // namespace zib::jovzib::cli
