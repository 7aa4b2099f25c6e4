#include "handler_common/transfer_settings.hpp"

#include <utility>

#include "platform/text/ascii_case.hpp"
#include "handler_common/size_text.hpp"
#include "platform/text/whitespace.hpp"

namespace zib::handler_common {

namespace {

using agent::CliError;
using platform::Unexpected;

std::string folded(std::string_view text) {
  return platform::ascii_lower(platform::trim_unicode_whitespace(text));
}

CliError size_error(std::string_view name, std::string_view text) {
  return CliError::validation("invalid " + std::string(name) + " '" + std::string(text) +
                              "': expected <number>[B|KB|MB|GB|TB]");
}

}  // namespace

TransferProfileValues transfer_profile_values(const infra::Profile& profile) {
  return TransferProfileValues{profile.checkpoint_threshold,  profile.batch_concurrency,
                               profile.list_concurrency,      profile.multipart_concurrency,
                               profile.progress_granularity, profile.overwrite_strategy};
}

platform::Expected<OverwriteStrategy, CliError> resolve_overwrite_strategy(
    std::optional<OverwriteStrategy> option, bool force, bool no_clobber,
    const std::optional<std::string>& profile_value) {
  if (force && no_clobber) {
    return Unexpected(CliError::validation("--force and --no-clobber cannot be used together"));
  }
  if (option) return *option;
  if (force) return OverwriteStrategy::Force;
  if (no_clobber) return OverwriteStrategy::NoClobber;
  const std::string text = folded(profile_value.value_or("force"));
  if (text == "force" || text == "overwrite") return OverwriteStrategy::Force;
  if (text == "no-clobber" || text == "no_clobber" || text == "skip-existing" ||
      text == "skip_existing") {
    return OverwriteStrategy::NoClobber;
  }
  if (text == "newer" || text == "if-newer" || text == "if_newer") return OverwriteStrategy::Newer;
  return Unexpected(CliError::validation("invalid overwrite_strategy '" + text +
                                         "': expected force, no-clobber, or newer"));
}

namespace {

// The option; else the profile text (trimmed, lower-cased: part/parts,
// byte/bytes) or part.
platform::Expected<ProgressGranularity, CliError> resolve_progress_granularity(
    std::optional<ProgressGranularity> option, const std::optional<std::string>& profile_value) {
  if (option) return *option;
  const std::string text = folded(profile_value.value_or("part"));
  if (text == "part" || text == "parts") return ProgressGranularity::Part;
  if (text == "byte" || text == "bytes") return ProgressGranularity::Byte;
  return Unexpected(
      CliError::validation("invalid progress_granularity '" + text + "': expected part or byte"));
}

// Option, else profile, else `fallback`; zero is "{name} must be a positive
// integer".
platform::Expected<std::uint64_t, CliError> resolve_positive_count(
    std::string_view name, std::optional<std::uint64_t> option,
    std::optional<std::uint64_t> profile_value, std::uint64_t fallback) {
  const std::uint64_t value = option ? *option : profile_value.value_or(fallback);
  if (value == 0) {
    return Unexpected(CliError::validation(std::string(name) + " must be a positive integer"));
  }
  return value;
}

}  // namespace

platform::Expected<std::uint64_t, CliError> resolve_batch_concurrency(
    std::optional<std::uint64_t> option, const TransferProfileValues& profile) {
  return resolve_positive_count("batch_concurrency", option, profile.batch_concurrency, 16);
}

platform::Expected<std::uint64_t, CliError> resolve_list_concurrency(
    std::optional<std::uint64_t> option, const TransferProfileValues& profile) {
  return resolve_positive_count("list_concurrency", option, profile.list_concurrency, 4);
}

SettingsResult resolve_transfer_settings(const TransferSettingOptions& options,
                                         const TransferProfileValues& profile) {
  TransferSettings settings;
  const std::string threshold_text =
      options.checkpoint_threshold.value_or(profile.checkpoint_threshold.value_or("20MB"));
  const std::optional<std::uint64_t> threshold = parse_size_text(threshold_text);
  if (!threshold) return Unexpected(size_error("checkpoint_threshold", threshold_text));
  settings.checkpoint_threshold = *threshold;

  auto batch = resolve_batch_concurrency(options.batch_concurrency, profile);
  if (!batch) return Unexpected(std::move(batch).error());
  settings.batch_concurrency = *batch;
  auto list = resolve_list_concurrency(options.list_concurrency, profile);
  if (!list) return Unexpected(std::move(list).error());
  settings.list_concurrency = *list;
  auto multipart = resolve_positive_count("multipart_concurrency", options.multipart_concurrency,
                                          profile.multipart_concurrency, 4);
  if (!multipart) return Unexpected(std::move(multipart).error());
  settings.multipart_concurrency = *multipart;

  auto granularity =
      resolve_progress_granularity(options.progress_granularity, profile.progress_granularity);
  if (!granularity) return Unexpected(std::move(granularity).error());
  settings.progress_granularity = *granularity;

  auto strategy = resolve_overwrite_strategy(options.overwrite_strategy, options.force,
                                             options.no_clobber, profile.overwrite_strategy);
  if (!strategy) return Unexpected(std::move(strategy).error());
  settings.overwrite_strategy = *strategy;
  return settings;
}

platform::Expected<std::uint64_t, CliError> resolve_multipart_threshold(
    const std::optional<std::string>& option, const TransferProfileValues& profile) {
  const std::string text = option.value_or(profile.checkpoint_threshold.value_or("20MB"));
  const std::optional<std::uint64_t> size = parse_size_text(text);
  if (!size) return Unexpected(size_error("multipart_threshold", text));
  if (*size == 0) {
    return Unexpected(
        CliError::validation("multipart_threshold must be a positive size that fits this platform"));
  }
  return *size;
}

platform::Expected<void, CliError> reject_batch_only_options(std::string_view label,
                                                             const BatchOnlyOptions& given) {
  if (given.report_path || given.report_failures_only || given.manifest_path ||
      given.no_manifest || given.batch_concurrency || given.list_concurrency) {
    return Unexpected(CliError::validation(
        std::string(label) +
        ": --report-path/--report-failures-only/--manifest-path/--no-manifest/"
        "--batch-concurrency/--list-concurrency are only valid for batch mode"));
  }
  return {};
}

std::optional<std::vector<std::string>> split_comma_list(const std::optional<std::string>& text) {
  if (!text || platform::is_blank(*text)) return std::nullopt;
  std::vector<std::string> pieces;
  std::string_view rest = *text;
  while (true) {
    const std::size_t comma = rest.find(',');
    const std::string_view piece =
        platform::trim_unicode_whitespace(rest.substr(0, comma));
    if (!piece.empty()) pieces.emplace_back(piece);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  if (pieces.empty()) return std::nullopt;
  return pieces;
}

}  // namespace zib::handler_common
