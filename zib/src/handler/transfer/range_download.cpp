#include "zib/src/handler/transfer/range_download.hpp"

#include <system_error>

#include "zib/src/domain/core/request_execution.hpp"
#include "zib/src/handler/transfer/streamed_file.hpp"

namespace zib::jovzib::handler::transfer {

std::string range_header_value(std::uint64_t offset, std::uint64_t length) {
  return "bytes=" + std::to_string(offset) + "-" + std::to_string(offset + length - 1);
}

HandlerResult<std::uint64_t> download_range_part(const infra::ZibClient& client, const RangeRequest& range) {
  domain::ReplayableObjectBytesRequest request;
  request.method = "GET";
  request.bucket = range.bucket;
  request.key = range.key;
  request.headers = {{"if-match", range.etag}, {"range", range_header_value(range.offset, range.length)}};

  StreamedFile file(range.part_file);
  domain::ResponseConsumer<std::uint64_t> consumer;
  consumer.sink_for_attempt = [&](std::uint32_t) { return file.restart_sink(); };
  consumer.consume = [&](infra::ZibResponse response) -> HandlerResult<std::uint64_t> {
    auto checked = client.check_response(std::move(response));
    if (!checked) return platform::Unexpected(std::move(checked).error());
    auto written = file.finish();
    if (!written) return platform::Unexpected(std::move(written).error());
    if (*written != range.length) {
      return platform::Unexpected(agent::CliError::transfer_failed(
          "range download length mismatch for '" + range.part_file.string() +
          "': expected=" + std::to_string(range.length) + ", actual=" + std::to_string(*written)));
    }
    return *written;
  };
  auto done = domain::send_object_request_with_consumer<std::uint64_t>(client, request, consumer);
  if (!done) {
    file.close();
    std::error_code ignored;
    std::filesystem::remove(range.part_file, ignored);
  }
  return done;
}

}  // namespace zib::jovzib::handler::transfer
