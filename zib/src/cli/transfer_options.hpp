#pragma once

// The object-storage transfer commands `cp`, `mv`, `sync`, `rm` and
// `restore`: their option records, the definitions that fill a command
// with their arguments and examples, and the readers that take the records
// back out of the matches. The compatibility set uses the same `cp`, `mv`
// and `sync`, and builds its own `rm` from the rows of this one.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/expected.hpp"
#include "platform/cli/command_def.hpp"
#include "platform/cli/matches.hpp"
#include "platform/cli/option_rows.hpp"
#include "platform/cli/parse_error.hpp"
#include "zib/src/cli/shared_rows.hpp"
#include "zib/src/cli/value_types.hpp"

namespace zib::jovzib::cli {

// The fields that `cp`, `mv` and `sync` share; each record adds its own.
struct TransferFields : FilterFields, BatchReportFields, OutputSwitchFields {
  std::string source;
  std::string destination;
  bool include_parent = false;
  std::optional<std::string> checkpoint_dir;
  std::optional<std::string> content_type;
  std::optional<std::string> storage_class;
  std::optional<std::string> acl;
  std::optional<std::string> meta;
  std::optional<std::string> checkpoint_threshold;
  std::optional<std::uint64_t> batch_concurrency;
  std::optional<std::uint64_t> list_concurrency;
  std::optional<RecursiveListMode> recursive_list_mode;
  std::optional<std::uint64_t> multipart_concurrency;
  std::optional<ProgressGranularity> progress_granularity;
  std::optional<OverwriteStrategy> overwrite_strategy;

  friend bool operator==(const TransferFields&, const TransferFields&) = default;
};

struct CpArgs : TransferFields {
  bool recursive = false;
  bool checkpoint = false;
  std::optional<std::string> bandwidth_limit;
  bool force = false;
  bool no_clobber = false;

  friend bool operator==(const CpArgs&, const CpArgs&) = default;
};

struct MvArgs : TransferFields {
  bool recursive = false;
  bool force = false;

  friend bool operator==(const MvArgs&, const MvArgs&) = default;
};

struct SyncArgs : TransferFields {
  bool delete_extraneous = false;  // --delete
  bool force = false;
  bool size_only = false;
  bool exact_timestamps = false;
  std::optional<std::string> bandwidth_limit;

  friend bool operator==(const SyncArgs&, const SyncArgs&) = default;
};

// The fields of the batch commands `rm` and `restore` after their own ones.
struct BatchFields : TargetFields, FilterFields, BatchReportFields, OutputSwitchFields {
  std::optional<std::uint64_t> batch_concurrency;
  std::optional<std::uint64_t> list_concurrency;
  std::optional<RecursiveListMode> recursive_list_mode;
  bool recursive = false;
  bool force = false;

  friend bool operator==(const BatchFields&, const BatchFields&) = default;
};

// Reads the batch settings of a `rm` or `restore` record: the report and
// manifest fields, then the batch and listing concurrency and the listing
// mode.
void read_batch_options(platform::cli::FieldReader& read, BatchFields& args);

struct RmArgs : BatchFields {
  std::optional<ZibRecursiveDeleteMode> recursive_delete_mode;
  bool all_versions = false;
  bool include_uploads = false;

  friend bool operator==(const RmArgs&, const RmArgs&) = default;
};

struct RestoreArgs : BatchFields {
  std::optional<std::string> manifest;
  std::optional<std::uint32_t> days;
  std::optional<std::string> tier;
  std::optional<std::string> version_id;

  friend bool operator==(const RestoreArgs&, const RestoreArgs&) = default;
};

void zib_cp_args_augment(platform::cli::CommandDef& command);
platform::Expected<CpArgs, platform::cli::ParseError> zib_cp_args_from_matches(
    const platform::cli::Matches& matches);

void zib_mv_args_augment(platform::cli::CommandDef& command);
platform::Expected<MvArgs, platform::cli::ParseError> zib_mv_args_from_matches(
    const platform::cli::Matches& matches);

void zib_sync_args_augment(platform::cli::CommandDef& command);
platform::Expected<SyncArgs, platform::cli::ParseError> zib_sync_args_from_matches(
    const platform::cli::Matches& matches);

// The rows of `rm`, in field order; the compatibility set's `rm` takes them
// without --recursive-delete-mode.
std::vector<platform::cli::OptionRow> zib_rm_option_rows();
void zib_rm_args_augment(platform::cli::CommandDef& command);
platform::Expected<RmArgs, platform::cli::ParseError> zib_rm_args_from_matches(
    const platform::cli::Matches& matches);

void zib_restore_args_augment(platform::cli::CommandDef& command);
platform::Expected<RestoreArgs, platform::cli::ParseError> zib_restore_args_from_matches(
    const platform::cli::Matches& matches);

}  // namespace zib::jovzib::cli
