/*
 * Carries the options of a move over to a copy by assigning them one at a time onto a
 * default-constructed CpArgs. A field with no line here keeps that type's default, so a new mv
 * option has no effect on the copy phase until a line for it is added.
 */
#include "zib/src/handler/transfer_batch/mv_copy_phase.hpp"

namespace zib::jovzib::handler {

cli::CpArgs mv_copy_phase_args(const cli::MvArgs& mv, bool checkpoint,
                               const std::optional<std::string>& report_path) {
  cli::CpArgs cp;
  cp.source = mv.source;
  cp.destination = mv.destination;
  cp.recursive = true;
  cp.include_parent = mv.include_parent;
  cp.include = mv.include;
  cp.exclude = mv.exclude;
  cp.checkpoint = checkpoint;
  cp.checkpoint_dir = mv.checkpoint_dir;
  cp.content_type = mv.content_type;
  cp.storage_class = mv.storage_class;
  cp.acl = mv.acl;
  cp.meta = mv.meta;
  cp.checkpoint_threshold = std::nullopt;
  cp.batch_concurrency = mv.batch_concurrency;
  cp.list_concurrency = mv.list_concurrency;
  cp.recursive_list_mode = mv.recursive_list_mode;
  cp.multipart_concurrency = mv.multipart_concurrency;
  cp.progress_granularity = mv.progress_granularity;
  cp.overwrite_strategy = cli::OverwriteStrategy::Force;
  // Comes from the parameter, not from mv, because the caller settles the report path; the
  // manifest path below is still mv's own.
  cp.report_path = report_path;
  cp.report_failures_only = mv.report_failures_only;
  cp.manifest_path = mv.manifest_path;
  cp.no_manifest = mv.no_manifest;
  cp.bandwidth_limit = std::nullopt;
  cp.list_echo = mv.list_echo;
  cp.no_list_echo = mv.no_list_echo;
  cp.progress = mv.progress;
  cp.no_progress = mv.no_progress;
  cp.force = mv.force;
  cp.no_clobber = false;
  return cp;
}

}  // namespace zib::jovzib::handler
