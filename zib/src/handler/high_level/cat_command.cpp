// cat: the bytes of one object (or a --range of it) on standard output, as
// they arrive.

#include <cstdio>
#include <string>

#include "platform/checksum/crc64.hpp"
#include "zib/src/domain/core/raw_response.hpp"
#include "zib/src/domain/core/request_execution.hpp"
#include "zib/src/handler/command/command_checks.hpp"
#include "zib/src/handler/command/command_traits_builder.hpp"
#include "zib/src/handler/high_level/high_level_commands.hpp"
#include "zib/src/handler/high_level/object_target.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"
#include "zib/src/handler/targets/request_builders.hpp"
#include "zib/src/handler/targets/transfer_request.hpp"

namespace zib::jovzib::handler {

namespace {

using agent::CliError;

// A whole-object read against the CRC-64 the service sent with it; an
// answer without one, or one that covers a range only, has nothing to check.
platform::Expected<void, CliError> check_whole_object_crc(const infra::ZibResponse& response, std::uint64_t local,
                                                          const std::string& target) {
  const platform::HttpHeaders headers = domain::extract_headers(response.headers);
  const std::optional<std::uint64_t> remote = response_crc64(headers);
  if (!remote || response.status == 206 || headers.contains("content-range") || *remote == local) return {};
  return platform::Unexpected(CliError::transfer_failed(
      "CRC64 mismatch for '" + target + "': local=" + std::to_string(local) + ", remote=" + std::to_string(*remote) +
      "; the bytes already written to standard output are not the object"));
}

}  // namespace

std::optional<InterruptibleTransfer> interruptible_transfer(const cli::CatArgs& cat, std::string_view label) {
  return object_transfer(label, cat, handler_common::ResumeAdvice::NothingLeft);
}

CommandResult run_high_level_command(const agent::GlobalArgs& args, const ZibRuntime&, const infra::ZibClient& client,
                                     const cli::CatArgs& cat) {
  auto uri = target_uri(cat, set_command(args.run, "cat"), false);
  if (!uri) return platform::Unexpected(uri.error());
  infra::QueryMap query;
  if (cat.version_id) query["versionId"] = *cat.version_id;
  platform::HttpHeaders headers;
  if (cat.range) {
    auto range = parse_range_option(*cat.range);
    if (!range) return platform::Unexpected(range.error());
    headers.set("range", *range);
  }
  // Object bytes go to standard output as they arrive, never held whole;
  // their CRC-64 is taken on the way.
  bool write_failed = false;
  std::uint64_t written_crc = 0;
  const infra::ResponseSink sink = [&](std::string_view chunk) -> platform::Expected<void, std::string> {
    if (std::fwrite(chunk.data(), 1, chunk.size(), stdout) != chunk.size()) {
      write_failed = true;
      return platform::Unexpected(std::string("failed to write to standard output"));
    }
    written_crc = platform::crc64(chunk, written_crc);
    return {};
  };
  std::fflush(stdout);
  auto response = domain::send_object_request(client, "GET", uri->bucket, *uri->key, query, headers, std::nullopt, &sink);
  if (!response) return platform::Unexpected(response.error());
  auto checked = client.check_response(std::move(*response));
  if (!checked) return platform::Unexpected(checked.error());
  if (write_failed || std::fflush(stdout) != 0) {
    return platform::Unexpected(
        CliError::io(platform::IoError{platform::IoErrorKind::BrokenPipe, "failed to write to standard output"}));
  }
  if (!cat.range) {
    const std::string target = "zib://" + uri->bucket + "/" + *uri->key;
    if (auto verified = check_whole_object_crc(*checked, written_crc, target); !verified) {
      return platform::Unexpected(verified.error());
    }
  }
  return 0;
}

HandlerResult<HighLevelCommandTraits> plan_high_level_command(const agent::RunContext& run, const cli::CatArgs& cat) {
  auto traits = read_traits(run, "cat", cat, false);
  if (traits) traits->destination = "stdout";
  return traits;
}

}  // namespace zib::jovzib::handler
